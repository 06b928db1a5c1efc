// A texture service with no graphics behind it, for headless runs: it keeps every upload (kind,
// texture, name, size and a copy of the bytes) and the set of live textures, so a test can count
// uploads and find leaked or doubly freed textures.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "veltrona/gui/texture_service.hpp"

namespace veltrona::testing {

class FakeTextureService final : public gui::TextureService {
 public:
  enum class Kind { Create, Update, UpdateRows };
  struct Upload {
    Kind kind;
    gui::TextureHandle texture;
    std::string name;
    std::size_t width;
    std::size_t height;
    std::vector<std::uint8_t> bytes;
    std::size_t first_row = 0;  // for UpdateRows
  };

  std::optional<gui::TextureHandle> create(std::string_view name,
                                           const gui::TextureImage& image) override {
    if (refuse_creates_ || !well_formed(image)) return std::nullopt;
    const gui::TextureHandle handle = next_handle_++;
    live_[handle] = Live{std::string(name), image.width, image.height, image.rows_wrap,
                         keep_log_ ? bytes_of(image) : std::vector<std::uint8_t>{}};
    record(Kind::Create, handle, image);
    return handle;
  }
  bool update(gui::TextureHandle texture, const gui::TextureImage& image) override {
    auto it = live_.find(texture);
    if (it == live_.end() || !well_formed(image) || it->second.width != image.width ||
        it->second.height != image.height)
      return false;
    if (keep_log_) it->second.texels = bytes_of(image);
    record(Kind::Update, texture, image);
    return true;
  }
  bool update_rows(gui::TextureHandle texture, std::size_t first_row,
                   const gui::TextureImage& rows) override {
    auto it = live_.find(texture);
    if (it == live_.end() || !well_formed(rows) || it->second.width != rows.width ||
        first_row > it->second.height || rows.height > it->second.height - first_row)
      return false;
    if (keep_log_) {
      const std::vector<std::uint8_t> bytes = bytes_of(rows);
      std::copy(
          bytes.begin(), bytes.end(),
          it->second.texels.begin() + static_cast<std::ptrdiff_t>(first_row * rows.width * 4));
    }
    record(Kind::UpdateRows, texture, rows, first_row);
    return true;
  }
  void release(gui::TextureHandle texture) override {
    if (live_.erase(texture) == 0) ++bad_releases_;
  }
  ImTextureID imgui_id(gui::TextureHandle texture) const override {
    return reinterpret_cast<ImTextureID>(texture);
  }
  std::uint64_t uploads() const override { return uploads_; }

  // Every successful create and update, oldest first.
  const std::vector<Upload>& log() const { return log_; }
  std::size_t live() const { return live_.size(); }
  bool is_live(gui::TextureHandle texture) const { return live_.count(texture) != 0; }
  // What a live texture holds now, every upload applied (while the log is kept); and whether
  // its rows wrap.
  const std::vector<std::uint8_t>& texels(gui::TextureHandle texture) const {
    return live_.at(texture).texels;
  }
  bool rows_wrap(gui::TextureHandle texture) const { return live_.at(texture).rows_wrap; }
  // Releases of a handle that was not live (freed twice, or never made here).
  int bad_releases() const { return bad_releases_; }
  // While set, every create fails as a refusing graphics driver would.
  void refuse_creates(bool refuse) { refuse_creates_ = refuse; }
  // When the log is not wanted (benchmarks): uploads are still counted, not kept.
  void keep_log(bool keep) { keep_log_ = keep; }

 private:
  struct Live {
    std::string name;
    std::size_t width;
    std::size_t height;
    bool rows_wrap;
    std::vector<std::uint8_t> texels;
  };
  static std::vector<std::uint8_t> bytes_of(const gui::TextureImage& image) {
    const auto size = static_cast<std::ptrdiff_t>(image.width * image.height * 4);
    return std::vector<std::uint8_t>(image.rgba.begin(), image.rgba.begin() + size);
  }
  static bool well_formed(const gui::TextureImage& image) {
    return image.width != 0 && image.height != 0 &&
           image.rgba.size() >= image.width * image.height * 4;
  }
  void record(Kind kind, gui::TextureHandle texture, const gui::TextureImage& image,
              std::size_t first_row = 0) {
    ++uploads_;
    if (!keep_log_) return;
    log_.push_back(Upload{kind, texture, live_.at(texture).name, image.width, image.height,
                          bytes_of(image), first_row});
  }

  // Far from 0, which the harness's font atlas uses as its texture id.
  gui::TextureHandle next_handle_ = 0x1000;
  std::map<gui::TextureHandle, Live> live_;
  std::vector<Upload> log_;
  std::uint64_t uploads_ = 0;
  int bad_releases_ = 0;
  bool refuse_creates_ = false;
  bool keep_log_ = true;
};

}  // namespace veltrona::testing
