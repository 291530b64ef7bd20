#pragma once
// Meshes generated in code, each by default the size of the collider of
// default size of the same shape (a 1 m cube, a sphere of diameter 1, ...),
// so the two line up. Each call with the same arguments
// returns the same shared mesh: do not change it; copy it first
// (std::make_shared<Mesh>(*Meshes::Box())) to edit. Faces wind clockwise seen
// from outside; curved surfaces carry smooth normals, flat faces hard ones
// (the default material shades every face flat anyway).
#include <memory>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/Mesh.h"

namespace Meshes {
// Centred box; the default is the 1 m cube.
std::shared_ptr<Mesh> Box(const Vector3& size = Vector3::one());
// Centred sphere, diameter 1 by default.
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 16, int rings = 10);
// Centred, along y: radius 0.5 and height 2 by default.
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 16);
// Centred, along y; height is the total including the two half-spheres.
std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 16, int rings = 4);
// Base disc at y = 0, apex at y = height.
std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 16);
// Along +z from z = 0 (tail) to z = length (tip): a round shaft and a cone head.
std::shared_ptr<Mesh> Arrow(float length = 1.0f, float shaftRadius = 0.07f, float headRadius = 0.18f,
                            float headLength = 0.35f, int segments = 12);
// Flat in x-z facing +y, centred; 10 x 10 m by default.
std::shared_ptr<Mesh> Plane(const Vector2& size = {10.0f, 10.0f}, int subdivisions = 1);
// Flat in x-y facing -z (towards a camera that looks along +z), centred, 1 x 1.
std::shared_ptr<Mesh> Quad(const Vector2& size = {1.0f, 1.0f});
// Flat ring in x-z facing +y, centred (markers on the ground).
std::shared_ptr<Mesh> Ring(float innerRadius = 0.4f, float outerRadius = 0.5f, int segments = 32);
// Ring tube around the y axis in the x-z plane (a hoop).
std::shared_ptr<Mesh> Torus(float majorRadius = 0.5f, float minorRadius = 0.08f, int segments = 24, int sides = 8);
}  // namespace Meshes
