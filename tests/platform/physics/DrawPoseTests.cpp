// Bodies are drawn between their last two physics steps, so motion looks
// even at any frame rate, while game logic reads the stepped poses.
#include <algorithm>
#include <vector>

#include "PhysicsTestSupport.h"

namespace {
Vector3 Drawn(const SceneObject* go) { return go->transform()->drawMatrix().GetPosition(); }

class DrawPoseTest : public PhysicsTest {
 protected:
  // A ball gliding at a constant 3 m/s (no gravity, no drag).
  static SceneObject* Glider(const Vector3& at) {
    SceneObject* go = Ball("glider", at, 0.25f, 1.0f);
    auto* rb = go->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetDrag(0.0f);
    rb->SetSleepThreshold(0.0f);
    rb->SetVelocity({3, 0, 0});
    return go;
  }
};

struct Cadence {
  const char* name;
  std::vector<float> frames;  // frame times, repeated
};

class DrawPoseCadenceTest : public DrawPoseTest, public ::testing::WithParamInterface<Cadence> {};

TEST_P(DrawPoseCadenceTest, AGlidingBodyMovesEvenlyFromFrameToFrame) {
  SceneObject* ball = Glider({0, 1, 0});
  const std::vector<float>& cadence = GetParam().frames;
  Vector3 last = Drawn(ball);
  float worst = 0.0f;
  for (int i = 0; i < 240; ++i) {
    const float dt = cadence[static_cast<size_t>(i) % cadence.size()];
    Engine::Get().Frame(dt);
    const Vector3 now = Drawn(ball);
    if (i >= 20) worst = std::max(worst, std::fabs((now.x - last.x) / dt - 3.0f) / 3.0f);
    last = now;
    // Game logic sees the stepped pose, never the drawn one.
    EXPECT_EQ(ball->transform()->position(), ball->GetComponent<Rigidbody>()->position());
  }
  EXPECT_LT(worst, 0.05f) << "speed per frame varies by " << worst * 100 << " %";
}

INSTANTIATE_TEST_SUITE_P(Rates, DrawPoseCadenceTest,
                         ::testing::Values(Cadence{"at60Hz", {1.0f / 60}}, Cadence{"at144Hz", {1.0f / 144}},
                                           Cadence{"at90Hz", {1.0f / 90}},
                                           Cadence{"uneven", {1.0f / 75, 1.0f / 110, 1.0f / 90, 1.0f / 130}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawPoseTest, WithoutInterpolationTheSameBodyWouldStutter) {
  // The stepped pose at 144 Hz moves in 20 ms jumps: most frames not at all.
  SceneObject* ball = Glider({0, 1, 0});
  int still = 0;
  float last = ball->transform()->position().x;
  for (int i = 0; i < 144; ++i) {
    Engine::Get().Frame(1.0f / 144);
    if (ball->transform()->position().x == last) ++still;
    last = ball->transform()->position().x;
  }
  EXPECT_GT(still, 80);
}

TEST_F(DrawPoseTest, ARestingBodyIsDrawnExactlyWhereItIs) {
  Ground();
  SceneObject* box = Box("parked", {0, 0.5f, 0}, {1, 1, 1}, 2.0f);
  for (int i = 0; i < 400; ++i) Engine::Get().Frame(1.0f / 144);  // settles (and falls asleep)
  const Matrix4x4 first = box->transform()->drawMatrix();
  for (int i = 0; i < 300; ++i) {
    Engine::Get().Frame(1.0f / 144);
    const Matrix4x4 m = box->transform()->drawMatrix();
    for (int k = 0; k < 16; ++k) ASSERT_EQ(m.m[k], first.m[k]) << "frame " << i;
    ASSERT_FALSE(box->transform()->hasDrawCorrection());
  }
}

TEST_F(DrawPoseTest, AHeldItemKeepsItsPlaceOnTheMovingHand) {
  // Two bodies moving together (a hand and what it holds) are drawn with the
  // same offset every frame, and children are drawn with their body.
  SceneObject* hand = Glider({0, 2, 0});
  SceneObject* item = Glider({0, 1, 0});
  SceneObject* strap = Object("strap", {0, 1.5f, 0}, hand);
  for (int i = 0; i < 200; ++i) {
    Engine::Get().Frame(1.0f / 144);
    const Vector3 offset = Drawn(hand) - Drawn(item);
    EXPECT_VEC_NEAR(offset, Vector3(0, 1, 0), 1e-4f);
    EXPECT_VEC_NEAR(Drawn(strap) - Drawn(hand), Vector3(0, -0.5f, 0), 1e-4f);
  }
}

// Moves its body once, in OnFrame, on a chosen frame.
class Teleporter : public Component {
 public:
  int frame = -1;
  Vector3 to;
  int seen = 0;
  void OnFrame() override {
    if (seen++ == frame) GetComponent<Rigidbody>()->SetPosition(to);
  }
};

TEST_F(DrawPoseTest, AJumpMadeByGameCodeIsDrawnAtOnceNotGlided) {
  SceneObject* ball = Glider({0, 1, 0});
  auto* jump = ball->AddComponent<Teleporter>();
  jump->frame = 30;
  jump->to = {50, 1, 0};
  for (int i = 0; i < 31; ++i) Engine::Get().Frame(1.0f / 144);
  EXPECT_VEC_NEAR(Drawn(ball), Vector3(50, 1, 0), 1e-4f);
  // Afterwards it glides on from there, never back towards where it was.
  float last = Drawn(ball).x;
  for (int i = 0; i < 20; ++i) {
    Engine::Get().Frame(1.0f / 144);
    EXPECT_GE(Drawn(ball).x, last);
    EXPECT_LT(Drawn(ball).x, 51.0f);
    last = Drawn(ball).x;
  }
}
}  // namespace
