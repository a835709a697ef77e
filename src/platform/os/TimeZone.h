#pragma once

namespace kelo {

// Fixes the process's time zone once, at start-up and before any time call:
// with TZ unset the C library checks /etc/localtime again on every local-time
// conversion (a stat per date shown). When TZ is unset it is set to the zone
// /etc/localtime names ("America/Guatemala"), or to ":/etc/localtime" when the
// file names none; a TZ already set is kept. Returns the value in force.
const char* FixProcessTimeZone();

} // namespace kelo
