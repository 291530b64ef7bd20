/*
 * Checks the matrix type against the same result reached another way: a point through TRS against
 * the quaternion and scale applied by hand, an inverse against the identity, projections against
 * the corners of their view volume. The last test chains them, from a world point through the
 * inverse camera transform and a perspective matrix to viewport coordinates.
 */
#include "MathTestUtil.h"

namespace {

const Vector3 kPos{1, 2, 3};
const Quaternion kRot = Quaternion::Euler(30, 45, 60);
const Vector3 kScale{2, 0.5f, 3};

TEST(Matrix4x4, TrsMapsLocalToParent) {
  const Matrix4x4 m = Matrix4x4::TRS(kPos, kRot, kScale);
  const Vector3 p{0.3f, -0.7f, 0.2f};
  EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), kPos + kRot * Vector3::Scale(kScale, p)));
  // Agrees with MultiplyPoint3x4 because the bottom row of a TRS matrix leaves w at 1;
  // MultiplyVector below drops the translation.
  EXPECT_TRUE(Near(m.MultiplyPoint(p), kPos + kRot * Vector3::Scale(kScale, p)));
  EXPECT_TRUE(Near(m.MultiplyVector(p), kRot * Vector3::Scale(kScale, p)));
  // Column-major: the translation is in m[12..14], also the last column.
  EXPECT_EQ(m.m[12], 1.0f);
  EXPECT_EQ(m.m[13], 2.0f);
  EXPECT_EQ(m.m[14], 3.0f);
  EXPECT_EQ(m(1, 3), 2.0f);
  EXPECT_TRUE(Near(m.GetPosition(), kPos));
  EXPECT_TRUE(Matrix4x4::Translate(kPos) * Matrix4x4::Rotate(kRot) * Matrix4x4::Scale(kScale) == m);
}

TEST(Matrix4x4, ProductComposesRightToLeft) {
  const Matrix4x4 parent = Matrix4x4::TRS({0, 5, 0}, Quaternion::Euler(0, 90, 0), Vector3::one());
  const Matrix4x4 child = Matrix4x4::TRS({0, 0, 2}, {}, {2, 2, 2});
  // The child's local (1,0,0): scaled to (2,0,2) in the parent, turned to (2,0,-2), raised to (2,5,-2).
  EXPECT_TRUE(Near((parent * child).MultiplyPoint3x4({1, 0, 0}), {2, 5, -2}));
}

TEST(Matrix4x4, Inverse) {
  const Matrix4x4 m = Matrix4x4::TRS(kPos, kRot, kScale);
  EXPECT_TRUE(m.Inverse() * m == Matrix4x4::identity());
  EXPECT_TRUE(Near(m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4({4, 5, 6})), {4, 5, 6}));
  EXPECT_NEAR(m.determinant(), 3.0f, kTol);  // rotation keeps volume: 2 * 0.5 * 3
  // A scale of 0 on y makes the determinant 0, and the result is then the zero matrix.
  EXPECT_TRUE(Matrix4x4::TRS(kPos, kRot, {1, 0, 1}).Inverse() == Matrix4x4::zero());  // singular
  EXPECT_TRUE(m.transpose().transpose() == m);
}

TEST(Matrix4x4, Projections) {
  // gluPerspective(90, 2, 1, 10): x scale 1/2, near plane -> -1, far -> +1.
  const Matrix4x4 p = Matrix4x4::Perspective(90, 2, 1, 10);
  EXPECT_TRUE(Near(p.MultiplyPoint({1, 1, -1}), {0.5f, 1, -1}));
  // MultiplyPoint divides by w. At z = -10 w is 10 and the z row gives 110/9 - 20/9 = 10, so depth
  // comes out as 1.
  EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -10}), {0, 0, 1}));
  const Matrix4x4 o = Matrix4x4::Ortho(-2, 2, -1, 1, 0, 10);
  EXPECT_TRUE(Near(o.MultiplyPoint({2, 1, -10}), {1, 1, 1}));
  EXPECT_TRUE(Near(o.MultiplyPoint({-2, -1, 0}), {-1, -1, -1}));
}

TEST(Matrix4x4, LookAtIsAnObjectTransform) {
  const Matrix4x4 m = Matrix4x4::LookAt({1, 0, 0}, {2, 0, 1});
  // The target is sqrt(2) away from (1, 0, 0), so that distance along local z must land on it.
  EXPECT_TRUE(Near(m.MultiplyPoint3x4({0, 0, std::sqrt(2.0f)}), {2, 0, 1}));
  EXPECT_TRUE(Near(m.MultiplyVector(Vector3::up()), Vector3::up()));
}

// World -> viewport through the matrices the renderer uses: the inverse of the
// camera's transform, one z flip into OpenGL's camera space, the projection.
TEST(Matrix4x4, ViewportOfWorldPoints) {
  struct Case {
    Vector3 camPos, camEuler, world, viewport;
  } cases[] = {
      {{}, {}, {1, 1, 10}, {.548714f, .586603f, 10}},
      {{}, {}, {-2, .5f, 5}, {.305144f, .586603f, 5}},
      {{0, 10, -10}, {30, 45, 0}, {3, 2, 1}, {.280830f, .363727f, 12.573214f}},
  };
  const Matrix4x4 proj = Matrix4x4::Perspective(60, 1920.0f / 1080.0f, 0.3f, 1000);
  for (const auto& c : cases) {
    const Matrix4x4 view = Matrix4x4::Scale({1, 1, -1}) *
                           Matrix4x4::TRS(c.camPos, Quaternion::Euler(c.camEuler), Vector3::one()).Inverse();
    const Vector3 eye = view.MultiplyPoint3x4(c.world);
    const Vector3 ndc = proj.MultiplyPoint(eye);
    // First case: y is 1 / (10 * tan 30°) = 0.1732, giving 0.5 + 0.0866 = 0.5866. The third value
    // is the distance in front of the camera, positive because eye.z is negative there.
    const Vector3 viewport{0.5f + 0.5f * ndc.x, 0.5f + 0.5f * ndc.y, -eye.z};
    EXPECT_TRUE(Near(viewport, c.viewport));
  }
}

}  // namespace
