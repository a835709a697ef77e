#pragma once

namespace kelo {
// Registers the shell's windows in the window registry.
void registerShellWindows();
}
