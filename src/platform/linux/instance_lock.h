#pragma once

#include <string>

#include "platform/linux/unique_fd.h"

namespace kiv::linux_desktop {

// A per-user lock that one running instance holds until it ends. The kernel drops it with the
// process, so a crashed instance never blocks the next start.
class InstanceLock {
 public:
  InstanceLock() = default;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // kSettingsFolderUnusable: the lock belongs in the settings folder, which cannot be opened or
  // created; reading or writing the settings there meets the same fault and reports it.
  enum class Result { kTaken, kHeldByAnother, kUnavailable, kSettingsFolderUnusable };
  // The lock is the file at `path`. Where that file cannot be created, as in a read-only folder,
  // the folder itself is locked instead. On kUnavailable and kSettingsFolderUnusable, `problem`
  // says why the lock could not be tried.
  Result Take(const std::string& path, std::string& problem);

 private:
  UniqueFd held_;
};

}  // namespace kiv::linux_desktop
