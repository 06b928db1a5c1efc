// The window host: opens the main window (GLFW, OpenGL 3, Dear ImGui), runs the application's
// frames on demand (after input, after a repaint request from any thread, when a requested
// delay runs out, never continuously) and calls its exit hook when the window closes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/close_request.hpp"
#include "host/frame_damage.hpp"
#include "veltrona/gui/hosted_app.hpp"
#include "veltrona/gui/texture_service.hpp"
#include "veltrona/repaint.hpp"

namespace veltrona::host {

struct RenderedFrame {
  long long index = 0;  // 0 for the first frame
  int framebuffer_width = 0;
  int framebuffer_height = 0;
  // Texture uploads made during the frame: a frame with an unchanged draw list still shows
  // something new when this is not zero.
  std::uint64_t texture_uploads = 0;
  RepaintHandle repaint;
  // What this frame drew: nothing (its picture equals the one shown), a region, or all.
  Redraw redraw = Redraw::Whole;
  std::int64_t pixels_drawn = 0;
  // Makes the next frame redraw the whole window whatever changed.
  std::function<void()> redraw_whole_next;
};

struct HostOptions {
  std::string title;
  int width = 1300;  // inner size, logical points
  int height = 900;
  int min_width = 950;
  int min_height = 600;
  // Dear ImGui's own interface memory and the window's geometry, in the working directory.
  std::string ui_memory_file = "veltrona_ui.ini";
  // Called after every frame, drawn or not, before it is shown: the whole current picture can
  // then be read with glReadPixels from the bound read framebuffer (the screenshot tool does).
  std::function<void(const RenderedFrame&)> after_render;
};

// Called once the window and its OpenGL context exist. The texture service lives as long as the
// application and is used on the GUI thread only.
using AppFactory =
    std::function<std::unique_ptr<gui::HostedApp>(RepaintHandle, gui::TextureService&)>;

// Runs the window until it closes or `close` is requested, and returns the process status:
// 0 after a normal close, 1 when the window or its OpenGL context could not be created (with
// one line on standard error saying why; the application is then never created).
int run_window(const HostOptions& options, const AppFactory& create_app, CloseRequest& close);

}  // namespace veltrona::host
