// Which part of a frame is drawn again: nothing for a frame equal to the one shown, the region
// around what changed, the whole window after a resize, a font atlas rebuild or an unknown
// change. Checked on real interface frames from the windowless harness, and against a small
// software rasteriser that draws the way the OpenGL renderer does (scissor boxes from clip
// rectangles, triangles in order, each blended over what is below): the picture kept and
// redrawn in the damaged region only must equal a whole redraw, pixel for pixel.
#include "host/frame_damage.hpp"
#include "host/region_drawing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/app/app_fixture.hpp"
#include "veltrona/gui/frame_cycle.hpp"
#include "veltrona/testing/ui_harness.hpp"

namespace veltrona::host {
namespace {

using testing::UiHarness;

// An image all of whose texels are opaque, as the texture service reports them.
const ImTextureID kOpaqueImage = reinterpret_cast<ImTextureID>(std::uintptr_t{4343});

// A picture drawn from draw data: one number per pixel that depends on every triangle covering
// the pixel's centre, in order, and on the version of its texture's pixels; a triangle in
// opaque plain ink (three opaque colours on the font atlas's white pixel), or in opaque colours on
// an opaque image, replaces what was there, as it does under the renderer's blending.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;

  Picture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 7u) {}

  void clear(const PixelRect& r) {
    for (int y = r.y0; y < r.y1; ++y)
      for (int x = r.x0; x < r.x1; ++x)
        pixels[static_cast<std::size_t>(y) * width + x] = 7u;
  }

  // `texture_version` counts the uploads of `versioned`'s pixels.
  void draw(const ImDrawData& frame, ImTextureID versioned, int texture_version) {
    const int fb_h = static_cast<int>(frame.DisplaySize.y * frame.FramebufferScale.y);
    for (int l = 0; l < frame.CmdListsCount; ++l) {
      const ImDrawList& list = *frame.CmdLists[l];
      for (const ImDrawCmd& cmd : list.CmdBuffer) {
        const PixelRect box =
            scissor_pixels(cmd.ClipRect, frame.DisplayPos, frame.FramebufferScale, width, fb_h);
        if (box.empty()) continue;
        const std::uint32_t texture =
            static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(cmd.TextureId)) +
            (cmd.TextureId == versioned ? static_cast<std::uint32_t>(texture_version) * 977u : 0u);
        for (unsigned int i = 0; i + 3 <= cmd.ElemCount; i += 3) {
          const ImDrawVert* v[3];
          const bool plain = cmd.TextureId == ink().texture;
          bool opaque = plain || cmd.TextureId == kOpaqueImage;
          for (unsigned int k = 0; k < 3; ++k) {
            v[k] = &list.VtxBuffer[static_cast<int>(cmd.VtxOffset +
                                                    list.IdxBuffer[cmd.IdxOffset + i + k])];
            opaque = opaque && (v[k]->col >> IM_COL32_A_SHIFT) == 255 &&
                     (!plain || (v[k]->uv.x == ink().uv.x && v[k]->uv.y == ink().uv.y));
          }
          triangle(v, frame, box, texture, opaque);
        }
      }
    }
  }

  static OpaqueInk ink() {
    const ImFontAtlas& fonts = *ImGui::GetIO().Fonts;
    return {fonts.TexID, fonts.TexUvWhitePixel, {kOpaqueImage}};
  }

  void triangle(const ImDrawVert* const v[3], const ImDrawData& frame, const PixelRect& box,
                std::uint32_t texture, bool opaque) {
    float px[3], py[3];
    for (int k = 0; k < 3; ++k) {
      px[k] = (v[k]->pos.x - frame.DisplayPos.x) * frame.FramebufferScale.x;
      py[k] = (v[k]->pos.y - frame.DisplayPos.y) * frame.FramebufferScale.y;
    }
    const float area = (px[1] - px[0]) * (py[2] - py[0]) - (py[1] - py[0]) * (px[2] - px[0]);
    if (area == 0.0f) return;
    const int x0 = std::max(box.x0, static_cast<int>(std::floor(std::min({px[0], px[1], px[2]}))));
    const int x1 = std::min(box.x1, static_cast<int>(std::ceil(std::max({px[0], px[1], px[2]}))));
    const int y0 = std::max(box.y0, static_cast<int>(std::floor(std::min({py[0], py[1], py[2]}))));
    const int y1 = std::min(box.y1, static_cast<int>(std::ceil(std::max({py[0], py[1], py[2]}))));
    const std::uint32_t ink = v[0]->col * 31u + v[1]->col * 17u + v[2]->col + texture +
                              static_cast<std::uint32_t>(v[0]->uv.x * 4096.0f);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
        bool inside = true;
        for (int e = 0; e < 3 && inside; ++e) {
          const int a = e, b = (e + 1) % 3;
          const float edge = (px[b] - px[a]) * (cy - py[a]) - (py[b] - py[a]) * (cx - px[a]);
          inside = area > 0 ? edge >= 0 : edge <= 0;
        }
        if (!inside) continue;
        std::uint32_t& p = pixels[static_cast<std::size_t>(y) * width + x];
        p = opaque ? ink : p * 2654435761u + ink;
      }
    }
  }

  // Pixels that differ from `other`, as a bounding box.
  PixelRect difference(const Picture& other) const {
    PixelRect d;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (pixels[static_cast<std::size_t>(y) * width + x] !=
            other.pixels[static_cast<std::size_t>(y) * width + x])
          d = d.united({x, y, x + 1, y + 1});
    return d;
  }
};

