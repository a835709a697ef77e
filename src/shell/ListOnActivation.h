#pragma once
#include <functional>

namespace kelo {

// A user list that fills itself each time its window becomes active. A
// listing that fails is told, and the activation that follows its message
// lists nothing: it would only fail again. An activation during a listing
// starts no second one.
class ListOnActivation {
public:
    void activate(const std::function<void()>& list);

private:
    bool m_listing = false;
    bool m_skipActivation = false;
};

} // namespace kelo
