#pragma once
// The link between a CPU-side resource (mesh, texture) and its copy on the
// GPU. The backend owns the GPU objects; the resource only remembers which
// slot of which backend holds its copy and which version was uploaded, and
// tells the backend when it dies so the slot can be freed.
#include <cstdint>

struct GpuHandle {
  uint32_t slot = 0;   // 0: no copy
  uint32_t owner = 0;  // the backend instance that made the copy
  uint32_t uploadedVersion = 0;
};

enum class GpuResourceKind { Mesh, Texture };

namespace GpuResources {
using ReleaseFn = void (*)(GpuResourceKind kind, const GpuHandle& handle);
// The active backend installs its release hook (nullptr when it goes away).
void SetReleaser(ReleaseFn fn);
void Release(GpuResourceKind kind, GpuHandle& handle);
}  // namespace GpuResources
