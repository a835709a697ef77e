/*
 * One LoginState for the whole run, created on first use; the reset copies a fresh default over
 * it.
 */
#include "LoginState.h"
#include "Connection.h"

namespace kelo {

namespace {
LoginState& instance()
{
    static LoginState s;
    return s;
}
}

LoginState& ls() { return instance(); }
void resetLoginState() { instance() = LoginState{}; }

} // namespace kelo
