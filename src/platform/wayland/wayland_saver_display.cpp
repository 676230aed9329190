#include "platform/wayland/wayland_saver_display.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/linux/desktop_defaults.h"
#include "platform/linux/worker_threads.h"
#include "platform/wayland/client_log.h"
#include "platform/wayland/fullscreen_toplevel.h"
#include "platform/wayland/layer_shell_protocol.h"
#include "platform/wayland/output_surface.h"
#include "platform/wayland/release_proxy.h"
#include "platform/wayland/seat_input.h"
#include "raster/pixel_canvas.h"
#include "settings/quoted.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace kiv::wayland {
namespace {

using linux_desktop::WaylandReach;
using Offer = WaylandReach::Offer;

// The newest versions whose events the saver knows.
constexpr std::uint32_t kCompositorVersion = 4;
constexpr std::uint32_t kLayerShellVersion = 4;
constexpr std::uint32_t kLayoutVersion = 3;
constexpr std::uint32_t kOutputVersion = 4;
constexpr std::uint32_t kSeatVersion = 5;
constexpr std::uint32_t kLayerShellDestroyVersion = 3;
constexpr std::uint32_t kWindowShellVersion = 5;

// Round trips to wait for the outputs' sizes: the surfaces made as the outputs are bound have
// them after the first; more would only show a compositor that never answers.
constexpr int kSizingRoundTrips = 4;

// The compositor the connection goes to, in the user's terms. Named before connecting: the
// connection takes WAYLAND_SOCKET out of the environment.
std::string CompositorNamed() {
  if (const char* socket = std::getenv("WAYLAND_SOCKET"); socket != nullptr && *socket != '\0') {
    return "the Wayland socket that WAYLAND_SOCKET hands over";
  }
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return "the Wayland compositor " + Quoted(name != nullptr && *name != '\0' ? name : "wayland-0");
}

class Connection final : public WaylandSaverDisplay, public SaverSurface, public InputSink {
 public:
  Connection(wl_display* display, std::string compositor_name, RandomSource& random,
             std::function<void(std::string_view)> report, std::unique_ptr<ShellInput> shell_input)
      : display_(display),
        compositor_name_(std::move(compositor_name)),
        pixels_(linux_desktop::kDefaultBackground, &workers_),
        random_(random),
        report_(std::move(report)),
        shell_input_(std::move(shell_input)) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() override;

  WaylandReach Reach();

  // The display.
  bool CoverOutputs(std::string& problem) override;
  SaverSurface& Surface() override { return *this; }
  void SetCursorVisible(bool visible) override { cursor_visible_ = visible; }
  int RunEvents(SaverWindow& window) override;

  // The saver's surface: every output's surface together. Its drawing goes to the picture being
  // drawn for one of them, and its drawing properties hold for all of them.
  ScreenMetrics Screen() const override { return screen_; }
  void PlaceTopmost(int left, int top, int width, int height) override;
  void SetRasterOp(RasterOp op) override { pixels_.SetRasterOp(op); }
  void SetBackColour(Colour colour) override { pixels_.SetBackColour(colour); }
  void SetDrawWidth(std::int16_t pixels) override { pixels_.SetDrawWidth(pixels); }
  std::int16_t DrawWidth() const override { return pixels_.DrawWidth(); }
  void Clear() override { pixels_.Clear(); }
  void Line(float x0, float y0, float x1, float y1, Colour colour) override {
    pixels_.Line(x0, y0, x1, y1, colour);
  }

  // The seats' input.
  void KeyPressed() override;
  void KeyboardLeft() override;
  void PointerAt(wl_surface* surface, wl_fixed_t x, wl_fixed_t y) override;
  bool CursorHidden() const override { return !cursor_visible_; }

 private:
  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void GlobalRemove(void* data, wl_registry* registry, std::uint32_t name);

  // Asks the compositor for an answer after everything it has sent so far, for Settled.
  void AwaitSettling();
  static void Settled(void* data, wl_callback* callback, std::uint32_t);

