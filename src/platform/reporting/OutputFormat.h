#pragma once
#include "platform/format/DisplayFormat.h"

namespace kelo {

// Output formats of report fields are the program's one display format.
using OutputFormat = DisplayFormat;

} // namespace kelo
