/*
 * Runs commands as root for the tests, or finds out why that cannot be done. Both public functions
 * go through Run, which starts a child process and turns its exit into true or false.
 * RootMissingFor looks for sudo before trying it, so that the reason can tell the two failures
 * apart.
 */
#include "as_root.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

extern char** environ;

namespace kiv::testing {
namespace {

// Runs the command, its output on this process's, and waits for it; true for status 0.
bool Run(std::vector<std::string> words) {
  // The spawn call takes pointers to writable words with a null at the end, so they point into
  // this function's own copy, which outlives the child's start.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  // A signal can interrupt the wait; returning then would leave the child unreaped and its status
  // unknown.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool SudoInstalled() { return Run({"sh", "-c", "command -v sudo >/dev/null"}); }

}  // namespace

std::string RootMissingFor(const std::string& what) {
  if (geteuid() == 0) return "";
  std::string missing;
  if (!SudoInstalled()) {
    missing = "sudo is not installed";
  } else if (!Run({"sudo", "-n", "true"})) {
    missing = "this user may not use sudo without a password";
  } else {
    return "";
  }
  const std::string reason = what + " needs root, and " + missing;
  if (const char* log = std::getenv("KIV_SKIP_LOG"); log != nullptr && *log != '\0') {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::ofstream(log, std::ios::app)
        << test->test_suite_name() << '.' << test->name() << ": " << reason << '\n';
  }
  return reason;
}

bool RunAsRoot(const std::vector<std::string>& command) {
  std::vector<std::string> words;
  // Root runs the command directly, so sudo need not be installed.
  if (geteuid() != 0) words = {"sudo", "-n"};
  words.insert(words.end(), command.begin(), command.end());
  return Run(words);
}

}  // namespace kiv::testing