// Frames through the damage bookkeeping, drawn into a kept picture the way the host does.
struct Screen {
  explicit Screen(UiHarness& harness) : ui(harness) {
    const ImVec2 display = ui.io().DisplaySize;
    const ImVec2 scale = ui.io().DisplayFramebufferScale;
    fb_w = static_cast<int>(display.x * scale.x);
    fb_h = static_cast<int>(display.y * scale.y);
    shown = Picture(fb_w, fb_h);
  }
  UiHarness& ui;
  int fb_w = 0, fb_h = 0;
  FrameDamage damage;
  Picture shown{0, 0};
  ImTextureID versioned = nullptr;
  int texture_version = 0;
  // Each triangle the last frame drawn in part drew: its colour (of its first corner) and the
  // pixels its command may touch.
  struct Drawn {
    ImU32 colour;
    PixelRect scissor;
  };
  std::vector<Drawn> triangles_drawn;
  int drawn_in(ImU32 colour) const {
    return static_cast<int>(std::count_if(triangles_drawn.begin(), triangles_drawn.end(),
                                          [&](const Drawn& d) { return d.colour == colour; }));
  }
  // Triangles of `colour` drawn where they may touch `pixels`.
  int drawn_over(ImU32 colour, const PixelRect& pixels) const {
    return static_cast<int>(
        std::count_if(triangles_drawn.begin(), triangles_drawn.end(), [&](const Drawn& d) {
          return d.colour == colour && !d.scissor.intersected(pixels).empty();
        }));
  }

