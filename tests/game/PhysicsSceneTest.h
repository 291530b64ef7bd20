#pragma once
// Small headless scenes on real physics, stepped at a fixed 60 frames a
// second (the physics step stays 0.02 s): a fresh engine, default layer
// collisions and the usual gravity before and after each test.
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"

class PhysicsSceneTest : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override { Fresh(); }
  static void Fresh() {
    Engine::Reset();
    LayerCollision::Reset();
    Physics::SetGravity({0.0f, -9.81f, 0.0f});
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(1.0f / 60.0f);
  }
};
