#pragma once

namespace kelo {
// The screens of liquidations and petty cash, by window name.
void registerLiquidationsWindows();
}