  // Lays out one frame and draws it as planned; checks the kept picture against a whole
  // redraw of the same frame.
  RedrawPlan frame(const UiHarness::Body& body, FrameChanges changes = {}) {
    ui.frame(body);
    ImDrawData& data = *ImGui::GetDrawData();
    Picture whole(fb_w, fb_h);
    whole.draw(data, versioned, texture_version);
    const RedrawPlan plan = damage.plan(data, fb_w, fb_h, changes);
    if (plan.redraw == Redraw::Whole) {
      shown = whole;
    } else if (plan.redraw == Redraw::Region) {
      const std::vector<PixelRect> to_clear = confine_to_parts(data, plan.parts, Picture::ink());
      triangles_drawn.clear();
      for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImDrawList& list = *data.CmdLists[l];
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
          const PixelRect scissor =
              scissor_pixels(cmd.ClipRect, data.DisplayPos, data.FramebufferScale, fb_w, fb_h);
          if (scissor.empty()) continue;
          for (unsigned int i = 0; i < cmd.ElemCount; i += 3)
            triangles_drawn.push_back(
                {list
                     .VtxBuffer[static_cast<int>(
                         cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i)])]
                     .col,
                 scissor});
        }
      }
      for (const PixelRect& part : to_clear)
        shown.clear(part);
      shown.draw(data, versioned, texture_version);
    }
    const PixelRect stale = shown.difference(whole);
    EXPECT_TRUE(stale.empty()) << "stale pixels in " << stale.x0 << "," << stale.y0 << " - "
                               << stale.x1 << "," << stale.y1;
    return plan;
  }
};

// A meter among other widgets: a label, a button, a bar `level` points long, a readout, lines.
struct MeterPanel {
  int level = 100;
  std::string readout = "S5";
  bool show_image = false;
  ImVec2 bar_at;

  UiHarness::Body body() {
    return UiHarness::in_window([this] {
      ImGui::Text("MESURES");
      ImGui::Button("Avant");
      bar_at = ImGui::GetCursorScreenPos();
      ImGui::GetWindowDrawList()->AddRectFilled(
          bar_at, ImVec2(bar_at.x + static_cast<float>(level), bar_at.y + 12),
          IM_COL32(60, 200, 90, 255));
      ImGui::Dummy(ImVec2(255, 12));
      ImGui::Text("%s", readout.c_str());
      if (show_image) ImGui::Image(kImage, ImVec2(64, 20));
      for (int i = 0; i < 12; ++i)
        ImGui::Text("Ligne %d du panneau", i);
      ImGui::Button("Après");
    });
  }
  static constexpr ImU32 kBarColour = IM_COL32(60, 200, 90, 255);
  static inline const ImTextureID kImage = reinterpret_cast<ImTextureID>(std::uintptr_t{4242});
};

bool contains(const PixelRect& outer, const PixelRect& inner) {
  return outer.united(inner) == outer;
}

PixelRect pixels_of(const testing::Box& box) {
  return {static_cast<int>(std::floor(box.min.x)), static_cast<int>(std::floor(box.min.y)),
          static_cast<int>(std::ceil(box.max.x)), static_cast<int>(std::ceil(box.max.y))};
}

TEST(FrameDamage, AFrameEqualToTheOneShownIsNotDrawn) {
  UiHarness ui(ImVec2(400, 300));
  Screen screen(ui);
  MeterPanel panel;
  EXPECT_EQ(screen.frame(panel.body()).redraw, Redraw::Whole) << "first frame";
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(screen.frame(panel.body()).redraw, Redraw::None);
}

TEST(FrameDamage, ChangesDamageOnlyWhereTheyAre) {
  UiHarness ui(ImVec2(400, 300));
  Screen screen(ui);
  MeterPanel panel;
  screen.frame(panel.body());
  screen.frame(panel.body());

  // One point more of the bar: the bar's end, not the window.
  panel.level = 101;
  const RedrawPlan grown = screen.frame(panel.body());
  ASSERT_EQ(grown.redraw, Redraw::Region);
  const int end = static_cast<int>(panel.bar_at.x) + 100;
  const int top = static_cast<int>(panel.bar_at.y);
  EXPECT_TRUE(contains(grown.region, {end, top, end + 1, top + 12}));
  EXPECT_LT(grown.region.area(), 400 * 300 / 50);

  // A readout three characters longer: its own line, none of the lines below.
  panel.readout = "S9+20";
  const RedrawPlan text = screen.frame(panel.body());
  ASSERT_EQ(text.redraw, Redraw::Region);
  const auto line = ui.drawn().find_text("S9+20");
  ASSERT_TRUE(line.has_value());
  // The leading "S" is drawn as before; what follows it is redrawn.
  PixelRect changed_part = pixels_of(line->box);
  changed_part.x0 += static_cast<int>(line->box.width() / 2);
  EXPECT_TRUE(contains(text.region, changed_part));
  const auto below = ui.drawn().find_text("Ligne 0 du panneau");
  ASSERT_TRUE(below.has_value());
  EXPECT_LE(text.region.y1, static_cast<int>(below->box.min.y) + 1);

  // Both at once, and back.
  panel.level = 40;
  panel.readout = "S1";
  EXPECT_EQ(screen.frame(panel.body()).redraw, Redraw::Region);
  EXPECT_EQ(screen.frame(panel.body()).redraw, Redraw::None);
}

