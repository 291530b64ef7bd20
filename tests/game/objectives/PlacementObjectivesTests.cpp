#include <string>
#include <vector>

#include "LevelTestSupport.h"
#include "ObjectivesTestSupport.h"
#include "game/objectives/BasketballNetTrigger.h"
#include "game/objectives/BridgeBlockTrigger.h"
#include "game/objectives/ClawHandled.h"
#include "game/objectives/TweenExtensions.h"
#include "platform/physics/Joint.h"

namespace {
// Heights of a small ball against the net: the rim's volume spans 3 ... 4,
// the one below 2.1 ... 3.1, so at 3.05 the ball is in both.
constexpr float kAbove = 5, kTop = 3.6f, kBoth = 3.05f, kBottom = 2.5f, kBelow = 1;

struct NetCase {
  const char* name;
  int colliders;  // parts of the ball side by side
  std::vector<float> path;
  int wins;
};
void PrintTo(const NetCase& c, std::ostream* os) { *os << c.name; }

class BasketballNetTest : public LevelTest, public ::testing::WithParamInterface<NetCase> {};

TEST_P(BasketballNetTest, APassCountsOnlyTopThenBottom) {
  const NetCase& c = GetParam();
  Play([] {
    CraneTriggerDetector* top = Detector("Rim", {0, 3.5f, 0}, {1, 1, 1});
    CraneTriggerDetector* bottom = Detector("Net", {0, 2.6f, 0}, {1, 1, 1});
    SceneObject::Create("Hoop")->AddComponent<BasketballNetTrigger>([&](BasketballNetTrigger& n) {
      n.topDetector = top;
      n.bottomDetector = bottom;
    });
  });
  SceneObject* ball = Mover("Ball", {5, kAbove, 0}, Layers::ItemOfInterest, 0.08f);
  for (int i = 1; i < c.colliders; ++i) {
    SceneObject* part = SceneObject::Create("BallPart", ball->transform());
    part->layer = Layers::ItemOfInterest;
    part->transform()->SetLocalPosition({0.15f * i, 0, 0});
    part->AddComponent<BoxCollider>([](BoxCollider& b) { b.SetSize({0.08f, 0.08f, 0.08f}); });
  }
  MoveTo(ball, {0, c.path.front(), 0});
  for (float y : c.path) MoveTo(ball, {0, y, 0});
  EXPECT_EQ(Wins(), c.wins) << c.name;
  EXPECT_EQ(CompleteEvents(), c.wins);
  EXPECT_EQ(log.CountErrors(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, BasketballNetTest,
    ::testing::Values(NetCase{"DroppedThrough", 1, {kAbove, kTop, kBoth, kBottom, kBelow}, 1},
                      // Twice through: the game manager takes the first win only.
                      NetCase{"DroppedThroughTwice", 1, {kAbove, kTop, kBoth, kBottom, kBelow, kAbove, kTop, kBoth}, 1},
                      NetCase{"TwoCollidersEnterTheTopTogether", 2, {kAbove, kTop, kBoth, kBottom, kBelow}, 0},
                      NetCase{"LeavesTheTopBeforeTheBottom", 1, {kAbove, kTop, kAbove, kBottom, kBelow}, 0},
                      NetCase{"PushedUpFromBelow", 1, {kBelow, kBottom, kBoth, kTop, kAbove}, 0},
                      NetCase{"UpIntoTheTopAndFallingBack", 1, {kBelow, kBottom, kBoth, kTop, kBoth}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The gap's volume spans -1.5 ... 1.5; the slot is at its centre, turned a
// quarter round. A block: its body and collider on the root, child 0 its
// placed look (hidden), child 1 its loose look (shown, with a part below).
// The snap itself, for any block that enters (the rule that only the claw
// places is switched off here; its own tests follow).
class BridgeTest : public SceneTest {
 protected:
  BridgeBlockTrigger* BuildGap(uint32_t mask = LayerMask::Bit(Layers::ItemOfInterest), bool withParticles = true) {
    gap = DetectorVolume("Gap", {0, 0, 0}, {3, 3, 3}, mask);
    slot = SceneObject::Create("Slot")->transform();
    slot->SetPositionAndRotation({0, -0.5f, 0}, Quaternion::Euler(0, 90, 0));
    if (withParticles)
      effect =
          SceneObject::Create("Dust")->AddComponent<ParticleSystem>([](ParticleSystem& p) { p.playOnAwake = false; });
    rig = MakeArrowRig({}, {}, false);
    return SceneObject::Create("Bridge")->AddComponent<BridgeBlockTrigger>([&](BridgeBlockTrigger& b) {
      b.detector = gap;
      b.finalTransform = slot;
      b.particles = effect;
      b.onlyWhatTheClawLetGo = clawRule;
    });
  }
  SceneObject* Block(const Vector3& at) {
    SceneObject* block = ItemBody("Block", at, Layers::ItemOfInterest, 0.8f);
    placed = SceneObject::Create("Placed", block->transform());
    placed->SetActive(false);
    loose = SceneObject::Create("Loose", block->transform());
    part = SceneObject::Create("Bolt", loose->transform());
    for (SceneObject* g : {placed, loose, part}) g->layer = Layers::ItemOfInterest;
    return block;
  }
  int BridgeLines() const {
    int n = 0;
    for (const std::string& m : log.Messages()) n += m == "BRIDGE" ? 1 : 0;
    return n;
  }

  bool clawRule = false;
  CraneTriggerDetector* gap = nullptr;
  Transform* slot = nullptr;
  ParticleSystem* effect = nullptr;
  ArrowRig rig;
  SceneObject* placed = nullptr;
  SceneObject* loose = nullptr;
  SceneObject* part = nullptr;
  LogCapture log;
};

TEST_F(BridgeTest, ABlockLetGoInTheGapSnapsIntoTheSlotAndBecomesGround) {
  BuildGap();
  SceneObject* block = Block({10, 0, 0});
  Frames(2);
  const Vector3 from{1, 0.5f, 0.5f};
  block->transform()->SetPosition(from);
  ASSERT_LE(FramesUntil([&] { return BridgeLines() == 1; }, 5), 5);

  // At once: the look, the layer of the whole block, the effect, the arrow.
  for (SceneObject* g : {block, placed, loose, part}) EXPECT_EQ(g->layer, Layers::Ground) << g->name;
  EXPECT_TRUE(placed->activeSelf());
  EXPECT_FALSE(loose->activeSelf());
  EXPECT_TRUE(effect->isPlaying());
  EXPECT_FALSE(rig.manager->enabled());

  // Half way after about a quarter second (linear by default).
  Frames(15);
  const float travelled =
      Vector3::Distance(from, block->transform()->position()) / Vector3::Distance(from, slot->position());
  EXPECT_NEAR(travelled, 0.5f, 0.05f);
  EXPECT_NEAR(Quaternion::Angle(block->transform()->localRotation(), slot->localRotation()), 45, 4);

  Frames(16);
  EXPECT_LT(Vector3::Distance(block->transform()->position(), slot->position()), 1e-4f);
  EXPECT_LT(Quaternion::Angle(block->transform()->localRotation(), slot->localRotation()), 0.01f);
  EXPECT_EQ(BridgeLines(), 1);
  EXPECT_EQ(log.CountErrors(), 0);
}

TEST_F(BridgeTest, ABlockStillWeldedToTheHookIsIgnoredUntilItEntersAgainLetGo) {
  BuildGap();
  SceneObject* block = Block({1, 0, 0});
  FixedJoint* weld = block->AddComponent<FixedJoint>();
  Frames(3);
  EXPECT_EQ(BridgeLines(), 0);
  EXPECT_EQ(block->layer, Layers::ItemOfInterest);

  Object::Destroy(weld);  // the claw opens inside the gap: no new entry
  Frames(3);
  EXPECT_EQ(BridgeLines(), 0);
  MoveTo(block, {10, 0, 0});
  MoveTo(block, {1, 0, 0});
  EXPECT_EQ(BridgeLines(), 1);
  EXPECT_EQ(block->layer, Layers::Ground);
}

// A slot holds one block: a second one let go in it is left alone, on its
// own layer, while the first stays in the slot.
TEST_F(BridgeTest, ASlotThatHoldsABlockRefusesASecondOne) {
  BridgeBlockTrigger* bridge = BuildGap();
  SceneObject* first = Block({10, 0, 0});
  SceneObject* second = ItemBody("Second", {-10, 0, 0}, Layers::ItemOfInterest, 0.8f);
  Frames(2);
  MoveTo(first, {1, 0, 0});
  Frames(40);
  MoveTo(second, {-1, 0, 0});
  Frames(40);
  EXPECT_EQ(BridgeLines(), 1);
  EXPECT_EQ(bridge->placedBlock.Get(), first);
  EXPECT_EQ(second->layer, Layers::ItemOfInterest);
  EXPECT_LT(Vector3::Distance(first->transform()->position(), slot->position()), 1e-4f);
  EXPECT_LT(Vector3::Distance(second->transform()->position(), Vector3(-1, 0, 0)), 1e-4f);
}

// With the lock, a block let go while falling is still free during its
// snap and, at its end, sits exactly on the pose, still and kinematic, and
// stays there under gravity.
TEST_F(BridgeTest, ALockedBlockIsLockedAtTheEndOfItsSnapWithItsVelocityZeroed) {
  BridgeBlockTrigger* bridge = BuildGap();
  bridge->lockPlacedBlock = true;
  SceneObject* block = Block({10, 0, 0});
  Rigidbody* rb = block->GetComponent<Rigidbody>();
  rb->SetUseGravity(true);
  Frames(2);
  block->transform()->SetPosition({1, 1.2f, 0});
  rb->SetVelocity({0, -4, 0});
  ASSERT_LE(FramesUntil([&] { return BridgeLines() == 1; }, 5), 5);
  Frames(10);  // in the middle of the snap
  EXPECT_FALSE(rb->isKinematic());
  Frames(25);
  EXPECT_TRUE(rb->isKinematic());
  EXPECT_LT(rb->velocity().magnitude(), 1e-4f);
  Frames(60);
  EXPECT_LT(Vector3::Distance(block->transform()->position(), slot->position()), 1e-4f);
  EXPECT_LT(Quaternion::Angle(block->transform()->localRotation(), slot->localRotation()), 0.01f);
  EXPECT_EQ(log.CountErrors(), 0);
}

struct ReentryCase {
  const char* name;
  uint32_t mask;
  int lines;
};
void PrintTo(const ReentryCase& c, std::ostream* os) { *os << c.name; }

class BridgeReentryTest : public BridgeTest, public ::testing::WithParamInterface<ReentryCase> {};

TEST_P(BridgeReentryTest, APlacedBlockIsReportedAgainOnlyWhenTheMaskHoldsGround) {
  BuildGap(GetParam().mask);
  SceneObject* block = Block({10, 0, 0});
  Frames(2);
  MoveTo(block, {1, 0, 0});
  Frames(40);
  MoveTo(block, {10, 0, 0});
  MoveTo(block, {1, 0, 0});
  EXPECT_EQ(BridgeLines(), GetParam().lines);
  // A restarted snap ends in the slot again; an unreported block stays put.
  Frames(40);
  const Vector3 expected = GetParam().lines == 2 ? slot->position() : Vector3(1, 0, 0);
  EXPECT_LT(Vector3::Distance(block->transform()->position(), expected), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, BridgeReentryTest,
    ::testing::Values(ReentryCase{"ItemLayersOnly", LayerMask::Bit(Layers::ItemOfInterest), 1},
                      ReentryCase{"WithGround", LayerMask::Bit(Layers::ItemOfInterest) | LayerMask::Bit(Layers::Ground),
                                  2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BridgeTest, WithoutParticlesTheBlockIsStillPlacedAfterOneErrorLine) {
  BuildGap(LayerMask::Bit(Layers::ItemOfInterest), false);
  SceneObject* block = Block({10, 0, 0});
  Frames(2);
  MoveTo(block, {1, 0, 0});
  Frames(40);
  ASSERT_EQ(log.CountErrors(), 1);
  EXPECT_TRUE(log.Contains("particles is missing"));
  EXPECT_LT(Vector3::Distance(block->transform()->position(), slot->position()), 1e-4f);
  EXPECT_TRUE(placed->activeSelf());
}

// Only the claw places: a block snaps when it comes into the gap on its way
// from the claw (let go, not yet at rest, touched by nothing of the truck
// but the claw); a block the claw never held, or one that came to rest
// after the claw let it go and was then pushed in, or one a truck part
// knocked on its way, lies where it is.
struct ClawRuleCase {
  const char* name;
  enum How {
    NeverHeld,
    LetGoJustNow,
    LetGoThenRestedThenPushed,
    LetGoThenKnockedByTheTruck,
    LetGoTouchedByTheClaw
  } how;
  bool snaps;
};
void PrintTo(const ClawRuleCase& c, std::ostream* os) { *os << c.name; }

class BridgeClawRuleTest : public BridgeTest, public ::testing::WithParamInterface<ClawRuleCase> {};

TEST_P(BridgeClawRuleTest, OnlyABlockOnItsWayFromTheClawSnaps) {
  const ClawRuleCase& c = GetParam();
  clawRule = true;
  BuildGap();
  // A truck: its root, a boom (a body below it) and a claw (another one).
  SceneObject* truck = SceneObject::Create("Truck");
  truck->transform()->SetPosition({20, 0, 0});
  auto part = [&](const char* name, const Vector3& at) {
    SceneObject* go = SceneObject::Create(name, truck->transform());
    go->transform()->SetPosition(at);
    go->AddComponent<BoxCollider>([](BoxCollider& b) { b.SetSize({0.5f, 0.5f, 0.5f}); });
    return go->AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetIsKinematic(true); });
  };
  Rigidbody* boom = part("Boom", {20, 5, 0});
  Rigidbody* claw = part("Claw", {20, 8, 0});
  SceneObject* block = Block({10, 0, 0});
  Frames(2);
  ClawHandled* record = ClawHandled::Of(block);
  if (c.how != ClawRuleCase::NeverHeld) {
    record->Held(truck, {Ref<Rigidbody>(claw)});
    record->LetGo();
    EXPECT_TRUE(ClawHandled::PlacedByClaw(block));
  }
  // It drifts (no gravity here) unless it has come to rest.
  Rigidbody* rb = block->GetComponent<Rigidbody>();
  rb->SetVelocity({-0.5f, 0, 0});
  if (c.how == ClawRuleCase::LetGoThenRestedThenPushed) {
    rb->SetVelocity(Vector3::zero());
    Frames(40);
  }
  if (c.how == ClawRuleCase::LetGoThenKnockedByTheTruck || c.how == ClawRuleCase::LetGoTouchedByTheClaw) {
    Frames(30);  // clear of the crane it hung by, still drifting
    Rigidbody* toucher = c.how == ClawRuleCase::LetGoTouchedByTheClaw ? claw : boom;
    const Vector3 at = block->transform()->position() + Vector3(0, 0.4f, 0);
    toucher->transform->SetPosition(at);
    toucher->SetPosition(at);
    Frames(3);
  }
  MoveTo(block, {1, 0, 0});
  Frames(40);
  EXPECT_EQ(BridgeLines(), c.snaps ? 1 : 0) << c.name;
  EXPECT_EQ(block->layer, c.snaps ? Layers::Ground : Layers::ItemOfInterest);
  EXPECT_EQ(log.CountErrors(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, BridgeClawRuleTest,
    ::testing::Values(ClawRuleCase{"NeverHeld", ClawRuleCase::NeverHeld, false},
                      ClawRuleCase{"LetGoJustNow", ClawRuleCase::LetGoJustNow, true},
                      ClawRuleCase{"LetGoThenRestedThenPushed", ClawRuleCase::LetGoThenRestedThenPushed, false},
                      ClawRuleCase{"LetGoThenKnockedByTheTruck", ClawRuleCase::LetGoThenKnockedByTheTruck, false},
                      ClawRuleCase{"LetGoTouchedByTheClaw", ClawRuleCase::LetGoTouchedByTheClaw, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct TurnCase {
  const char* name;
  Ease ease;
  float quarterAngle;  // degrees from the start after a quarter of the time
  float mostAngle;     // the largest turn on the way
};
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class QuaternionTweenLocalTest : public SceneTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(QuaternionTweenLocalTest, TurnsTheLocalRotationFromWhereItWasUnclamped) {
  const TurnCase& c = GetParam();
  SceneObject* parent = SceneObject::Create("Parent");
  parent->transform()->SetRotation(Quaternion::Euler(30, 0, 0));
  SceneObject* g = SceneObject::Create("Turned", parent->transform());
  const Quaternion start = Quaternion::Euler(0, 10, 0);
  const Quaternion target = Quaternion::Euler(0, 100, 0);
  g->transform()->SetLocalRotation(start);
  // 0.4 s: a whole number of 1/60 s frames per quarter.
  Tween t = ExtensionMethods::QuaternionTweenLocal(g, target, 0.4f);
  g->transform()->SetLocalRotation(Quaternion::identity());  // the start was read at the call
  t.setEase(c.ease);
  float most = 0;
  float quarter = 0;
  for (int f = 1; f <= 30; ++f) {
    Frames(1);
    const float a = Quaternion::Angle(start, g->transform()->localRotation());
    most = std::max(most, a);
    if (f == 6) quarter = a;
    // About the local up only.
    EXPECT_NEAR(g->transform()->localRotation().x, 0, 1e-5f);
    EXPECT_NEAR(g->transform()->localRotation().z, 0, 1e-5f);
  }
  EXPECT_NEAR(quarter, c.quarterAngle, 1.0f) << c.name;
  EXPECT_NEAR(most, c.mostAngle, 1.0f) << c.name;
  EXPECT_LT(Quaternion::Angle(g->transform()->localRotation(), target), 0.01f);
  EXPECT_FALSE(t.IsRunning());
}

// Ease-out-back (overshoot 1.70158) peaks at about 1.0999 of the way.
INSTANTIATE_TEST_SUITE_P(Eases, QuaternionTweenLocalTest,
                         ::testing::Values(TurnCase{"Linear", Ease::Linear, 22.5f, 90},
                                           TurnCase{"OutBack", Ease::OutBack, 90 * 0.8098f, 90 * 1.0999f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneTest, QuaternionTweenLocalWithoutAnObjectSaysSo) {
  LogCapture log;
  EXPECT_EQ(ExtensionMethods::QuaternionTweenLocal(nullptr, Quaternion::identity(), 1).id(), 0);
  ASSERT_EQ(log.CountErrors(), 1);
  EXPECT_TRUE(log.Contains("QuaternionTweenLocal"));
}
}  // namespace
