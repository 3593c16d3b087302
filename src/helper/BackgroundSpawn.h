#pragma once
// Starting children at background priority: nice 19 and the idle I/O
// scheduling class, set in the child between fork and exec so that the
// calling thread keeps its own priority. Only the helper starts its children
// so.

namespace brellow {

// Process-wide, off at start: when on, every ChildProcess starts at
// background priority, so that archiving and secure removal never slow the
// user's programs. The calling threads keep their own priority.
void setBackgroundPriority(bool on);

} // namespace brellow
