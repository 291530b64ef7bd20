/*
 * Passes freed handles to the installed hook, then clears them so a repeat does nothing.
 */
#include "platform/render/GpuHandle.h"

namespace {
GpuResources::ReleaseFn releaser = nullptr;
}

void GpuResources::SetReleaser(ReleaseFn fn) { releaser = fn; }

void GpuResources::Release(GpuResourceKind kind, GpuHandle& handle) {
  if (handle.slot != 0 && releaser) releaser(kind, handle);
  handle = GpuHandle{};
}
