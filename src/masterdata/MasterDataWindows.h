#pragma once

namespace kelo {
// Registers the look-up and master-data windows in the window registry.
void registerMasterDataWindows();
}
