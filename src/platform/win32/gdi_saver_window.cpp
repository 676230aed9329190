#include "platform/win32/gdi_saver_window.h"

#include <windowsx.h>

#include <algorithm>
#include <memory>

#include "platform/win32/resource_ids.h"
#include "platform/win32/system_error.h"
#include "saver/rounding.h"

namespace kiv::win32 {
namespace {

constexpr wchar_t kClassName[] = L"KivSaverWindow";
constexpr UINT_PTR kTimer1 = 1;
// The design size of the window, before it is placed over the screen.
constexpr int kDesignSize = 1;
// GDI draws within 27-bit coordinates; points far outside the window are pulled to that range.
constexpr double kCoordinateLimit = (1 << 27) - 1;
// Twips per inch, by which the forms runtime states the screen's size.
constexpr int kTwipsPerInch = 1440;

int ToCoordinate(float value) {
  return static_cast<int>(
      std::clamp(RoundHalfEven(static_cast<double>(value)), -kCoordinateLimit, kCoordinateLimit));
}

bool RegisterWindowClass(HINSTANCE instance) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  // A device context of its own keeps the pen, raster operation and brush between figures.
  window_class.style = CS_OWNDC;
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = instance;
  window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_KIVSAVER));
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = kClassName;
  return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

GdiSaverWindow* GdiSaverWindow::Create(HINSTANCE instance, std::string& problem) {
  if (!RegisterWindowClass(instance)) {
    problem = "cannot create the saver's window: " + SystemErrorText(GetLastError()) + ".";
    return nullptr;
  }
  std::unique_ptr<GdiSaverWindow> saver(new GdiSaverWindow);
  // The default background of a window until a mode sets one, as the forms runtime has it.
  saver->background_ = GetSysColor(COLOR_BTNFACE);
  saver->hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"kiv", WS_POPUP, 0, 0, kDesignSize,
                                 kDesignSize, nullptr, nullptr, instance, nullptr);
  if (saver->hwnd_ == nullptr) {
    problem = "cannot create the saver's window: " + SystemErrorText(GetLastError()) + ".";
    return nullptr;
  }
  SetWindowLongPtrW(saver->hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(saver.get()));
  SetWindowLongPtrW(saver->hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
  saver->dc_ = GetDC(saver->hwnd_);
  SetROP2(saver->dc_, R2_MERGEPENNOT);  // until a mode chooses
  saver->original_pen_ = GetCurrentObject(saver->dc_, OBJ_PEN);
  return saver.release();
}

GdiSaverWindow::~GdiSaverWindow() {
  if (pen_ != nullptr) {
    SelectObject(dc_, original_pen_);
    DeleteObject(pen_);
  }
  if (dc_ != nullptr) ReleaseDC(hwnd_, dc_);
  DestroyWindow(hwnd_);
}

ScreenMetrics GdiSaverWindow::Screen() const {
  // Twips per pixel from the screen's logical resolution: 15 at 96 dots per inch.
  const int dpi = GetDeviceCaps(dc_, LOGPIXELSY);
  const int twips_per_pixel = std::max(1, MulDiv(kTwipsPerInch, 1, std::max(dpi, 1)));
  return {GetSystemMetrics(SM_CXSCREEN) * twips_per_pixel,
          GetSystemMetrics(SM_CYSCREEN) * twips_per_pixel, twips_per_pixel, twips_per_pixel};
}

void GdiSaverWindow::PlaceTopmost(int left, int top, int width, int height) {
  SetWindowPos(hwnd_, HWND_TOPMOST, left, top, width, height, SWP_SHOWWINDOW);
}

void GdiSaverWindow::SetRasterOp(RasterOp op) {
  SetROP2(dc_, op == RasterOp::kCopyPen ? R2_COPYPEN : R2_MERGEPENNOT);
}

void GdiSaverWindow::Clear() { FillBackground(dc_); }

void GdiSaverWindow::FillBackground(HDC dc) {
  RECT client{};
  GetClientRect(hwnd_, &client);
  SetDCBrushColor(dc, background_);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void GdiSaverWindow::Line(float x0, float y0, float x1, float y1, Colour colour) {
  // Each segment has a colour of its own, so the pen is made anew whenever the colour changes.
  if (pen_ == nullptr || colour != pen_colour_ || draw_width_ != pen_width_) {
    const LOGBRUSH brush{BS_SOLID, static_cast<COLORREF>(colour), 0};
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND,
                            static_cast<DWORD>(draw_width_), &brush, 0, nullptr);
    if (pen == nullptr) return;
    SelectObject(dc_, pen);
    if (pen_ != nullptr) DeleteObject(pen_);
    pen_ = pen;
    pen_colour_ = colour;
    pen_width_ = draw_width_;
  }
  MoveToEx(dc_, ToCoordinate(x0), ToCoordinate(y0), nullptr);
  LineTo(dc_, ToCoordinate(x1), ToCoordinate(y1));
}

int GdiSaverWindow::RunEvents(SaverWindow& window) {
  events_ = &window;
  const TimerControl& timer = window.Timer1();
  if (timer.Enabled) SetTimer(hwnd_, kTimer1, static_cast<UINT>(timer.Interval), nullptr);

  MSG message;
  while (!ended_ && GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  KillTimer(hwnd_, kTimer1);
  events_ = nullptr;
  return 0;
}

LRESULT CALLBACK GdiSaverWindow::Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* saver = reinterpret_cast<GdiSaverWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return saver->Handle(message, wparam, lparam);
}

LRESULT GdiSaverWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  // Once the saver has ended, the messages still queued change nothing.
  const bool running = events_ != nullptr && !ended_;
  switch (message) {
    case WM_TIMER:
      if (running && wparam == kTimer1) {
        events_->Timer1Timer();
        GdiFlush();
      }
      return 0;
    // Every key ends the saver, F10 and Alt among them, which Windows sends as system keys.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (running) End(events_->KeyDown());
      return 0;
    case WM_MOUSEMOVE:
      if (running) {
        End(events_->MouseMove(static_cast<float>(GET_X_LPARAM(lparam)),
                               static_cast<float>(GET_Y_LPARAM(lparam))));
      }
      return 0;
    // A close request (taskkill, an installer closing programs) ends the saver too; otherwise the
    // window would go and the process stay, holding the single-instance mutex.
    case WM_CLOSE:
      ended_ = true;
      return 0;
    case WM_ERASEBKGND:
      FillBackground(reinterpret_cast<HDC>(wparam));
      return 1;
    default:
      return DefWindowProcW(hwnd_, message, wparam, lparam);
  }
}

void GdiSaverWindow::End(SaverEnd end) {
  if (end == SaverEnd::kYes) ended_ = true;
}

}  // namespace kiv::win32
