#include <string>
#include <vector>

#include "LevelTestSupport.h"
#include "ObjectivesTestSupport.h"
#include "game/objectives/ParkingTrigger.h"
#include "game/objectives/ScrewoutTrigger.h"

namespace {
// The four corners of the bay, one detector each.
const Vector3 kCorners[] = {{-2, 0, -3}, {2, 0, -3}, {-2, 0, 3}, {2, 0, 3}};
Vector3 Away(int i) { return {20.0f + 2.0f * i, 0, 0}; }
const Vector3 kLine{6, 0, 0};

// A bay of four corner volumes; the vehicle is four wheels, each its own
// body, so one can leave while the others stay.
class ParkingTest : public LevelTest {
 protected:
  // With a line: one painted line of the bay, a volume at kLine.
  void PlayBay(bool withLine = false) {
    Play([this, withLine] {
      std::vector<Ref<CraneTriggerDetector>> bay;
      for (int i = 0; i < 4; ++i) bay.push_back(Detector("Corner" + std::to_string(i), kCorners[i], {1, 1, 1}));
      popHere = Marker("PopHere", {0, 1, 0});
      parking = SceneObject::Create("Bay")->AddComponent<ParkingTrigger>([&](ParkingTrigger& p) {
        p.detectors = bay;
        p.particleSpawnTransform = popHere;
        if (withLine) p.lineDetectors = {Detector("Line", kLine, {1, 1, 1})};
      });
    });
    for (int i = 0; i < 4; ++i) wheels.push_back(Mover("Wheel" + std::to_string(i), Away(i)));
    Frames(2);
  }
  // Puts the listed wheels on their corners at once and runs until the count
  // shows it (the hold, when full, started in that frame's physics step).
  void Cover(std::vector<int> which, int expectedCount) {
    for (int i : which) wheels[i]->transform()->SetPosition(kCorners[i]);
    ASSERT_LE(FramesUntil([&] { return parking->triggeredItems == expectedCount; }, 10), 10);
  }