  void AddOutput(std::uint32_t name, std::uint32_t version);
  void DestroyRetired();
  void OutputsChanged() {
    outputs_changed_ = true;
    AwaitSettling();
  }
  OutputContext ContextForOutputs();
  bool AwaitingSizes() const;
  bool ReadEvents(int timeout_ms);
  // The saver's surfaces can be made: by the layer shell, or as windows that the shell keeps on
  // top when it passes on the input.
  bool CanCover() const {
    return shell_input_ ? window_shell_ != nullptr : layer_shell_ != nullptr;
  }
  void TakeShellInput();
  // Why the connection broke, without a full stop.
  std::string Lost() const;
  // Input counts from the start of the events' run to the first event that ends it.
  bool Listening() const { return window_ != nullptr && !end_status_; }
  void End(int status) {
    if (!end_status_) end_status_ = status;
  }

  wl_display* display_;
  std::string compositor_name_;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  zwlr_layer_shell_v1* layer_shell_ = nullptr;
  zxdg_output_manager_v1* layout_ = nullptr;
  wp_viewporter* viewporter_ = nullptr;
  wp_fractional_scale_manager_v1* fractional_scale_ = nullptr;
  xdg_wm_base* window_shell_ = nullptr;
  // Outputs announced before all of the compositor's first globals were known: their surfaces
  // are made with whatever it offers.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> waiting_outputs_;
  bool globals_known_ = false;
  std::vector<std::unique_ptr<OutputSurface>> outputs_;
  std::vector<std::unique_ptr<SeatInput>> seats_;
  // Objects to destroy once the events queued now are dispatched.
  std::vector<std::function<void()>> retired_;
  // Answered once the compositor has sent everything that came with a loss of the keyboard or a
  // change of outputs.
  wl_callback* settling_ = nullptr;
  // An output came or went since the last answer: the compositor may move the keyboard then.
  bool outputs_changed_ = false;

  // Before the canvas, which draws with them.
  linux_desktop::WorkerThreads workers_;
  raster::PixelCanvas pixels_;
  RandomSource& random_;
  std::function<void(std::string_view)> report_;
  std::unique_ptr<ShellInput> shell_input_;
  ScreenMetrics screen_;
  bool cursor_visible_ = true;
  bool shown_ = false;
  std::size_t next_to_draw_ = 0;

