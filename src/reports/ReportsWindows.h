#pragma once

namespace kelo {
// The report screens, by window name.
void registerReportsWindows();
}
