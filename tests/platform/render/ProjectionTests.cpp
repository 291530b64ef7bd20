// Camera projections against the engine's check values (1920 x 1080, 60°).
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/render/Camera.h"

namespace {
class ProjectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    // The expected pixels and the 16:9 aspect rest on this size; tests that need another one call
    // Set again.
    Screen::Set(1920, 1080, 96, 60);
    camera = SceneObject::Create("Main Camera")->AddComponent<Camera>();
  }
  void TearDown() override { Engine::Reset(); }
  Camera* camera = nullptr;
};

// Each component has the same absolute tolerance. A failure is reported at a line in this helper,
// not at the caller's.
void ExpectNear(const Vector3& got, const Vector3& want, float tol) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

struct ProjectionCase {
  Vector3 cameraPosition;
  Vector3 cameraEuler;
  Vector3 world;
  // The z value is the depth in front of the camera in world units, while x and y run from 0 to 1
  // across the view.
  Vector3 viewport;
  Vector2 screen;
};

TEST_F(ProjectionTest, WorldToViewportAndScreenMatchCheckValues) {
  // First row: at depth 10 the half height is 10 tan 30° = 5.7735, so y is 0.5 + 1 / 11.547 =
  // 0.5866, and times 1080 that is 633.53 pixels. The second row has the same y because 0.5 / 5
  // equals 1 / 10.
  const ProjectionCase cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 10}, {.548714f, .586603f, 10}, {1053.531f, 633.531f}},
      {{0, 0, 0}, {0, 0, 0}, {-2, .5f, 5}, {.305144f, .586603f, 5}, {585.877f, 633.531f}},
      {{0, 10, -10}, {30, 45, 0}, {3, 2, 1}, {.280830f, .363727f, 12.573214f}, {539.193f, 392.825f}},
  };
  for (const auto& c : cases) {
    camera->transform->SetPosition(c.cameraPosition);
    camera->transform->SetRotation(Quaternion::Euler(c.cameraEuler));
    ExpectNear(camera->WorldToViewportPoint(c.world), c.viewport, 1e-4f);
    const Vector3 s = camera->WorldToScreenPoint(c.world);
    // 0.02 of a pixel is about 0.00001 of the width, so this is a tighter check than the viewport
    // one above.
    EXPECT_NEAR(s.x, c.screen.x, 2e-2f);
    EXPECT_NEAR(s.y, c.screen.y, 2e-2f);
    // Depth passes through unscaled; only x and y are turned into pixels.
    EXPECT_NEAR(s.z, c.viewport.z, 1e-3f);
  }
}

TEST_F(ProjectionTest, PointsBehindTheCameraHaveNegativeDepthAndMirror) {
  // Dividing by a negative depth flips both offsets: x becomes about 0.451 where the same point in
  // front gives 0.549.
  const Vector3 v = camera->WorldToViewportPoint({1, 1, -10});
  EXPECT_LT(v.z, 0);
  EXPECT_LT(v.x, 0.5f);  // mirrored: a point to the right lands left of centre
  EXPECT_LT(v.y, 0.5f);
}

TEST_F(ProjectionTest, ViewportToWorldInvertsWorldToViewport) {
  camera->transform->SetPosition({0, 10, -10});
  camera->transform->SetRotation(Quaternion::Euler(30, 45, 0));
  const Vector3 world{3, 2, 1};
  // The way back needs the depth in z; x and y alone name a whole line of points.
  ExpectNear(camera->ViewportToWorldPoint(camera->WorldToViewportPoint(world)), world, 1e-3f);
  ExpectNear(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(world)), world, 1e-3f);
}

