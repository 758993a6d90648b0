#pragma once

// The POSIX guard of a file against other programs: the two exclusive locks
// that cooperating programs see, and the guard against programs that take
// no Linux lock. Private to the file layer; File opens tables with it
// (file_posix.cc).

namespace talvik {

// Takes both exclusive locks on `fd` without waiting.
bool LockForExclusiveUse(int fd, bool writable);

// A file in use by a program that takes no Linux lock (a Windows program under
// Wine holds its tables through share modes alone) must not be taken either.
// A write lease can be placed only while no other open file description
// refers to the file, and any later open of the file breaks it: held for as
// long as the file is, it answers "did anyone else open it meanwhile?". Where
// leases are not to be had (another owner, a file system without them),
// /proc is walked instead, which only root can do for every process.
enum class Others { kNone, kOpen, kUnknown };

Others OpenedThroughProc(int fd);

// What guards a file against other programs, or why nothing does.
enum class GuardResult { kLease, kProcessWalk, kOpenElsewhere, kUnavailable };

// Takes the write lease on `fd` and keeps it (`keep`) or lets it go at once;
// without a lease, walks /proc.
GuardResult GuardAgainstOthers(int fd, bool keep);

}  // namespace talvik
