// Reads the settings dialog of a running kivsaver from outside, as the tests need it:
//   dialog_probe state       the width text, the list, the selected mode and the owner
//   dialog_probe center ID   the screen point at the middle of a control, for a click
//   dialog_probe message     the text of a message box that is showing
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

std::string TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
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

HWND SettingsDialog() {
  const HWND dialog = FindWindowW(kDialogClass, kDialogCaption);
  return dialog != nullptr && GetDlgItem(dialog, IDC_LINE_WIDTH) != nullptr ? dialog : nullptr;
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

int PrintState(HWND dialog) {
  const HWND combo = GetDlgItem(dialog, IDC_LINE_WIDTH);
  const auto count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  std::printf("text=%s\n", TextOf(combo).c_str());
  std::printf("items=%d first=%s last=%s\n", count, ItemOf(combo, 0).c_str(),
              ItemOf(combo, count - 1).c_str());
  std::printf("normal=%d xor=%d\n", IsDlgButtonChecked(dialog, IDC_NORMAL_DRAW) == BST_CHECKED,
              IsDlgButtonChecked(dialog, IDC_ABNORMAL_DRAW) == BST_CHECKED);
  const HWND owner = GetWindow(dialog, GW_OWNER);
  std::printf("owned=%d owner_visible=%d\n", owner != nullptr,
              owner != nullptr && IsWindowVisible(owner));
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
  if (command == "message") {
    HWND box = nullptr;
    EnumWindows(&FindMessageBox, reinterpret_cast<LPARAM>(&box));
    if (box == nullptr) return 1;
    std::printf("caption=%s\ntext=%s\n", TextOf(box).c_str(),
                TextOf(GetDlgItem(box, 0xFFFF)).c_str());
    return 0;
  }
  const HWND dialog = SettingsDialog();
  if (dialog == nullptr) return 1;
  if (command == "state") return PrintState(dialog);
  if (command == "center" && argc > 2) return PrintCenter(dialog, std::atoi(argv[2]));
  std::fputs("usage: dialog_probe state | center ID | message\n", stderr);
  return 2;
}
