#include "platform/linux/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/linux/user_folders.h"

namespace kiv::linux_desktop {
namespace {

// Why a folder that opens may still take no new file.
bool FolderTakesNoFile(int error) {
  return error == EACCES || error == EROFS || error == ENOSPC || error == EDQUOT;
}

}  // namespace

InstanceLock::Result InstanceLock::Take(const std::string& path, std::string& problem) {
  const std::size_t slash = path.rfind('/');
  const std::string folder_path = path.substr(0, slash);
  const Result no_folder =
      folder_path == SettingsFolder() ? Result::kSettingsFolderUnusable : Result::kUnavailable;
  std::string folder_problem;
  const UniqueFd folder = OpenUserFolder(folder_path, folder_problem);
  if (!folder) {
    problem = path + ": " + folder_problem;
    return no_folder;
  }
  // O_NOFOLLOW: a link planted under the lock's name must not make us create or lock another file.
  UniqueFd lock(openat(folder.Get(), path.c_str() + slash + 1,
                       O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!lock && FolderTakesNoFile(errno)) {
    // Every instance that finds the folder so locks the folder itself: one instance still runs.
    lock = UniqueFd(openat(folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!lock) {
      problem = path + ": " + std::strerror(errno);
      return no_folder;
    }
  }
  if (!lock) {
    problem = path + ": " + std::strerror(errno);
    return Result::kUnavailable;
  }
  if (flock(lock.Get(), LOCK_EX | LOCK_NB) == 0) {
    held_ = std::move(lock);
    return Result::kTaken;
  }
  const int error = errno;
  if (error == EWOULDBLOCK) return Result::kHeldByAnother;
  problem = path + ": " + std::strerror(error);
  return Result::kUnavailable;
}

}  // namespace kiv::linux_desktop
