#include "platform/linux/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/linux/deferred_signals.h"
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

// A hidden name beside `name`'s, random so that it seldom meets one already there; the callers
// try another when it does.
std::string TempName(const std::string& name, std::random_device& random) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
  return "." + name + suffix;
}

// Why the user's file may not be replaced: the user took away its write permission, or may not
// write it at all. Root may write anything, so the permission bits speak for the user there.
std::optional<std::string> WriteProtection(int folder, const std::string& name,
                                           const struct stat& existing) {
  if ((existing.st_mode & S_IWUSR) == 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(existing.st_mode & 07777));
    return std::string("it is write-protected (mode ") + mode + ")";
  }
  if (faccessat(folder, name.c_str(), W_OK, AT_EACCESS) != 0) return std::strerror(errno);
  return std::nullopt;
}

// Makes a renamed or linked name survive a power cut. The new contents are in place whatever
// this gives: every later start reads them, so a failure here is no failed save.
void SyncFolder(int folder) {
  const UniqueFd readable(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (readable) fsync(readable.Get());
}

// Runs `take` on fresh hidden names beside `name` until one is not taken yet; `temp_name` is
// then the name it took. False with errno set when `take` fails for another reason.
template <typename Take>
bool TakeHiddenName(const std::string& name, std::string& temp_name, Take take) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_name = TempName(name, random);
    if (take(temp_name)) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

// Removes the hidden file of a save that failed; errno still says why it failed.
void Discard(int folder, const std::string& temp_name) {
  const int error = errno;
  unlinkat(folder, temp_name.c_str(), 0);
  errno = error;
}

// Renames the file `temp_name` over `name`; where that fails, removes it. False with errno set
// on failure.
bool RenameOver(int folder, const std::string& temp_name, const std::string& name) {
  if (renameat(folder, temp_name.c_str(), folder, name.c_str()) == 0) return true;
  Discard(folder, temp_name);
  return false;
}

// Gives the written file `file` the name `name`, replacing what is there. A link cannot replace a
// name, so an existing file is replaced by a rename from a fresh hidden name. False with errno
// set on failure, with nothing left behind.
bool LinkInPlace(int file, int folder, const std::string& name, bool exists) {
  // By its path under /proc: linking the descriptor itself needs a capability users lack.
  const std::string source = "/proc/self/fd/" + std::to_string(file);
  const auto link_as = [&](const std::string& link_name) {
    return linkat(AT_FDCWD, source.c_str(), folder, link_name.c_str(), AT_SYMLINK_FOLLOW) == 0;
  };
  const DeferredSignals deferred;
  if (!exists) {
    if (link_as(name)) return true;
    if (errno != EEXIST) return false;
  }
  std::string temp_name;
  return TakeHiddenName(name, temp_name, link_as) && RenameOver(folder, temp_name, name);
}

// Where unnamed files cannot be made or linked: a hidden file of a name of its own, written and
// renamed over `name`. Nothing ends the program meanwhile, so it never leaves that name behind.
// A replaced file's permission bits are in `keep_mode`. False with errno set on failure.
bool ReplaceThroughNamedFile(int folder, const std::string& name, std::optional<mode_t> keep_mode,
                             std::string_view contents) {
  const DeferredSignals deferred;
  UniqueFd temp;
  std::string temp_name;
  const bool created = TakeHiddenName(name, temp_name, [&](const std::string& hidden) {
    temp = UniqueFd(openat(folder, hidden.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           keep_mode ? 0600 : 0666));
    return static_cast<bool>(temp);
  });
  if (!created) return false;
  if ((!keep_mode || fchmod(temp.Get(), *keep_mode) == 0) && WriteAll(temp.Get(), contents) &&
      fsync(temp.Get()) == 0) {
    return RenameOver(folder, temp_name, name);
  }
  Discard(folder, temp_name);
  return false;
}

// Writes `contents` as the file `name` of the open folder, replacing it at once; a reason on
// failure. The new contents stay out of sight until they are complete and on the disk.
std::optional<std::string> ReplaceIn(int folder, const std::string& name,
                                     std::string_view contents) {
  struct stat existing {};
  const bool exists = fstatat(folder, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    return std::string("it is ") + KindOf(existing.st_mode) + ", not a regular file";
  }
  if (exists) {
    if (auto protection = WriteProtection(folder, name, existing)) return protection;
  }
  // A new file gets the usual permissions less the umask; a replaced one keeps its own, and is
  // the user's alone until it has them.
  const std::optional<mode_t> keep_mode =
      exists ? std::optional<mode_t>(existing.st_mode & 0777) : std::nullopt;

  // An unnamed file is linked by its path under /proc; without /proc, or where the file system
  // has no unnamed files, a named one does.
  UniqueFd file;
  if (access("/proc/self/fd", F_OK) == 0) {
    file = UniqueFd(openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, exists ? 0600 : 0666));
    if (!file && errno != EOPNOTSUPP && errno != EISDIR) return std::strerror(errno);
  }
  const bool replaced = file ? (!keep_mode || fchmod(file.Get(), *keep_mode) == 0) &&
                                   WriteAll(file.Get(), contents) && fsync(file.Get()) == 0 &&
                                   LinkInPlace(file.Get(), folder, name, exists)
                             : ReplaceThroughNamedFile(folder, name, keep_mode, contents);
  if (!replaced) return std::strerror(errno);
  SyncFolder(folder);
  return std::nullopt;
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
