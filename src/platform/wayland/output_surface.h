#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fractional-scale-v1-client-protocol.h"
#include "platform/canvas.h"
#include "platform/random_source.h"
#include "platform/wayland/fullscreen_toplevel.h"
#include "platform/wayland/layer_shell_protocol.h"
#include "platform/wayland/shm_buffer.h"
#include "raster/pixel_canvas.h"
#include "saver/figure_run.h"
#include "viewporter-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace kiv::wayland {

// What every output's surface takes from the saver's connection to the compositor.
struct OutputContext {
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  zwlr_layer_shell_v1* layer_shell = nullptr;
  // What lets a surface take a picture of the output's own pixel size at any scale, where the
  // compositor offers it; nothing otherwise.
  wp_viewporter* viewporter = nullptr;
  wp_fractional_scale_manager_v1* fractional_scale = nullptr;
  // Without the layer shell: a fullscreen window on each output, which the shell keeps on top.
  xdg_wm_base* window_shell = nullptr;
  // The one canvas all pictures are drawn with, pointed at the picture being drawn, and the
  // saver's surface that draws the figures through it.
  raster::PixelCanvas* pixels = nullptr;
  Canvas* figures = nullptr;
  RandomSource* random = nullptr;
  // Called when the saver cannot go on: a picture that cannot be had or drawn on.
  std::function<void(std::string problem)> fail;
  // Called just before a surface goes, so that nothing keeps it.
  std::function<void(wl_surface* surface)> surface_gone;
  // Destroys objects the saver no longer uses once no queued event can name them any more.
  // libwayland takes a reference to each object an event names as it queues the event, and
  // loses it for good when the object is destroyed before that event is dispatched.
  std::function<void(std::function<void()> destroy)> retire;
};

// One output and the saver's overlay surface on it: its own run of figures, sized in the output's
// own pixels, one figure for each frame the compositor asks for, drawn ahead while it waits. With
// the viewporter the picture has exactly the output's pixel size at any scale, 1.5 as well as 2,
// and the compositor shows it pixel for pixel; without it, the logical size times the output's
// whole-number scale.
class OutputSurface {
 public:
  OutputSurface(const OutputContext& context, std::uint32_t name, wl_output* output);
  OutputSurface(const OutputSurface&) = delete;
  OutputSurface& operator=(const OutputSurface&) = delete;
  ~OutputSurface();

  std::uint32_t Name() const { return name_; }
  void FollowLayout(zxdg_output_manager_v1* manager);

  // The surface; nothing after the compositor closed it.
  wl_surface* Surface() const { return surface_; }
  bool AwaitingSize() const { return surface_ != nullptr && !configured_; }
  // The picture's size in pixels, 0 by 0 until the compositor gives one.
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The output's top left corner in the compositor's layout.
  std::int32_t Left() const { return left_; }
  std::int32_t Top() const { return top_; }

  // From now on the surface shows the saver: the first figure at once, one more at each frame.
  void Show();
  // Shows the next figure when the compositor has asked for a frame: the one drawn ahead, or
  // one drawn now if a buffer is free; whether it did.
  bool DrawIfDue();
  // Draws the next figure before its frame, into a free buffer, so that the frame shows it at
  // once: a figure that takes longer than a frame then has the time left by those before it.
  // Whether it did; it keeps one figure ahead at most.
  bool DrawAhead();
  // The surface goes, the output stays known.
  void Close();

 private:
  static void Geometry(void* data, wl_output* output, std::int32_t x, std::int32_t y,
                       std::int32_t physical_width, std::int32_t physical_height,
                       std::int32_t subpixel, const char* make, const char* model,
                       std::int32_t transform);
  static void Mode(void* data, wl_output* output, std::uint32_t flags, std::int32_t width,
                   std::int32_t height, std::int32_t refresh);
  static void Scale(void* data, wl_output* output, std::int32_t factor);
  static void Done(void* data, wl_output* output);
  static void LogicalPosition(void* data, zxdg_output_v1* output, std::int32_t x, std::int32_t y);
  static void Configure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                        std::uint32_t width, std::uint32_t height);
  static void Closed(void* data, zwlr_layer_surface_v1* layer);
  static void PreferredScale(void* data, wp_fractional_scale_v1* fractional, std::uint32_t scale);
  static void FrameDone(void* data, wl_callback* callback, std::uint32_t time);

  void CreateSurface();
  // The picture's width and height in pixels for the output as it is now.
  std::pair<std::int64_t, std::int64_t> PictureSize() const;
  // Takes the surface's logical size from its role, and sizes the picture for it.
  void Sized(std::uint32_t width, std::uint32_t height);
  // Sizes the picture for the output as it is now: a new size starts the figures again and is
  // shown at once.
  void Fit();
  // Draws the next figure into a free buffer and commits it; false when none is free.
  bool DrawFigure();
  // Draws the next figure into a free buffer; nothing when none is free.
  ShmBuffer* DrawNext();
  ShmBuffer* FreeBuffer();
  // Commits the picture, which answers the frame the compositor asked for, if it has.
  void Present(ShmBuffer& buffer);

  OutputContext context_;
  std::uint32_t name_;
  wl_output* output_;
  zxdg_output_v1* layout_ = nullptr;
  // The output's description, taken as a whole at each wl_output.done.
  std::int32_t pending_scale_ = 1;
  std::int32_t scale_ = 1;
  std::int32_t pending_mode_width_ = 0;  // the current mode, 0 by 0 until it is known
  std::int32_t pending_mode_height_ = 0;
  std::int32_t mode_width_ = 0;
  std::int32_t mode_height_ = 0;
  std::int32_t pending_transform_ = WL_OUTPUT_TRANSFORM_NORMAL;
  std::int32_t transform_ = WL_OUTPUT_TRANSFORM_NORMAL;
  std::int32_t left_ = 0;
  std::int32_t top_ = 0;
  bool layout_position_ = false;  // the position comes from xdg-output, which knows the layout

  wl_surface* surface_ = nullptr;
  zwlr_layer_surface_v1* layer_ = nullptr;
  std::unique_ptr<FullscreenToplevel> window_;
  wl_callback* frame_ = nullptr;
  wp_viewport* viewport_ = nullptr;
  wp_fractional_scale_v1* fractional_ = nullptr;
  std::uint32_t preferred_scale_ = 0;  // in 120ths, 0 until the compositor tells it
  // The compositor closed the surface while the output stayed: a new one is made when the
  // output's description next changes, as when it can be drawn on again.
  bool reopen_ = false;
  std::uint32_t logical_width_ = 0;
  std::uint32_t logical_height_ = 0;
  bool configured_ = false;
  bool shown_ = false;
  bool frame_due_ = false;
  bool has_picture_ = false;  // a figure has been committed on this surface

  int width_ = 0;
  int height_ = 0;
  std::vector<std::unique_ptr<ShmBuffer>> buffers_;
  // The next figure, drawn and waiting for its frame; one of buffers_, or nothing.
  ShmBuffer* ahead_ = nullptr;
  FigureRun run_;
};

}  // namespace kiv::wayland
