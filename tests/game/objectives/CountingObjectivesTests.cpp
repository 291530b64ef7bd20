#include <string>
#include <vector>

#include "LevelTestSupport.h"
#include "game/objectives/CartGemsTrigger.h"
#include "game/objectives/ChemicalBarrelTrigger.h"

namespace {
enum class Kind { Gems, Barrels };
std::string KindName(const ::testing::TestParamInfo<Kind>& info) {
  return info.param == Kind::Gems ? "CartGems" : "ChemicalBarrels";
}

// The target volume spans -1.5 ... 1.5 on every axis; items wait outside
// and are teleported into the slots.
const Vector3 kSlots[] = {{-0.9f, 0, 0}, {0, 0, 0}, {0.9f, 0, 0}, {0, 0.9f, 0}};
Vector3 Outside(int i) { return {10.0f + 2.0f * i, 0, 0}; }

class CountingTest : public LevelTest, public ::testing::WithParamInterface<Kind> {
 protected:
  // The level: the target volume, its objective, the tutorial banner and an
  // arrow manager without steps; `extras` builds more inside the scene.
  void PlayLevel(int required, std::function<void()> extras = {}, bool withArrow = true) {
    const Kind kind = GetParam();
    Play([=, this] {
      target = Detector("Target", {0, 0, 0}, {3, 3, 3});
      tutorial = MakeTutorialUI();
      if (withArrow) rig = MakeArrowRig({}, {}, false);
      SceneObject* go = SceneObject::Create("Objective");
      if (kind == Kind::Gems)
        gems = go->AddComponent<CartGemsTrigger>([&](CartGemsTrigger& t) {
          t.requiredGems = required;
          t.detectors = {target};
        });
      else
        barrels = go->AddComponent<ChemicalBarrelTrigger>([&](ChemicalBarrelTrigger& t) {
          t.requiredBarrels = required;
          t.detector = target;
        });
      if (extras) extras();
    });
  }
  int Count() const { return gems ? gems->triggeredItems : barrels->triggeredItems; }
  std::string Message() const { return tutorial.text->GetText(); }
  // Drops an item into its slot and lets the message arrive.
  void Drop(SceneObject* item, int slot) {
    MoveTo(item, kSlots[slot]);
    Frames(1);
  }

  CraneTriggerDetector* target = nullptr;
  TutorialUI tutorial;
  ArrowRig rig;
  CartGemsTrigger* gems = nullptr;
  ChemicalBarrelTrigger* barrels = nullptr;
};

TEST_P(CountingTest, ThreeItemsOneByOneShowProgressThenWinWithoutAMessage) {
  PlayLevel(3);
  std::vector<SceneObject*> items;
  for (int i = 0; i < 3; ++i) items.push_back(Mover("item" + std::to_string(i), Outside(i)));
  Frames(2);
  EXPECT_EQ(Message(), "");

  const char* expected[] = {"1/3", "2/3"};
  for (int i = 0; i < 2; ++i) {
    const int slot = PopSlot();
    Drop(items[i], i);
    EXPECT_EQ(Count(), i + 1);
    EXPECT_EQ(Message(), expected[i]);
    EXPECT_TRUE(tutorial.panel->isOpen);
    // A pop where the item's body is.
    EXPECT_EQ(PopsSince(slot), 1);
    EXPECT_TRUE(LastPop()->isPlaying());
    EXPECT_LT(Vector3::Distance(LastPop()->transform->position(), items[i]->transform()->position()), 1e-3f);
  }
  EXPECT_EQ(Wins(), 0);

  const int slot = PopSlot();
  Drop(items[2], 2);
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(Wins(), 1);
  EXPECT_EQ(Message(), "2/3");
  // The last item still pops, after the win; the win hid the arrow.
  EXPECT_EQ(PopsSince(slot), 1);
  EXPECT_FALSE(rig.manager->enabled());
  EXPECT_FALSE(tutorial.panel->isOpen);
  EXPECT_EQ(log.CountErrors(), 0);
}

TEST_P(CountingTest, AnItemThatBouncesOutCountsBackDown) {
  PlayLevel(3);
  SceneObject* item = Mover("item", Outside(0));
  Drop(item, 1);
  EXPECT_EQ(Message(), "1/3");
  MoveTo(item, Outside(0));
  Frames(1);
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(Message(), "0/3");
  EXPECT_EQ(Wins(), 0);
}

TEST_P(CountingTest, AFourthItemOverTheCountAndOneLeavingDeclareTheWinAgainToNoEffect) {
  PlayLevel(3);
  std::vector<SceneObject*> items;
  for (int i = 0; i < 4; ++i) items.push_back(Mover("item" + std::to_string(i), Outside(i)));
  for (int i = 0; i < 3; ++i) Drop(items[i], i);
  ASSERT_EQ(Wins(), 1);
  Drop(items[3], 3);
  EXPECT_EQ(Count(), 4);
  // The level is over: the arrow manager no longer shows messages.
  EXPECT_EQ(Message(), "2/3");
  MoveTo(items[3], Outside(3));
  EXPECT_EQ(Count(), 3);
  Frames(5);
  EXPECT_EQ(Wins(), 1);
  EXPECT_EQ(CompleteEvents(), 1);
}

TEST_P(CountingTest, ItemsLyingInTheTargetAtTheStartCountInTheFirstStep) {
  PlayLevel(3, [] {
    Mover("already0", kSlots[0]);
    Mover("already1", kSlots[1]);
  });
  Frames(2);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Message(), "2/3");
}