TEST(FrameDamage, TexturesResizesAndTheFontAtlas) {
  UiHarness ui(ImVec2(400, 300));
  Screen screen(ui);
  MeterPanel panel;
  panel.show_image = true;
  screen.frame(panel.body());
  screen.frame(panel.body());

  // New pixels in the image's texture: where the image is shown.
  screen.versioned = MeterPanel::kImage;
  screen.texture_version = 1;
  FrameChanges uploaded;
  uploaded.updated_textures = {MeterPanel::kImage};
  const RedrawPlan image = screen.frame(panel.body(), uploaded);
  ASSERT_EQ(image.redraw, Redraw::Region);
  EXPECT_LT(image.region.area(), 90 * 30);
  EXPECT_GE(image.region.area(), 64 * 20);

  // A texture nobody shows changes nothing on screen.
  FrameChanges elsewhere;
  elsewhere.updated_textures = {reinterpret_cast<ImTextureID>(std::uintptr_t{77})};
  EXPECT_EQ(screen.frame(panel.body(), elsewhere).redraw, Redraw::None);

  FrameChanges atlas;
  atlas.font_atlas_rebuilt = true;
  EXPECT_EQ(screen.frame(panel.body(), atlas).redraw, Redraw::Whole);
  FrameChanges lost;
  lost.picture_lost = true;
  EXPECT_EQ(screen.frame(panel.body(), lost).redraw, Redraw::Whole);
  EXPECT_EQ(screen.frame(panel.body()).redraw, Redraw::None);

  // A window of another size.
  ui.io().DisplaySize = ImVec2(420, 300);
  Screen wider(ui);
  wider.damage = screen.damage;
  const RedrawPlan resized = wider.frame(panel.body());
  EXPECT_EQ(resized.redraw, Redraw::Whole);
  EXPECT_EQ(resized.region, (PixelRect{0, 0, 420, 300}));
}

