#include "platform/linux/user_folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kiv::linux_desktop {
namespace {

// Only absolute paths count: a relative one would depend on the folder the program starts in.
const char* AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] == '/' ? value : nullptr;
}

std::string HomeFolder() {
  if (const char* home = AbsoluteEnv("HOME")) return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return "/";
}

// A folder that only this user can change: not a link, owned by the user, written by nobody else.
bool IsPrivateFolder(const char* path) {
  struct stat info {};
  return lstat(path, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// O_PATH: passing through a folder needs only its search permission, as in a home folder of mode
// 0711, never the right to read it.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// Opens `name` in `parent`: a real folder, or a link that the user or root made. A link that
// someone else made is not followed and sets `planted`.
int OpenTrustedFolder(int parent, const char* name, bool& planted) {
  const int fd = openat(parent, name, kFolderFlags | O_NOFOLLOW);
  if (fd >= 0 || (errno != ELOOP && errno != ENOTDIR)) return fd;
  struct stat link {};
  if (fstatat(parent, name, &link, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(link.st_mode)) {
    errno = ENOTDIR;
    return -1;
  }
  planted = link.st_uid != geteuid() && link.st_uid != 0;
  if (planted) return -1;
  return openat(parent, name, kFolderFlags);
}

}  // namespace

std::string SettingsFolder() {
  const char* config = AbsoluteEnv("XDG_CONFIG_HOME");
  return (config != nullptr ? std::string(config) : HomeFolder() + "/.config") + "/KivR100";
}

std::string InstanceLockPath() {
  // Elsewhere another user could hold the lock and keep every saver from starting.
  if (const char* runtime = AbsoluteEnv("XDG_RUNTIME_DIR"); runtime && IsPrivateFolder(runtime)) {
    return std::string(runtime) + "/kivsaver.lock";
  }
  return SettingsFolder() + "/kivsaver.lock";
}

UniqueFd OpenUserFolder(const std::string& path, std::string& problem) {
  UniqueFd folder(open("/", kFolderFlags));
  std::size_t start = 0;
  while (folder && start < path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    const std::string name = path.substr(start, slash - start);
    const std::string walked = path.substr(0, slash);
    start = slash + 1;
    if (name.empty() || name == ".") continue;

    bool planted = false;
    int next = OpenTrustedFolder(folder.Get(), name.c_str(), planted);
    if (next < 0 && errno == ENOENT) {
      if (mkdirat(folder.Get(), name.c_str(), 0700) != 0 && errno != EEXIST) {
        problem = "cannot create the folder " + walked + ": " + std::strerror(errno);
        return UniqueFd();
      }
      next = openat(folder.Get(), name.c_str(), kFolderFlags | O_NOFOLLOW);
    }
    if (next < 0) {
      problem =
          planted ? "the folder " + walked + " is a link that another user made; it is not followed"
                  : "cannot open the folder " + walked + ": " + std::strerror(errno);
      return UniqueFd();
    }
    folder = UniqueFd(next);
  }
  if (!folder) problem = "cannot open the folder /: " + std::string(std::strerror(errno));
  return folder;
}

}  // namespace kiv::linux_desktop
