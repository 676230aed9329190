// Draws the segments of kivsaver-trace output on a full-screen window with the saver's drawing
// settings, as fast as the X server takes them, and reports the rate: how fast the saver's figures
// can reach the screen when nothing but the drawing costs time.
//
// Usage: kiv_bench_replay --pen N [FILE]   (standard input without FILE or with "-")

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/colour.h"
#include "platform/x11/true_colour.h"

namespace kiv::bench {
namespace {

struct Segment {
  short x0;
  short y0;
  short x1;
  short y1;
  Colour colour;
};

using Figure = std::vector<Segment>;

// Rounded and pulled into X's 16-bit range as the saver does.
short ToCoordinate(double value) {
  return static_cast<short>(std::clamp(std::nearbyint(value), -32768.0, 32767.0));
}

// The figures of a trace: "clear" starts one, "line X0 Y0 X1 Y1 COLOUR" adds a segment to it.
bool ReadFigures(std::istream& in, std::vector<Figure>& figures, std::string& problem) {
  std::string text;
  long number = 0;
  while (std::getline(in, text)) {
    ++number;
    std::istringstream line(text);
    std::string word;
    line >> word;
    if (word == "clear") {
      figures.emplace_back();
      continue;
    }
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    Colour colour = 0;
    if (word != "line" || !(line >> x0 >> y0 >> x1 >> y1 >> colour) || figures.empty()) {
      problem = "line " + std::to_string(number) + " is neither \"clear\" nor a segment after one";
      return false;
    }
    figures.back().push_back(
        {ToCoordinate(x0), ToCoordinate(y0), ToCoordinate(x1), ToCoordinate(y1), colour});
  }
  return true;
}

// A full-screen override-redirect window on black, with the saver's GC for drawing mode 1.
class ReplayWindow {
 public:
  ReplayWindow(Display* display, unsigned pen)
      : display_(display), colours_(DefaultVisual(display, DefaultScreen(display))) {
    const int screen = DefaultScreen(display_);

    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = colours_.PixelOf(kBlack);
    window_ =
        XCreateWindow(display_, RootWindow(display_, screen), 0, 0,
                      static_cast<unsigned>(DisplayWidth(display_, screen)),
                      static_cast<unsigned>(DisplayHeight(display_, screen)), 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XGCValues values{};
    values.function = GXcopy;
    values.line_width = static_cast<int>(pen);
    values.line_style = LineSolid;
    values.cap_style = CapRound;
    values.join_style = JoinRound;
    values.plane_mask = colours_.PlaneMask();
    gc_ = XCreateGC(display_, window_,
                    GCFunction | GCLineWidth | GCLineStyle | GCCapStyle | GCJoinStyle | GCPlaneMask,
                    &values);
    XMapRaised(display_, window_);
    XSync(display_, False);
  }
  ~ReplayWindow() {
    XFreeGC(display_, gc_);
    XDestroyWindow(display_, window_);
  }
  ReplayWindow(const ReplayWindow&) = delete;
  ReplayWindow& operator=(const ReplayWindow&) = delete;

  // One figure as the saver's timer tick draws it: clear, every segment, then wait for the
  // server to finish.
  void Draw(const Figure& figure) {
    XClearWindow(display_, window_);
    for (const Segment& s : figure) {
      XSetForeground(display_, gc_, colours_.PixelOf(s.colour));
      XDrawLine(display_, window_, gc_, s.x0, s.y0, s.x1, s.y1);
    }
    XSync(display_, False);
  }

 private:
  Display* display_;
  kiv::x11::TrueColour colours_;
  Window window_ = 0;
  GC gc_ = nullptr;
};

int Usage(const std::string& problem) {
  std::fprintf(stderr, "kiv_bench_replay: %s\nusage: kiv_bench_replay --pen N [FILE|-]\n",
               problem.c_str());
  return 2;
}

int Run(int argc, char** argv) {
  unsigned pen = 0;
  std::string path = "-";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--pen" && i + 1 < argc) {
      pen = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else if (path == "-") {
      path = arg;
    } else {
      return Usage("unexpected argument " + arg);
    }
  }
  if (pen == 0) return Usage("--pen must give a width of at least 1 pixel");

  std::vector<Figure> figures;
  std::string problem;
  if (path == "-") {
    if (!ReadFigures(std::cin, figures, problem)) return Usage("standard input: " + problem);
  } else {
    std::ifstream file(path);
    if (!file) return Usage("cannot read " + path);
    if (!ReadFigures(file, figures, problem)) return Usage(path + ": " + problem);
  }
  if (figures.empty()) return Usage("the trace holds no figure");

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return Usage("cannot open the X display");
  using Clock = std::chrono::steady_clock;
  std::size_t segments = 0;
  Clock::duration total{};
  Clock::duration longest{};
  {
    ReplayWindow window(display, pen);
    for (const Figure& figure : figures) {
      const auto start = Clock::now();
      window.Draw(figure);
      const auto took = Clock::now() - start;
      total += took;
      longest = std::max(longest, took);
      segments += figure.size();
    }
  }
  XCloseDisplay(display);

  const double seconds = std::chrono::duration<double>(total).count();
  std::printf(
      "figures=%zu segments=%zu seconds=%.3f segments_per_second=%.0f mean_figure_ms=%.1f "
      "longest_figure_ms=%.1f\n",
      figures.size(), segments, seconds, static_cast<double>(segments) / seconds,
      seconds * 1e3 / static_cast<double>(figures.size()),
      std::chrono::duration<double, std::milli>(longest).count());
  return 0;
}

}  // namespace
}  // namespace kiv::bench

int main(int argc, char** argv) { return kiv::bench::Run(argc, argv); }
