/*
 * Keeps the registry's light list in step with which lights are enabled.
 */
#include "platform/render/Light.h"

#include "platform/render/RenderRegistry.h"

Light::~Light() { RenderRegistry::lights.Remove(this); }
void Light::OnEnable() { RenderRegistry::lights.Add(this); }
void Light::OnDisable() { RenderRegistry::lights.Remove(this); }
