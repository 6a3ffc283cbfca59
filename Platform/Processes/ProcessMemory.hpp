#pragma once

namespace quorvel::ProcessMemory {

// The helper's use of the C library's allocator. Every thread that allocates while another holds
// the allocator gets an arena of its own, up to eight per core, and memory freed in an arena stays
// resident for that arena's next use: the analysis's decoding, on whichever worker thread runs it,
// left some twenty megabytes in each of a dozen arenas. One arena shares its freed memory between
// all threads. Call it first thing in main(), before any thread starts.
void useOneArena();

// Hands the allocator's free memory back to the system: after work that allocated much and is
// done (a batch decoded, a segment finished), so that the peak does not stay resident.
void returnFreeMemory();

} // namespace quorvel::ProcessMemory
