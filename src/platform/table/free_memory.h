#pragma once

namespace table {

// Hands the heap's free pages back to the system, in the heaps of every thread. Memory freed in
// the heap of a thread that made it stays there, counted as the process's, for that thread's
// later use, which may never come: after a large block made on other threads is freed, this
// returns it at once.
void giveBackFreeMemory();

} // namespace table
