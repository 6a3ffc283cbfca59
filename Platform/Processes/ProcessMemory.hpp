#pragma once

namespace quorvel::ProcessMemory {

// The helper's use of the C library's allocator. Call it first thing in main(), before any thread
// starts.
// - One arena. Every thread that allocates while another holds the allocator gets an arena of its
//   own, up to eight per core, and memory freed in an arena stays resident for that arena's next
//   use: the analysis's decoding, on whichever worker thread runs it, left some twenty megabytes in
//   each of a dozen arenas. One arena shares its freed memory between all threads.
// - Blocks of 256 KB and more mapped of their own, whatever was freed before. The allocator would
//   otherwise raise that bound to the size of each large block freed, up to 32 MB, and serve the
//   next ones from its heap: the encoder's pictures, and those that every frame and judgment makes
//   and drops, then lie in one heap whose holes stay resident, and the helper's peak went from 206
//   to 219 MiB with where they fell. A mapped block goes back to the system when it is freed, for
//   a few page faults.
void configureAllocator();

// Hands the allocator's free memory back to the system: after work that allocated much and is
// done (a batch decoded, a segment finished), so that the peak does not stay resident.
void returnFreeMemory();

} // namespace quorvel::ProcessMemory
