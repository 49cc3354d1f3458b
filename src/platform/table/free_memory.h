#pragma once

namespace table {

// Hands the heap's free pages back to the system, in the heaps of every thread. Memory freed in
// the heap of a thread that made it stays there, counted as the process's, for that thread's
// later use, which may never come: after a large block made on other threads is freed, this
// returns it at once.
void giveBackFreeMemory();

// Set once at start by programs that make and free large blocks on worker threads (the
// listings): such blocks are mapped on their own and go back to the system when freed. Left to
// itself the heap raises that bound after each large block it frees, and blocks freed at the
// top of the worker threads' heaps then stay with the process: some 170 MB for the largest
// listings.
void mapLargeBlocksOnTheirOwn();

} // namespace table
