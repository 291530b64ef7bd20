/*
 * Keeps the renderer in the shared registry from enabling until disabling or destruction, and
 * finds the mesh filter to draw from on demand, remembering the result.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/SceneObject.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderRegistry.h"

MeshRenderer::~MeshRenderer() { RenderRegistry::renderers.Remove(this); }
void MeshRenderer::OnEnabled() { RenderRegistry::renderers.Add(this); }
void MeshRenderer::OnDisabled() { RenderRegistry::renderers.Remove(this); }

MeshFilter* MeshRenderer::filter() {
  if (MeshFilter* f = filter_.Get()) return f;
  filter_.Reset(GetComponent<MeshFilter>());
  return filter_.Get();
}
