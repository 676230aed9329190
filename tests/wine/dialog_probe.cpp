// Reads the settings dialog of a running kivsaver from outside, as the tests need it:
//   dialog_probe state       the width text, the list, the selected mode, whether the dialog
//                            takes input, whether its width field has the keyboard, and its
//                            owner
//   dialog_probe center ID   the screen point at the middle of a control, for a click
//   dialog_probe message     the caption and text of a message box that is showing, and
//                            whether the settings dialog owns it
// Exits with 1 when the window asked about is not there.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win32/resource_ids.h"
#include "platform/win32/wide_text.h"

namespace {

using kiv::win32::Narrow;

constexpr wchar_t kDialogClass[] = L"#32770";
constexpr wchar_t kDialogCaption[] = L"ﾊﾟﾐﾛの設定";

// GetWindowText would give a window of another process its caption, never the text of an edit
// field, so the text is asked for with a message.
std::string TextOf(HWND window) {
  const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                            reinterpret_cast<LPARAM>(text.data()))));
  return Narrow(text);
}

std::string ItemOf(HWND combo, int index) {
  const auto length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return Narrow(text);
}

// A message box over the dialog carries the same class and caption, so the dialog is told apart
// by its width field.
HWND SettingsDialog() {
  HWND dialog = nullptr;
  while ((dialog = FindWindowExW(nullptr, dialog, kDialogClass, kDialogCaption)) != nullptr) {
    if (GetDlgItem(dialog, IDC_LINE_WIDTH) != nullptr) return dialog;
  }
  return nullptr;
}

// A message box is a dialog with a static text and no width field.
BOOL CALLBACK FindMessageBox(HWND window, LPARAM found) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (IsWindowVisible(window) && std::wstring(name) == kDialogClass &&
      GetDlgItem(window, IDC_LINE_WIDTH) == nullptr && GetDlgItem(window, 0xFFFF) != nullptr) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

// One Key=value line each, so that a test can pick a line whatever the width text holds.
int PrintState(HWND dialog) {
  const HWND combo = GetDlgItem(dialog, IDC_LINE_WIDTH);
  const auto count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  std::string items;
  for (int index = 0; index < count; ++index) {
    if (index > 0) items += ',';
    items += ItemOf(combo, index);
  }
  // Keys go where Wine's own idea of the focus is, which follows the X server's in its own time.
  GUITHREADINFO thread{};
  thread.cbSize = sizeof(thread);
  const bool focused = GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &thread) &&
                       thread.hwndActive == dialog && GetForegroundWindow() == dialog &&
                       (thread.hwndFocus == combo || IsChild(combo, thread.hwndFocus));
  const HWND owner = GetWindow(dialog, GW_OWNER);
  // Windows gives a taskbar button to a window that is not owned, or that asks for one.
  const bool app_window = (GetWindowLongPtrW(dialog, GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0;
  std::printf("text=%s\n", TextOf(combo).c_str());
  std::printf("items=%s\n", items.c_str());
  std::printf("normal=%d\n", IsDlgButtonChecked(dialog, IDC_NORMAL_DRAW) == BST_CHECKED);
  std::printf("xor=%d\n", IsDlgButtonChecked(dialog, IDC_ABNORMAL_DRAW) == BST_CHECKED);
  std::printf("enabled=%d\n", IsWindowEnabled(dialog) != FALSE);
  std::printf("focused=%d\n", focused);
  std::printf("owned=%d\n", owner != nullptr);
  std::printf("owner_visible=%d\n", owner != nullptr && IsWindowVisible(owner));
  std::printf("app_window=%d\n", app_window);
  return 0;
}

int PrintCenter(HWND dialog, int id) {
  RECT rect{};
  const HWND control = GetDlgItem(dialog, id);
  if (control == nullptr || !GetWindowRect(control, &rect)) return 1;
  std::printf("%ld %ld\n", (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  const HWND dialog = SettingsDialog();
  if (command == "message") {
    HWND box = nullptr;
    EnumWindows(&FindMessageBox, reinterpret_cast<LPARAM>(&box));
    if (box == nullptr) return 1;
    std::printf("caption=%s\ntext=%s\nover_dialog=%d\n", TextOf(box).c_str(),
                TextOf(GetDlgItem(box, 0xFFFF)).c_str(),
                dialog != nullptr && GetWindow(box, GW_OWNER) == dialog);
    return 0;
  }
  if (dialog == nullptr) return 1;
  if (command == "state") return PrintState(dialog);
  if (command == "center" && argc > 2) return PrintCenter(dialog, std::atoi(argv[2]));
  std::fputs("usage: dialog_probe state | center ID | message\n", stderr);
  return 2;
}
