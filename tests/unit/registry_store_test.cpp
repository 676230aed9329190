/*
 * Runs RegistryStore against the real registry and checks what it reads, what it refuses and what
 * a save leaves behind. The fixture gives each test a key path; SetRaw plants values there as
 * another program might, a store made by MakeStore opens the key, and RawData or a direct registry
 * call looks at the result without going through the store. Tests call Open before Get and Save. A
 * problem found by Open also blocks a later Save, which the tests for numbers, expandable text and
 * damaged text rely on.
 */
#include "platform/win32/registry_store.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/wide_text.h"

namespace kiv::win32 {
namespace {

// Each test works in a key of its own under HKEY_CURRENT_USER, removed afterwards.
class RegistryStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    // The running test's name is part of the path, so values planted by one test do not turn up in
    // a test with another name.
    path_ = "Software\\KivR100Tests\\" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed never reached TearDown, so its values could still be here. The result
    // is ignored because the key is normally absent.
    RegDeleteTreeW(HKEY_CURRENT_USER, Widen(path_).c_str());
  }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, Widen(path_).c_str()); }

  RegistryStore MakeStore() const { return RegistryStore(HKEY_CURRENT_USER, "HKCU", path_); }

  // Writes the bytes exactly as given, creating the key if needed, so that size decides whether a
  // terminating zero is stored: L"7" with two characters includes it, L"25" with two does not. It
  // returns void because ASSERT_EQ needs that, and a failed ASSERT_EQ leaves this helper but not
  // the calling test.
  void SetRaw(const wchar_t* name, DWORD type, const void* data, DWORD size) const {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Widen(path_).c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  // Returns the stored bytes whatever their type, and an empty vector if the key or the value is
  // missing. The first query passes no buffer and yields just the size; the second fills a buffer
  // of that size.
  std::vector<BYTE> RawData(const wchar_t* name) const {
    HKEY key = nullptr;
    std::vector<BYTE> data;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Widen(path_).c_str(), 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
      return data;
    }
    DWORD size = 0;
    if (RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
      data.resize(size);
      RegQueryValueExW(key, name, nullptr, nullptr, data.data(), &size);
    }
    RegCloseKey(key);
    return data;
  }

  std::string path_;
};

TEST_F(RegistryStoreTest, AMissingKeyReadsEveryValueAsItsFallback) {
  RegistryStore store = MakeStore();
  // A key that does not exist is no problem to Open: it counts as a store without values.
  ASSERT_EQ(store.Open(), std::nullopt);
  EXPECT_EQ(store.Get("LineWidth", "1"), "1");
  EXPECT_EQ(store.Location(), "HKCU\\" + path_);
}

TEST_F(RegistryStoreTest, SavedTextsComeBackByteForByteInANewStore) {
  // The rounds share one key, so the empty text has to replace " 12.6 " and then read back as
  // empty, not as the fallback "1" of a missing value.
  const std::string texts[] = {" 12.6 ", "", "ﾊﾟﾐﾛ 通常", "a\tb"};
  for (const std::string& text : texts) {
    RegistryStore writer = MakeStore();
    ASSERT_EQ(writer.Open(), std::nullopt);
    const std::array<SettingValue, 2> values{{{"LineWidth", text}, {"DrawMode", "2"}}};
    ASSERT_EQ(writer.Save(values), std::nullopt);
    EXPECT_EQ(writer.Get("LineWidth", "1"), text);

    // The writer could answer from memory; a second store shows that the text reached the
    // registry.
    RegistryStore reader = MakeStore();
    ASSERT_EQ(reader.Open(), std::nullopt);
    EXPECT_EQ(reader.Get("LineWidth", "1"), text);
    EXPECT_EQ(reader.Get("DrawMode", "1"), "2");
  }
}

TEST_F(RegistryStoreTest, StoresTextValuesThatOtherToolsCanRead) {
  RegistryStore store = MakeStore();
  ASSERT_EQ(store.Open(), std::nullopt);
  const std::array<SettingValue, 1> values{{{"Init", "Initialized"}}};
  ASSERT_EQ(store.Save(values), std::nullopt);

  wchar_t data[32] = {};
  DWORD size = sizeof data;
  DWORD type = 0;
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, Widen(path_).c_str(), L"Init", RRF_RT_ANY, &type, data,
                         &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(std::wstring(data), L"Initialized");
}

TEST_F(RegistryStoreTest, TextEndsAtItsFirstZeroOrWithItsData) {
  // Without a terminating zero; with an odd byte count; as a whole cleared buffer stored by a
  // careless tool, with more zeros after the text.
  SetRaw(L"LineWidth", REG_SZ, L"25", 2 * sizeof(wchar_t));
  SetRaw(L"DrawMode", REG_SZ, L"2", 2 * sizeof(wchar_t) + 1);
  // 11 letters and 5 zeros make the 16 characters. Zeros up to the end of the data are accepted,
  // while anything else after a zero is refused, as the bad-text tests below show.
  SetRaw(L"Init", REG_SZ, L"Initialized\0\0\0\0", 16 * sizeof(wchar_t));
  RegistryStore store = MakeStore();
  ASSERT_EQ(store.Open(), std::nullopt);
  EXPECT_EQ(store.Get("LineWidth", "1"), "25");
  EXPECT_EQ(store.Get("DrawMode", "1"), "2");
  EXPECT_EQ(store.Get("Init", "1"), "Initialized");
}

