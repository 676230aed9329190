// Draws the saver's figures twice, through the X11 adapter of a host's window on the X display
// and through PixelCanvas into memory, and compares the two pixel by pixel. Prints the share of
// identical pixels for each pen and mode; fails unless every pixel is the same.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/linux/worker_threads.h"
#include "platform/seeded_random.h"
#include "platform/x11/x11_host_window.h"
#include "raster/pixel_canvas.h"
#include "saver/figure_renderer.h"
#include "saver/saver_setup.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kTwips = 15;
constexpr int kFigures = 3;
constexpr std::uint32_t kSeed = 20261216;

// Hands every drawing call to both canvases.
class BothCanvases final : public kiv::Canvas {
 public:
  BothCanvases(kiv::Canvas& a, kiv::Canvas& b) : a_(a), b_(b) {}
  void SetRasterOp(kiv::RasterOp op) override {
    a_.SetRasterOp(op);
    b_.SetRasterOp(op);
  }
  void SetBackColour(kiv::Colour colour) override {
    a_.SetBackColour(colour);
    b_.SetBackColour(colour);
  }
  void SetDrawWidth(std::int16_t pixels) override {
    a_.SetDrawWidth(pixels);
    b_.SetDrawWidth(pixels);
  }
  std::int16_t DrawWidth() const override { return a_.DrawWidth(); }
  void Clear() override {
    a_.Clear();
    b_.Clear();
  }
  void Line(float x0, float y0, float x1, float y1, kiv::Colour colour) override {
    a_.Line(x0, y0, x1, y1, colour);
    b_.Line(x0, y0, x1, y1, colour);
  }

 private:
  kiv::Canvas& a_;
  kiv::Canvas& b_;
};

struct Tally {
  long long same = 0;
  long long all = 0;
};

// Compares the window with the buffer; names the first few pixels that differ.
Tally Compare(Display* display, Window window, const std::vector<std::uint32_t>& pixels,
              const char* what) {
  XSync(display, False);
  XImage* image = XGetImage(display, window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
  Tally tally;
  if (image->bits_per_pixel != 32 || image->byte_order != LSBFirst) {
    std::printf("  the X display's pixels are not 32-bit words in this machine's order\n");
    tally.all = 1;
    XDestroyImage(image);
    return tally;
  }
  std::vector<std::uint32_t> row(kWidth);
  int named = 0;
  for (int y = 0; y < kHeight; ++y) {
    std::memcpy(row.data(), image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line,
                kWidth * sizeof(std::uint32_t));
    for (int x = 0; x < kWidth; ++x) {
      const std::uint32_t server = row[static_cast<std::size_t>(x)] & 0xFFFFFF;
      const std::uint32_t ours = pixels[static_cast<std::size_t>(y * kWidth + x)];
      ++tally.all;
      if (server == ours) {
        ++tally.same;
      } else if (named++ < 5) {
        std::printf("  %s: pixel (%d, %d) is %06x on the X server, %06x in memory\n", what, x, y,
                    server, ours);
      }
    }
  }
  XDestroyImage(image);
  return tally;
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "raster_matches_x11: no X display\n");
    return 1;
  }
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight, 0, 0, 0);
  XMapWindow(display, window);
  XSync(display, False);
  std::string problem;
  const std::unique_ptr<kiv::x11::X11HostWindow> server =
      kiv::x11::X11HostWindow::Open(display, window, problem);
  if (!server) {
    std::fprintf(stderr, "raster_matches_x11: %s\n", problem.c_str());
    return 1;
  }
  std::vector<std::uint32_t> pixels(kWidth * kHeight);
  // Drawn by the threads the Wayland saver draws with, as it draws.
  kiv::linux_desktop::WorkerThreads threads;
  kiv::raster::PixelCanvas memory(kiv::x11::kDefaultBackground, &threads);
  memory.Retarget({pixels.data(), kWidth, kHeight, kWidth});
  BothCanvases both(*server, memory);

  bool all_same = true;
  for (const std::int16_t pen : {1, 3, 10, 50}) {
    for (const std::int16_t mode : {1, 2}) {
      kiv::SaverState state;
      kiv::SetUpForScreen(state, {kWidth * kTwips, kHeight * kTwips, kTwips, kTwips});
      kiv::ApplyDrawingSettings(both, pen, mode);
      kiv::SeededRandom random(kSeed);
      Tally total;
      for (int figure = 0; figure < kFigures; ++figure) {
        kiv::DrawFigure(state, both, random);
        memory.Finish();
        const Tally tally = Compare(display, window, pixels, "figure");
        total.same += tally.same;
        total.all += tally.all;
      }
      std::printf("pen %2d, mode %d: %lld of %lld pixels identical (%.4f %%)\n", pen, mode,
                  total.same, total.all, 100.0 * static_cast<double>(total.same) / total.all);
      all_same = all_same && total.same == total.all;
    }
  }

  // Single segments of every slope and many widths, half on the screen, each on a clear screen
  // drawn in both modes.
  std::mt19937 engine(kSeed);
  std::uniform_real_distribution<float> along_x(-80.0f, kWidth + 80.0f);
  std::uniform_real_distribution<float> along_y(-80.0f, kHeight + 80.0f);
  std::uniform_int_distribution<int> widths(1, 70);
  Tally segments;
  for (int i = 0; i < 400; ++i) {
    both.SetRasterOp(i % 2 == 0 ? kiv::RasterOp::kCopyPen : kiv::RasterOp::kMergePenNot);
    both.SetBackColour(kiv::Rgb(0x12, 0x34, 0x56));
    both.SetDrawWidth(static_cast<std::int16_t>(widths(engine)));
    both.Clear();
    const float x0 = along_x(engine);
    const float y0 = along_y(engine);
    // A quarter of them short, where the caps and the ends of the body meet at odd angles; an
    // eighth horizontal and an eighth vertical, which the server fills as rectangles.
    float x1 = i % 4 == 0 ? x0 + static_cast<float>(widths(engine) % 7 - 3) : along_x(engine);
    float y1 = i % 4 == 0 ? y0 + static_cast<float>(widths(engine) % 7 - 3) : along_y(engine);
    if (i % 8 == 1) y1 = y0;
    if (i % 8 == 3) x1 = x0;
    both.Line(x0, y0, x1, y1, kiv::Rgb(0xC8, 0x64, 0x0A));
    memory.Finish();
    const Tally tally = Compare(display, window, pixels, "segment");
    segments.same += tally.same;
    segments.all += tally.all;
    if (tally.same != tally.all) {
      std::printf("  segment (%g, %g)-(%g, %g) width %d\n", x0, y0, x1, y1, both.DrawWidth());
    }
  }
  std::printf("single segments: %lld of %lld pixels identical (%.4f %%)\n", segments.same,
              segments.all, 100.0 * static_cast<double>(segments.same) / segments.all);
  all_same = all_same && segments.same == segments.all;
  return all_same ? 0 : 1;
}
