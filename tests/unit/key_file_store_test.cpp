#include "platform/x11/key_file_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kiv::x11 {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class KeyFileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kiv-store-XXXXXX";
    folder_ = mkdtemp(pattern);
    path_ = folder_ / "KivR100" / "settings.ini";
  }
  void TearDown() override { fs::remove_all(folder_); }
  void Write(const std::string& text) {
    fs::create_directories(path_.parent_path());
    std::ofstream(path_) << text;
  }
  std::string Read() const {
    std::ifstream in(path_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path folder_;
  fs::path path_;
};

TEST_F(KeyFileStoreTest, AMissingFileReadsAsDefaultsAndTheFirstSaveCreatesIt) {
  KeyFileStore store(path_, "Setting");
  ASSERT_FALSE(store.Open());
  EXPECT_EQ(store.Get("Init", "1"), "1");
  const std::array<SettingValue, 2> values{{{"LineWidth", "10"}, {"Init", "Initialized"}}};
  ASSERT_FALSE(store.Save(values));
  EXPECT_EQ(Read(), "[Setting]\nLineWidth=10\nInit=Initialized\n");
  EXPECT_EQ(fs::status(path_.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(KeyFileStoreTest, TextsRoundTripExactly) {
  const std::array<const char*, 6> texts{"  12  ", "\t7", "a;b,c", "#not a comment", "", "ｷｬﾝｾﾙ"};
  {
    KeyFileStore store(path_, "Setting");
    ASSERT_FALSE(store.Open());
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const std::string key = "Key" + std::to_string(i);
      const SettingValue value{key, texts[i]};
      ASSERT_FALSE(store.Save({&value, 1}));
    }
  }
  KeyFileStore reread(path_, "Setting");
  ASSERT_FALSE(reread.Open());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(reread.Get("Key" + std::to_string(i), "missing"), texts[i]);
  }
}

TEST_F(KeyFileStoreTest, AValueThatIsNotValidTextComesBackRawNotAsMissing) {
  Write("[Setting]\nLineWidth=\\q\nDrawMode=\xff\n");
  KeyFileStore store(path_, "Setting");
  ASSERT_FALSE(store.Open());
  EXPECT_EQ(store.Get("LineWidth", "1"), "\\q");
  EXPECT_EQ(store.Get("DrawMode", "1"), "\xff");
}

TEST_F(KeyFileStoreTest, NothingIsWrittenBeforeTheFileIsRead) {
  const std::string garbage = "not a key file\n";
  Write(garbage);
  KeyFileStore store(path_, "Setting");
  const SettingValue value{"Init", "Initialized"};
  EXPECT_TRUE(store.Save({&value, 1}));
  ASSERT_TRUE(store.Open());
  EXPECT_TRUE(store.Save({&value, 1}));
  EXPECT_EQ(Read(), garbage);
}

TEST_F(KeyFileStoreTest, KeepsOtherGroupsKeysAndComments) {
  Write("# mine\n[Other]\nKeep=yes\n\n[Setting]\n# about the width\nLineWidth=3\nExtra=x\n");
  KeyFileStore store(path_, "Setting");
  ASSERT_FALSE(store.Open());
  const SettingValue value{"LineWidth", "4"};
  ASSERT_FALSE(store.Save({&value, 1}));
  const std::string text = Read();
  EXPECT_THAT(text, HasSubstr("# mine\n"));
  EXPECT_THAT(text, HasSubstr("[Other]\nKeep=yes\n"));
  EXPECT_THAT(text, HasSubstr("# about the width\nLineWidth=4\nExtra=x\n"));
}

TEST_F(KeyFileStoreTest, AnUnparseableFileIsReportedAndNeverWritten) {
  const std::string garbage = "[Setting]\nLineWidth=3\nthis line has no equals sign\n";
  Write(garbage);
  KeyFileStore store(path_, "Setting");
  const auto error = store.Open();
  ASSERT_TRUE(error);
  EXPECT_THAT(*error, HasSubstr(path_.string()));
  EXPECT_THAT(*error, HasSubstr("this line has no equals sign"));
  EXPECT_EQ(Read(), garbage);
}

TEST_F(KeyFileStoreTest, AFailedSaveLeavesTheReadsAsTheyWere) {
  Write("[Setting]\nLineWidth=3\n");
  KeyFileStore store(path_, "Setting");
  ASSERT_FALSE(store.Open());
  // A folder in the file's place makes the final rename fail, even for root.
  fs::remove(path_);
  fs::create_directory(path_);
  const std::array<SettingValue, 2> values{{{"LineWidth", "8"}, {"DrawMode", "2"}}};
  const auto error = store.Save(values);
  ASSERT_TRUE(error);
  EXPECT_THAT(*error, HasSubstr(path_.string()));
  EXPECT_EQ(store.Get("LineWidth", "1"), "3");
  EXPECT_EQ(store.Get("DrawMode", "1"), "1");
  EXPECT_TRUE(fs::is_empty(path_));
}

TEST_F(KeyFileStoreTest, ASaveWhereTheFolderCannotBeFailsAndReadsStay) {
  KeyFileStore store(path_, "Setting");
  ASSERT_FALSE(store.Open());
  std::ofstream(path_.parent_path()) << "a file where the settings folder should be";
  const SettingValue value{"Init", "Initialized"};
  const auto error = store.Save({&value, 1});
  ASSERT_TRUE(error);
  EXPECT_EQ(store.Get("Init", "1"), "1");
}

}  // namespace
}  // namespace kiv::x11
