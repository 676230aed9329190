#include "platform/win32/win32_platform.h"

#include "platform/win32/command_line.h"
#include "platform/win32/settings_dialog_box.h"
#include "platform/win32/wide_text.h"
#include "settings/setting_keys.h"

namespace kiv::win32 {
namespace {

// One instance per user session, whichever way it was started.
constexpr wchar_t kInstanceMutexName[] = L"Local\\KivR100.kivsaver";

std::string RegistryPath() {
  return "Software\\" + std::string(kApplication) + "\\" + std::string(kSection);
}

}  // namespace

Win32Platform::Win32Platform(HINSTANCE instance)
    : instance_(instance), settings_(HKEY_CURRENT_USER, "HKEY_CURRENT_USER", RegistryPath()) {}

bool Win32Platform::PreviousInstance() {
  std::string problem;
  switch (mutex_.Take(kInstanceMutexName, problem)) {
    case InstanceMutex::Result::kTaken:
      return false;
    case InstanceMutex::Result::kHeldByAnother:
      return true;
    case InstanceMutex::Result::kUnavailable:
      break;
  }
  // Without the mutex a second instance could start; that is better than no saver at all.
  Report("cannot claim the single-instance mutex: " + problem + "; going on without it.");
  return false;
}

std::string Win32Platform::ArgumentText() const {
  return Narrow(ArgumentTextOf(GetCommandLineW()));
}

void Win32Platform::ShowCursor(bool show) {
  cursor_count_ += show ? 1 : -1;
  ::ShowCursor(show ? TRUE : FALSE);
}

SaverSurface* Win32Platform::CreateSaverSurface() {
  std::string problem;
  saver_.reset(GdiSaverWindow::Create(instance_, problem));
  if (!saver_) Report(problem);
  return saver_.get();
}

int Win32Platform::RunSaverEvents(SaverWindow& window) { return saver_->RunEvents(window); }

int Win32Platform::ShowSettingsDialog(SettingsDialog& dialog) {
  std::string problem;
  const int status = RunSettingsDialogBox(instance_, dialog, problem);
  if (!problem.empty()) Report(problem);
  return status;
}

void Win32Platform::Report(std::string_view message) {
  std::string text(message);
  if (!text.empty() && text.front() >= 'a' && text.front() <= 'z') text.front() -= 'a' - 'A';
  // The message needs a pointer to be dismissed, even while the saver has hidden it.
  const bool hidden = cursor_count_ < 0;
  if (hidden) ::ShowCursor(TRUE);
  MessageBoxW(nullptr, Widen(text).c_str(), L"kivsaver",
              MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND | MB_TOPMOST);
  if (hidden) ::ShowCursor(FALSE);
}

}  // namespace kiv::win32
