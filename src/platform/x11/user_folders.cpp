/*
 * Derives the settings folder and the lock file's path from the environment, with the user
 * database as a fallback for the home folder, and creates such folders on demand.
 */
#include "platform/x11/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace kiv::x11 {
namespace {

// Only absolute paths count: a relative one would depend on the folder the program starts in.
const char* AbsoluteEnv(const char* name) {
  // An empty value fails the test for a leading slash and so counts as unset.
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

}  // namespace

std::string SettingsFolder() {
  const char* config = AbsoluteEnv("XDG_CONFIG_HOME");
  return (config != nullptr ? std::string(config) : HomeFolder() + "/.config") + "/KivR100";
}

std::string InstanceLockPath() {
  if (const char* runtime = AbsoluteEnv("XDG_RUNTIME_DIR")) {
    return std::string(runtime) + "/kivsaver.lock";
  }
  return SettingsFolder() + "/kivsaver.lock";
}

bool MakeUserFolder(const std::string& path) {
  // Starts at 1 to skip the root's slash: "/home/a/b" makes "/home", "/home/a" and, once no slash
  // is left, the whole path.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    // Parts that exist already are passed over and keep their permissions.
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

}  // namespace kiv::x11
