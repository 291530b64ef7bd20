/*
 * Checks that the trigger and collision actions raise their event for a body arriving on the
 * target layer, and stay silent for another layer or while disabled. One table of cases feeds both
 * parameterised tests, which count events through a listener while real physics frames run. The
 * tests after them cover enabling late, leaving and re-entering, and a collider without a body.
 */
#include <string>

#include "ItemTestSupport.h"
#include "game/crane/OnCollisionAction.h"
#include "game/crane/OnTriggerAction.h"

namespace {
constexpr int kTarget = Layers::ItemOfInterest;

struct ActionCase {
  const char* label;
  bool enabled;
  int arrivingLayer;
  int expected;
};

// The disabled row uses the target layer, so the enabled flag alone accounts for its 0.
const ActionCase kCases[] = {
    {"target layer", true, kTarget, 1},
    {"another layer", true, Layers::Ground, 0},
    {"disabled", false, kTarget, 0},
};

class ContactActionTest : public ItemSceneTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ContactActionTest, TriggerEntry) {
  const ActionCase& c = GetParam();
  auto* action =
      Volume("gate", {0, 0, 0}, {4, 4, 4}, Layers::Default)->AddComponent<OnTriggerAction>([&](OnTriggerAction& a) {
        a.targetLayer = kTarget;
        a.SetEnabled(c.enabled);
      });
  int fired = 0;
  action->OnTriggerEnterEvent.AddListener([&] { ++fired; });
  // Starts clear of the volume, whose top is at y = 2, so the overlap begins during the fall and
  // counts as an entry.
  SceneObject* ball = Box("ball", {0, 4, 0}, {0.5f, 0.5f, 0.5f}, c.arrivingLayer);
  Body(ball);
  Frames(120);  // falls through and on
  EXPECT_EQ(fired, c.expected);
}

TEST_P(ContactActionTest, FirstContactWithTheOtherBodysLayer) {
  const ActionCase& c = GetParam();
  auto* action = Box("floor", {0, -0.5f, 0}, {20, 1, 20}, Layers::Default)
                     ->AddComponent<OnCollisionAction>([&](OnCollisionAction& a) {
                       a.targetLayer = kTarget;
                       a.SetEnabled(c.enabled);
                     });
  int fired = 0;
  action->OnCollisionEnterEvent.AddListener([&] { ++fired; });
  // The body's object carries the layer that counts; its collider sits on
  // a child of a layer that never fires.
  SceneObject* crate = SceneObject::Create("crate");
  crate->layer = c.arrivingLayer;
  crate->transform()->SetPosition({0, 1, 0});
  Body(crate);
  SceneObject* shell = Box("shell", {0, 1, 0}, {0.5f, 0.5f, 0.5f}, 1);
  shell->transform()->SetParent(crate->transform());
  Frames(120);  // lands and rests: one collision, however long it touches
  // Proves that the crate landed: it rests at 0.25, half its size. Without this, the rows that
  // expect 0 would also pass for a crate that never touched the floor.
  EXPECT_LT(crate->transform()->position().y, 0.3f);
  EXPECT_EQ(fired, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ContactActionTest, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string s = info.param.label;
  // Test names in gtest take no spaces, so "target layer" becomes "target_layer".
  for (char& ch : s) ch = ch == ' ' ? '_' : ch;
  return s;
});

using ContactActionLifeTest = ItemSceneTest;

TEST_F(ContactActionLifeTest, EntriesWhileDisabledAreNotReplayed) {
  auto* action =
      Volume("gate", {0, 0, 0}, {4, 4, 4}, Layers::Default)->AddComponent<OnTriggerAction>([](OnTriggerAction& a) {
        a.targetLayer = kTarget;
        a.SetEnabled(false);
      });
  int fired = 0;
  action->OnTriggerEnterEvent.AddListener([&] { ++fired; });
  SceneObject* item = Box("item", {10, 0, 0}, {0.5f, 0.5f, 0.5f}, kTarget);
  Body(item, false);
  Frames(2);
  item->transform()->SetPosition({0, 0, 0});
  Frames(4);
  // The item is already inside by now, and staying inside is not an entry.
  action->SetEnabled(true);
  Frames(4);
  EXPECT_EQ(fired, 0);
  // Out and in again while enabled: that entry counts.
  item->transform()->SetPosition({10, 0, 0});
  Frames(4);
  item->transform()->SetPosition({0, 0, 0});
  Frames(4);
  EXPECT_EQ(fired, 1);
}

TEST_F(ContactActionLifeTest, AStaticColliderIsJudgedByItsOwnObject) {
  // A falling crate's action hears about the static floor it lands on.
  SceneObject* crate = Box("crate", {0, 1, 0}, {0.5f, 0.5f, 0.5f}, Layers::Default);
  Body(crate);
  // The crate itself is on Default, so an event here can only come from the floor's layer.
  auto* action = crate->AddComponent<OnCollisionAction>([](OnCollisionAction& a) { a.targetLayer = Layers::Ground; });
  int fired = 0;
  action->OnCollisionEnterEvent.AddListener([&] { ++fired; });
  Box("floor", {0, -0.5f, 0}, {20, 1, 20}, Layers::Ground);
  Frames(60);
  EXPECT_EQ(fired, 1);
}
}  // namespace