TEST_F(RegistryStoreTest, NamesMatchWhateverTheirCaseAsInWindows) {
  SetRaw(L"linewidth", REG_SZ, L"7", 2 * sizeof(wchar_t));
  RegistryStore store = MakeStore();
  ASSERT_EQ(store.Open(), std::nullopt);
  EXPECT_EQ(store.Get("LineWidth", "1"), "7");

  // Saving under the other spelling must replace the planted value: both reads below find 33 and
  // neither finds the old 7.
  const std::array<SettingValue, 1> values{{{"LineWidth", "33"}}};
  ASSERT_EQ(store.Save(values), std::nullopt);
  RegistryStore reader = MakeStore();
  ASSERT_EQ(reader.Open(), std::nullopt);
  EXPECT_EQ(reader.Get("LineWidth", "1"), "33");
  EXPECT_EQ(reader.Get("LINEWIDTH", "1"), "33");
}

struct NotText {
  DWORD type;
  const void* data;
  DWORD size;
};

class RegistryStoreNotTextTest : public RegistryStoreTest,
                                 public testing::WithParamInterface<NotText> {};

// The test parameter keeps a pointer to this number and reads it when the test runs, so it needs
// static storage.
constexpr DWORD kNumber = 10;

// A number, or text that Windows would expand first: neither is the text the program stores.
INSTANTIATE_TEST_SUITE_P(Kinds, RegistryStoreNotTextTest,
                         testing::Values(NotText{REG_DWORD, &kNumber, sizeof kNumber},
                                         NotText{REG_EXPAND_SZ, L"%W%", 4 * sizeof(wchar_t)}));

TEST_P(RegistryStoreNotTextTest, IsReportedAndNeverOverwritten) {
  SetRaw(L"LineWidth", GetParam().type, GetParam().data, GetParam().size);
  RegistryStore store = MakeStore();
  const auto problem = store.Open();
  ASSERT_TRUE(problem.has_value());
  EXPECT_NE(problem->find("\"LineWidth\""), std::string::npos) << *problem;
  EXPECT_NE(problem->find("HKCU\\" + path_), std::string::npos) << *problem;

  // The save names DrawMode, not the value that Open rejected, and must still fail as a whole.
  // ERROR_FILE_NOT_FOUND then proves that DrawMode was not written, since SetRaw has already
  // created the key.
  const std::array<SettingValue, 1> values{{{"DrawMode", "1"}}};
  EXPECT_TRUE(store.Save(values).has_value());
  DWORD size = 0;
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, Widen(path_).c_str(), L"DrawMode", RRF_RT_ANY, nullptr,
                         nullptr, &size),
            ERROR_FILE_NOT_FOUND);
}

// Values the program never reads, whatever they hold, neither keep it from starting nor change
// in a save: another program's, the key's default value, one kept only for the original's sake.
struct UnreadValue {
  // Becomes the test's name suffix, which must be unique and may not be empty; the value names are
  // neither, as Foo occurs three times and the default value's name is "".
  const char* label;
  const wchar_t* name;
  DWORD type;
  // A wchar_t has two bytes on Windows, so two characters make up one DWORD, low half first:
  // 0x000a and 0 are the number 10. The explicit lengths in the table keep zeros that a plain
  // literal would lose, and "1\0" stands apart from "0" because \00 would be read as a single
  // escape.
  std::wstring data;  // stored whole, zeros included
};

class RegistryStoreUnreadTest : public RegistryStoreTest,
                                public testing::WithParamInterface<UnreadValue> {};

INSTANTIATE_TEST_SUITE_P(
    Values, RegistryStoreUnreadTest,
    testing::Values(UnreadValue{"NumberFoo", L"Foo", REG_DWORD, std::wstring(L"\x000a\0", 2)},
                    UnreadValue{"DefaultValue", L"", REG_DWORD, std::wstring(L"\x0001\0", 2)},
                    UnreadValue{"BinaryRStep", L"RStep", REG_BINARY, L"\x0102\x0304"},
                    UnreadValue{"ExpandableMoveOn", L"MoveOn", REG_EXPAND_SZ, L"%W%"},
                    UnreadValue{"ZeroInsideFoo", L"Foo", REG_SZ,
                                std::wstring(L"1\0"
                                             L"0",
                                             3)},
                    UnreadValue{"MegabytesFoo", L"Foo", REG_SZ, std::wstring(1 << 20, L'7')}),
    [](const auto& test) { return test.param.label; });

