// The level rules in the real scenes, on real physics (every place read
// from the level files): every target counts
// what visibly lies in it (an item dropped from above, or lowered in while
// held and let go there, once; not one let go beside it; not one lifted out
// again), the bay wins for any pose inside its lines and not across one,
// and the shortcuts a player tries (jumping the gap, reaching into the
// finish, driving round the wall, driving off the world) never win.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameTest.h"
#include "LevelFiles.h"
#include "content/Content.h"
#include "content/CraneGeometry.h"
#include "game/controls/Joystick.h"
#include "game/crane/TruckController.h"
#include "game/flow/GameManager.h"
#include "game/flow/Live.h"
#include "game/objectives/BridgeBlockTrigger.h"
#include "game/objectives/CartGemsTrigger.h"
#include "game/objectives/ChemicalBarrelTrigger.h"
#include "game/objectives/ClawHandled.h"
#include "game/objectives/ScrewoutTrigger.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIPanel.h"
#include "platform/core/Core.h"
#include "platform/input/InputModule.h"
#include "platform/math/Scalar.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIModule.h"
#include "platform/ui/UIRect.h"

namespace {
class LevelRules : public GameUITest {
 protected:
  void SetUp() override {
    GameUITest::SetUp();
    if (!Application::isDevelopmentBuild()) GTEST_SKIP() << "the level override needs a development build";
  }
  // From the boot into the level, settled.
  void OpenLevel(int level) {
    ContentOptions options;
    options.levelOverride = level;
    RegisterContent(options);
    SceneLoader::LoadScene(0);
    Frames(300);
    outcome = std::make_shared<int>(0);
    if (GameManager* gm = Level()) gm->OnLevelComplete.Add([o = outcome](bool win) { *o = win ? 1 : 2; });
  }
  static GameManager* Level() { return Live(GameManager::Instance); }
  bool Won() const { return *outcome == 1; }
  bool Lost() const { return *outcome == 2; }
  // The lose card is up (give it its slide first).
  static bool LoseCardShown() {
    Frames(90);
    UIManager* ui = Live(UIManager::Instance);
    UIPanel* card = ui ? ui->levelLosePanel.Get() : nullptr;
    return card && card->isOpen;
  }
  // What the lose card says.
  static std::string LoseMessage() {
    SceneObject* card = SceneObject::Find("LevelLosePanelCard");
    Text* message = nullptr;
    for (Transform* child : card ? card->transform()->children() : std::vector<Transform*>{})
      if (child->sceneObject->name == "Message") message = child->sceneObject->GetComponent<Text>();
    return message ? message->GetText() : "(no message)";
  }
  static int FailEvents() {
    int n = 0;
    if (auto* rec = dynamic_cast<RecordingAnalyticsSdk*>(&AnalyticsSdk::Get()))
      for (const std::string& e : rec->lines) n += e.find("\"fail\"") != std::string::npos ? 1 : 0;
    return n;
  }
  // Frames until the level is over (limit + 1 when it never ends).
  static int FramesUntilOver(int limit) {
    for (int i = 0; i <= limit; ++i) {
      if (Level() && Level()->gameOverInvoked) return i;
      Frames(1);
    }
    return limit + 1;
  }

  // A finger on the thumb-stick, pushed towards a world direction as the
  // follow camera sees it.
  void HoldStick(const Vector3& worldDirection) {
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    auto flat = [](Vector3 v) {
      v.y = 0;
      return v.normalized();
    };
    const Vector3 d = flat(worldDirection);
    const Vector2 stick(Vector3::Dot(d, flat(cam->transform->right())),
                        Vector3::Dot(d, flat(cam->transform->forward())));
    UIManager* ui = Live(UIManager::Instance);
    ASSERT_TRUE(ui && ui->joystick.Get() && ui->joystick->background.Get());
    ASSERT_TRUE(ui->joystick->sceneObject->activeInHierarchy()) << "the stick is hidden";
    const Vector3 disc = ui->joystick->background->position();
    const std::optional<Vector2> centre = Vector2(disc.x, disc.y);
    const Vector2 at = *centre + stick.normalized() * 120.0f;
    InputModule::Get().QueuePointer(1, fingerDown ? PointerAction::Move : PointerAction::Down,
                                    fingerDown ? at : *centre);
    if (!fingerDown) {
      Frames(1);
      InputModule::Get().QueuePointer(1, PointerAction::Move, at);
    }
    fingerDown = true;
  }

