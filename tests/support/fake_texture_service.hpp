// A texture service with no graphics behind it, for headless runs: it keeps every upload (kind,
// texture, name, size and a copy of the bytes) and the set of live textures, so a test can count
// uploads and find leaked or doubly freed textures.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "veltrona/gui/texture_service.hpp"

namespace veltrona::testing {

class FakeTextureService final : public gui::TextureService {
 public:
  enum class Kind { Create, Update };
  struct Upload {
    Kind kind;
    gui::TextureHandle texture;
    std::string name;
    std::size_t width;
    std::size_t height;
    std::vector<std::uint8_t> bytes;
  };

  std::optional<gui::TextureHandle> create(std::string_view name,
                                           const gui::TextureImage& image) override {
    if (refuse_creates_ || !well_formed(image)) return std::nullopt;
    const gui::TextureHandle handle = next_handle_++;
    live_[handle] = Live{std::string(name), image.width, image.height};
    record(Kind::Create, handle, image);
    return handle;
  }
  bool update(gui::TextureHandle texture, const gui::TextureImage& image) override {
    auto it = live_.find(texture);
    if (it == live_.end() || !well_formed(image) || it->second.width != image.width ||
        it->second.height != image.height)
      return false;
    record(Kind::Update, texture, image);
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
  };
  static bool well_formed(const gui::TextureImage& image) {
    return image.width != 0 && image.height != 0 &&
           image.rgba.size() >= image.width * image.height * 4;
  }
  void record(Kind kind, gui::TextureHandle texture, const gui::TextureImage& image) {
    ++uploads_;
    if (!keep_log_) return;
    const auto bytes = static_cast<std::ptrdiff_t>(image.width * image.height * 4);
    log_.push_back(
        Upload{kind, texture, live_.at(texture).name, image.width, image.height,
               std::vector<std::uint8_t>(image.rgba.begin(), image.rgba.begin() + bytes)});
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
