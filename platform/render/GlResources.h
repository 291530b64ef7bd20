#pragma once
// The GPU copies of the game's meshes and textures, made when first drawn
// and refreshed whenever their version moves; slots are freed when the
// resource dies (GpuResources' release hook). Also the small shared objects
// every pass may bind: a white texel of each format and an empty vertex
// array for full-screen triangles. Private to the OpenGL backend.
#include <cstdint>
#include <vector>

#include "platform/render/GlCommon.h"
#include "platform/render/GpuHandle.h"

class Mesh;
class Texture;

namespace render_gl {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  bool used = false;
};

class GlResources {
 public:
  // owner: the backend instance whose handles these are.
  explicit GlResources(uint32_t owner) : owner_(owner) {}

  // Makes the shared objects (the context is current).
  void Init();
  // Deletes every GL object made here (the context is current).
  void Destroy();

  // The mesh's copy, uploaded if new or changed.
  GpuMesh* Prepare(const Mesh& mesh);
  // The texture's copy, uploaded if new or changed; fallback when null.
  GLuint Prepare(const Texture* texture, GLuint fallback);
  // Frees the slot of a dying resource made by this owner.
  void Release(GpuResourceKind kind, const GpuHandle& handle);

  static void Draw(const GpuMesh& g) {
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
  }

  uint32_t owner() const { return owner_; }
  // One white texel each, sampled as the game's textures are (linear,
  // clamped; the same value either way), so a program's first draw with
  // either compiles what the textured draws use too.
  GLuint white() const { return white_; }
  GLuint whiteR8() const { return whiteR8_; }
  // For draws that make their vertices in the shader.
  GLuint emptyVao() const { return emptyVao_; }

 private:
  uint32_t owner_;
  std::vector<GpuMesh> meshes_{GpuMesh{}};  // slot 0 means "none"
  std::vector<uint32_t> freeMeshes_;
  struct GpuTexture {
    GLuint id = 0;
    bool used = false;
  };
  std::vector<GpuTexture> textures_{GpuTexture{}};
  std::vector<uint32_t> freeTextures_;
  std::vector<float> scratch_;
  std::vector<uint32_t> indexScratch_;
  GLuint white_ = 0, whiteR8_ = 0, emptyVao_ = 0;
};

}  // namespace render_gl