  ParkingTrigger* parking = nullptr;
  Transform* popHere = nullptr;
  std::vector<SceneObject*> wheels;
};

TEST_F(ParkingTest, AllFourCoveredAndStillWinsAtTheFirstFrameWithTwoSecondsOfSteps) {
  PlayBay();
  const int slot = PopSlot();
  Cover({0, 1, 2, 3}, 4);
  EXPECT_EQ(PopsSince(slot), 4);
  EXPECT_LT(Vector3::Distance(LastPop()->transform->position(), popHere->position()), 1e-4f);
  EXPECT_TRUE(Routines::IsRunning(parking->parkingDetectCoroutine));

  Frames(HoldFrames(2) - 1);
  EXPECT_EQ(Wins(), 0);
  Frames(1);
  EXPECT_EQ(Wins(), 1);
  EXPECT_FALSE(Routines::IsRunning(parking->parkingDetectCoroutine));
  EXPECT_EQ(log.CountErrors(), 0);
}

TEST_F(ParkingTest, AWheelLeavingAndComingBackRestartsTheHoldFromZeroAndPopsAgain) {
  PlayBay();
  Cover({0, 1, 2, 3}, 4);
  Frames(60);
  wheels[0]->transform()->SetPosition(Away(0));
  ASSERT_LE(FramesUntil([&] { return parking->triggeredItems == 3; }, 10), 10);
  EXPECT_FALSE(Routines::IsRunning(parking->parkingDetectCoroutine));
  Frames(90);  // the first hold would have ended meanwhile
  EXPECT_EQ(Wins(), 0);

  const int slot = PopSlot();
  Cover({0}, 4);
  EXPECT_EQ(PopsSince(slot), 1);
  Frames(HoldFrames(2) - 1);
  EXPECT_EQ(Wins(), 0);
  Frames(1);
  EXPECT_EQ(Wins(), 1);
}

TEST_F(ParkingTest, AWheelOfTwoCollidersFillsTheCountWhileACornerIsStillEmpty) {
  PlayBay();
  SceneObject* part = SceneObject::Create("Wheel0Part", wheels[0]->transform());
  part->layer = Layers::ItemOfInterest;
  part->transform()->SetLocalPosition({0.3f, 0, 0});
  part->AddComponent<BoxCollider>([](BoxCollider& b) { b.SetSize({0.3f, 0.3f, 0.3f}); });
  Frames(2);
  Cover({0, 1, 2}, 4);
  Frames(HoldFrames(2));
  EXPECT_EQ(Wins(), 1);
}

// The bay's lines: while a wheel touches one, the covered bay is not parked;
// off the line again, the full hold starts from zero.
TEST_F(ParkingTest, ACoveredBayIsNotParkedWhileTheVehicleTouchesALine) {
  PlayBay(true);
  SceneObject* across = Mover("Across", {30, 0, 0});
  Frames(2);
  across->transform()->SetPosition(kLine);
  Cover({0, 1, 2, 3}, 4);
  EXPECT_EQ(parking->linesTouched, 1);
  EXPECT_FALSE(Routines::IsRunning(parking->parkingDetectCoroutine));
  Frames(HoldFrames(2) + 30);
  EXPECT_EQ(Wins(), 0);
  MoveTo(across, {30, 0, 0});
  EXPECT_EQ(parking->linesTouched, 0);
  EXPECT_TRUE(Routines::IsRunning(parking->parkingDetectCoroutine));
  Frames(HoldFrames(2));
  EXPECT_EQ(Wins(), 1);
  EXPECT_EQ(log.CountErrors(), 0);
}

class PlainSceneTest : public SceneTest {
 protected:
  LogCapture log;
};

TEST_F(PlainSceneTest, ParkingWithoutAGameManagerEndsItsHoldSilently) {
  std::vector<Ref<CraneTriggerDetector>> bay;
  for (int i = 0; i < 4; ++i) bay.push_back(DetectorVolume("Corner" + std::to_string(i), kCorners[i], {1, 1, 1}));
  auto* parking =
      SceneObject::Create("Bay")->AddComponent<ParkingTrigger>([&](ParkingTrigger& p) { p.detectors = bay; });
  for (int i = 0; i < 4; ++i) ItemBody("Wheel" + std::to_string(i), kCorners[i]);
  Frames(2);
  EXPECT_EQ(parking->triggeredItems, 4);
  Frames(HoldFrames(2) + 5);
  EXPECT_FALSE(Routines::IsRunning(parking->parkingDetectCoroutine));
  EXPECT_EQ(log.CountErrors(), 0);
}

// Screws seated two units apart, a gate above them held by them, and the
// level's arrow with four silent steps: the step pointer shows each move on.
class ScrewoutTest : public PlainSceneTest {
 protected:
  void Build(int count, bool withArrow = true, bool kinematicGate = false) {
    std::vector<Ref<CraneTriggerDetector>> seats;
    for (int i = 0; i < count; ++i) {
      seats.push_back(DetectorVolume("Seat" + std::to_string(i), Seat(i), {1, 1, 1}));
      screws.push_back(ItemBody("Screw" + std::to_string(i), Seat(i)));
    }
    gate = SceneObject::Create("Gate");
    gate->transform()->SetPosition({0, 4, 0});
    gate->AddComponent<BoxCollider>([](BoxCollider& b) { b.SetSize({6, 2, 0.3f}); });
    if (kinematicGate) gate->AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetIsKinematic(true); });
    if (withArrow) rig = MakeArrowRig(std::vector<TutorialData>(4), {}, false);
    screwout = SceneObject::Create("GateScrews")->AddComponent<ScrewoutTrigger>([&](ScrewoutTrigger& s) {
      s.detectors = seats;
      s.gate = gate;
    });
    Frames(2);
    ASSERT_EQ(screwout->triggeredItems, count);
  }
  static Vector3 Seat(int i) { return {2.0f * i, 0, 0}; }
  int Step() const { return rig.manager->tutorialPtr; }
  void PullOut(int i) { MoveTo(screws[i], {2.0f * i, 0, 10}); }
  void PutBack(int i) { MoveTo(screws[i], Seat(i)); }
  // Pulls a screw out and runs until its exit has been counted.
  void PullOutAndCount(int i, int expectedCount) {
    screws[i]->transform()->SetPosition({2.0f * i, 0, 10});
    ASSERT_LE(FramesUntil([&] { return screwout->triggeredItems == expectedCount; }, 10), 10);
  }
  bool Released() const {
    Rigidbody* body = gate->GetComponent<Rigidbody>();
    return body && !body->isKinematic();
  }

  std::vector<SceneObject*> screws;
  SceneObject* gate = nullptr;
  ArrowRig rig;
  ScrewoutTrigger* screwout = nullptr;
};

