/*
 * Runs KeyFileStore against real files in a temporary folder, covering plain reads and saves,
 * links, write protection and files it must refuse. Open and Save return an optional message, so a
 * false result means success and a set one carries the error text. Open has to succeed before Save
 * may write, and a Save without that is refused. Get takes a fallback for keys the file lacks, and
 * a failed Save must not change what Get returns. The fixtures give each test a fresh path, and
 * the parameterised suites run one body over a table of file kinds.
 */
#include "platform/linux/key_file_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace kiv::linux_desktop {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Creates the parent folders first because an ofstream does not. The temporary stream closes at
// the end of its statement, so the text is in the file before a store opens it.
void WriteTo(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened gives an empty string, so a comparison with expected text fails
// instead of throwing.
std::string ReadFrom(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// stat follows links, so a link yields its target's permissions. The mask drops the file type
// bits, and the zeroed struct makes a failed stat return 0 besides reporting the failure.
unsigned PermissionsOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 0777;
}

class KeyFileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the six X's, so this has to be a writable array and not
    // a string literal.
    char pattern[] = "/tmp/kiv-store-XXXXXX";
    folder_ = mkdtemp(pattern);
    // KivR100 is not created here: a test that needs the folder makes it, and the others see how
    // the store copes without it.
    path_ = folder_ / "KivR100" / "settings.ini";
  }
  // Links are removed without being followed, so the test that links to /dev/zero does not touch
  // the device.
  void TearDown() override { fs::remove_all(folder_); }
  void Write(const std::string& text) { WriteTo(path_, text); }
  std::string Read() const { return ReadFrom(path_); }

  fs::path folder_;
  fs::path path_;
};

