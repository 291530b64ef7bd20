/*
 * Holds image pixels on the CPU and loads them from disk, turning decoder failures into one
 * reported error and a null result. The GPU copy is released with the object.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/core/Report.h"
#include "stb_image.h"

// The clamped members size the buffer, so width_, height_ and channels_ must stay declared before
// pixels_.
Texture::Texture(int width, int height, int channels)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      channels_(channels == 1 ? 1 : 4),
      pixels_(static_cast<size_t>(width_) * height_ * channels_, 0) {}

Texture::~Texture() { GpuResources::Release(GpuResourceKind::Texture, gpu); }

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    Report::Error("Image file not found: " + path);
    return nullptr;
  }
  int w = 0, h = 0, n = 0;
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) {
    Report::Error("Image file could not be read: " + path + " (" + stbi_failure_reason() + ")");
    return nullptr;
  }
  auto tex = std::make_shared<Texture>(w, h, 4);
  // Rows go bottom-up in the texture, as in the screen's y-up space.
  const size_t row = static_cast<size_t>(w) * 4;
  // With h = 3, file row 0 lands in texture row 2.
  for (int y = 0; y < h; ++y) std::memcpy(tex->pixels_.data() + row * (h - 1 - y), data + row * y, row);
  stbi_image_free(data);
  return tex;
}