// The renderer turns a clip rectangle into a scissor box with truncating casts; a narrowed clip
// rectangle must give exactly the pixels of the whole redraw that lie in the region, whatever
// the fractions, the scale and the display's origin.
TEST(ConfineToRegion, EachCommandKeepsExactlyItsOwnPixelsInsideTheRegion) {
  const ImVec4 clips[] = {
      {10.5f, 3.25f, 200.75f, 99.5f}, {-5, -5, 50, 50},     {0, 0, 400, 300},
      {399.9f, 0, 400.1f, 10},        {100, 100, 100, 200}, {33.3f, 66.6f, 133.7f, 166.9f},
      {0.2f, 0.7f, 0.9f, 1.3f},       {250, 250, 500, 500},
  };
  const PixelRect regions[] = {
      {0, 0, 800, 600}, {13, 7, 101, 50}, {0, 0, 1, 1}, {150, 80, 400, 300}, {41, 83, 42, 84},
  };
  const ImVec2 scales[] = {{1, 1}, {1.25f, 1.25f}, {1.5f, 1.5f}, {2, 2}};
  const ImVec2 origins[] = {{0, 0}, {30, 12}};
  for (const ImVec2 scale : scales) {
    for (const ImVec2 origin : origins) {
      // Every command draws one triangle over the whole framebuffer, so that only its clip
      // rectangle limits what it covers.
      ImDrawList list(nullptr);
      for (const ImVec2 corner : {ImVec2(-1000, -1000), ImVec2(5000, -1000), ImVec2(-1000, 5000)})
        list.VtxBuffer.push_back(ImDrawVert{corner, ImVec2(0, 0), IM_COL32_WHITE});
      for (const ImVec4& clip : clips) {
        ImDrawCmd cmd;
        cmd.ClipRect =
            ImVec4(clip.x + origin.x, clip.y + origin.y, clip.z + origin.x, clip.w + origin.y);
        cmd.IdxOffset = static_cast<unsigned int>(list.IdxBuffer.Size);
        cmd.ElemCount = 3;
        for (ImDrawIdx i = 0; i < 3; ++i)
          list.IdxBuffer.push_back(i);
        list.CmdBuffer.push_back(cmd);
      }
      ImDrawList* lists[] = {&list};
      ImDrawData frame;
      frame.Valid = true;
      frame.CmdLists = lists;
      frame.CmdListsCount = 1;
      frame.DisplayPos = origin;
      frame.DisplaySize = ImVec2(400, 300);
      frame.FramebufferScale = scale;
      const int fb_w = static_cast<int>(400 * scale.x), fb_h = static_cast<int>(300 * scale.y);
      const ImVector<ImDrawCmd> original = list.CmdBuffer;
      const ImVector<ImDrawIdx> original_indices = list.IdxBuffer;
      for (const PixelRect& region : regions) {
        list.CmdBuffer = original;
        list.IdxBuffer = original_indices;
        frame.CmdListsCount = 1;
        (void)confine_to_region(frame, region);
        for (int i = 0; i < original.Size; ++i) {
          const PixelRect whole = scissor_pixels(original[i].ClipRect, origin, scale, fb_w, fb_h);
          const PixelRect confined =
              scissor_pixels(list.CmdBuffer[i].ClipRect, origin, scale, fb_w, fb_h);
          EXPECT_EQ(confined, whole.intersected(region))
              << "clip " << i << " region " << region.x0 << "," << region.y0 << " scale " << scale.x
              << " origin " << origin.x;
        }
      }
    }
  }
}

// A small region of a large list: the triangles that cannot touch it are not handed to the
// renderer, those that can stay in their order (which decides how they blend), and a command
// left with none is skipped.
TEST(ConfineToRegion, TrianglesThatCannotTouchTheRegionAreLeftOut) {
  ImDrawList list(nullptr);
  // A row of 10 squares 10 points wide, two triangles each, x = 10 k .. 10 k + 10, then a
  // second command with one square far to the right.
  auto square = [&list](float x0) {
    const auto first = static_cast<ImDrawIdx>(list.VtxBuffer.Size);
    for (const ImVec2 corner :
         {ImVec2(x0, 0), ImVec2(x0 + 10, 0), ImVec2(x0 + 10, 10), ImVec2(x0, 10)})
      list.VtxBuffer.push_back(ImDrawVert{corner, ImVec2(0, 0), IM_COL32_WHITE});
    for (const int corner : {0, 1, 2, 0, 2, 3})
      list.IdxBuffer.push_back(static_cast<ImDrawIdx>(first + corner));
  };
  ImDrawCmd row;
  row.ClipRect = ImVec4(0, 0, 400, 300);
  for (int k = 0; k < 10; ++k)
    square(10.0f * static_cast<float>(k));
  row.ElemCount = static_cast<unsigned int>(list.IdxBuffer.Size);
  list.CmdBuffer.push_back(row);
  ImDrawCmd far = row;
  far.IdxOffset = row.ElemCount;
  square(300);
  far.ElemCount = 6;
  list.CmdBuffer.push_back(far);
  const ImVector<ImDrawIdx> before = list.IdxBuffer;
  const int index_room = list.IdxBuffer.Capacity;
  const int command_room = list.CmdBuffer.Capacity;

  ImDrawList* lists[] = {&list};
  ImDrawData frame;
  frame.Valid = true;
  frame.CmdLists = lists;
  frame.CmdListsCount = 1;
  frame.DisplaySize = ImVec2(400, 300);
  frame.FramebufferScale = ImVec2(1, 1);
  // Pixels 44..46 across: only the fifth square (40..50) covers them; its neighbours end or
  // start one pixel beyond the one-pixel margin the test allows for rounding.
  (void)confine_to_region(frame, PixelRect{44, 2, 46, 8});

  ASSERT_EQ(list.CmdBuffer[0].ElemCount, 6u);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(list.IdxBuffer[i], before[4 * 6 + i]) << i;
  EXPECT_EQ(scissor_pixels(list.CmdBuffer[1].ClipRect, frame.DisplayPos, frame.FramebufferScale,
                           400, 300),
            PixelRect{})
      << "the far square's command is skipped";
  // The list keeps the room it had: Dear ImGui fills the same list again in the next frame.
  EXPECT_GE(list.IdxBuffer.Capacity, index_room);
  EXPECT_GE(list.CmdBuffer.Capacity, command_room);
}