  SaverWindow* window_ = nullptr;
  std::optional<int> end_status_;
  std::optional<std::string> failure_;
};

Connection::~Connection() {
  // The surfaces' ends ask for settling too.
  outputs_.clear();
  DestroyRetired();
  seats_.clear();
  if (settling_ != nullptr) wl_callback_destroy(settling_);
  if (layout_ != nullptr) zxdg_output_manager_v1_destroy(layout_);
  if (fractional_scale_ != nullptr) wp_fractional_scale_manager_v1_destroy(fractional_scale_);
  if (viewporter_ != nullptr) wp_viewporter_destroy(viewporter_);
  if (window_shell_ != nullptr) xdg_wm_base_destroy(window_shell_);
  if (layer_shell_ != nullptr) {
    ReleaseProxy(layer_shell_, kLayerShellDestroyVersion, &zwlr_layer_shell_v1_destroy);
  }
  if (shm_ != nullptr) wl_shm_destroy(shm_);
  if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

WaylandReach Connection::Reach() {
  static const wl_registry_listener listener{.global = &Connection::Global,
                                             .global_remove = &Connection::GlobalRemove};
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &listener, this);
  if (wl_display_roundtrip(display_) < 0) return {Offer::kUnreachable, Lost()};
  if (shell_input_ && window_shell_ == nullptr) {
    return {Offer::kUnreachable, compositor_name_ + " offers no windows (xdg_wm_base)"};
  }
  if (!CanCover()) return {Offer::kNoLayerShell, {}};
  if (compositor_ == nullptr || shm_ == nullptr) {
    return {Offer::kUnreachable,
            compositor_name_ + " offers no surfaces in shared memory (wl_compositor, wl_shm)"};
  }
  globals_known_ = true;
  for (const auto& [name, version] : std::exchange(waiting_outputs_, {})) AddOutput(name, version);
  return {Offer::kLayerShell, {}};
}

void Connection::Global(void* data, wl_registry* registry, std::uint32_t name,
                        const char* interface, std::uint32_t version) {
  auto* self = static_cast<Connection*>(data);
  const std::string_view kind(interface);
  auto bind = [&](const wl_interface* type, std::uint32_t newest) {
    return wl_registry_bind(registry, name, type, std::min(version, newest));
  };
  if (kind == wl_compositor_interface.name && self->compositor_ == nullptr) {
    self->compositor_ =
        static_cast<wl_compositor*>(bind(&wl_compositor_interface, kCompositorVersion));
  } else if (kind == wl_shm_interface.name && self->shm_ == nullptr) {
    self->shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
  } else if (kind == zwlr_layer_shell_v1_interface.name && self->layer_shell_ == nullptr) {
    self->layer_shell_ =
        static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, kLayerShellVersion));
  } else if (kind == zxdg_output_manager_v1_interface.name && self->layout_ == nullptr) {
    self->layout_ = static_cast<zxdg_output_manager_v1*>(
        bind(&zxdg_output_manager_v1_interface, kLayoutVersion));
    for (const auto& output : self->outputs_) output->FollowLayout(self->layout_);
  } else if (kind == wp_viewporter_interface.name && self->viewporter_ == nullptr) {
    self->viewporter_ = static_cast<wp_viewporter*>(bind(&wp_viewporter_interface, 1));
  } else if (kind == wp_fractional_scale_manager_v1_interface.name &&
             self->fractional_scale_ == nullptr) {
    self->fractional_scale_ = static_cast<wp_fractional_scale_manager_v1*>(
        bind(&wp_fractional_scale_manager_v1_interface, 1));
  } else if (kind == xdg_wm_base_interface.name && self->shell_input_ &&
             self->window_shell_ == nullptr) {
    self->window_shell_ =
        static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, kWindowShellVersion));
    AnswerPings(self->window_shell_);
  } else if (kind == wl_output_interface.name) {
    self->OutputsChanged();
    if (self->globals_known_) {
      self->AddOutput(name, version);
    } else {
      self->waiting_outputs_.emplace_back(name, version);
    }
  } else if (kind == wl_seat_interface.name && !self->shell_input_) {
    auto* seat = static_cast<wl_seat*>(bind(&wl_seat_interface, kSeatVersion));
    self->seats_.push_back(std::make_unique<SeatInput>(*self, name, seat));
  }
}

void Connection::GlobalRemove(void* data, wl_registry*, std::uint32_t name) {
  auto* self = static_cast<Connection*>(data);
  // An output that goes takes its surface with it; the others draw on.
  if (std::erase_if(self->outputs_,
                    [name](const auto& output) { return output->Name() == name; })) {
    self->OutputsChanged();
  }
  std::erase_if(self->seats_, [name](const auto& seat) { return seat->Name() == name; });
  std::erase_if(self->waiting_outputs_,
                [name](const auto& output) { return output.first == name; });
}

void Connection::AddOutput(std::uint32_t name, std::uint32_t version) {
  auto* output = static_cast<wl_output*>(
      wl_registry_bind(registry_, name, &wl_output_interface, std::min(version, kOutputVersion)));
  outputs_.push_back(std::make_unique<OutputSurface>(ContextForOutputs(), name, output));
  if (layout_ != nullptr) outputs_.back()->FollowLayout(layout_);
  // An output that comes while the saver runs is covered as soon as the compositor sizes it.
  if (shown_) outputs_.back()->Show();
}

void Connection::DestroyRetired() {
  for (const auto& destroy : retired_) destroy();
  retired_.clear();
}