  // An item put somewhere, at rest.
  static void Put(SceneObject* item, const Vector3& at) {
    Rigidbody* rb = item->GetComponent<Rigidbody>();
    item->transform()->SetPosition(at);
    rb->SetPosition(at);
    rb->SetVelocity(Vector3::zero());
    rb->SetAngularVelocity(Vector3::zero());
  }
  // As the claw takes an item up and lets it go: what the placement goals
  // (the bridge slots, the screw seats) ask of an item.
  static void ClawTakes(SceneObject* item) { ::ClawTakes(item); }
  static void ClawLetsGo(SceneObject* item) { ::ClawLetsGo(item); }
  // Level 5: lets a bridge block fall from the claw into each of the given
  // slots (1 to 3) and waits for each snap.
  static void FillSlots(std::initializer_list<int> slots) {
    ::FillSlots(slots, [](int n) { Frames(n); });
  }

  bool fingerDown = false;
  std::shared_ptr<int> outcome = std::make_shared<int>(0);
  LogCapture log;
};

// ---- Every target ----------------------------------------------------------

struct TargetCase {
  const char* name;
  int level;
  const char* item;
  const char* target;  // the object the item must end in
  enum How { DroppedAbove, LoweredInThenLetGo, LetGoBeside, LiftedOutAgain } how;
  bool counts;
};
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class LevelTargets : public LevelRules, public ::testing::WithParamInterface<TargetCase> {
 protected:
  // What the level counts for the target now.
  static int Counted(int level) {
    if (level == 2)
      if (auto* cart = SceneObject::Find("Cart")) return cart->GetComponent<CartGemsTrigger>()->triggeredItems;
    if (level == 3)
      if (auto* box = SceneObject::Find("Container")) return box->GetComponent<ChemicalBarrelTrigger>()->triggeredItems;
    if (level == 4) return Level() && Level()->gameOverInvoked ? 1 : 0;  // the pass wins at once
    if (level == 5) {
      int n = 0;
      for (int k = 1; k <= 3; ++k)
        if (SceneObject* slot = SceneObject::Find("Slot" + std::to_string(k)))
          n += slot->GetComponent<BridgeBlockTrigger>()->placedBlock.Get() ? 1 : 0;
      return n;
    }
    return -1;
  }
  // Held: on the grabbed layer and carried (kinematic), as the hook holds
  // a welded item; let go: back on the item layer, falling. The claw's
  // record of it follows.
  static void Hold(SceneObject* item, bool held) {
    if (held) ClawTakes(item);
    ExtensionLayer(item, held ? Layers::GrabbedObject : Layers::ItemOfInterest);
    item->GetComponent<Rigidbody>()->SetIsKinematic(held);
    if (!held) ClawLetsGo(item);
  }
  static void ExtensionLayer(SceneObject* go, int layer) {
    go->layer = layer;
    for (Transform* child : go->transform()->children()) ExtensionLayer(child->sceneObject, layer);
  }
};

TEST_P(LevelTargets, CountsWhatLiesInIt) {
  const TargetCase& c = GetParam();
  OpenLevel(c.level);
  SceneObject* item = SceneObject::Find(c.item);
  SceneObject* target = SceneObject::Find(c.target);
  ASSERT_TRUE(item && target);
  const Vector3 t = target->transform()->position();
  // In the level-5 slots the block goes in turned as its slot lies.
  if (c.level == 5) {
    item->transform()->SetRotation(target->transform()->rotation());
    item->GetComponent<Rigidbody>()->SetRotation(target->transform()->rotation());
  }
  const float above = c.level == 5 ? 1.4f : 2.5f;  // over the rim (the slot: just over the road)
  const float inside = c.level == 5 ? 0.1f : 1.1f;
  switch (c.how) {
    case TargetCase::DroppedAbove:
      Put(item, t + Vector3(0, above, 0));
      ClawTakes(item);
      ClawLetsGo(item);
      break;
    case TargetCase::LoweredInThenLetGo:
    case TargetCase::LiftedOutAgain:
      Hold(item, true);
      Put(item, t + Vector3(0, above + 2, 0));
      Frames(10);
      for (int i = 0; i <= 20; ++i) {
        Put(item, t + Vector3(0, above + 2 - (above + 2 - inside) * i / 20.0f, 0));
        Frames(1);
      }
      Frames(10);
      EXPECT_EQ(Counted(c.level), 0) << "counted while still held";
      Hold(item, false);
      break;
    case TargetCase::LetGoBeside:
      // Beside the cart or the container on the ground; beside the bridge's
      // slots over the river, which gives the block back.
      Put(item, t + Vector3(c.level == 5 ? 6.5f : 3.5f, c.level == 5 ? 1.0f : 0.6f, 0));
      break;
  }
  Frames(150);
  if (c.how == TargetCase::LiftedOutAgain) {
    ASSERT_EQ(Counted(c.level), 1);
    if (c.level != 5) {
      // Taken up again and carried away.
      Hold(item, true);
      for (int i = 0; i <= 20; ++i) {
        Put(item, t + Vector3(4.0f * i / 20.0f, inside + 3.0f * i / 20.0f, 0));
        Frames(1);
      }
      Frames(10);
    }
  }
  const int expected = c.counts ? 1 : 0;
  EXPECT_EQ(Counted(c.level), expected) << c.name;
  if (c.level == 3) {
    EXPECT_FALSE(Level()->gameOverInvoked);  // one barrel of three
  }
  if (c.level == 2) {
    EXPECT_EQ(Won(), c.counts);  // one gem wins
  }
  if (c.level == 5 && c.counts) {
    EXPECT_EQ(item->layer, Layers::Ground);
    EXPECT_TRUE(item->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_LT(Vector3::Distance(item->transform()->position(), t), 1e-3f);
  }
  EXPECT_EQ(log.Errors(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Targets, LevelTargets,
    ::testing::Values(
        TargetCase{"CartDroppedAbove", 2, "Gem", "Cart", TargetCase::DroppedAbove, true},
        TargetCase{"CartLoweredInThenLetGo", 2, "Gem", "Cart", TargetCase::LoweredInThenLetGo, true},
        TargetCase{"CartLetGoBeside", 2, "Gem", "Cart", TargetCase::LetGoBeside, false},
        TargetCase{"ContainerDroppedAbove", 3, "Barrel1", "Container", TargetCase::DroppedAbove, true},
        TargetCase{"ContainerLoweredInThenLetGo", 3, "Barrel1", "Container", TargetCase::LoweredInThenLetGo, true},
        TargetCase{"ContainerLetGoBeside", 3, "Barrel1", "Container", TargetCase::LetGoBeside, false},
        TargetCase{"ContainerLiftedOutAgain", 3, "Barrel1", "Container", TargetCase::LiftedOutAgain, false},
        TargetCase{"HoopDroppedAbove", 4, "Ball", "BasketballNet", TargetCase::DroppedAbove, true},
        TargetCase{"HoopLetGoBeside", 4, "Ball", "BasketballNet", TargetCase::LetGoBeside, false},
        TargetCase{"SlotDroppedAbove", 5, "BridgeBlock3", "Slot2", TargetCase::DroppedAbove, true},
        TargetCase{"SlotLoweredInThenLetGo", 5, "BridgeBlock3", "Slot2", TargetCase::LoweredInThenLetGo, true},
        TargetCase{"SlotLetGoBeside", 5, "BridgeBlock3", "Slot2", TargetCase::LetGoBeside, false}),
    [](const auto& info) { return std::string(info.param.name); });

// An item that goes off the edge of the ground comes back to where it
// started, so no level is lost for want of it.
TEST_F(LevelRules, AnItemOffTheWorldComesBack) {
  struct Case {
    int level;
    const char* item;
    Vector3 out;  // dropped 5 m beyond the ground's edge that way
  };
  for (const Case& c : {Case{2, "Gem", {1, 0, 0}}, Case{3, "Barrel2", {0, 0, 1}}, Case{5, "BridgeBlock1", {1, 0, 0}},
                        Case{6, "Screw1", {0, 0, -1}}}) {
    SCOPED_TRACE(c.item);
    Clean();
    Application::SetPersistentDataPath(dir.string());
    const content::Level file = PackLevelFile(c.level);
    const Vector2 half = PlayAreaHalf(file);
    const Vector3 dropAt = PlayAreaMiddle(file) +
                           c.out * (std::fabs(c.out.x) * half.x + std::fabs(c.out.z) * half.y + 5) + Vector3(0, 1, 0);
    OpenLevel(c.level);
    SceneObject* item = SceneObject::Find(c.item);
    ASSERT_TRUE(item);
    const Vector3 start = item->transform()->position();
    EXPECT_LT(Vector3::Distance(start, ItemStart(file, c.item)), 0.3f);
    Rigidbody* rb = item->GetComponent<Rigidbody>();
    // Carried there by the claw (a screw leaves its seat no other way).
    ClawTakes(item);
    item->transform()->SetPosition(dropAt);
    rb->SetPosition(dropAt);
    ClawLetsGo(item);
    bool fell = false;
    for (int i = 0; i < 6 * 60; ++i) {
      Frames(1);
      if (item->transform()->position().y < -1) fell = true;
      if (fell && Vector3::Distance(item->transform()->position(), start) < 0.3f) break;
    }
    EXPECT_TRUE(fell);
    EXPECT_LT(Vector3::Distance(item->transform()->position(), start), 0.3f);
    EXPECT_FALSE(Level()->gameOverInvoked);
  }
}

// ---- The level-1 bay -------------------------------------------------------

struct BayCase {
  const char* name;
  Vector3 offset;  // from the bay's middle
  float yaw;
  bool wins;
};
void PrintTo(const BayCase& c, std::ostream* os) { *os << c.name; }

class LevelBay : public LevelRules, public ::testing::WithParamInterface<BayCase> {};

TEST_P(LevelBay, WinsForAnyPoseInsideTheLinesAndNotAcrossOne) {
  const BayCase& c = GetParam();
  OpenLevel(1);
  SceneObject* bay = SceneObject::Find("ParkingBay");
  ASSERT_TRUE(bay);
  PlaceTruck(bay->transform()->position() + c.offset + Vector3(0, 0.4f, 0), c.yaw);
  const int frames = FramesUntilOver(4 * 60);
  EXPECT_EQ(frames <= 4 * 60, c.wins) << c.name;
  if (c.wins) {
    EXPECT_TRUE(Won()) << ::testing::PrintToString(log.Messages());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Poses, LevelBay,
    ::testing::Values(BayCase{"Centred", {0, 0, 0}, 0, true}, BayCase{"AMetreRight", {1.0f, 0, 0}, 0, true},
                      BayCase{"AMetreLeft", {-1.0f, 0, 0}, 0, true}, BayCase{"ForwardToTheEnd", {0, 0, 0.8f}, 0, true},
                      BayCase{"BackToTheMouth", {0, 0, -0.8f}, 0, true}, BayCase{"Askew", {0.3f, 0, 0}, 8, true},
                      BayCase{"AcrossTheRightLine", {1.6f, 0, 0}, 0, false},
                      BayCase{"AcrossTheEndLine", {0, 0, 1.6f}, 0, false},
                      BayCase{"HalfOutOfTheMouth", {0, 0, -3.0f}, 0, false},
                      BayCase{"AskewAcrossTheLine", {0.9f, 0, 0}, 12, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Drop over the cart ----------------------------------------------------

// The truck's drop ray finds the cart's drop zone wherever the claw hangs
// over the cart: high above it, at the rim, or lowered in to the floor.
TEST_F(LevelRules, DropSeesTheCartWhereverTheClawHangsOverIt) {
  OpenLevel(2);
  TruckController* truck = Live(TruckController::Instance);
  SceneObject* cart = SceneObject::Find("Cart");
  ASSERT_TRUE(truck && cart);
  const Vector3 c = cart->transform()->position();
  for (float height : {5.0f, 2.0f, 1.4f, 1.0f, 0.75f})
    for (const Vector3& across : {Vector3(0, 0, 0), Vector3(0.8f, 0, 0.8f), Vector3(-0.8f, 0, 0.5f)}) {
      RaycastHit hit;
      EXPECT_TRUE(Physics::Raycast(c + across + Vector3(0, height, 0), Vector3::down(), hit, truck->rayCastDist,
                                   truck->dropTriggerLayermask))
          << "claw " << height << " m up";
    }
  // Beside the cart there is none.
  RaycastHit hit;
  EXPECT_FALSE(
      Physics::Raycast(c + Vector3(2.5f, 2, 0), Vector3::down(), hit, truck->rayCastDist, truck->dropTriggerLayermask));
}

// ---- No shortcut wins ------------------------------------------------------

// Level 5 at top speed towards the gap with no block placed: the truck
// never reaches the finish; it ends in the river.
TEST_F(LevelRules, TheGapCannotBeJumped) {
  const Vector3 gap = PackLevelFile(5).objective.place.at;
  OpenLevel(5);
  PlaceTruck(gap + Vector3(0, 0.4f, 25), 180);  // cab towards the gap, a long run-up
  Frames(30);
  const int limit = 10 * 60;
  int frames = 0;
  for (; frames < limit && !Level()->gameOverInvoked; ++frames) {
    HoldStick({0, 0, -1});
    Frames(1);
  }
  EXPECT_TRUE(Lost()) << "truck at z " << Live(TruckController::Instance)->transform->position().z;
  EXPECT_FALSE(Won());
}

// The crane reaching into the finish is not the truck arriving; the chassis
// is.
TEST_F(LevelRules, TheFinishCountsTheChassisOnly) {
  OpenLevel(5);
  SceneObject* finish = SceneObject::Find("FinishZone");
  ASSERT_TRUE(finish);
  const Vector3 f = finish->transform()->position();
  TruckController* truck = Live(TruckController::Instance);
  ASSERT_TRUE(truck);
  // Something of the truck's that is not its chassis (a body of its own on
  // the truck's layer, as each part of the crane is) in the finish.
  SceneObject* part = SceneObject::Create("CraneTip");
  part->layer = truck->sceneObject->layer;
  part->transform()->SetPosition(f + Vector3(0, 0.5f, 0));
  part->AddComponent<BoxCollider>([](BoxCollider& b) { b.SetSize({0.6f, 0.6f, 0.6f}); });
  part->AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetIsKinematic(true); });
  Frames(30);
  EXPECT_FALSE(Level()->gameOverInvoked);
  FillSlots({1, 2, 3});
  PlaceTruck(f + Vector3(0, 0.4f, 0), 0);
  Frames(10);
  EXPECT_TRUE(Won());
}

// One block is wide enough to drive over, so the finish waits for the whole
// bridge: a truck that crossed early wins the moment the last block is in.
TEST_F(LevelRules, TheFinishWaitsForTheWholeBridge) {
  OpenLevel(5);
  SceneObject* finish = SceneObject::Find("FinishZone");
  ASSERT_TRUE(finish);
  FillSlots({2});
  PlaceTruck(finish->transform()->position() + Vector3(0, 0.4f, 0), 0);
  Frames(60);
  EXPECT_FALSE(Level()->gameOverInvoked) << "won with one block of three";
  FillSlots({1, 3});
  EXPECT_TRUE(Won());
}

// A win at speed hides the stick under the finger that drives: the truck
// then brakes as if it were let go, instead of coasting on.
TEST_F(LevelRules, TheTruckStopsSoonAfterAWinAtSpeed) {
  const content::Level file = PackLevelFile(5);
  OpenLevel(5);
  FillSlots({1, 2, 3});
  // At the far end of the far bank, the finish ahead.
  PlaceTruck(PlayAreaMiddle(file) + Vector3(0, 0.4f, 3 - PlayAreaHalf(file).y), 0);
  Frames(30);
  for (int i = 0; i < 6 * 60 && !Level()->gameOverInvoked; ++i) {
    HoldStick({0, 0, 1});
    Frames(1);
  }
  ASSERT_TRUE(Won());
  TruckController* truck = Live(TruckController::Instance);
  const Vector3 at = truck->transform->position();
  const float speed = truck->GetComponent<Rigidbody>()->velocity().magnitude();
  Frames(6 * 60);  // the finger stays where it was
  const float rolled = Vector3::Distance(at, truck->transform->position());
  EXPECT_GT(speed, 3.0f);
  // Driven on while the outcome takes the stick away (about half a second),
  // then two driven wheels braking at 2.5 m/s² each: v² / 10. (Coasting, it
  // went on 15 m.)
  EXPECT_LT(rolled, speed * speed / 10.0f + 0.7f * speed) << "from " << speed << " m/s";
  EXPECT_LT(truck->GetComponent<Rigidbody>()->velocity().magnitude(), 0.1f);
}

// Driving into the gap, backing into it, lying across it: each a loss with
// the lose card.
TEST_F(LevelRules, TheRiverLossIsReachable) {
  struct Case {
    const char* name;
    Vector3 at;
    float yaw;
    Vector3 drive;  // zero: no driving
    float pitch;
  };
  const content::Level file = PackLevelFile(5);
  // The gap's near edge, on the road.
  const Vector3 edge = file.objective.place.at + Vector3(0, 0, file.objective.gap * 0.5f);
  // Wedged: nose down over the near edge, as a truck that went in slowly.
  for (const Case& c : {Case{"DrivenIn", edge + Vector3(0, 0.4f, 6), 180, {0, 0, -1}, 0},
                        Case{"BackedIn", file.truck.at, file.truck.rotation.y, {0, 0, -1}, 0},
                        Case{"WedgedAcross", edge + Vector3(0, -0.4f, -0.4f), 180, {}, 20}}) {
    SCOPED_TRACE(c.name);
    Clean();
    Application::SetPersistentDataPath(dir.string());
    AnalyticsSdk::Install(std::make_unique<RecordingAnalyticsSdk>());
    fingerDown = false;
    OpenLevel(5);
    PlaceTruck(c.at, c.yaw, c.pitch);
    for (int i = 0; i < 8 * 60 && !Level()->gameOverInvoked; ++i) {
      if (c.drive.magnitude() > 0) HoldStick(c.drive);
      Frames(1);
    }
    EXPECT_TRUE(Lost());
    EXPECT_TRUE(LoseCardShown());
    EXPECT_EQ(FailEvents(), 1);
    EXPECT_NE(LoseMessage().find("river"), std::string::npos) << LoseMessage();
  }
}

// Level 6: round the end of the wall there is only the fence.
TEST_F(LevelRules, TheGateIsTheOnlyWayThroughTheWall) {
  const content::Level file = PackLevelFile(6);
  const float wallZ = file.objective.place.at.z, edgeX = PlayAreaMiddle(file).x + PlayAreaHalf(file).x;
  OpenLevel(6);
  PlaceTruck({edgeX - 7, 0.4f, wallZ - 7.5f}, 0);
  for (int i = 0; i < 10 * 60 && !Level()->gameOverInvoked; ++i) {
    const Vector3 p = Live(TruckController::Instance)->transform->position();
    // Along the wall to the yard's edge, then round where its end was.
    HoldStick(p.x < edgeX - 1.5f && p.z < wallZ - 2.5f ? Vector3(0.6f, 0, 1) : Vector3(0, 0, 1));
    Frames(1);
  }
  EXPECT_FALSE(Won());
  EXPECT_LT(Live(TruckController::Instance)->transform->position().z, wallZ);
}

// Every level: driving off the edge of the world loses, with its fail
// event, within 2 s of leaving the play area.
TEST_F(LevelRules, DrivingOffTheWorldLosesWithinTwoSeconds) {
  struct Case {
    const char* name;
    int level;
    Vector3 out;    // towards the edge the truck leaves by
    float inside;   // > 0: driven out from this far inside the edge; < 0: put down this far beyond it
    Vector3 along;  // and this far from the middle along the edge
    float yaw;
    float up;          // put down this high
    bool pit = false;  // the edge is the pit's (level 3)
  };
  for (const Case& c :
       {Case{"Level1", 1, {1, 0, 0}, 5, {0, 0, -5}, 90, 0.4f},
        // The level-2 walkthrough keeps the stick hidden: put over the edge.
        Case{"Level2", 2, {1, 0, 0}, -2, {}, 90, 1}, Case{"Level3", 3, {0, 0, -1}, 30, {7, 0, 0}, 180, 0.4f},
        Case{"Level3Pit", 3, {0, 0, -1}, 4.5f, {}, 180, 0.4f, true}, Case{"Level4", 4, {-1, 0, 0}, 5, {}, -90, 0.4f},
        Case{"Level5", 5, {1, 0, 0}, 5, {0, 0, 12.3f}, 90, 0.4f},
        // Level 6's yard is closed: its truck can only be put over the fence.
        Case{"Level6", 6, {0, 0, -1}, -2, {}, 0, 3}}) {
    SCOPED_TRACE(c.name);
    Clean();
    Application::SetPersistentDataPath(dir.string());
    AnalyticsSdk::Install(std::make_unique<RecordingAnalyticsSdk>());
    fingerDown = false;
    const content::Level file = PackLevelFile(c.level);
    // The edge's middle and how far along `out` it lies.
    Vector3 edgeAt = PlayAreaMiddle(file) +
                     c.out * (std::fabs(c.out.x) * PlayAreaHalf(file).x + std::fabs(c.out.z) * PlayAreaHalf(file).y);
    if (c.pit) {
      const content::LevelPiece pit = PieceOf(file, "pit");
      edgeAt = pit.pose.at - c.out * (std::fabs(c.out.x) * pit.size.x + std::fabs(c.out.z) * pit.size.z) * 0.5f;
    }
    const float edge = Vector3::Dot(edgeAt, c.out);
    const Vector3 at = edgeAt - c.out * c.inside + c.along + Vector3(0, c.up, 0);
    OpenLevel(c.level);
    PlaceTruck(at, c.yaw);
    const bool drive = c.inside > 0;
    int left = drive ? -1 : 0, over = -1;
    for (int i = 0; i < 15 * 60 && over < 0; ++i) {
      if (drive) HoldStick(c.out);
      Frames(1);
      const Vector3 p = Live(TruckController::Instance)->transform->position();
      if (left < 0 && Vector3::Dot(p, c.out) > edge) left = i;
      if (Level()->gameOverInvoked) over = i;
    }
    const Vector3 end = Live(TruckController::Instance)->transform->position();
    ASSERT_GE(left, 0) << end.x << " " << end.y << " " << end.z;
    ASSERT_GE(over, 0) << end.x << " " << end.y << " " << end.z;
    EXPECT_LE(over - left, 2 * 60);
    EXPECT_TRUE(Lost());
    EXPECT_TRUE(LoseCardShown());
    EXPECT_EQ(FailEvents(), 1);
    EXPECT_NE(LoseMessage().find("off the yard"), std::string::npos) << LoseMessage();
    // It stops where it left, and the camera stays on it there, looking at
    // the yard rather than following the truck down into the void.
    const Vector3 stopped = Live(TruckController::Instance)->transform->position();
    Frames(3 * 60);
    EXPECT_LT(Vector3::Distance(stopped, Live(TruckController::Instance)->transform->position()), 0.05f);
    EXPECT_GT(Live(TruckController::Instance)->transform->position().y, -3.0f);
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    const Vector3 seen = cam->WorldToViewportPoint(stopped);
    EXPECT_TRUE(seen.z > 0 && seen.x > 0 && seen.x < 1 && seen.y > 0 && seen.y < 1) << seen.x << " " << seen.y;
  }
}

// ---- Only the claw places -----------------------------------------------------

// The placement goals (the bridge's slots, the gate's screw seats) with the
// real truck: sweeping the crane round with the boom down, pushing with the
// chassis, knocking with the boom count for nothing; the claw dropping a
// block in, lowering one in and letting go, or pulling a screw out, count.
struct FairCase {
  const char* name;
  int level;
  enum Way {
    SweepTheBlocks,
    PushABlockInWithTheChassis,
    KnockALetGoBlockIn,
    DropABlockIn,
    LowerABlockIn,
    KnockTheScrews,
    PushAScrewWithTheClaw,
    PullTheScrews
  } way;
  int counted;  // slots filled (level 5) or screws out (level 6)
};
void PrintTo(const FairCase& c, std::ostream* os) { *os << c.name; }

class FairPlacement : public LevelRules, public ::testing::WithParamInterface<FairCase> {
 protected:
  static TruckController* Truck() { return Live(TruckController::Instance); }
  // The boom and the reach where their sliders would leave them.
  static void Crane(float bend, float reach) {
    TruckController* t = Truck();
    t->bendingJoint.normalizedValue = bend;
    t->bendingJoint.HandleSlidervalue(0);
    t->reachJoint.normalizedValue = reach;
    t->reachJoint.HandleSlidervalue(0);
  }
  static float BaseYaw() {
    const Vector3 v = Truck()->baseJoint.joint->targetRotation * Vector3::forward();
    return std::atan2(v.x, v.z) * Scalar::Rad2Deg;
  }
  // Turns the base at the wheel's full rate (40 degrees a second) by `by`
  // degrees, a frame at a time, as a finger on the wheel does.
  static void TurnBy(float by) {
    const float step = 40.0f / 60.0f;
    const float start = BaseYaw();
    for (float done = 0; done < std::fabs(by); done += step) {
      const float a = start + std::copysign(std::min(done + step, std::fabs(by)), by);
      Truck()->HoldBaseAt(Quaternion::Euler(0, a, 0));
      Frames(1);
    }
  }
  static float Wrap(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
  }
  // The claw over a world point: the base turned and the reach set for it
  // at the boom's pitch now, and the swing left to settle.
  static void AimClaw(const Vector3& world) {
    const content::CraneGeometry& crane = content::kCraneGeometry;
    const Vector3 p = Truck()->transform->InverseTransformPoint(world);
    const float dx = -p.x, dz = -(p.z - crane.turntableZ);
    const float yaw = std::atan2(dx, dz) * Scalar::Rad2Deg;
    const float pitch = crane.PitchAt(Truck()->bendingJoint.normalizedValue) * Scalar::Deg2Rad;
    const float reach = (std::sqrt(dx * dx + dz * dz) / std::cos(pitch) - crane.TipDistance(0)) / crane.reachTravel;
    TurnBy(Wrap(yaw - BaseYaw()));
    Crane(Truck()->bendingJoint.normalizedValue, std::clamp(reach, 0.0f, 1.0f));
    Frames(100);
  }
  // Grab: lower, close, lift, as the grab button does.
  static void Grab() {
    Truck()->PickUp();
    for (int i = 0; i < 8 * 60 && Routines::IsRunning(Truck()->pickUpCoroutine); ++i) Frames(1);
  }
  static void Drop() {
    Truck()->OpenClaw();
    Frames(90);
  }
  static int SlotsFilled() {
    int n = 0;
    for (int k = 1; k <= 3; ++k)
      if (SceneObject* slot = SceneObject::Find("Slot" + std::to_string(k)))
        n += slot->GetComponent<BridgeBlockTrigger>()->placedBlock.Get() ? 1 : 0;
    return n;
  }
  static int ScrewsOut() {
    SceneObject* lock = SceneObject::Find("GateLock");
    return lock ? 2 - lock->GetComponent<ScrewoutTrigger>()->triggeredItems : -1;
  }
  static bool GateReleased() {
    SceneObject* gate = SceneObject::Find("Gate");
    Rigidbody* rb = gate ? gate->GetComponent<Rigidbody>() : nullptr;
    return rb && !rb->isKinematic();
  }
  static Vector3 At(const char* name) { return SceneObject::Find(name)->transform()->position(); }
};

TEST_P(FairPlacement, OnlyTheClawPlacesOrPulls) {
  const FairCase& c = GetParam();
  OpenLevel(c.level);
  ASSERT_TRUE(Truck());
  switch (c.way) {
    case FairCase::SweepTheBlocks:
    case FairCase::KnockTheScrews:
      // The boom down, the reach out, the crane turned round and back.
      Crane(0, 1);
      Frames(90);
      TurnBy(360);
      TurnBy(-360);
      break;
    case FairCase::PushABlockInWithTheChassis: {
      // A block on the road behind the truck, the truck backing over the
      // bank's edge with it.
      const content::Level file = PackLevelFile(5);
      const Vector3 edge = file.objective.place.at + Vector3(0, 0, file.objective.gap * 0.5f);
      SceneObject* block = SceneObject::Find("BridgeBlock3");
      Put(block, edge + Vector3(0, 0.45f, 1.2f));
      PlaceTruck(edge + Vector3(0, 0.4f, 6.2f), 0);
      Frames(30);
      for (int i = 0; i < 6 * 60 && !Level()->gameOverInvoked; ++i) {
        HoldStick({0, 0, -1});
        Frames(1);
      }
      Frames(60);
      break;
    }
    case FairCase::KnockALetGoBlockIn:
      // The claw sets a block down on the bank by the gap; it comes to rest
      // there, and then the boom sweeps it in.
      Crane(0.3f, 0.5f);
      AimClaw(At("BridgeBlock3"));
      Grab();
      AimClaw(At("Slot2") + Vector3(-2.0f, 0, 2.3f));
      Drop();
      Frames(60);
      Crane(0, 1);
      Frames(90);
      TurnBy(-120);
      TurnBy(240);
      break;
    case FairCase::DropABlockIn:
      Crane(0.3f, 0.5f);
      AimClaw(At("BridgeBlock3"));
      Grab();
      AimClaw(At("Slot2"));
      Drop();
      break;
    case FairCase::LowerABlockIn:
      // Over the slot, then the boom lowered until the block hangs in the
      // gap, and let go there.
      Crane(0.3f, 0.5f);
      AimClaw(At("BridgeBlock3"));
      Grab();
      AimClaw(At("Slot2"));
      for (int i = 0; i < 120; ++i) {
        Truck()->bendingJoint.HandleSlidervalue(-1);
        Frames(1);
      }
      Frames(60);
      Drop();
      break;
    case FairCase::PushAScrewWithTheClaw:
      // The claw lowered beside a screw and swung through it.
      Crane(0.3f, 0.5f);
      AimClaw(At("Screw1") + Vector3(1.2f, 0, -1.2f));
      Crane(0.05f, Truck()->reachJoint.normalizedValue);
      Frames(60);
      TurnBy(-60);
      TurnBy(60);
      break;
    case FairCase::PullTheScrews:
      Crane(0.3f, 0.5f);
      for (const char* name : {"Screw1", "Screw2"}) {
        const Vector3 at = At(name);
        AimClaw(at);
        Grab();
        AimClaw(Truck()->transform->TransformPoint(Vector3(at.x < 0 ? -4.5f : 4.5f, 0, -2.5f)));
        Drop();
      }
      Frames(120);
      break;
  }
  Frames(120);
  if (c.level == 5) {
    EXPECT_EQ(SlotsFilled(), c.counted) << c.name;
  } else {
    EXPECT_EQ(ScrewsOut(), c.counted) << c.name;
    EXPECT_EQ(GateReleased(), c.counted == 2) << c.name;
  }
  EXPECT_FALSE(Won());
}

INSTANTIATE_TEST_SUITE_P(Ways, FairPlacement,
                         ::testing::Values(FairCase{"SlotSweepTheBlocks", 5, FairCase::SweepTheBlocks, 0},
                                           FairCase{"SlotPushABlockInWithTheChassis", 5,
                                                    FairCase::PushABlockInWithTheChassis, 0},
                                           FairCase{"SlotKnockALetGoBlockIn", 5, FairCase::KnockALetGoBlockIn, 0},
                                           FairCase{"SlotDropABlockIn", 5, FairCase::DropABlockIn, 1},
                                           FairCase{"SlotLowerABlockIn", 5, FairCase::LowerABlockIn, 1},
                                           FairCase{"SeatKnockTheScrews", 6, FairCase::KnockTheScrews, 0},
                                           FairCase{"SeatPushAScrewWithTheClaw", 6, FairCase::PushAScrewWithTheClaw, 0},
                                           FairCase{"SeatPullTheScrews", 6, FairCase::PullTheScrews, 2}),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
