/*
 * Reads and writes the dialog's controls through the dialog's handle, its only state, so the
 * controls themselves hold the current values. Text is converted from the program's UTF-8 to
 * UTF-16 on the way in and back on the way out. The two draw modes are handled as a pair of radio
 * buttons.
 */
#include "platform/win32/win32_dialog_controls.h"

#include <string>

#include "platform/win32/resource_ids.h"
#include "platform/win32/wide_text.h"

namespace kiv::win32 {

void Win32DialogControls::AddLineWidthItem(std::string_view text) {
  SendDlgItemMessageW(dialog_, IDC_LINE_WIDTH, CB_ADDSTRING, 0,
                      reinterpret_cast<LPARAM>(Widen(text).c_str()));
}

std::string Win32DialogControls::LineWidthText() const {
  const HWND combo = GetDlgItem(dialog_, IDC_LINE_WIDTH);
  // The reported length leaves out the terminating null that GetWindowTextW writes, hence one
  // more; the resize then keeps only what was copied. "12" takes a buffer of 3 and ends with 2
  // characters.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(combo)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(combo, text.data(), static_cast<int>(text.size()))));
  return Narrow(text);
}

void Win32DialogControls::SetLineWidthText(std::string_view text) {
  SetDlgItemTextW(dialog_, IDC_LINE_WIDTH, Widen(text).c_str());
}

bool Win32DialogControls::NormalDrawSelected() const {
  return IsDlgButtonChecked(dialog_, IDC_NORMAL_DRAW) == BST_CHECKED;
}

bool Win32DialogControls::AbnormalDrawSelected() const {
  return IsDlgButtonChecked(dialog_, IDC_ABNORMAL_DRAW) == BST_CHECKED;
}

void Win32DialogControls::SelectNormalDraw() {
  // Unchecks the whole identifier range before checking the one button, so the two are not both
  // selected.
  CheckRadioButton(dialog_, IDC_NORMAL_DRAW, IDC_ABNORMAL_DRAW, IDC_NORMAL_DRAW);
}

void Win32DialogControls::SelectAbnormalDraw() {
  CheckRadioButton(dialog_, IDC_NORMAL_DRAW, IDC_ABNORMAL_DRAW, IDC_ABNORMAL_DRAW);
}

void Win32DialogControls::ShowProblem(std::string_view message) {
  // The message box repeats the dialog's own caption, and as its owner the dialog is disabled
  // until the message is dismissed.
  const int length = GetWindowTextLengthW(dialog_);
  std::wstring caption(static_cast<std::size_t>(length) + 1, L'\0');
  caption.resize(static_cast<std::size_t>(GetWindowTextW(dialog_, caption.data(), length + 1)));
  MessageBoxW(dialog_, Widen(message).c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace kiv::win32