OutputContext Connection::ContextForOutputs() {
  OutputContext context;
  context.compositor = compositor_;
  context.shm = shm_;
  context.layer_shell = shell_input_ ? nullptr : layer_shell_;
  context.window_shell = shell_input_ ? window_shell_ : nullptr;
  context.viewporter = viewporter_;
  context.fractional_scale = fractional_scale_;
  context.pixels = &pixels_;
  context.figures = this;
  context.random = &random_;
  context.fail = [this](std::string problem) {
    if (!failure_) failure_ = std::move(problem);
  };
  context.surface_gone = [this](wl_surface* surface) {
    for (const auto& seat : seats_) seat->Forget(surface);
    OutputsChanged();
  };
  context.retire = [this](std::function<void()> destroy) {
    retired_.push_back(std::move(destroy));
  };
  return context;
}

bool Connection::AwaitingSizes() const {
  return outputs_.empty() || std::any_of(outputs_.begin(), outputs_.end(), [](const auto& output) {
           return output->Surface() == nullptr || output->AwaitingSize();
         });
}

bool Connection::CoverOutputs(std::string& problem) {
  for (int trip = 0; trip < kSizingRoundTrips && AwaitingSizes() && !failure_; ++trip) {
    if (wl_display_roundtrip(display_) < 0) {
      problem = Lost() + ".";
      return false;
    }
  }
  if (failure_) {
    problem = *failure_;
    return false;
  }
  // The settings are read once, for the largest output, as on a single screen.
  const OutputSurface* largest = nullptr;
  for (const auto& output : outputs_) {
    const auto area = [](const OutputSurface& o) { return std::int64_t{o.Width()} * o.Height(); };
    if (area(*output) > 0 && (largest == nullptr || area(*output) > area(*largest))) {
      largest = output.get();
    }
  }
  if (largest == nullptr) {
    problem = compositor_name_ + " has no output to show the saver on.";
    return false;
  }
  const std::int32_t twips = linux_desktop::kTwipsPerPixel;
  screen_ = {largest->Width() * twips, largest->Height() * twips, twips, twips};
  return true;
}

void Connection::PlaceTopmost(int, int, int, int) {
  // The compositor places every output's surface over that output: they only need showing.
  shown_ = true;
  // Each output's first figure goes to the compositor as soon as it is drawn, not after the
  // others'.
  for (const auto& output : outputs_) {
    output->Show();
    wl_display_flush(display_);
  }
}

void Connection::KeyPressed() {
  if (Listening() && window_->KeyDown() == SaverEnd::kYes) End(0);
}

void Connection::KeyboardLeft() {
  if (Listening()) AwaitSettling();
}

void Connection::AwaitSettling() {
  if (settling_ != nullptr) return;
  static const wl_callback_listener listener{.done = &Connection::Settled};
  settling_ = wl_display_sync(display_);
  wl_callback_add_listener(settling_, &listener, this);
}

void Connection::Settled(void* data, wl_callback* callback, std::uint32_t) {
  auto* self = static_cast<Connection*>(data);
  wl_callback_destroy(callback);
  self->settling_ = nullptr;
  // Every seat is asked, so that each forgets its loss.
  bool taken = false;
  for (const auto& seat : self->seats_) taken = seat->KeyboardTakenAway() || taken;
  // sway 1.7 takes the keyboard from a layer surface and gives it straight back both for a new
  // output and for a locker: with an output's coming or going the loss is explained.
  const bool explained = std::exchange(self->outputs_changed_, false);
  // A locker took the keyboard: the user is to meet the lock, not a saver over it, and find the
  // desktop once they have unlocked.
  if (taken && !explained && self->Listening()) self->End(0);
}

void Connection::PointerAt(wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
  if (!Listening()) return;
  const auto output = std::find_if(outputs_.begin(), outputs_.end(),
                                   [surface](const auto& o) { return o->Surface() == surface; });
  if (output == outputs_.end()) return;
  // One place across all outputs: the compositor's layout, as the pointer moves between them.
  // In whole pixels, as an X server gives them: a pointer that jitters by a fraction of a pixel
  // has not moved.
  const double layout_x = std::floor(wl_fixed_to_double(x) + (*output)->Left());
  const double layout_y = std::floor(wl_fixed_to_double(y) + (*output)->Top());
  if (window_->MouseMove(static_cast<float>(layout_x), static_cast<float>(layout_y)) ==
      SaverEnd::kYes) {
    End(0);
  }
}

