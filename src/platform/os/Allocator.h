#pragma once

namespace kelo {

// Raises the allocator's trim and mmap thresholds for the whole program:
// bulk reads, grids and report pages grow large buffers step by step, and
// with the defaults each step maps fresh pages and each free hands them back
// (page faults were a fifth of those paths). Called once at start-up.
// Returns false where the allocator does not take the settings.
bool TuneAllocator();

} // namespace kelo
