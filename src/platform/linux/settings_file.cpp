#include "platform/linux/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/linux/unique_fd.h"
#include "platform/linux/user_folders.h"

namespace kiv::linux_desktop {
namespace {

// As many links in a chain as the kernel follows before it gives up.
constexpr int kMostLinks = 40;

const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

std::string Unit(std::size_t bytes) {
  return bytes % (1 << 20) == 0 ? std::to_string(bytes >> 20) + " MiB"
                                : std::to_string(bytes) + " bytes";
}

// The file a chain of links ends at, or the path itself when it is no link; a missing file ends
// the chain too. False when the chain is too long to be anything but a loop.
bool FinalTarget(std::string path, std::string& target) {
  for (int hops = 0; hops <= kMostLinks; ++hops) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      target = path;
      return true;
    }
    char link[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), link, sizeof link);
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) == sizeof link) {
      errno = ENAMETOOLONG;
      return false;
    }
    const std::string_view text(link, static_cast<std::size_t>(length));
    path = text.starts_with('/') ? std::string(text)
                                 : path.substr(0, path.rfind('/') + 1).append(text);
  }
  errno = ELOOP;
  return false;
}

bool WriteAll(int fd, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t written = write(fd, contents.data(), contents.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Creates a new file of a name of its own beside `name`; sets `temp_name`.
UniqueFd CreateBeside(int folder, const std::string& name, mode_t mode, std::string& temp_name) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
    temp_name = name + suffix;
    UniqueFd fd(openat(folder, temp_name.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (fd || errno != EEXIST) return fd;
  }
  return UniqueFd();
}

// Writes `contents` as the file `name` of the open folder, replacing it at once; a reason on
// failure.
std::optional<std::string> ReplaceIn(int folder, const std::string& name,
                                     std::string_view contents) {
  struct stat existing {};
  const bool exists = fstatat(folder, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    return std::string("it is ") + KindOf(existing.st_mode) + ", not a regular file";
  }
  // A new file gets the usual permissions less the umask; a replaced one keeps its own.
  std::string temp_name;
  const UniqueFd temp = CreateBeside(folder, name, exists ? 0600 : 0666, temp_name);
  if (!temp) return std::strerror(errno);
  if ((!exists || fchmod(temp.Get(), existing.st_mode & 0777) == 0) &&
      WriteAll(temp.Get(), contents) && fsync(temp.Get()) == 0 &&
      renameat(folder, temp_name.c_str(), folder, name.c_str()) == 0) {
    return std::nullopt;
  }
  const int error = errno;
  unlinkat(folder, temp_name.c_str(), 0);
  return std::strerror(error);
}

}  // namespace

ReadResult ReadSmallFile(const std::string& path, std::size_t limit, std::string& text,
                         std::string& problem) {
  // O_NONBLOCK: opening a FIFO for reading would wait for a writer, perhaps forever.
  const UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) {
    if (errno == ENOENT) return ReadResult::kMissing;
    problem = std::strerror(errno);
    return ReadResult::kRefused;
  }
  struct stat info {};
  if (fstat(fd.Get(), &info) != 0) {
    problem = std::strerror(errno);
    return ReadResult::kRefused;
  }
  if (!S_ISREG(info.st_mode)) {
    problem = std::string("it is ") + KindOf(info.st_mode) + ", not a regular file";
    return ReadResult::kRefused;
  }
  const std::string too_large = "it is larger than " + Unit(limit);
  if (static_cast<std::size_t>(info.st_size) > limit) {
    problem = too_large;
    return ReadResult::kRefused;
  }
  // One byte more than allowed shows a file that grew past the limit since fstat.
  text.resize(limit + 1);
  std::size_t size = 0;
  while (size < text.size()) {
    const ssize_t got = read(fd.Get(), text.data() + size, text.size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      problem = std::strerror(errno);
      return ReadResult::kRefused;
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  if (size > limit) {
    problem = too_large;
    return ReadResult::kRefused;
  }
  text.resize(size);
  return ReadResult::kRead;
}

std::optional<std::string> ReplaceFile(const std::string& path, std::string_view contents) {
  const std::string cannot = "cannot write the settings file " + path;
  std::string target;
  if (!FinalTarget(path, target)) return cannot + ": " + std::strerror(errno);
  const std::size_t slash = target.rfind('/');
  const std::string folder_path = slash == 0 ? "/" : target.substr(0, slash);
  const std::string name = target.substr(slash + 1);

  std::string problem;
  UniqueFd folder;
  if (target == path) {
    folder = OpenUserFolder(folder_path, problem);
    if (!folder) return cannot + ": " + problem;
  } else {
    // The link's owner chose where its target lives: that folder is used, never created.
    folder = UniqueFd(open(folder_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder) {
      return cannot + ", a link to " + target + ": its folder cannot be opened (" +
             std::strerror(errno) + ")";
    }
  }
  if (auto reason = ReplaceIn(folder.Get(), name, contents)) {
    return target == path ? cannot + ": " + *reason
                          : cannot + ", a link to " + target + ": " + *reason;
  }
  return std::nullopt;
}

}  // namespace kiv::linux_desktop