int Connection::RunEvents(SaverWindow& window) {
  window_ = &window;
  for (;;) {
    if (wl_display_dispatch_pending(display_) < 0) {
      report_(Lost() + ".");
      return 1;
    }
    // No event is queued now: what went meanwhile can be destroyed.
    DestroyRetired();
    if (end_status_) return *end_status_;
    if (failure_) {
      report_(*failure_);
      return 1;
    }
    // One figure at a time, the outputs in turn, with the events taken in between: a key ends
    // the saver after the figure being drawn, not after one on every output.
    bool drew = false;
    if (window.Timer1().Enabled && !outputs_.empty()) {
      for (std::size_t i = 0; i < outputs_.size() && !drew; ++i) {
        const std::size_t index = (next_to_draw_ + i) % outputs_.size();
        if (outputs_[index]->DrawIfDue()) {
          drew = true;
          next_to_draw_ = index + 1;
        }
      }
      // No frame waits: the time until the next is for the figures after those shown.
      for (std::size_t i = 0; i < outputs_.size() && !drew; ++i) {
        drew = outputs_[i]->DrawAhead();
      }
    }
    // Without a figure to draw the saver sleeps until the compositor asks for one or input comes.
    if (!ReadEvents(drew ? 0 : -1)) {
      report_(Lost() + ".");
      return 1;
    }
  }
}

void Connection::TakeShellInput() {
  std::string problem;
  const std::optional<int> status = shell_input_->Take(*window_, problem);
  if (!status) return;
  if (!problem.empty()) report_(problem);
  End(*status);
}

bool Connection::ReadEvents(int timeout_ms) {
  // Events already queued are dispatched before the saver waits for more.
  if (wl_display_prepare_read(display_) != 0) return true;
  while (wl_display_flush(display_) < 0) {
    if (errno != EAGAIN) {
      wl_display_cancel_read(display_);
      return false;
    }
    pollfd writable{wl_display_get_fd(display_), POLLOUT, 0};
    poll(&writable, 1, -1);
  }
  pollfd readable[2] = {{wl_display_get_fd(display_), POLLIN, 0},
                        {shell_input_ ? shell_input_->Fd() : -1, POLLIN, 0}};
  const int ready = poll(readable, 2, timeout_ms);
  if (ready <= 0) {
    wl_display_cancel_read(display_);
    return ready == 0 || errno == EINTR;
  }
  // The shell's input after the compositor's events are read, which the saver does not wait on.
  if (readable[0].revents == 0) {
    wl_display_cancel_read(display_);
  } else if (wl_display_read_events(display_) != 0) {
    return false;
  }
  if (readable[1].revents != 0 && Listening()) TakeShellInput();
  return true;
}

std::string Connection::Lost() const {
  const int error = wl_display_get_error(display_);
  const std::string complaint = LastClientComplaint();
  if (error == EPROTO) {
    return compositor_name_ + " refused the saver's request" +
           (complaint.empty() ? std::string() : ": " + complaint);
  }
  return "lost the connection to " + compositor_name_ + ": " +
         std::strerror(error != 0 ? error : EPIPE);
}

}  // namespace

std::unique_ptr<WaylandSaverDisplay> ConnectWaylandSaver(
    RandomSource& random, std::function<void(std::string_view)> report, WaylandReach& reach,
    std::unique_ptr<ShellInput> shell_input) {
  TakeClientLog();
  std::string compositor_name = CompositorNamed();
  wl_display* const display = wl_display_connect(nullptr);
  if (display == nullptr) {
    const int error = errno;
    const std::string complaint = LastClientComplaint();
    reach = {Offer::kUnreachable, "cannot connect to " + compositor_name + ": " +
                                      (complaint.empty() ? std::strerror(error) : complaint)};
    return nullptr;
  }
  auto connection = std::make_unique<Connection>(display, std::move(compositor_name), random,
                                                 std::move(report), std::move(shell_input));
  reach = connection->Reach();
  if (reach.offer != Offer::kLayerShell) return nullptr;
  return connection;
}

}  // namespace kiv::wayland
