// The calm camera (reduced motion): offsets in the target's own axes keep
// the axes it had when first framed, so the view follows the truck without
// swinging round behind it as it turns.
#include <gtest/gtest.h>

#include "game/vehicle/CameraController.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"

TEST(CalmCamera, FollowsTheTargetWithoutSwingingRoundAsItTurns) {
  struct Case {
    bool reduced;
    Vector3 goal;  // rig position once the truck, moved to (10, 0, 0), has turned a quarter right
  } cases[] = {{false, {10 - 8, 5, 0}}, {true, {10, 5, -8}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reduced);
    Engine::Reset();
    SceneObject* rig = SceneObject::Create("CameraRig");
    SceneObject::Create("Main Camera", rig->transform())->AddComponent<Camera>();
    CameraController* cc = rig->AddComponent<CameraController>([&](CameraController& k) {
      k.offset = {0, 5, -8};  // behind and above, in the truck's axes
      k.localCoordinatesOffset = true;
      k.followSpeed = 1000;  // reaches the goal every frame
      k.reducedMotion = c.reduced;
    });
    SceneObject* truck = SceneObject::Create("Truck");
    cc->target = truck;
    Engine::Get().Frame(1.f / 60.f);
    EXPECT_NEAR(rig->transform()->position().z, -8, 1e-3f);
    truck->transform()->SetPositionAndRotation({10, 0, 0}, Quaternion::Euler(0, 90, 0));
    for (int i = 0; i < 3; ++i) Engine::Get().Frame(1.f / 60.f);
    const Vector3 p = rig->transform()->position();
    EXPECT_NEAR(p.x, c.goal.x, 1e-3f);
    EXPECT_NEAR(p.y, c.goal.y, 1e-3f);
    EXPECT_NEAR(p.z, c.goal.z, 1e-3f);
  }
  Engine::Reset();
}
