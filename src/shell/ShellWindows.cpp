#include "ShellWindows.h"
#include "platform/ui/WindowRegistry.h"

namespace kelo {

void registerShellWindows() {}

} // namespace kelo
