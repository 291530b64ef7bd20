/*
 * Keeps enabled lights listed in RenderRegistry::lights; the destructor also removes, so no dead
 * pointer stays.
 */
#include "platform/render/Light.h"

#include "platform/render/RenderRegistry.h"

Light::~Light() { RenderRegistry::lights.Remove(this); }
void Light::OnEnabled() { RenderRegistry::lights.Add(this); }
void Light::OnDisabled() { RenderRegistry::lights.Remove(this); }
