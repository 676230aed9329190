#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/platform.h"
#include "saver/saver_window.h"

namespace kiv::win32 {

// The saver's full-screen window: a borderless popup tool window (no taskbar button) drawn on
// with GDI through a device context of its own, which keeps the pen and raster operation.
class GdiSaverWindow final : public SaverSurface {
 public:
  GdiSaverWindow(const GdiSaverWindow&) = delete;
  GdiSaverWindow& operator=(const GdiSaverWindow&) = delete;
  ~GdiSaverWindow() override;

  // The window, created hidden; nothing when Windows refuses it, with `problem` set.
  static GdiSaverWindow* Create(HINSTANCE instance, std::string& problem);

  ScreenMetrics Screen() const override;
  void PlaceTopmost(int left, int top, int width, int height) override;

  void SetRasterOp(RasterOp op) override;
  void SetBackColour(Colour colour) override { background_ = colour; }
  void SetDrawWidth(std::int16_t pixels) override { draw_width_ = pixels; }
  std::int16_t DrawWidth() const override { return draw_width_; }
  void Clear() override;
  void Line(float x0, float y0, float x1, float y1, Colour colour) override;

  // Runs timer ticks, keys and mouse moves through `window` until it ends; the exit status.
  int RunEvents(SaverWindow& window);

 private:
  GdiSaverWindow() = default;
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void FillBackground(HDC dc);
  void End(SaverEnd end);

  HWND hwnd_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ original_pen_ = nullptr;
  HPEN pen_ = nullptr;
  Colour pen_colour_ = 0;
  std::int16_t pen_width_ = 0;
  Colour background_ = 0;
  std::int16_t draw_width_ = 1;
  SaverWindow* events_ = nullptr;
  bool ended_ = false;
};

}  // namespace kiv::win32
