#include "platform/linux/key_file_store.h"

#include <vector>

#include "platform/linux/settings_file.h"
#include "settings/quoted.h"

namespace kiv::linux_desktop {
namespace {

// Far more than any settings file needs; a larger file is no settings file, and reading it would
// only cost time and memory.
constexpr std::size_t kLargestFile = 1 << 20;

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GFree {
  void operator()(gchar* text) const { g_free(text); }
};
using TextPtr = std::unique_ptr<gchar, GFree>;

}  // namespace

KeyFileStore::KeyFileStore(std::string path, std::string group)
    : path_(std::move(path)), group_(std::move(group)), file_(g_key_file_new()) {}

std::optional<std::string> KeyFileStore::Open() {
  std::string text;
  std::string problem;
  switch (ReadSmallFile(path_, kLargestFile, text, problem)) {
    case ReadResult::kMissing:
      // No file yet: every key reads as missing, and the first save creates it.
      opened_ = true;
      return std::nullopt;
    case ReadResult::kRefused:
      break;
    case ReadResult::kRead: {
      // A zero byte is no part of a text file; the key file reader would end a line there and
      // take what is left of it for a different value.
      if (text.find('\0') != std::string::npos) {
        problem = "it contains a zero byte";
        break;
      }
      GError* raw = nullptr;
      opened_ = g_key_file_load_from_data(
          file_.get(), text.data(), text.size(),
          static_cast<GKeyFileFlags>(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS),
          &raw);
      if (opened_) return std::nullopt;
      problem = OneLine(ErrorPtr(raw)->message);
      break;
    }
  }
  return "the settings file " + path_ + " cannot be read (" + problem + "); it is left as it is.";
}

std::string KeyFileStore::Get(std::string_view key, std::string_view fallback) const {
  const std::string name(key);
  GError* raw = nullptr;
  const TextPtr text(g_key_file_get_string(file_.get(), group_.c_str(), name.c_str(), &raw));
  const ErrorPtr error(raw);
  if (!error) return text.get();
  if (g_error_matches(error.get(), G_KEY_FILE_ERROR, G_KEY_FILE_ERROR_KEY_NOT_FOUND) ||
      g_error_matches(error.get(), G_KEY_FILE_ERROR, G_KEY_FILE_ERROR_GROUP_NOT_FOUND)) {
    return std::string(fallback);
  }
  // A value that is not valid text, with an invalid escape or not UTF-8, comes back raw, for
  // the reader to reject by name.
  const TextPtr raw_value(g_key_file_get_value(file_.get(), group_.c_str(), name.c_str(), nullptr));
  return raw_value ? raw_value.get() : std::string(fallback);
}

std::optional<std::string> KeyFileStore::Save(std::span<const SettingValue> values) {
  // Writing what was never read would replace the user's file with these values alone.
  if (!opened_) return "the settings file " + path_ + " was not read, so it is not written.";
  struct Previous {
    std::string key;
    TextPtr value;  // raw, as stored; null when the key was missing
  };
  std::vector<Previous> previous;
  previous.reserve(values.size());
  for (const SettingValue& value : values) {
    std::string key(value.key);
    TextPtr old(g_key_file_get_value(file_.get(), group_.c_str(), key.c_str(), nullptr));
    g_key_file_set_string(file_.get(), group_.c_str(), key.c_str(),
                          std::string(value.text).c_str());
    previous.push_back({std::move(key), std::move(old)});
  }

  gsize length = 0;
  const TextPtr data(g_key_file_to_data(file_.get(), &length, nullptr));
  const auto problem = ReplaceFile(path_, std::string_view(data.get(), length));
  if (!problem) return std::nullopt;

  // Nothing reached the disk, so what the program reads stays what the file holds.
  for (auto it = previous.rbegin(); it != previous.rend(); ++it) {
    if (it->value) {
      g_key_file_set_value(file_.get(), group_.c_str(), it->key.c_str(), it->value.get());
    } else {
      g_key_file_remove_key(file_.get(), group_.c_str(), it->key.c_str(), nullptr);
    }
  }
  return problem;
}

}  // namespace kiv::linux_desktop
