#pragma once
#include <QtGlobal>
#include <csignal>
#include <sys/resource.h>

namespace kelo::test {

// While it lives, no file of the test may grow beyond a size, as on a full
// disk: a write past it fails. It holds for the administrator too, whom
// permissions do not stop.
class NoRoomToGrow {
public:
    explicit NoRoomToGrow(qint64 bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = rlim_t(bytes);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~NoRoomToGrow()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_signal);
    }
    NoRoomToGrow(const NoRoomToGrow&) = delete;
    NoRoomToGrow& operator=(const NoRoomToGrow&) = delete;

private:
    rlimit m_old {};
    void (*m_signal)(int) = nullptr;
};

} // namespace kelo::test
