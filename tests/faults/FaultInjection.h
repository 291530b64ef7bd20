#pragma once
// The faults a test arms: the next calls of one kind on a file whose path
// ends with a given name fail with an error number (after letting `after`
// calls through), or hang until released. Calls on other files, and every
// call while nothing is armed, go straight to the system.
#include <string>

enum class Call { Open, Write, Fsync, Fdatasync, Close, Rename, Unlink };

struct Fault {
  Call call = Call::Write;
  std::string fileEnd;  // the path (for a descriptor, the one it was opened with) ends with this
  int error = 0;        // errno of the failure; 0 with `hang`
  int after = 0;        // calls let through first
  int times = 1;        // calls that fail (or hang); -1: every one
  bool hang = false;    // block until Faults::ReleaseHangs()
  // A write that fails writes this many bytes first (a short write), then
  // fails on the next call.
  size_t partial = 0;
  // A write that hits this fault ends the process at once, as a kill would,
  // after writing `partial` bytes.
  bool killProcess = false;
};

namespace Faults {
void Arm(const Fault& fault);
// Disarms every fault and lets hanging calls go on.
void Clear();
void ReleaseHangs();
// How many calls the armed faults have hit so far.
int Hits();
}  // namespace Faults