// A meter at the top left and a readout at the bottom right change in the same frame: two
// small parts are drawn, not the rectangle around both, and the picture is the whole redraw's.
TEST(FrameDamage, ChangesFarApartAreDrawnAsSeparateParts) {
  UiHarness ui(ImVec2(800, 600));
  Screen screen(ui);
  MeterPanel panel;
  std::string far_readout = "14.074.000";
  const UiHarness::Body body = [&] {
    panel.body()();
    ImGui::SetNextWindowPos(ImVec2(560, 520));
    ImGui::SetNextWindowSize(ImVec2(220, 60));
    ImGui::Begin("Fréquence", nullptr, ImGuiWindowFlags_NoSavedSettings);
    ImGui::Text("%s", far_readout.c_str());
    ImGui::End();
  };
  screen.frame(body);
  screen.frame(body);

  panel.level = 120;
  far_readout = "14.075.000";
  const RedrawPlan plan = screen.frame(body);
  ASSERT_EQ(plan.redraw, Redraw::Region);
  ASSERT_EQ(plan.parts.size(), 2u);
  std::int64_t drawn = 0;
  for (const PixelRect& part : plan.parts) {
    EXPECT_TRUE(contains(plan.region, part));
    drawn += part.area();
  }
  EXPECT_LT(drawn * 20, plan.region.area()) << "the parts are a small share of what lies around";
  const auto readout = ui.drawn().find_text("14.075.000");
  ASSERT_TRUE(readout.has_value());
  const PixelRect digit = pixels_of(readout->box).intersected(plan.parts[0].united(plan.parts[1]));
  EXPECT_FALSE(digit.empty());
  EXPECT_EQ(screen.frame(body).redraw, Redraw::None);
}

// A meter moving under an opaque window placed over it: only the window is seen there, so the
// bar is not drawn again, yet the picture is the one a whole redraw gives; where the bar reaches
// out beside the window it is drawn. (Dear ImGui's own window background is 94 % opaque: the
// window here is given an opaque one, like the program's.)
TEST(FrameDamage, WhatAnOpaqueWindowHidesIsNotDrawnAgain) {
  UiHarness ui(ImVec2(640, 400));
  Screen screen(ui);
  MeterPanel panel;
  ImVec2 over{0, 0};
  float window_width = 400;
  float window_alpha = 1.0f;
  const UiHarness::Body body = [&] {
    panel.body()();
    ImGui::SetNextWindowPos(over);
    ImGui::SetNextWindowSize(ImVec2(window_width, 120));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.1f, 0.1f, 0.12f, window_alpha));
    ImGui::Begin("Au-dessus", nullptr, ImGuiWindowFlags_NoSavedSettings);
    ImGui::Text("Fenêtre posée sur la mesure");
    ImGui::End();
    ImGui::PopStyleColor();
  };
  screen.frame(body);
  over = ImVec2(panel.bar_at.x - 20, panel.bar_at.y - 40);
  screen.frame(body);
  screen.frame(body);
  auto grow = [&](int level) {
    panel.level = level;
    const RedrawPlan plan = screen.frame(body);
    EXPECT_EQ(plan.redraw, Redraw::Region);
    return screen.drawn_in(MeterPanel::kBarColour);
  };

  EXPECT_EQ(grow(180), 0) << "the bar wholly under the window";
  window_alpha = 0.9f;
  screen.frame(body);
  EXPECT_GT(grow(200), 0) << "the bar under a window that lets it show through";
  window_alpha = 1.0f;
  window_width = 100;
  screen.frame(body);
  screen.frame(body);
  EXPECT_GT(grow(250), 0) << "the bar reaching out beside a narrower window";
}

