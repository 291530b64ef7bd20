#include <string>
#include <vector>

#include "ObjectivesTestSupport.h"
#include "game/objectives/CraneTriggerDetector.h"

namespace {
struct MaskCase {
  uint32_t mask;
  int layer;
  bool expected;
};

class LayerMaskContainsLayerTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(LayerMaskContainsLayerTest, TestsOneBit) {
  const MaskCase& c = GetParam();
  EXPECT_EQ(CraneTriggerDetector::LayerMaskContainsLayer(c.mask, c.layer), c.expected)
      << "mask " << c.mask << " layer " << c.layer;
}

INSTANTIATE_TEST_SUITE_P(Cases, LayerMaskContainsLayerTest,
                         ::testing::Values(MaskCase{0u, 0, false}, MaskCase{1u, 0, true}, MaskCase{1u << 8, 8, true},
                                           MaskCase{1u << 8, 9, false}, MaskCase{(1u << 8) | (1u << 11), 11, true},
                                           MaskCase{~0u, 31, true}, MaskCase{1u << 31, 31, true},
                                           // Layer numbers wrap modulo 32.
                                           MaskCase{1u << 8, 40, true}, MaskCase{1u << 31, -1, true},
                                           MaskCase{1u, 32, true}, MaskCase{1u, 33, false}));

class CraneTriggerDetectorTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    zone = Volume("zone", {0, 0, 0}, {4, 4, 4})->AddComponent<CraneTriggerDetector>([](CraneTriggerDetector& d) {
      d.detectionLayermask = LayerMask::Bit(Layers::ItemOfInterest);
    });
    zone->OnTriggerStatusChanged.Add([this](bool s) { reports.push_back(s ? "status:true" : "status:false"); });
    zone->OnTriggerEnterEvent.Add([this](Collider* c) { reports.push_back("enter:" + c->sceneObject->name); });
  }
  CraneTriggerDetector* zone = nullptr;
  std::vector<std::string> reports;
};

TEST_F(CraneTriggerDetectorTest, TwoEnterOneLeavesReadsFalse) {
  SceneObject* a = Mover("a", {10, 0, 0}, Layers::ItemOfInterest);
  SceneObject* b = Mover("b", {-10, 0, 0}, Layers::ItemOfInterest);
  Frames(2);
  EXPECT_FALSE(zone->triggered);
  MoveTo(a, {0.5f, 0, 0});
  EXPECT_TRUE(zone->triggered);
  MoveTo(b, {-0.5f, 0, 0});
  MoveTo(a, {10, 0, 0});
  // One collider is still inside, yet the last report wins.
  EXPECT_FALSE(zone->triggered);
  // The status always comes before the entry.
  EXPECT_EQ(reports, (std::vector<std::string>{"status:true", "enter:a", "status:true", "enter:b", "status:false"}));
}

TEST_F(CraneTriggerDetectorTest, AColliderOutsideTheMaskIsIgnored) {
  SceneObject* item = Mover("item", {10, 0, 0}, Layers::ItemOfInterest);
  SceneObject* other = Mover("other", {-10, 0, 0}, Layers::Default);
  MoveTo(item, {1, 0, 0});
  MoveTo(other, {-1, 0, 0});
  MoveTo(other, {-10, 0, 0});
  EXPECT_TRUE(zone->triggered);
  EXPECT_EQ(reports, (std::vector<std::string>{"status:true", "enter:item"}));
}

// What counts is the set of accepted colliders inside, judged again when an
// occupant's layer changes: each case is a path of an item (moves and layer
// changes) and the reports it must raise.
struct PathStep {
  enum Kind { Move, Layer } kind;
  Vector3 at;
  int layer;
};
struct PathCase {
  const char* name;
  int startLayer;
  std::vector<PathStep> steps;
  std::vector<std::string> reports;
  bool triggeredAtEnd;
};

class CraneTriggerDetectorPathTest : public CraneTriggerDetectorTest, public ::testing::WithParamInterface<PathCase> {};

const Vector3 kOut{10, 0, 0}, kIn{1, 0, 0}, kOutBeyond{-10, 0, 0};
constexpr int kItem = Layers::ItemOfInterest, kHeld = Layers::GrabbedObject;