TEST_P(CountingTest, AnItemOfTwoCollidersCountsTwice) {
  PlayLevel(3);
  auto twoPart = [](const std::string& name, const Vector3& at) {
    SceneObject* item = Mover(name, at);
    SceneObject* part = SceneObject::Create(name + "Part", item->transform());
    part->layer = Layers::ItemOfInterest;
    part->transform()->SetLocalPosition({0, 0.6f, 0});
    part->AddComponent<BoxCollider>([](BoxCollider& b) { b.SetSize({0.5f, 0.5f, 0.5f}); });
    return item;
  };
  SceneObject* a = twoPart("a", Outside(0));
  SceneObject* b = twoPart("b", Outside(1));
  Drop(a, 0);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Message(), "2/3");
  Drop(b, 2);
  EXPECT_EQ(Count(), 4);
  EXPECT_EQ(Wins(), 1);
}

// The count follows the items the player sees in the target: one taken up
// inside stops counting at once and carrying it out changes nothing more;
// lowered back in while held it counts only once let go, and only once.
TEST_P(CountingTest, AnItemTakenUpInsideIsSubtractedAndCountsAgainOnceLetGoInside) {
  PlayLevel(3);
  SceneObject* item = Mover("item", Outside(0));
  Drop(item, 0);
  item->layer = Layers::GrabbedObject;  // grabbed inside the target
  Frames(3);
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(Message(), "0/3");
  MoveTo(item, Outside(0));
  Frames(1);
  EXPECT_EQ(Count(), 0);
  Drop(item, 0);  // lowered in, still held
  EXPECT_EQ(Count(), 0);
  item->layer = Layers::ItemOfInterest;  // let go
  Frames(3);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(Message(), "1/3");
  EXPECT_EQ(Wins(), 0);
}

TEST_P(CountingTest, WithoutAnArrowManagerGemsShowNothingAndBarrelsSayWhatIsMissing) {
  PlayLevel(3, {}, false);
  SceneObject* item = Mover("item", Outside(0));
  Drop(item, 0);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(Message(), "");
  if (GetParam() == Kind::Gems) {
    EXPECT_EQ(log.CountErrors(), 0);
  } else {
    ASSERT_EQ(log.CountErrors(), 1);
    EXPECT_TRUE(log.Contains("TutorialArrowManager.Instance is missing; progress 1/3 not shown")) << log.Errors()[0];
  }
}

INSTANTIATE_TEST_SUITE_P(Objectives, CountingTest, ::testing::Values(Kind::Gems, Kind::Barrels), KindName);

TEST_F(LevelTest, CartGemsCountOverEveryDetectorOfTheCart) {
  CartGemsTrigger* gems = nullptr;
  Play([&] {
    CraneTriggerDetector* left = Detector("Left", {-2, 0, 0}, {1.5f, 1.5f, 1.5f});
    CraneTriggerDetector* right = Detector("Right", {2, 0, 0}, {1.5f, 1.5f, 1.5f});
    gems = SceneObject::Create("Cart")->AddComponent<CartGemsTrigger>([&](CartGemsTrigger& t) {
      t.requiredGems = 2;
      t.detectors = {left, right, nullptr};
    });
  });
  // The empty entry is named once, at creation.
  ASSERT_EQ(log.CountErrors(), 1);
  EXPECT_TRUE(log.Contains("detectors[2] is missing"));
  SceneObject* a = Mover("a", Outside(0));
  SceneObject* b = Mover("b", Outside(1));
  MoveTo(a, {-2, 0, 0});
  EXPECT_EQ(gems->triggeredItems, 1);
  MoveTo(b, {2, 0, 0});
  EXPECT_EQ(gems->triggeredItems, 2);
  EXPECT_EQ(Wins(), 1);
}
}  // namespace
