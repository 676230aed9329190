#include "platform/wayland/output_surface.h"

#include <algorithm>
#include <limits>

#include "platform/linux/desktop_defaults.h"
#include "platform/wayland/release_proxy.h"

namespace kiv::wayland {
namespace {

using linux_desktop::kTwipsPerPixel;

constexpr auto kIgnore = [](auto...) {};

// Enough that the compositor can show one picture and hold another while the next is drawn.
constexpr std::size_t kMostBuffers = 3;
constexpr std::uint32_t kOutputReleaseVersion = 3;  // wl_output.release
constexpr std::uint32_t kBufferScaleVersion = 3;    // wl_surface.set_buffer_scale
constexpr std::uint32_t kDamageBufferVersion = 4;   // wl_surface.damage_buffer

}  // namespace

OutputSurface::OutputSurface(const OutputContext& context, std::uint32_t name, wl_output* output)
    : context_(context), name_(name), output_(output), run_(*context.figures, *context.random) {
  static const wl_output_listener listener{.geometry = &OutputSurface::Geometry,
                                           .mode = &OutputSurface::Mode,
                                           .done = &OutputSurface::Done,
                                           .scale = &OutputSurface::Scale,
                                           .name = kIgnore,
                                           .description = kIgnore};
  wl_output_add_listener(output_, &listener, this);
  // At once, not after the output's description: the compositor sends that in answer to the
  // bind, so it comes before the surface's size all the same, and the size is one round trip
  // sooner.
  CreateSurface();
}

OutputSurface::~OutputSurface() {
  Close();
  // Events already queued may name the output (a surface's enter and leave do): it goes once
  // they are dispatched, and hears nothing more meanwhile.
  wl_proxy_set_user_data(reinterpret_cast<wl_proxy*>(output_), nullptr);
  if (layout_ != nullptr) wl_proxy_set_user_data(reinterpret_cast<wl_proxy*>(layout_), nullptr);
  context_.retire([output = output_, layout = layout_] {
    if (layout != nullptr) zxdg_output_v1_destroy(layout);
    ReleaseProxy(output, kOutputReleaseVersion, &wl_output_release);
  });
}

void OutputSurface::FollowLayout(zxdg_output_manager_v1* manager) {
  if (layout_ != nullptr) return;
  static const zxdg_output_v1_listener listener{.logical_position = &OutputSurface::LogicalPosition,
                                                .logical_size = kIgnore,
                                                .done = kIgnore,
                                                .name = kIgnore,
                                                .description = kIgnore};
  layout_ = zxdg_output_manager_v1_get_xdg_output(manager, output_);
  zxdg_output_v1_add_listener(layout_, &listener, this);
}

void OutputSurface::Geometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t,
                             std::int32_t, std::int32_t, const char*, const char*,
                             std::int32_t transform) {
  if (data == nullptr) return;
  auto* self = static_cast<OutputSurface*>(data);
  self->pending_transform_ = transform;
  if (self->layout_position_) return;
  self->left_ = x;
  self->top_ = y;
}

