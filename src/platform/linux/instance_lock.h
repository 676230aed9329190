#pragma once

#include <string>

namespace kiv::linux_desktop {

// A per-user lock that one running instance holds until it ends. The kernel drops it with the
// process, so a crashed instance never blocks the next start.
class InstanceLock {
 public:
  InstanceLock() = default;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  enum class Result { kTaken, kHeldByAnother, kUnavailable };
  // On kUnavailable, `problem` says why the lock could not be tried.
  Result Take(const std::string& path, std::string& problem);

 private:
  int fd_ = -1;
};

}  // namespace kiv::linux_desktop
