/*
 * Ties the program's services to X11: arguments, instance lock, cursor, saver window, settings
 * dialog and messages to stderr. The saver window is created on request and kept here, and the
 * event loop later runs on it. Cursor calls are counted from the start, so those made before the
 * window exists still take effect.
 */
#include "platform/x11/x11_platform.h"

#include <cstdio>

#include "platform/x11/settings_dialog_module.h"
#include "platform/x11/user_folders.h"
#include "platform/x11/x11_display.h"
#include "settings/setting_keys.h"

namespace kiv::x11 {

X11Platform::X11Platform(int argc, char** argv)
    : settings_(SettingsFolder() + "/settings.ini", std::string(kSection)), hosting_(argc, argv) {
  for (int i = 1; i < argc; ++i) {
    // Joined by single spaces without quoting: arguments "a" and "b c" give "a b c".
    if (i > 1) argument_text_ += ' ';
    argument_text_ += argv[i];
  }
}

bool X11Platform::PreviousInstance() {
  std::string problem;
  switch (lock_.Take(InstanceLockPath(), problem)) {
    case InstanceLock::Result::kTaken:
      return false;
    case InstanceLock::Result::kHeldByAnother:
      return true;
    case InstanceLock::Result::kUnavailable:
      break;
  }
  // Without a lock a second instance could start; that is better than no saver at all.
  Report("cannot take the instance lock " + problem + "; going on without it.");
  return false;
}

void X11Platform::ShowCursor(bool show) {
  // Calls nest: from 0, two hides give -2, and one show gives -1, still hidden.
  cursor_count_ += show ? 1 : -1;
  if (saver_) saver_->SetCursorVisible(cursor_count_ >= 0);
}

SaverSurface* X11Platform::CreateSaverSurface() {
  std::string problem;
  Display* display = OpenDisplay(problem);
  if (display == nullptr) {
    Report(problem);
    return nullptr;
  }
  // The window owns the connection from here, so the early return below closes it too.
  auto saver = std::make_unique<X11SaverWindow>(display);
  if (const char* unusable = nullptr; !saver->Usable(unusable)) {
    Report(unusable);
    return nullptr;
  }
  saver_ = std::move(saver);
  // Applies the count gathered before the window existed.
  saver_->SetCursorVisible(cursor_count_ >= 0);
  return saver_.get();
}

// Needs a surface from CreateSaverSurface first.
int X11Platform::RunSaverEvents(SaverWindow& window) { return saver_->RunEvents(window); }

int X11Platform::ShowSettingsDialog(SettingsDialog& dialog) {
  std::string problem;
  const int status = RunSettingsDialogModule(dialog, problem);
  if (!problem.empty()) Report(problem);
  return status;
}

void X11Platform::Report(std::string_view message) {
  // The precision bounds the read, as a string_view need not end in a null character.
  std::fprintf(stderr, "kivsaver: %.*s\n", static_cast<int>(message.size()), message.data());
}

}  // namespace kiv::x11