// An opaque window over one side of what changed: the pixels it hides are left to it, the
// pixels beside it are drawn again, up to its very edge, on whichever side it lies.
TEST(FrameDamage, AWindowOverOneSideOfAChangeLeavesTheRestDrawn) {
  struct Placement {
    const char* side;
    ImVec2 offset;  // of the window from the bar's start
    ImVec2 size;
  };
  // The bar (redrawn whole when it grows, from its start) grows from 100 to 250 points and is
  // 12 high; every window reaches well past the bar on the sides it does not cut.
  const Placement placements[] = {
      {"over the top half", {-20, -100}, {350, 106}},
      {"over the bottom half", {-20, 6}, {350, 100}},
      {"over the left end", {-20, -50}, {140, 110}},
      {"over the right end", {170, -50}, {300, 110}},
  };
  for (const Placement& placement : placements) {
    SCOPED_TRACE(placement.side);
    UiHarness ui(ImVec2(640, 400));
    Screen screen(ui);
    MeterPanel panel;
    ImVec2 over{0, 0};
    const UiHarness::Body body = [&] {
      panel.body()();
      ImGui::SetNextWindowPos(over);
      ImGui::SetNextWindowSize(placement.size);
      ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.1f, 0.1f, 0.12f, 1.0f));
      ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
      ImGui::Begin("Au-dessus", nullptr,
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoTitleBar |
                       ImGuiWindowFlags_NoScrollbar);
      ImGui::End();
      ImGui::PopStyleVar();
      ImGui::PopStyleColor();
    };
    screen.frame(body);
    over = ImVec2(panel.bar_at.x + placement.offset.x, panel.bar_at.y + placement.offset.y);
    screen.frame(body);
    screen.frame(body);
    panel.level = 250;
    EXPECT_EQ(screen.frame(body).redraw, Redraw::Region);
    EXPECT_GT(screen.drawn_in(MeterPanel::kBarColour), 0) << "the bar beside the window";
  }
}

