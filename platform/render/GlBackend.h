#pragma once
// The OpenGL 3.3 + SDL2 window backend (GlBackend.cpp). No GL or SDL
// header here: only the factory.
#include <memory>
#include <string>

class RenderBackend;

std::unique_ptr<RenderBackend> CreateGlBackend(int width, int height, std::string* error);
