#pragma once

namespace kelo {
// Registers the accounts-payable windows in the window registry.
void registerPayablesWindows();
}