// Inside one window, an opaque card with a meter on it and an opaque image: when the meter or
// the image's pixels change, the window's background under the card or the image is not drawn
// again (the card and the image paint over it), yet the picture is the one a whole redraw
// gives. Under an image that lets the background show through, the background is drawn.
TEST(FrameDamage, WhatAnOpaqueShapePaintsOverIsLeftToIt) {
  for (const ImTextureID image : {kOpaqueImage, MeterPanel::kImage}) {
    const bool opaque_image = image == kOpaqueImage;
    SCOPED_TRACE(opaque_image ? "an opaque image" : "an image that shows through");
    UiHarness ui(ImVec2(420, 320));
    Screen screen(ui);
    screen.versioned = image;
    const ImVec4 background(0.1f, 0.1f, 0.12f, 1.0f);
    const ImU32 background_colour = ImGui::ColorConvertFloat4ToU32(background);
    int level = 100;
    ImVec2 card_min, card_max, image_min, image_max;
    const UiHarness::Body body = [&] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(420, 320));
      ImGui::PushStyleColor(ImGuiCol_WindowBg, background);
      ImGui::Begin("Fond", nullptr,
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoTitleBar |
                       ImGuiWindowFlags_NoScrollbar);
      ImDrawList& draw = *ImGui::GetWindowDrawList();
      card_min = ImGui::GetCursorScreenPos();
      card_max = ImVec2(card_min.x + 300, card_min.y + 60);
      draw.AddRectFilled(card_min, card_max, IM_COL32(28, 28, 33, 255), 8.0f);
      draw.AddRectFilled(ImVec2(card_min.x + 10, card_min.y + 20),
                         ImVec2(card_min.x + 10 + static_cast<float>(level), card_min.y + 32),
                         MeterPanel::kBarColour);
      ImGui::Dummy(ImVec2(300, 60));
      image_min = ImGui::GetCursorScreenPos();
      image_max = ImVec2(image_min.x + 200, image_min.y + 80);
      ImGui::Image(image, ImVec2(200, 80));
      ImGui::End();
      ImGui::PopStyleColor();
    };
    // Well inside: clear of the rounded corners and the rounding of pixels.
    auto inner = [](ImVec2 min, ImVec2 max, int margin) {
      return PixelRect{static_cast<int>(min.x) + margin, static_cast<int>(min.y) + margin,
                       static_cast<int>(max.x) - margin, static_cast<int>(max.y) - margin};
    };
    screen.frame(body);
    screen.frame(body);

    level = 180;
    EXPECT_EQ(screen.frame(body).redraw, Redraw::Region);
    EXPECT_GT(screen.drawn_in(MeterPanel::kBarColour), 0);
    EXPECT_EQ(screen.drawn_over(background_colour, inner(card_min, card_max, 4)), 0)
        << "the window's background drawn under the card";

    ++screen.texture_version;
    FrameChanges uploaded;
    uploaded.updated_textures = {image};
    EXPECT_EQ(screen.frame(body, uploaded).redraw, Redraw::Region);
    const int under_image = screen.drawn_over(background_colour, inner(image_min, image_max, 1));
    if (opaque_image)
      EXPECT_EQ(under_image, 0) << "the window's background drawn under the opaque image";
    else
      EXPECT_GT(under_image, 0) << "the background that shows through the image not drawn";
  }
}

// The whole interface, frame after frame, with the pointer moving, a window opening, the
// meters and the radio's readings changing: the kept picture always equals a whole redraw.
TEST(FrameDamage, TheKeptPictureAlwaysEqualsAWholeRedraw) {
  for (const float scale : {1.0f, 1.25f}) {
    SCOPED_TRACE(scale);
    testing::TempDir dir;
    app::ControllerApp app{testing::environment_in(dir)};
    UiHarness ui(ImVec2(950, 600));
    ui.io().DisplayFramebufferScale = ImVec2(scale, scale);
    Screen screen(ui);
    const UiHarness::Body body = [&] { gui::run_frame(app, ui.fonts()); };
    int regions = 0;
    auto step = [&](const char* what) {
      SCOPED_TRACE(what);
      regions += screen.frame(body).redraw == Redraw::Region ? 1 : 0;
    };
    step("first");
    step("settled");
    for (int x = 100; x < 950; x += 280) {
      ui.move_mouse(ImVec2(static_cast<float>(x), 20));
      step("pointer over the top bar");
    }
    app.show_comm_window = true;
    step("window opened");
    step("window placed");
    app.status_text = "Liaison série perdue : Input/output error";
    step("status text");
    app.s_meter = 140;
    app.vfo().frequency = 7'100'000;
    step("readings");
    ui.move_mouse(ImVec2(650, 850));
    step("pointer over the main panel");
    step("nothing new");
    EXPECT_GT(regions, 0) << "some frames were redrawn in part";
  }
}

}  // namespace
}  // namespace veltrona::host
