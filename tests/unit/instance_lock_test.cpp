#include "platform/x11/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

namespace kiv::x11 {
namespace {

namespace fs = std::filesystem;

class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kiv-lock-XXXXXX";
    folder_ = mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
};

TEST_F(InstanceLockTest, OneHolderAtATimeAndFreeAgainWhenItEnds) {
  const std::string path = folder_ / "kivsaver.lock";
  std::string problem;
  {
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
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(InstanceLockTest, CreatesAMissingFolderForTheUserAlone) {
  const fs::path path = folder_ / "a" / "b" / "kivsaver.lock";
  InstanceLock lock;
  std::string problem;
  ASSERT_EQ(lock.Take(path, problem), InstanceLock::Result::kTaken) << problem;
  EXPECT_EQ(fs::status(folder_ / "a" / "b").permissions() & fs::perms::all, fs::perms::owner_all);
}

}  // namespace
}  // namespace kiv::x11
