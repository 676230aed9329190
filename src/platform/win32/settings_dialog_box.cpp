/*
 * Shows the settings box modally from its dialog template and turns its messages into calls on the
 * SettingsDialog. The Session lives on the stack of RunSettingsDialogBox, travels to the dialog
 * procedure as the creation parameter and is kept in the window's DWLP_USER slot for later
 * messages. WM_INITDIALOG fills the controls; WM_COMMAND passes OK and cancel on, and the answer
 * decides whether the box ends. The Session also holds the label font, which must last as long as
 * the label uses it.
 */
#include "platform/win32/settings_dialog_box.h"

#include <commctrl.h>

#include "platform/win32/resource_ids.h"
#include "platform/win32/system_error.h"
#include "platform/win32/win32_dialog_controls.h"

namespace kiv::win32 {
namespace {

// What the dialog procedure works with while the box is open.
struct Session {
  HINSTANCE instance;
  SettingsDialog& dialog;
  HFONT label_font = nullptr;
};

constexpr int kLabelPoints = 12;

HFONT CreateLabelFont(HWND dialog) {
  const HDC dc = GetDC(dialog);
  // A negative height measures the characters without their internal leading, in pixels: 12 points
  // give -16 at 96 dpi and -24 at 144 dpi.
  const int height = -MulDiv(kLabelPoints, GetDeviceCaps(dc, LOGPIXELSY), 72);
  ReleaseDC(dialog, dc);
  return CreateFontW(height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, L"ＭＳ Ｐゴシック");
}

void SetIcons(HWND dialog, HINSTANCE instance) {
  const auto icon = [&](int metric_x, int metric_y) {
    // LR_SHARED leaves the icons to the system, so nothing here has to destroy them.
    return LoadImageW(instance, MAKEINTRESOURCEW(IDI_KIVSAVER), IMAGE_ICON,
                      GetSystemMetrics(metric_x), GetSystemMetrics(metric_y), LR_SHARED);
  };
  SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon(SM_CXICON, SM_CYICON)));
  SendMessageW(dialog, WM_SETICON, ICON_SMALL,
               reinterpret_cast<LPARAM>(icon(SM_CXSMICON, SM_CYSMICON)));
}

void Initialize(HWND dialog, Session& session) {
  SetIcons(dialog, session.instance);
  session.label_font = CreateLabelFont(dialog);
  if (session.label_font != nullptr) {
    SendDlgItemMessageW(dialog, IDC_LBL1, WM_SETFONT, reinterpret_cast<WPARAM>(session.label_font),
                        FALSE);
  }
  Win32DialogControls controls(dialog);
  // The design-time state, which Load then fills from the settings.
  controls.SetLineWidthText("3");
  controls.SelectNormalDraw();
  session.dialog.Load(controls);
}

INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  // Null until WM_INITDIALOG stores it: a dialog box gets some messages, such as WM_SETFONT,
  // before that.
  auto* session = reinterpret_cast<Session*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      Initialize(dialog, *reinterpret_cast<Session*>(lparam));
      // TRUE lets Windows give the keyboard focus to the default control.
      return TRUE;
    case WM_COMMAND: {
      Win32DialogControls controls(dialog);
      DialogClose close = DialogClose::kStayOpen;
      if (LOWORD(wparam) == IDOK) {
        close = session->dialog.OkClick(controls);
      } else if (LOWORD(wparam) == IDCANCEL) {
        // ｷｬﾝｾﾙ, Escape and the close box alike.
        close = session->dialog.CancelClick();
      } else {
        return FALSE;
      }
      // The result is IDOK or IDCANCEL, so it cannot be confused with the 0 and -1 of a box that
      // failed to open.
      if (close == DialogClose::kClose) EndDialog(dialog, LOWORD(wparam));
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

int RunSettingsDialogBox(HINSTANCE instance, SettingsDialog& dialog, std::string& problem) {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  // Owned by a window that is never shown, the dialog gets no button in the taskbar.
  const HWND owner = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"kivsaver", WS_POPUP, 0, 0, 0, 0,
                                     nullptr, nullptr, instance, nullptr);
  Session session{instance, dialog};
  const INT_PTR result = DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_SETTINGS), owner,
                                         &Procedure, reinterpret_cast<LPARAM>(&session));
  // Read before the clean-up, whose calls may overwrite the last error.
  const DWORD error = GetLastError();
  if (session.label_font != nullptr) DeleteObject(session.label_font);
  if (owner != nullptr) DestroyWindow(owner);
  if (result == -1 || result == 0) {
    problem = "cannot show the settings dialog: " + SystemErrorText(error) + ".";
    return 1;
  }
  return 0;
}

}  // namespace kiv::win32