TEST_P(RegistryStoreUnreadTest, NeitherStopsTheProgramNorChangesInASave) {
  const UnreadValue& unread = GetParam();
  const DWORD size = static_cast<DWORD>(unread.data.size() * sizeof(wchar_t));
  SetRaw(unread.name, unread.type, unread.data.data(), size);
  SetRaw(L"LineWidth", REG_SZ, L"7", 2 * sizeof(wchar_t));
  RegistryStore store = MakeStore();
  ASSERT_EQ(store.Open(), std::nullopt);
  EXPECT_EQ(store.Get("LineWidth", "1"), "7");

  // Neither name is that of an unread value in the table, so the planted bytes must survive this
  // save.
  const std::array<SettingValue, 2> values{{{"LineWidth", "8"}, {"Init", "Initialized"}}};
  ASSERT_EQ(store.Save(values), std::nullopt);
  EXPECT_EQ(store.Get("LineWidth", "1"), "8");
  const std::vector<BYTE> stored = RawData(unread.name);
  // The stored data may be longer than what was planted, for instance by an added terminating
  // zero, so just the planted part is compared. The assertion also keeps memcmp from reading past
  // the end.
  ASSERT_GE(stored.size(), size);
  EXPECT_EQ(std::memcmp(stored.data(), unread.data.data(), size), 0);
}

TEST_F(RegistryStoreTest, AFailedSavePutsBackAnUnreadValueOfAnyKind) {
  const DWORD number = 11;
  SetRaw(L"RStep", REG_DWORD, &number, sizeof number);
  RegistryStore store = MakeStore();
  ASSERT_EQ(store.Open(), std::nullopt);
  // A name longer than the registry allows makes the second write fail.
  const std::string too_long(20000, 'x');
  // RStep comes first, so a save that writes in order has already turned the number into text when
  // the second name fails, and must undo that.
  const std::array<SettingValue, 2> values{{{"RStep", "11"}, {too_long, "1"}}};
  const auto problem = store.Save(values);
  ASSERT_TRUE(problem.has_value());
  // The message must not speak of values left changed, since the first one is put back.
  EXPECT_EQ(problem->find("Some of them"), std::string::npos) << *problem;

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, Widen(path_).c_str(), 0, KEY_QUERY_VALUE, &key),
            ERROR_SUCCESS);
  DWORD type = 0;
  DWORD stored = 0;
  DWORD size = sizeof stored;
  EXPECT_EQ(
      RegQueryValueExW(key, L"RStep", nullptr, &type, reinterpret_cast<BYTE*>(&stored), &size),
      ERROR_SUCCESS);
  RegCloseKey(key);
  // The saved text "11" and the number 11 look alike in a message; the type tells whether the
  // original value came back.
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(stored, number);
}

struct BadText {
  const char* name;
  std::wstring data;    // stored whole, zeros included
  // The size in front of the "Megabytes" ending is left out of the comparison, because it can vary
  // with an added terminating zero.
  const char* problem;  // the end of the message
};

class RegistryStoreBadTextTest : public RegistryStoreTest,
                                 public testing::WithParamInterface<BadText> {};

// A zero followed by more text: "1", "0" could be "10". Leftovers after a text's zero look the
// same. A text of megabytes is no setting and would only cost memory.
INSTANTIATE_TEST_SUITE_P(
    Values, RegistryStoreBadTextTest,
    testing::Values(
        BadText{"ZeroInside",
                std::wstring(L"1\0"
                             L"0",
                             3),
                "has a zero character inside its text, so where the text ends is unclear; store it "
                "again without it."},
        BadText{"LeftoversAfterTheText", std::wstring(L"Initialized\0\0xyz", 16),
                "has a zero character inside its text, so where the text ends is unclear; store it "
                "again without it."},
        BadText{"Megabytes", std::wstring(1 << 20, L'7'),
                "bytes long, more than a setting can be (65536 bytes); delete it or store a "
                "shorter text."}),
    [](const auto& test) { return test.param.name; });

TEST_P(RegistryStoreBadTextTest, IsReportedByNameAndNeverOverwritten) {
  const std::wstring& data = GetParam().data;
  const DWORD size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
  SetRaw(L"LineWidth", REG_SZ, data.data(), size);
  RegistryStore store = MakeStore();
  const auto problem = store.Open();
  ASSERT_TRUE(problem.has_value());
  // Searching backwards from position 0 can match only at the start, so this checks the beginning
  // of the message: the setting's name and its full location.
  EXPECT_EQ(problem->rfind("the setting \"LineWidth\" in HKCU\\" + path_ + " ", 0), 0u) << *problem;
  EXPECT_TRUE(problem->ends_with(GetParam().problem)) << *problem;

  // Even a good new value for the same setting is refused; the planted bytes must still be there
  // afterwards.
  const std::array<SettingValue, 1> values{{{"LineWidth", "5"}}};
  EXPECT_TRUE(store.Save(values).has_value());
  // Wine adds a terminating zero to text stored without one.
  const std::vector<BYTE> stored = RawData(L"LineWidth");
  ASSERT_GE(stored.size(), size);
  EXPECT_EQ(std::memcmp(stored.data(), data.data(), size), 0);
}

}  // namespace
}  // namespace kiv::win32