// A missing file is no error for Open. The first save creates the folder too, for its owner alone
// (0700), and writes the keys in the order they were passed.
TEST_F(KeyFileStoreTest, AMissingFileReadsAsDefaultsAndTheFirstSaveCreatesIt) {
  KeyFileStore store(path_, "Setting");
  ASSERT_FALSE(store.Open());
  EXPECT_EQ(store.Get("Init", "1"), "1");
  const std::array<SettingValue, 2> values{{{"LineWidth", "10"}, {"Init", "Initialized"}}};
  ASSERT_FALSE(store.Save(values));
  EXPECT_EQ(Read(), "[Setting]\nLineWidth=10\nInit=Initialized\n");
  EXPECT_EQ(fs::status(path_.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
}

// These texts are easily altered by a key file: outer blanks, a tab, separators, a comment sign,
// nothing at all, and characters beyond ASCII. Each key has its own save, so every later save must
// also keep the earlier keys. The empty text must come back empty and not as the fallback.
TEST_F(KeyFileStoreTest, TextsRoundTripExactly) {
  const std::array<const char*, 6> texts{"  12  ", "\t7", "a;b,c", "#not a comment", "", "ｷｬﾝｾﾙ"};
  {
    // The inner scope ends this store before the second one opens, so the values compared below
    // come from the file.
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

// None of the three values decodes: \q is no known escape, 0xff is not UTF-8, and the last ends in
// a lone backslash. Each must come back as the bytes in the file, not as the fallback "1".
TEST_F(KeyFileStoreTest, AValueThatIsNotValidTextComesBackRawNotAsMissing) {
  // For an escape at the end the key file reader reports the value as invalid and would still
  // hand out "5".
  Write("[Setting]\nLineWidth=\\q\nDrawMode=\xff\nInit=5\\\n");
  KeyFileStore store(path_, "Setting");
  ASSERT_FALSE(store.Open());
  EXPECT_EQ(store.Get("LineWidth", "1"), "\\q");
  EXPECT_EQ(store.Get("DrawMode", "1"), "\xff");
  EXPECT_EQ(store.Get("Init", "1"), "5\\");
}

// The first save comes before any Open and the second after one that failed. Both must be refused,
// or the user's unreadable file would be replaced.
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

// The last check spans three lines, so the new width must stay between its comment and the key
// that followed it. Separate substrings leave the blank lines between groups open.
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

// The save would change one key and add another. After it fails, LineWidth must still read 3 and
// DrawMode must still give its fallback, and nothing may be left inside the folder at the file's
// path.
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
  // A regular file now holds the folder's name, so the save can neither create the folder nor open
  // a file in it.
  std::ofstream(path_.parent_path()) << "a file where the settings folder should be";
  const SettingValue value{"Init", "Initialized"};
  const auto error = store.Save({&value, 1});
  ASSERT_TRUE(error);
  EXPECT_EQ(store.Get("Init", "1"), "1");
}

// Files in the settings file's place that the store must refuse at once, naming the file and
// saying why, and never overwrite: a later save is refused and the file stays as it was.
struct HostileFile {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  // Makes the file at the given path, whose parent folder must already exist.
  std::function<void(const fs::path&)> make;
  const char* reason;
};

class KeyFileStoreHostileTest : public KeyFileStoreTest,
                                public ::testing::WithParamInterface<HostileFile> {};

INSTANTIATE_TEST_SUITE_P(
    Files, KeyFileStoreHostileTest,
    ::testing::Values(
        // Opening a FIFO for reading would wait for a writer for ever.
        HostileFile{"Fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
                    "it is a FIFO, not a regular file"},
        HostileFile{"Folder", [](const fs::path& p) { fs::create_directory(p); },
                    "it is a folder, not a regular file"},
        HostileFile{"Device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
                    "it is a device, not a regular file"},
        // What some file systems leave after a crash.
        HostileFile{"AllZeros", [](const fs::path& p) { WriteTo(p, std::string(4096, '\0')); },
                    "it contains a zero byte"},
        HostileFile{"ZeroInAValue",
                    [](const fs::path& p) {
                      WriteTo(p, std::string("[Setting]\nLineWidth=1\0"
                                             "0\n",
                                             22));
                    },
                    "it contains a zero byte"},
        HostileFile{"OverOneMebibyte",
                    [](const fs::path& p) {
                      // The text before the sevens has 20 bytes, so the file is 1048576 + 20 bytes
                      // long, just over the limit.
                      WriteTo(p, "[Setting]\nLineWidth=" + std::string(1 << 20, '7'));
                    },
                    "it is larger than 1 MiB"}),
    [](const auto& test) { return test.param.name; });

TEST_P(KeyFileStoreHostileTest, IsRefusedAtOnceAndNeverWritten) {
  fs::create_directories(path_.parent_path());
  GetParam().make(path_);
  // symlink_status does not follow links, so the device case checks that the link itself survives.
  const auto type_before = fs::symlink_status(path_).type();
  // Contents are read for regular files alone: reading the FIFO would block and /dev/zero never
  // ends.
  const std::string before = fs::is_regular_file(path_) ? Read() : "";

  KeyFileStore store(path_, "Setting");
  const auto error = store.Open();
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, "the settings file " + path_.string() + " cannot be read (" +
                        GetParam().reason + "); it is left as it is.");
  const SettingValue value{"Init", "Initialized"};
  EXPECT_TRUE(store.Save({&value, 1}));
  EXPECT_EQ(fs::symlink_status(path_).type(), type_before);
  if (fs::is_regular_file(path_)) {
    EXPECT_EQ(Read(), before);
  }
}

TEST_F(KeyFileStoreTest, AFileOfExactlyOneMebibyteIsRead) {
  // The head has 23 bytes, so 1048552 fillers and the final newline make exactly 1048576. The
  // filler sits in a comment, which leaves LineWidth valid.
  const std::string head = "[Setting]\nLineWidth=3\n#";
  Write(head + std::string((1 << 20) - head.size() - 1, 'x') + "\n");
  KeyFileStore store(path_, "Setting");
  ASSERT_FALSE(store.Open());
  EXPECT_EQ(store.Get("LineWidth", "1"), "3");
}

// The line stays below the 1 MiB limit, so the parser is what rejects it. The message must be
// short yet include the line's end, with the escape byte spelled out as text so that it cannot act
// on a terminal.
TEST_F(KeyFileStoreTest, AnUnparseableLongLineIsQuotedInPart) {
  Write("[Setting]\n" + std::string(500'000, 'x') + "\x1b[2J\n");
  KeyFileStore store(path_, "Setting");
  const auto error = store.Open();
  ASSERT_TRUE(error);
  EXPECT_LT(error->size(), 400u) << *error;
  EXPECT_THAT(*error, HasSubstr(path_.string()));
  EXPECT_THAT(*error, HasSubstr("\\x1b[2J"));
}

// Settings kept in another folder, such as a repository of dotfiles, and linked in.
class KeyFileStoreLinkTest : public KeyFileStoreTest {
 protected:
  // The settings folder must exist to hold the link. Neither the target nor its folder is made, so
  // each test chooses how much of it exists.
  void SetUp() override {
    KeyFileStoreTest::SetUp();
    fs::create_directories(path_.parent_path());
    target_ = folder_ / "dotfiles" / "kivsaver.ini";
  }
  void SaveWidth(const char* width) {
    KeyFileStore store(path_, "Setting");
    ASSERT_FALSE(store.Open());
    const SettingValue value{"LineWidth", width};
    ASSERT_FALSE(store.Save({&value, 1}));
  }

  fs::path target_;
};

TEST_F(KeyFileStoreLinkTest, ASaveWritesThroughAChainOfLinksAndKeepsThePermissions) {
  WriteTo(target_, "# mine\n[Setting]\nLineWidth=3\n");
  ASSERT_EQ(chmod(target_.c_str(), 0600), 0);
  // A relative link to a link: each is resolved from its own folder.
  fs::create_symlink(target_, folder_ / "dotfiles" / "middle.ini");
  fs::create_symlink("../dotfiles/middle.ini", path_);
  SaveWidth("8");
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_TRUE(fs::is_symlink(folder_ / "dotfiles" / "middle.ini"));
  // The optional newline accepts a blank line between the leading comment and the group.
  EXPECT_THAT(ReadFrom(target_), ::testing::MatchesRegex("# mine\n\n?\\[Setting]\nLineWidth=8\n"));
  // The two entries are the target and middle.ini.
  EXPECT_EQ(PermissionsOf(target_), 0600u);
  // Nothing is left beside the target.
  EXPECT_EQ(std::distance(fs::directory_iterator(target_.parent_path()), {}), 2);
}

TEST_F(KeyFileStoreLinkTest, ADanglingLinkGetsItsTargetWhereTheTargetsFolderExists) {
  fs::create_directories(target_.parent_path());
  fs::create_symlink(target_, path_);
  SaveWidth("4");
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_EQ(ReadFrom(target_), "[Setting]\nLineWidth=4\n");
  // umask can be read only by setting it, so it is set to 0 and put back at once. With a mask of
  // 022 the new file must have mode 0644.
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(PermissionsOf(target_), 0666u & ~mask);
}

// Unlike the settings folder itself, the folder of a link's target is not created by a save. Open
// still succeeds, since the dangling link counts as a missing file.
TEST_F(KeyFileStoreLinkTest, ADanglingLinkIntoAMissingFolderIsAnErrorAndCreatesNothing) {
  fs::create_symlink(target_, path_);
  KeyFileStore store(path_, "Setting");
  ASSERT_FALSE(store.Open());
  const SettingValue value{"LineWidth", "4"};
  const auto error = store.Save({&value, 1});
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, "cannot write the settings file " + path_.string() + ", a link to " +
                        target_.string() +
                        ": its folder cannot be opened (No such file or directory)");
  EXPECT_FALSE(fs::exists(target_.parent_path()));
  EXPECT_EQ(store.Get("LineWidth", "1"), "1");
}

TEST_F(KeyFileStoreTest, AReplacedFileKeepsItsPermissionsAndANewOneHasTheUsual) {
  Write("[Setting]\nLineWidth=3\n");
  ASSERT_EQ(chmod(path_.c_str(), 0640), 0);
  KeyFileStore store(path_, "Setting");
  ASSERT_FALSE(store.Open());
  const SettingValue value{"LineWidth", "8"};
  ASSERT_FALSE(store.Save({&value, 1}));
  EXPECT_EQ(PermissionsOf(path_), 0640u);
  EXPECT_FALSE(fs::is_symlink(path_));
  // Nothing is left beside it, hidden or not.
  EXPECT_EQ(std::distance(fs::directory_iterator(path_.parent_path()), {}), 1);
}

// Settings the user write-protected, themselves or behind a link: a save says so and changes
// nothing, the permissions and what the program reads included.
struct ProtectedFile {
  const char* name;
  unsigned mode;
  bool linked;
};

class KeyFileStoreProtectedTest : public KeyFileStoreTest,
                                  public ::testing::WithParamInterface<ProtectedFile> {};

// In mode 0466 group and others may write but the owner may not, and the save must still be
// refused.
INSTANTIATE_TEST_SUITE_P(Files, KeyFileStoreProtectedTest,
                         ::testing::Values(ProtectedFile{"ReadOnly", 0444, false},
                                           ProtectedFile{"ReadableByTheUserAlone", 0400, false},
                                           ProtectedFile{"WritableByOthersOnly", 0466, false},
                                           ProtectedFile{"LinkedReadOnly", 0444, true}),
                         [](const auto& test) { return test.param.name; });

TEST_P(KeyFileStoreProtectedTest, IsNeverReplaced) {
  const std::string before = "# mine\n[Setting]\nLineWidth=3\n";
  const fs::path file = GetParam().linked ? folder_ / "dotfiles" / "kivsaver.ini" : path_;
  WriteTo(file, before);
  if (GetParam().linked) {
    fs::create_directories(path_.parent_path());
    fs::create_symlink(file, path_);
  }
  // The mode is set last, because a file without write permission could not be filled by an
  // ordinary user.
  ASSERT_EQ(chmod(file.c_str(), GetParam().mode), 0);
  KeyFileStore store(path_, "Setting");
  ASSERT_FALSE(store.Open());
  const std::array<SettingValue, 2> values{{{"LineWidth", "8"}, {"Init", "Initialized"}}};
  const auto error = store.Save(values);
  ASSERT_TRUE(error);
  char mode[8];
  // Gives four octal digits, so 0444 prints as "0444", the form the message uses.
  std::snprintf(mode, sizeof mode, "%04o", GetParam().mode);
  EXPECT_EQ(*error, "cannot write the settings file " + path_.string() +
                        (GetParam().linked ? ", a link to " + file.string() : "") +
                        ": it is write-protected (mode " + mode + ")");
  EXPECT_EQ(ReadFrom(file), before);
  EXPECT_EQ(PermissionsOf(file), GetParam().mode);
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), {}), 1);
  EXPECT_EQ(store.Get("LineWidth", "1"), "3");
  EXPECT_EQ(store.Get("Init", "1"), "1");
}

}  // namespace
}  // namespace kiv::linux_desktop
