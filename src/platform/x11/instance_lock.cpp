#include "platform/x11/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/x11/user_folders.h"

namespace kiv::x11 {

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}

InstanceLock::Result InstanceLock::Take(const std::string& path, std::string& problem) {
  const std::string folder = path.substr(0, path.rfind('/'));
  // O_NOFOLLOW: a link planted under the lock's name must not make us create or lock another file.
  if (!MakeUserFolder(folder) ||
      (fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)) < 0) {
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

}  // namespace kiv::x11