void OutputSurface::Mode(void* data, wl_output*, std::uint32_t flags, std::int32_t width,
                         std::int32_t height, std::int32_t) {
  if (data == nullptr || (flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  auto* self = static_cast<OutputSurface*>(data);
  self->pending_mode_width_ = std::max(width, 0);
  self->pending_mode_height_ = std::max(height, 0);
}

void OutputSurface::LogicalPosition(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
  if (data == nullptr) return;
  auto* self = static_cast<OutputSurface*>(data);
  self->layout_position_ = true;
  self->left_ = x;
  self->top_ = y;
}

void OutputSurface::Scale(void* data, wl_output*, std::int32_t factor) {
  if (data == nullptr) return;
  static_cast<OutputSurface*>(data)->pending_scale_ = std::max(factor, 1);
}

void OutputSurface::Done(void* data, wl_output*) {
  if (data == nullptr) return;
  auto* self = static_cast<OutputSurface*>(data);
  const bool changed = self->pending_scale_ != self->scale_ ||
                       self->pending_mode_width_ != self->mode_width_ ||
                       self->pending_mode_height_ != self->mode_height_ ||
                       self->pending_transform_ != self->transform_;
  self->scale_ = self->pending_scale_;
  self->mode_width_ = self->pending_mode_width_;
  self->mode_height_ = self->pending_mode_height_;
  self->transform_ = self->pending_transform_;
  if (self->reopen_) {
    self->reopen_ = false;
    self->CreateSurface();
  } else if (changed) {
    self->Fit();
  }
}

void OutputSurface::CreateSurface() {
  surface_ = wl_compositor_create_surface(context_.compositor);
  // Nothing behind the saver needs drawing, and the compositor may skip it.
  wl_region* const everything = wl_compositor_create_region(context_.compositor);
  wl_region_add(everything, 0, 0, std::numeric_limits<std::int32_t>::max(),
                std::numeric_limits<std::int32_t>::max());
  wl_surface_set_opaque_region(surface_, everything);
  wl_region_destroy(everything);

  if (context_.viewporter != nullptr) {
    viewport_ = wp_viewporter_get_viewport(context_.viewporter, surface_);
  }
  // A scale is of use only to a surface whose picture can be of any size.
  if (viewport_ != nullptr && context_.fractional_scale != nullptr) {
    fractional_ =
        wp_fractional_scale_manager_v1_get_fractional_scale(context_.fractional_scale, surface_);
    static const wp_fractional_scale_v1_listener scale_listener{.preferred_scale =
                                                                    &OutputSurface::PreferredScale};
    wp_fractional_scale_v1_add_listener(fractional_, &scale_listener, this);
  }

  if (context_.window_shell != nullptr) {
    window_ = std::make_unique<FullscreenToplevel>(
        context_.window_shell, surface_, output_,
        [this](std::uint32_t width, std::uint32_t height) { Sized(width, height); },
        [this] { Close(); });
    return;
  }
  layer_ = zwlr_layer_shell_v1_get_layer_surface(context_.layer_shell, surface_, output_,
                                                 ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "kivsaver");
  static const zwlr_layer_surface_v1_listener listener{.configure = &OutputSurface::Configure,
                                                       .closed = &OutputSurface::Closed};
  zwlr_layer_surface_v1_add_listener(layer_, &listener, this);
  zwlr_layer_surface_v1_set_anchor(
      layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                  ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  // Size 0 on both axes, anchored to all edges: the whole output, whatever size it has.
  zwlr_layer_surface_v1_set_size(layer_, 0, 0);
  // Over the panels too, which other surfaces keep free.
  zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
  // "exclusive" from version 4 on, and true before it: the same value.
  zwlr_layer_surface_v1_set_keyboard_interactivity(
      layer_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
  // The first commit has no buffer: the compositor answers with the size.
  wl_surface_commit(surface_);
}

void OutputSurface::Configure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                              std::uint32_t width, std::uint32_t height) {
  if (data == nullptr) return;
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  static_cast<OutputSurface*>(data)->Sized(width, height);
}

void OutputSurface::Sized(std::uint32_t width, std::uint32_t height) {
  configured_ = true;
  if (width == logical_width_ && height == logical_height_) return;
  logical_width_ = width;
  logical_height_ = height;
  Fit();
}

void OutputSurface::PreferredScale(void* data, wp_fractional_scale_v1*, std::uint32_t scale) {
  if (data == nullptr) return;
  auto* self = static_cast<OutputSurface*>(data);
  if (scale == self->preferred_scale_) return;
  self->preferred_scale_ = scale;
  self->Fit();
}

std::pair<std::int64_t, std::int64_t> OutputSurface::PictureSize() const {
  const std::int64_t width = logical_width_;
  const std::int64_t height = logical_height_;
  if (viewport_ == nullptr) return {width * scale_, height * scale_};
  // The output's current mode: the surface covers the whole output, in the output's
  // orientation, on its side when it is turned a quarter. It changes only with the output's
  // description, taken whole, where a new scale reaches the surface's logical size and its
  // fractional scale in separate events, and the two together would give a size for a moment
  // that the output never has.
  if (mode_width_ > 0 && mode_height_ > 0) {
    const bool quarter_turn = (transform_ & 1) != 0;
    return quarter_turn ? std::pair<std::int64_t, std::int64_t>{mode_height_, mode_width_}
                        : std::pair<std::int64_t, std::int64_t>{mode_width_, mode_height_};
  }
  // Without a mode, the compositor's own scale for the surface: it draws the surface over its
  // logical size times that scale, rounded half away from zero.
  if (preferred_scale_ != 0) {
    return {(width * preferred_scale_ + 60) / 120, (height * preferred_scale_ + 60) / 120};
  }
  return {width * scale_, height * scale_};
}

void OutputSurface::Fit() {
  if (surface_ == nullptr || !configured_) return;
  const auto [width, height] = PictureSize();
  if (viewport_ != nullptr) {
    // The picture, whatever its size, stands over the surface's logical size.
    if (logical_width_ > 0 && logical_height_ > 0) {
      wp_viewport_set_destination(viewport_, static_cast<std::int32_t>(logical_width_),
                                  static_cast<std::int32_t>(logical_height_));
    }
  } else if (wl_surface_get_version(surface_) >= kBufferScaleVersion) {
    wl_surface_set_buffer_scale(surface_, scale_);
  }
  const bool resized = width != width_ || height != height_;
  if (resized) {
    // The run knows which sizes it can draw on; a side with more twips than 32 bits hold is
    // far beyond them, and stays so.
    const auto twips = [](std::int64_t pixels) {
      constexpr std::int64_t kMost = std::numeric_limits<std::int32_t>::max() / kTwipsPerPixel;
      return static_cast<std::int32_t>(std::min(pixels, kMost) * kTwipsPerPixel);
    };
    // As a saver started on an output of this size: the figures begin again.
    if (!run_.Fit({twips(width), twips(height), kTwipsPerPixel, kTwipsPerPixel})) {
      context_.fail("an output is " + std::to_string(width) + "x" + std::to_string(height) +
                    " pixels, larger than 32767 on a side, which cannot be drawn on.");
      return;
    }
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    // A figure drawn ahead belongs to the run and the size that have gone.
    ahead_ = nullptr;
  }
  if (width_ == 0 || height_ == 0) return;
  // A new size needs a picture of that size at once, before the next frame: the new run's
  // first figure, which clears the picture as every figure does. So does a surface shown for
  // the first time.
  if (shown_ && (resized || !has_picture_)) DrawFigure();
}

void OutputSurface::Show() {
  shown_ = true;
  Fit();
}

bool OutputSurface::DrawIfDue() {
  if (!frame_due_ || width_ == 0 || height_ == 0) return false;
  if (ahead_ == nullptr) return DrawFigure();
  Present(*std::exchange(ahead_, nullptr));
  return true;
}

bool OutputSurface::DrawAhead() {
  // Only between frames of a surface already showing figures: the first figure, and the first
  // at a new size, are drawn and shown at once.
  if (ahead_ != nullptr || frame_due_ || !has_picture_ || surface_ == nullptr || !configured_ ||
      width_ == 0 || height_ == 0) {
    return false;
  }
  ahead_ = DrawNext();
  return ahead_ != nullptr;
}

bool OutputSurface::DrawFigure() {
  ShmBuffer* const buffer = DrawNext();
  if (buffer == nullptr) return false;
  Present(*buffer);
  return true;
}

ShmBuffer* OutputSurface::DrawNext() {
  ShmBuffer* const buffer = FreeBuffer();
  // The compositor still holds every picture: the figure waits until it lets one go.
  if (buffer == nullptr) return nullptr;
  context_.pixels->Retarget(buffer->Pixels());
  run_.DrawNextFigure();
  context_.pixels->Finish();
  // The canvas is shared and the buffer may go before the next figure: nothing is drawn
  // through it until it is pointed at a picture again.
  context_.pixels->Retarget({});
  return buffer;
}

ShmBuffer* OutputSurface::FreeBuffer() {
  // Pictures of an earlier size go once the compositor has let them go.
  std::erase_if(buffers_, [this](const std::unique_ptr<ShmBuffer>& buffer) {
    return !buffer->Busy() &&
           (buffer->Pixels().width != width_ || buffer->Pixels().height != height_);
  });
  for (const auto& buffer : buffers_) {
    if (!buffer->Busy() && buffer.get() != ahead_) return buffer.get();
  }
  if (buffers_.size() >= kMostBuffers) return nullptr;
  std::string problem;
  auto buffer = ShmBuffer::Create(context_.shm, width_, height_, problem);
  if (!buffer) {
    context_.fail(problem);
    return nullptr;
  }
  buffers_.push_back(std::move(buffer));
  return buffers_.back().get();
}

void OutputSurface::Present(ShmBuffer& buffer) {
  buffer.AttachTo(surface_);
  has_picture_ = true;
  // The frame the compositor asked for, if it has, shows this figure.
  frame_due_ = false;
  if (wl_surface_get_version(surface_) >= kDamageBufferVersion) {
    wl_surface_damage_buffer(surface_, 0, 0, width_, height_);
  } else {
    wl_surface_damage(surface_, 0, 0, std::numeric_limits<std::int32_t>::max(),
                      std::numeric_limits<std::int32_t>::max());
  }
  if (frame_ == nullptr) {
    static const wl_callback_listener listener{.done = &OutputSurface::FrameDone};
    frame_ = wl_surface_frame(surface_);
    wl_callback_add_listener(frame_, &listener, this);
  }
  wl_surface_commit(surface_);
}

void OutputSurface::FrameDone(void* data, wl_callback* callback, std::uint32_t) {
  auto* self = static_cast<OutputSurface*>(data);
  wl_callback_destroy(callback);
  self->frame_ = nullptr;
  self->frame_due_ = true;
}

void OutputSurface::Closed(void* data, zwlr_layer_surface_v1*) {
  if (data == nullptr) return;
  auto* self = static_cast<OutputSurface*>(data);
  self->Close();
  self->reopen_ = true;
}

void OutputSurface::Close() {
  if (surface_ == nullptr) return;
  context_.surface_gone(surface_);
  configured_ = false;
  if (frame_ != nullptr) wl_callback_destroy(frame_);
  frame_ = nullptr;
  frame_due_ = false;
  ahead_ = nullptr;
  // Events already queued may name the surface (a keyboard's or a pointer's leave do): it goes
  // once they are dispatched, its role and helpers first and its pictures once no surface
  // shows them any more, and hears nothing more meanwhile.
  if (layer_ != nullptr) wl_proxy_set_user_data(reinterpret_cast<wl_proxy*>(layer_), nullptr);
  if (fractional_ != nullptr) {
    wl_proxy_set_user_data(reinterpret_cast<wl_proxy*>(fractional_), nullptr);
  }
  if (window_ != nullptr) window_->Detach();
  context_.retire([fractional = fractional_, viewport = viewport_, layer = layer_,
                   window = std::shared_ptr<FullscreenToplevel>(std::move(window_)),
                   surface = surface_,
                   buffers = std::make_shared<decltype(buffers_)>(std::move(buffers_))]() mutable {
    if (fractional != nullptr) wp_fractional_scale_v1_destroy(fractional);
    if (viewport != nullptr) wp_viewport_destroy(viewport);
    window.reset();
    if (layer != nullptr) zwlr_layer_surface_v1_destroy(layer);
    wl_surface_destroy(surface);
    buffers->clear();
  });
  buffers_.clear();
  fractional_ = nullptr;
  viewport_ = nullptr;
  preferred_scale_ = 0;
  layer_ = nullptr;
  surface_ = nullptr;
  logical_width_ = 0;
  logical_height_ = 0;
  width_ = 0;
  height_ = 0;
  has_picture_ = false;
}

}  // namespace kiv::wayland
