/*
 * Checks the lock that admits one holder at a time, using real files in a fresh folder under /tmp.
 * The first fixture covers InstanceLock::Take, which gets a path and answers with a result and, on
 * failure, a text in problem; the fixture derived from it covers InstanceLockPath, which picks the
 * path from the environment. Tests that need something owned by another user change its owner as
 * root, and two of them are skipped where that is not possible. The environment belongs to the
 * whole process, so the derived fixture removes its variables after each test.
 */
#include "platform/linux/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "as_root.h"
#include "platform/linux/user_folders.h"

namespace kiv::linux_desktop {
namespace {

namespace fs = std::filesystem;

// Another user's account, to own what another user would plant.
constexpr uid_t kOtherUser = 65534;

// Gives the file, folder or link at `path` (never what a link names) to the user and group.
bool GiveTo(const fs::path& path, uid_t user, gid_t group) {
  // chown takes both ids in one word, such as 65534:65534. The -- after it ends the options, so a
  // path is never read as one.
  const std::string owner = std::to_string(user) + ":" + std::to_string(group);
  return kiv::testing::RunAsRoot({"chown", "-h", owner, "--", path.string()});
}

class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kiv-lock-XXXXXX";
    // mkdtemp writes the chosen name over the six X's, which is why the pattern is a writable
    // array, and it creates the folder with mode 0700.
    folder_ = mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
};

TEST_F(InstanceLockTest, OneHolderAtATimeAndFreeAgainWhenItEnds) {
  const std::string path = folder_ / "kivsaver.lock";
  std::string problem;
  {
    // The inner block ends this lock's life, and its destructor has to free the file for the lock
    // taken afterwards. Both holders live in one process, so a lock that kept out only other
    // processes would fail here.
    InstanceLock first;
    ASSERT_EQ(first.Take(path, problem), InstanceLock::Result::kTaken) << problem;
    InstanceLock second;
    EXPECT_EQ(second.Take(path, problem), InstanceLock::Result::kHeldByAnother);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
  InstanceLock after;
  EXPECT_EQ(after.Take(path, problem), InstanceLock::Result::kTaken);
}

TEST_F(InstanceLockTest, ALinkInTheLocksPlaceIsNotFollowed) {
  const fs::path target = folder_ / "elsewhere";
  const fs::path path = folder_ / "kivsaver.lock";
  fs::create_symlink(target, path);
  InstanceLock lock;
  std::string problem;
  EXPECT_EQ(lock.Take(path, problem), InstanceLock::Result::kUnavailable);
  EXPECT_NE(problem.find(path.string()), std::string::npos);
  // The link names something that does not exist, so creating the lock file through it would have
  // made the target appear.
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(InstanceLockTest, CreatesAMissingFolderForTheUserAlone) {
  const fs::path path = folder_ / "a" / "b" / "kivsaver.lock";
  InstanceLock lock;
  std::string problem;
  ASSERT_EQ(lock.Take(path, problem), InstanceLock::Result::kTaken) << problem;
  // Only the innermost folder is looked at. The mask covers owner, group and others, so any bit
  // for the last two would fail the comparison.
  EXPECT_EQ(fs::status(folder_ / "a" / "b").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(InstanceLockTest, ALinkThatAnotherUserPlantedAsAMissingFolderIsNotFollowed) {
  if (const std::string missing = kiv::testing::RootMissingFor("a link that another user owns");
      !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  const fs::path theirs = folder_ / "theirs";
  fs::create_directory(theirs);
  const fs::path planted = folder_ / "run";
  fs::create_symlink(theirs, planted);
  // Only the link changes hands; the folder it names still belongs to this user, so it is the
  // link's owner that has to cause the refusal.
  ASSERT_TRUE(GiveTo(planted, kOtherUser, kOtherUser));
  InstanceLock lock;
  std::string problem;
  EXPECT_EQ(lock.Take(planted / "KivR100" / "kivsaver.lock", problem),
            InstanceLock::Result::kUnavailable);
  EXPECT_EQ(problem, (planted / "KivR100" / "kivsaver.lock").string() + ": the folder " +
                         planted.string() +
                         " is a link that another user made; it is not followed");
  EXPECT_TRUE(fs::is_empty(theirs));
}

TEST_F(InstanceLockTest, TheUsersOwnLinkToAFolderIsFollowed) {
  // Such as a configuration folder kept among the user's dotfiles.
  const fs::path dotfiles = folder_ / "dotfiles";
  fs::create_directory(dotfiles);
  fs::create_symlink(dotfiles, folder_ / "config");
  InstanceLock lock;
  std::string problem;
  // KivR100 does not exist yet, so Take has to create it through the link as well as the lock
  // file.
  EXPECT_EQ(lock.Take(folder_ / "config" / "KivR100" / "kivsaver.lock", problem),
            InstanceLock::Result::kTaken)
      << problem;
  EXPECT_TRUE(fs::exists(dotfiles / "KivR100" / "kivsaver.lock"));
}

TEST_F(InstanceLockTest, AFolderThatTakesNoNewFileIsLockedItself) {
  // A folder the user may read but not write, as root cannot be refused: another user's.
  const fs::path locked = folder_ / "read-only";
  fs::create_directory(locked);
  // The folder came from mkdtemp with mode 0700. The added execute bits let the other user pass
  // through it to the one being locked.
  ASSERT_EQ(chmod(folder_.c_str(), 0711), 0);
  ASSERT_EQ(chmod(locked.c_str(), 0500), 0);
  // Mode bits do not hold root back, so a run as root gives the folder away here and becomes its
  // owner in the child.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(locked.c_str(), kOtherUser, kOtherUser), 0);
  }
  // A fork of this process, so that the folder is this test's.
  GTEST_FLAG_SET(death_test_style, "fast");
  // The child answers by exit code: 10 when it could not change user, 1 when the first lock was
  // not taken, 2 when the second was not refused, 3 when a file appeared in the folder, and 0
  // otherwise. Only the child changes user, so the parent keeps the rights it needs to remove the
  // folder.
  EXPECT_EXIT(
      {
        if (root && setresuid(kOtherUser, kOtherUser, kOtherUser) != 0) std::_Exit(10);
        std::string problem;
        InstanceLock first;
        if (first.Take(locked / "kivsaver.lock", problem) != InstanceLock::Result::kTaken) {
          std::fprintf(stderr, "%s\n", problem.c_str());
          std::_Exit(1);
        }
        InstanceLock second;
        if (second.Take(locked / "kivsaver.lock", problem) !=
            InstanceLock::Result::kHeldByAnother) {
          std::_Exit(2);
        }
        std::_Exit(fs::is_empty(locked) ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

// The lock's folder for each kind of XDG_RUNTIME_DIR.
class InstanceLockPathTest : public InstanceLockTest {
 protected:
  void SetUp() override {
    InstanceLockTest::SetUp();
    // Puts the fallback path inside the test's folder, away from the configuration of whoever runs
    // the tests. The folder itself is not created yet.
    setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("XDG_CONFIG_HOME");
    InstanceLockTest::TearDown();
  }
  // The lock path with XDG_RUNTIME_DIR at `runtime`.
  std::string LockPathWith(const fs::path& runtime) {
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    return InstanceLockPath();
  }
};

TEST_F(InstanceLockPathTest, TheRuntimeFolderOnlyWhenNobodyElseCanChangeIt) {
  const std::string in_settings = (folder_ / "config" / "KivR100" / "kivsaver.lock").string();
  const fs::path runtime = folder_ / "runtime";
  fs::create_directory(runtime);

  // Set outright, because the mode that create_directory gives depends on the umask.
  ASSERT_EQ(chmod(runtime.c_str(), 0700), 0);
  EXPECT_EQ(LockPathWith(runtime), (runtime / "kivsaver.lock").string());
  // Shared with the group or with everyone, as a misconfigured session might leave it.
  ASSERT_EQ(chmod(runtime.c_str(), 0770), 0);
  EXPECT_EQ(LockPathWith(runtime), in_settings);
  ASSERT_EQ(chmod(runtime.c_str(), 01777), 0);
  EXPECT_EQ(LockPathWith(runtime), in_settings);
  // A link, even to the user's own private folder; a file; nothing.
  const fs::path own = folder_ / "own";
  fs::create_directory(own);
  ASSERT_EQ(chmod(own.c_str(), 0700), 0);
  // The target would pass by itself, being private and this user's, so the refusal below comes
  // from the link.
  fs::create_symlink(own, folder_ / "link");
  EXPECT_EQ(LockPathWith(folder_ / "link"), in_settings);
  std::ofstream(folder_ / "file") << "";
  EXPECT_EQ(LockPathWith(folder_ / "file"), in_settings);
  EXPECT_EQ(LockPathWith(folder_ / "missing"), in_settings);
}

TEST_F(InstanceLockPathTest, NotAPrivateRuntimeFolderOfAnotherUsers) {
  if (const std::string missing = kiv::testing::RootMissingFor("a folder of another user's");
      !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  const fs::path runtime = folder_ / "runtime";
  fs::create_directory(runtime);
  ASSERT_EQ(chmod(runtime.c_str(), 0700), 0);
  ASSERT_TRUE(GiveTo(runtime, kOtherUser, kOtherUser));
  // The mode is the 0700 that is accepted for the user's own folder, so the owner alone decides
  // here.
  EXPECT_EQ(LockPathWith(runtime), (folder_ / "config" / "KivR100" / "kivsaver.lock").string());
  // Back to this user, whose clean-up could not remove it otherwise.
  EXPECT_TRUE(GiveTo(runtime, geteuid(), getegid()));
}

TEST_F(InstanceLockPathTest, ASettingsFolderThatCannotBeIsLeftForTheSettingsToReport) {
  std::ofstream(folder_ / "config") << "a file where the configuration folder should be";
  // Without a runtime folder the path falls under config, where no folder can be made because
  // config is a file.
  unsetenv("XDG_RUNTIME_DIR");
  InstanceLock lock;
  std::string problem;
  EXPECT_EQ(lock.Take(InstanceLockPath(), problem), InstanceLock::Result::kSettingsFolderUnusable);
  EXPECT_NE(problem.find(InstanceLockPath()), std::string::npos) << problem;
  // Any other folder's fault is the lock's own to report.
  EXPECT_EQ(lock.Take(folder_ / "config" / "run" / "kivsaver.lock", problem),
            InstanceLock::Result::kUnavailable);
}

}  // namespace
}  // namespace kiv::linux_desktop
