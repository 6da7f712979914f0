#pragma once
// How the process keeps freed memory. Every recognition allocates and frees pictures and work lists of
// a few megabytes; handed back to the system each time, they return as fresh pages to be faulted in
// again, which on some machines costs more than the recognition itself.

namespace plexore {

// Keeps freed blocks in the process (no trimming of the heap, no separate mapping for blocks below
// 32 MB), so that the next recognition reuses them. True when the allocator took the settings; false
// where the C library offers none.
bool keepMemoryBetweenRecognitions();

}  // namespace plexore
