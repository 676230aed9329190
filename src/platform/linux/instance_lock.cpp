#include "platform/linux/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/linux/user_folders.h"

namespace kiv::linux_desktop {
namespace {

// Why a folder that opens may still take no new file.
bool FolderTakesNoFile(int error) {
  return error == EACCES || error == EROFS || error == ENOSPC || error == EDQUOT;
}

}  // namespace

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}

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
  fd_ = openat(folder.Get(), path.c_str() + slash + 1, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
               0600);
  if (fd_ < 0 && FolderTakesNoFile(errno)) {
    // Every instance that finds the folder so locks the folder itself: one instance still runs.
    fd_ = openat(folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
      problem = path + ": " + std::strerror(errno);
      return no_folder;
    }
  }
  if (fd_ < 0) {
    problem = path + ": " + std::strerror(errno);
    return Result::kUnavailable;
  }
  if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return Result::kTaken;
  const int error = errno;
  close(fd_);
  fd_ = -1;
  if (error == EWOULDBLOCK) return Result::kHeldByAnother;
  problem = path + ": " + std::strerror(error);
  return Result::kUnavailable;
}

}  // namespace kiv::linux_desktop