TEST_F(ScrewoutTest, TwoScrewsMoveTheArrowOnTwiceAndReleaseTheGateAfterConfirmTime) {
  Build(2);
  EXPECT_EQ(Step(), 1);
  PullOut(0);
  EXPECT_EQ(Step(), 2);
  PullOutAndCount(1, 0);
  EXPECT_EQ(Step(), 2);
  Frames(HoldFrames(1) - 1);
  EXPECT_EQ(Step(), 2);
  EXPECT_FALSE(Released());
  Frames(1);
  EXPECT_EQ(Step(), 3);
  ASSERT_TRUE(Released());
  // Physics moves the gate from now on.
  Frames(30);
  EXPECT_LT(gate->transform()->position().y, 3.5f);
  EXPECT_EQ(log.CountErrors(), 0);
}

TEST_F(ScrewoutTest, AScrewPutBackInTimeCancelsAndPullingItAgainStartsTheFullTime) {
  Build(2);
  PullOut(0);
  PullOutAndCount(1, 0);
  Frames(30);
  PutBack(1);
  EXPECT_EQ(screwout->triggeredItems, 1);
  Frames(60);
  EXPECT_FALSE(Released());
  EXPECT_EQ(Step(), 2);  // a screw going back in is no first-screw step

  PullOutAndCount(1, 0);
  Frames(HoldFrames(1) - 1);
  EXPECT_FALSE(Released());
  Frames(1);
  EXPECT_TRUE(Released());
  EXPECT_EQ(Step(), 3);
}

TEST_F(ScrewoutTest, WithThreeScrewsTheFirstScrewStepComesWithTheSecondScrew) {
  Build(3);
  PullOut(0);
  EXPECT_EQ(Step(), 1);
  PullOut(1);
  EXPECT_EQ(Step(), 2);
  PullOutAndCount(2, 0);
  Frames(HoldFrames(1));
  EXPECT_EQ(Step(), 3);
  EXPECT_TRUE(Released());
}

TEST_F(ScrewoutTest, AGateWithAKinematicBodyIsHandedToPhysicsWithoutASecondBody) {
  Build(1, true, true);
  Rigidbody* body = gate->GetComponent<Rigidbody>();
  PullOutAndCount(0, 0);
  Frames(HoldFrames(1));
  EXPECT_EQ(gate->GetComponents<Rigidbody>().size(), 1u);
  EXPECT_EQ(gate->GetComponent<Rigidbody>(), body);
  EXPECT_FALSE(body->isKinematic());
}

TEST_F(ScrewoutTest, WithoutAnArrowManagerEachStepSaysSoAndTheGateIsStillReleased) {
  Build(2, false);
  PullOut(0);
  PullOutAndCount(1, 0);
  Frames(HoldFrames(1));
  EXPECT_TRUE(Released());
  ASSERT_EQ(log.CountErrors(), 2);
  EXPECT_TRUE(log.Contains("TutorialArrowManager.Instance is missing"));
}
}  // namespace
