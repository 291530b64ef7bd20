/*
 * Keeps the GL copies of meshes and textures in two slot tables whose slot 0 is never handed out,
 * so a handle holding 0 has no copy. Both Prepare overloads take the same path: a handle with no
 * slot, or stamped by another owner, gets a freed or new slot, then the data is uploaded if the
 * handle's uploadedVersion differs from the resource's version. Release empties a slot and queues
 * it for reuse, and Destroy resets both tables. The GL calls need the context to be current.
 */
#include "platform/render/GlResources.h"

#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace render_gl {

void GlResources::Init() {
  glGenVertexArrays(1, &emptyVao_);
  // Both textures read this one array: GL_RGBA takes all four bytes, GL_RED just the first.
  const uint8_t whitePixel[4] = {255, 255, 255, 255};
  MakeTexture(white_, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, 1, GL_LINEAR, whitePixel);
  MakeTexture(whiteR8_, GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, 1, GL_LINEAR, whitePixel);
}

void GlResources::Destroy() {
  // Slot 0 and released slots hold zero names, which the glDelete calls ignore, so the whole table
  // can be walked.
  for (GpuMesh& g : meshes_) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
  for (GpuTexture& t : textures_) glDeleteTextures(1, &t.id);
  meshes_.assign(1, GpuMesh{});
  textures_.assign(1, GpuTexture{});
  freeMeshes_.clear();
  freeTextures_.clear();
  glDeleteTextures(1, &white_);
  glDeleteTextures(1, &whiteR8_);
  glDeleteVertexArrays(1, &emptyVao_);
  white_ = whiteR8_ = emptyVao_ = 0;
}

void GlResources::Release(GpuResourceKind kind, const GpuHandle& handle) {
  // A handle stamped by another owner indexes that owner's table, so its slot number means nothing
  // here.
  if (handle.owner != owner_ || handle.slot == 0) return;
  if (kind == GpuResourceKind::Mesh) {
    if (handle.slot >= meshes_.size()) return;
    GpuMesh& g = meshes_[handle.slot];
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    g = GpuMesh{};
    freeMeshes_.push_back(handle.slot);
  } else {
    if (handle.slot >= textures_.size()) return;
    glDeleteTextures(1, &textures_[handle.slot].id);
    textures_[handle.slot] = GpuTexture{};
    freeTextures_.push_back(handle.slot);
  }
}

GpuMesh* GlResources::Prepare(const Mesh& mesh) {
  GpuHandle& h = mesh.gpu;
  if (h.slot == 0 || h.owner != owner_) {
    uint32_t slot;
    if (!freeMeshes_.empty()) {
      slot = freeMeshes_.back();
      freeMeshes_.pop_back();
    } else {
      slot = static_cast<uint32_t>(meshes_.size());
      meshes_.emplace_back();
    }
    // Taken after emplace_back, which may move the table and leave earlier references dangling.
    GpuMesh& g = meshes_[slot];
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    // The vertex array records the attribute layout and the index buffer, so Draw has only this
    // one object to bind.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glEnableVertexAttribArray(0);
    // Position and normal are interleaved: 24 bytes a vertex, with the normal at byte 12.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    g.used = true;
    h.slot = slot;
    h.owner = owner_;
    h.uploadedVersion = 0;
  }
  GpuMesh& g = meshes_[h.slot];
  if (h.uploadedVersion != mesh.version()) {
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    // Without one normal per vertex, zeros are uploaded, and the lit fragment shader then derives
    // a face normal instead.
    const bool hasNormals = n.size() == v.size();
    scratch_.resize(v.size() * 6);
    for (size_t i = 0; i < v.size(); ++i) {
      float* o = &scratch_[i * 6];
      o[0] = v[i].x;
      o[1] = v[i].y;
      o[2] = v[i].z;
      o[3] = hasNormals ? n[i].x : 0.0f;
      o[4] = hasNormals ? n[i].y : 0.0f;
      o[5] = hasNormals ? n[i].z : 0.0f;
    }
    const auto& t = mesh.triangles();
    indexScratch_.assign(t.begin(), t.end());
    const GLenum usage = mesh.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // The index buffer binding belongs to the bound vertex array; if another mesh's array were
    // still bound, the calls below would replace its indices.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)), scratch_.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(uint32_t)),
                 indexScratch_.data(), usage);
    g.indexCount = static_cast<GLsizei>(indexScratch_.size());
    h.uploadedVersion = mesh.version();
  }
  // The pointer holds until a later Prepare grows the table, so use it before preparing another
  // mesh.
  return &g;
}

GLuint GlResources::Prepare(const Texture* tex, GLuint fallback) {
  if (!tex) return fallback;
  GpuHandle& h = tex->gpu;
  if (h.slot == 0 || h.owner != owner_) {
    uint32_t slot;
    if (!freeTextures_.empty()) {
      slot = freeTextures_.back();
      freeTextures_.pop_back();
    } else {
      slot = static_cast<uint32_t>(textures_.size());
      textures_.emplace_back();
    }
    glGenTextures(1, &textures_[slot].id);
    textures_[slot].used = true;
    h.slot = slot;
    h.owner = owner_;
    h.uploadedVersion = 0;
  }
  GLuint id = textures_[h.slot].id;
  if (h.uploadedVersion != tex->version()) {
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows are tightly packed. With GL's default alignment of 4, a one-channel row 5 texels wide
    // would be read as 8 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool r8 = tex->channels() == 1;
    glTexImage2D(GL_TEXTURE_2D, 0, r8 ? GL_R8 : GL_RGBA8, tex->width(), tex->height(), 0, r8 ? GL_RED : GL_RGBA,
                 GL_UNSIGNED_BYTE, tex->pixels().data());
    // No mipmaps are uploaded, so the minifying filter must be one that does not use them, or the
    // texture would be incomplete.
    const GLint filter = tex->linearFilter ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    h.uploadedVersion = tex->version();
  }
  return id;
}

}  // namespace render_gl