TEST_F(ProjectionTest, ScreenPointToRayStartsOnTheNearPlaneAndPassesThroughThePoint) {
  camera->transform->SetPosition({0, 10, -10});
  camera->transform->SetRotation(Quaternion::Euler(30, 45, 0));
  const Vector3 world{3, 2, 1};
  const Vector3 screen = camera->WorldToScreenPoint(world);
  const Ray ray = camera->ScreenPointToRay(screen);
  EXPECT_NEAR(ray.direction.magnitude(), 1.0f, 1e-5f);
  // The origin sits at the near-plane depth.
  EXPECT_NEAR(camera->WorldToViewportPoint(ray.origin).z, camera->nearClipPlane, 1e-4f);
  // The direction has unit length, so this is the distance along the ray to the spot nearest the
  // point. That spot equals the point only if the ray really passes through it.
  const float along = Vector3::Dot(world - ray.origin, ray.direction);
  ExpectNear(ray.GetPoint(along), world, 1e-3f);
  // The screen centre looks straight ahead.
  const Ray centre = camera->ScreenPointToRay({960, 540, 0});
  ExpectNear(centre.direction, camera->transform->forward(), 1e-5f);
}

TEST_F(ProjectionTest, ProjectionMatrixAgreesWithViewportMaths) {
  camera->transform->SetPosition({0, 10, -10});
  camera->transform->SetRotation(Quaternion::Euler(30, 45, 0));
  const Vector3 world{3, 2, 1};
  // The product maps world to camera space first and then projects. The result runs from -1 to 1,
  // so the checks below halve it and add 0.5 to compare it with the viewport.
  const Vector3 ndc = (camera->projectionMatrix() * camera->worldToCameraMatrix()).MultiplyPoint(world);
  const Vector3 v = camera->WorldToViewportPoint(world);
  EXPECT_NEAR(ndc.x * 0.5f + 0.5f, v.x, 1e-4f);
  EXPECT_NEAR(ndc.y * 0.5f + 0.5f, v.y, 1e-4f);
  EXPECT_GT(ndc.z, -1.0f);
  EXPECT_LT(ndc.z, 1.0f);
}

TEST_F(ProjectionTest, AspectFollowsTheScreenUnlessSet) {
  EXPECT_NEAR(camera->aspect(), 1920.0f / 1080.0f, 1e-6f);
  // The camera is not touched here: 540 / 960 = 0.5625 has to come from the screen itself.
  Screen::Set(540, 960, 96, 60);
  EXPECT_NEAR(camera->aspect(), 0.5625f, 1e-6f);
  camera->SetAspect(2.0f);
  EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
  // A set aspect holds until this call, after which the screen decides again.
  camera->ResetAspect();
  EXPECT_NEAR(camera->aspect(), 0.5625f, 1e-6f);
}

TEST_F(ProjectionTest, OrthographicCameraMapsItsBoxToTheViewport) {
  camera->orthographic = true;
  // The size is half the height. With an aspect of 1000 / 500 = 2 the box reaches 10 to each side
  // and 5 up and down, so (10, 5) is its top right corner.
  camera->orthographicSize = 5;
  Screen::Set(1000, 500, 96, 60);
  const Vector3 v = camera->WorldToViewportPoint({10, 5, 7});
  ExpectNear(v, {1.0f, 1.0f, 7.0f}, 1e-5f);
  const Ray r = camera->ViewportPointToRay({0, 0, 0});
  ExpectNear(r.direction, Vector3::forward(), 1e-6f);
  // Rays of an orthographic camera run parallel, so the viewport corner shifts the origin instead
  // of tilting the direction.
  ExpectNear(r.origin, {-10, -5, camera->nearClipPlane}, 1e-4f);
}

TEST_F(ProjectionTest, MainPrefersTheTaggedEnabledCamera) {
  EXPECT_EQ(Camera::main(), camera);
  auto* other = SceneObject::Create("Tagged")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), camera);  // no tag yet: the first one
  other->sceneObject->tag = "MainCamera";
  EXPECT_EQ(Camera::main(), other);
  // A disabled camera loses its claim even with the tag, and the untagged one takes over again.
  other->SetEnabled(false);
  EXPECT_EQ(Camera::main(), camera);
  camera->sceneObject->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  // One camera is disabled and the other sits on an inactive object; neither state counts.
  EXPECT_EQ(Camera::allCamerasCount(), 0);
}
}  // namespace
