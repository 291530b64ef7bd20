#pragma once
// An image in memory (one or four 8-bit channels), uploaded to the GPU by
// the backend when first drawn and again whenever its version moves.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/GpuHandle.h"

class Texture {
 public:
  Texture(int width, int height, int channels);
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  ~Texture();

  // Decodes a PNG/JPEG file into RGBA. A missing or unreadable file gives one
  // error line naming the path and nullptr.
  static std::shared_ptr<Texture> Load(const std::string& path);

  int width() const { return width_; }
  int height() const { return height_; }
  int channels() const { return channels_; }
  std::vector<uint8_t>& pixels() { return pixels_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // Call after editing pixels().
  void MarkChanged() { ++version_; }
  uint32_t version() const { return version_; }

  bool linearFilter = true;
  mutable GpuHandle gpu;

 private:
  int width_, height_, channels_;
  std::vector<uint8_t> pixels_;
  uint32_t version_ = 1;
};
