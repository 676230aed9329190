#include "platform/win32/registry_store.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"
#include "settings/quoted.h"
#include "settings/setting_keys.h"

namespace kiv::win32 {
namespace {

class KeyHandle {
 public:
  KeyHandle() = default;
  KeyHandle(const KeyHandle&) = delete;
  KeyHandle& operator=(const KeyHandle&) = delete;
  ~KeyHandle() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  HKEY* Out() { return &key_; }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// The longest value a setting may be, in bytes: far beyond any setting's text, and a bound on
// what reading a value of megabytes would cost.
constexpr DWORD kLongestData = 64 * 1024;

// Registry text may or may not end in its terminating zero, may have an odd byte count, and
// tools that store a whole cleared buffer leave more zeros after it: the text ends at the first
// zero. A zero followed by more text leaves no way to tell where the text ends ("1", "0" may be
// "10"): nothing, for the caller to report.
std::optional<std::wstring> TextOfData(const std::vector<BYTE>& data, DWORD size) {
  std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
  const std::size_t end = text.find(L'\0');
  if (end == std::wstring::npos) return text;
  if (text.find_first_not_of(L'\0', end) != std::wstring::npos) return std::nullopt;
  text.resize(end);
  return text;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The values the program reads. Any other value under the key, one it only writes for the
// original's sake or another program's, is judged by nobody: whatever it holds, it keeps the
// program from nothing.
constexpr std::array kReadNames{kLineWidthKey, kDrawModeKey, kInitKey};

bool IsRead(std::string_view name) {
  return std::any_of(kReadNames.begin(), kReadNames.end(), [name](std::string_view read) {
    return std::equal(name.begin(), name.end(), read.begin(), read.end(),
                      [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
  });
}

LSTATUS SetText(HKEY key, std::string_view name, std::string_view text) {
  const std::wstring wide = Widen(text);
  return RegSetValueExW(key, Widen(name).c_str(), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(wide.c_str()),
                        static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
}

}  // namespace

bool RegistryStore::NameLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return AsciiLower(x) < AsciiLower(y); });
}

RegistryStore::RegistryStore(HKEY root, std::string root_name, std::string path)
    : root_(root), root_name_(std::move(root_name)), path_(std::move(path)) {}

std::optional<std::string> RegistryStore::Open() {
  KeyHandle key;
  const LSTATUS status = RegOpenKeyExW(root_, Widen(path_).c_str(), 0, KEY_QUERY_VALUE, key.Out());
  if (status == ERROR_FILE_NOT_FOUND) {
    // Nothing stored yet: every setting reads as missing.
    opened_ = true;
    return std::nullopt;
  }
  if (status != ERROR_SUCCESS) {
    return "cannot read the settings in " + Location() + ": " + SystemErrorText(status) + ".";
  }
  if (auto problem = ReadValues(key.Get())) return problem;
  opened_ = true;
  return std::nullopt;
}

std::optional<std::string> RegistryStore::ReadValues(HKEY key) {
  DWORD count = 0;
  DWORD longest_name = 0;
  LSTATUS status = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    &count, &longest_name, nullptr, nullptr, nullptr);
  std::vector<wchar_t> name(longest_name + 1);
  std::vector<BYTE> data(kLongestData);
  std::map<std::string, std::string, NameLess> values;
  std::map<std::string, RawValue, NameLess> others;
  for (DWORD index = 0; status == ERROR_SUCCESS && index < count; ++index) {
    DWORD name_length = static_cast<DWORD>(name.size());
    DWORD size = static_cast<DWORD>(data.size());
    DWORD type = 0;
    status =
        RegEnumValueW(key, index, name.data(), &name_length, nullptr, &type, data.data(), &size);
    const bool too_long = status == ERROR_MORE_DATA;
    if (too_long) {
      // Its name and kind, without the data.
      name_length = static_cast<DWORD>(name.size());
      status = RegEnumValueW(key, index, name.data(), &name_length, nullptr, &type, nullptr, &size);
    }
    if (status != ERROR_SUCCESS) break;
    std::string value_name = Narrow(std::wstring_view(name.data(), name_length));
    std::optional<std::string> problem;
    std::optional<std::wstring> text;
    const std::string setting = "the setting " + Quoted(value_name) + " in " + Location();
    if (type != REG_SZ) {
      problem = setting + " is not a text value (REG_SZ); delete it or store it as text.";
    } else if (too_long) {
      problem = setting + " is " + std::to_string(size) +
                " bytes long, more than a setting can be (" + std::to_string(kLongestData) +
                " bytes); delete it or store a shorter text.";
    } else if (text = TextOfData(data, size); !text) {
      problem = setting +
                " has a zero character inside its text, so where the text ends is unclear; "
                "store it again without it.";
    }
    if (!problem) {
      values[std::move(value_name)] = Narrow(*text);
      continue;
    }
    if (IsRead(value_name)) return problem;
    // Kept as it is, to be put back should a save that replaces it fail.
    RawValue raw{type, {}, !too_long};
    if (raw.whole) raw.data.assign(data.begin(), data.begin() + size);
    others[std::move(value_name)] = std::move(raw);
  }
  if (status != ERROR_SUCCESS) {
    return "cannot read the settings in " + Location() + ": " + SystemErrorText(status) + ".";
  }
  values_ = std::move(values);
  others_ = std::move(others);
  return std::nullopt;
}

std::string RegistryStore::Get(std::string_view key, std::string_view fallback) const {
  const auto found = values_.find(key);
  return found == values_.end() ? std::string(fallback) : found->second;
}

std::optional<std::string> RegistryStore::Save(std::span<const SettingValue> values) {
  if (!opened_) return "the settings in " + Location() + " were not read, so they are kept.";

  KeyHandle key;
  LSTATUS status = RegCreateKeyExW(root_, Widen(path_).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_SET_VALUE, nullptr, key.Out(), nullptr);
  if (status != ERROR_SUCCESS) {
    return "cannot write the settings in " + Location() + ": " + SystemErrorText(status) + ".";
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    status = SetText(key.Get(), values[i].key, values[i].text);
    if (status != ERROR_SUCCESS) {
      std::string problem =
          "cannot write the settings in " + Location() + ": " + SystemErrorText(status) + ".";
      if (!Restore(key.Get(), values, i)) problem += " Some of them may now be changed.";
      return problem;
    }
  }
  for (const SettingValue& value : values) {
    values_[std::string(value.key)] = value.text;
    others_.erase(std::string(value.key));
  }
  return std::nullopt;
}

bool RegistryStore::Restore(HKEY key, std::span<const SettingValue> values, std::size_t count) {
  bool restored = true;
  for (std::size_t i = 0; i < count; ++i) {
    const std::wstring name = Widen(values[i].key);
    LSTATUS status = ERROR_SUCCESS;
    if (const auto text = values_.find(values[i].key); text != values_.end()) {
      status = SetText(key, values[i].key, text->second);
    } else if (const auto raw = others_.find(values[i].key); raw == others_.end()) {
      status = RegDeleteValueW(key, name.c_str());
    } else if (raw->second.whole) {
      status = RegSetValueExW(key, name.c_str(), 0, raw->second.type, raw->second.data.data(),
                              static_cast<DWORD>(raw->second.data.size()));
    } else {
      restored = false;  // too long to have been kept
    }
    restored = restored && status == ERROR_SUCCESS;
  }
  return restored;
}

}  // namespace kiv::win32