TEST_P(CraneTriggerDetectorPathTest, ReportsTheAcceptedItemsInside) {
  const PathCase& c = GetParam();
  SceneObject* item = Mover("item", kOut, c.startLayer);
  Frames(2);
  for (const PathStep& s : c.steps) {
    if (s.kind == PathStep::Move) {
      MoveTo(item, s.at);
    } else {
      item->layer = s.layer;
      Frames(2);
    }
  }
  EXPECT_EQ(reports, c.reports);
  EXPECT_EQ(zone->triggered, c.triggeredAtEnd);
  EXPECT_EQ(zone->AcceptedInside(), c.triggeredAtEnd ? 1 : 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Paths, CraneTriggerDetectorPathTest,
    ::testing::Values(
        // Lowered in while held and let go there: counted once, on the release.
        PathCase{"ReleasedInside", kHeld, {{PathStep::Move, kIn, 0}, {PathStep::Layer, {}, kItem}},
                 {"status:true", "enter:item"}, true},
        // Taken up inside: it stops counting at once, and carrying it out adds nothing.
        PathCase{"LiftedOut", kItem, {{PathStep::Move, kIn, 0}, {PathStep::Layer, {}, kHeld}, {PathStep::Move, kOut, 0}},
                 {"status:true", "enter:item", "status:false"}, false},
        // Lifted out and dropped back: in, out, in; never twice at once.
        PathCase{"LiftedOutAndDroppedBack", kItem,
                 {{PathStep::Move, kIn, 0}, {PathStep::Layer, {}, kHeld}, {PathStep::Move, kOut, 0},
                  {PathStep::Layer, {}, kItem}, {PathStep::Move, kIn, 0}},
                 {"status:true", "enter:item", "status:false", "status:true", "enter:item"}, true},
        // Carried through while held: nothing at all.
        PathCase{"CarriedThrough", kHeld, {{PathStep::Move, kIn, 0}, {PathStep::Move, kOutBeyond, 0}}, {}, false},
        // Let go inside, then pushed out: in and out once each.
        PathCase{"ReleasedInsideThenPushedOut", kHeld,
                 {{PathStep::Move, kIn, 0}, {PathStep::Layer, {}, kItem}, {PathStep::Move, kOut, 0}},
                 {"status:true", "enter:item", "status:false"}, false},
        // Taken up and let go again without leaving: out and in again.
        PathCase{"RegrabbedInside", kItem,
                 {{PathStep::Move, kIn, 0}, {PathStep::Layer, {}, kHeld}, {PathStep::Layer, {}, kItem}},
                 {"status:true", "enter:item", "status:false", "status:true", "enter:item"}, true}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });
// clang-format on

// The physics forgets a collider switched off inside; so does the detector,
// and switched on again it enters afresh (counted once, not twice).
TEST_F(CraneTriggerDetectorTest, AColliderSwitchedOffInsideIsForgottenAndEntersAfresh) {
  SceneObject* item = Mover("item", kOut, kItem);
  MoveTo(item, kIn);
  item->SetActive(false);
  Frames(2);
  EXPECT_EQ(zone->AcceptedInside(), 0);
  item->SetActive(true);
  Frames(2);
  EXPECT_EQ(zone->AcceptedInside(), 1);
  EXPECT_EQ(reports, (std::vector<std::string>{"status:true", "enter:item", "status:true", "enter:item"}));
}

TEST_F(CraneTriggerDetectorTest, AnItemOfTwoCollidersReportsPerColliderByTheColliderLayer) {
  // The body's object sits on a layer the mask ignores; its colliders do not.
  SceneObject* item = SceneObject::Create("item");
  item->layer = Layers::Default;
  item->transform()->SetPosition({10, 0, 0});
  item->AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetUseGravity(false); });
  for (auto [name, x] : {std::pair{"partA", 0.0f}, std::pair{"partB", 0.6f}}) {
    SceneObject* part = SceneObject::Create(name, item->transform());
    part->layer = Layers::ItemOfInterest;
    part->transform()->SetLocalPosition({x, 0, 0});
    part->AddComponent<BoxCollider>([](BoxCollider& b) { b.SetSize({0.5f, 0.5f, 0.5f}); });
  }
  MoveTo(item, {0, 0, 0});
  EXPECT_EQ(reports, (std::vector<std::string>{"status:true", "enter:partA", "status:true", "enter:partB"}));
  // Half out: only the part that crossed reports.
  MoveTo(item, {-2.5f, 0, 0});
  EXPECT_FALSE(zone->triggered);
  EXPECT_EQ(reports.back(), "status:false");
  EXPECT_EQ(reports.size(), 5u);
}

TEST_F(CraneTriggerDetectorTest, ReportsWhileDisabledAndWithoutListeners) {
  zone->SetEnabled(false);
  zone->OnTriggerStatusChanged = nullptr;
  SceneObject* item = Mover("item", {10, 0, 0}, Layers::ItemOfInterest);
  MoveTo(item, {0, 0, 0});
  EXPECT_TRUE(zone->triggered);
  EXPECT_EQ(reports, (std::vector<std::string>{"enter:item"}));
}
}  // namespace
