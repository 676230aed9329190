#include "platform/win32/registry_store.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/win32/wide_text.h"

namespace kiv::win32 {
namespace {

// Each test works in a key of its own under HKEY_CURRENT_USER, removed afterwards.
class RegistryStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    path_ = "Software\\KivR100Tests\\" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name());
    RegDeleteTreeW(HKEY_CURRENT_USER, Widen(path_).c_str());
  }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, Widen(path_).c_str()); }

  RegistryStore MakeStore() const { return RegistryStore(HKEY_CURRENT_USER, "HKCU", path_); }

  void SetRaw(const wchar_t* name, DWORD type, const void* data, DWORD size) const {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Widen(path_).c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  std::string path_;
};

TEST_F(RegistryStoreTest, AMissingKeyReadsEveryValueAsItsFallback) {
  RegistryStore store = MakeStore();
  ASSERT_EQ(store.Open(), std::nullopt);
  EXPECT_EQ(store.Get("LineWidth", "1"), "1");
  EXPECT_EQ(store.Location(), "HKCU\\" + path_);
}

TEST_F(RegistryStoreTest, SavedTextsComeBackByteForByteInANewStore) {
  const std::string texts[] = {" 12.6 ", "", "ﾊﾟﾐﾛ 通常", "a\tb"};
  for (const std::string& text : texts) {
    RegistryStore writer = MakeStore();
    ASSERT_EQ(writer.Open(), std::nullopt);
    const std::array<SettingValue, 2> values{{{"LineWidth", text}, {"DrawMode", "2"}}};
    ASSERT_EQ(writer.Save(values), std::nullopt);
    EXPECT_EQ(writer.Get("LineWidth", "1"), text);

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
  // Without a terminating zero; with an odd byte count; as a whole buffer stored by a careless
  // tool, with more zeros and leftovers after the text.
  SetRaw(L"LineWidth", REG_SZ, L"25", 2 * sizeof(wchar_t));
  SetRaw(L"DrawMode", REG_SZ, L"2", 2 * sizeof(wchar_t) + 1);
  SetRaw(L"Init", REG_SZ, L"Initialized\0\0xyz", 16 * sizeof(wchar_t));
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

  const std::array<SettingValue, 1> values{{{"DrawMode", "1"}}};
  EXPECT_TRUE(store.Save(values).has_value());
  DWORD size = 0;
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, Widen(path_).c_str(), L"DrawMode", RRF_RT_ANY, nullptr,
                         nullptr, &size),
            ERROR_FILE_NOT_FOUND);
}

}  // namespace
}  // namespace kiv::win32
