/*
 * Runs the complete crane truck in physics and checks its claw, joints, buttons and stability. A
 * ray below the claw finds an item; PickUp starts a routine that lowers the hook until a detector
 * reports an item or the ground, closes the claw on an item, and raises the hook again. OpenClaw
 * releases the load. Finger values run from 1 (open) to 0 (closed), and pickUpCoroutine is empty
 * once the routine has ended, so tests wait on it. They let the truck settle first and place items
 * from the hook's measured position.
 */
#include <cstdio>
#include <memory>

#include "TruckTestSupport.h"
#include "content/CraneGeometry.h"
#include "game/objectives/LayerExtensions.h"
#include "game/objectives/ParticlesManager.h"
#include "game/vehicle/CarController.h"
#include "platform/render/ParticleSystem.h"

namespace {
// Degrees from +z towards +x, between -180 and 180. A difference of two yaws is therefore right
// only while neither crosses the ±180 seam.
float Yaw(const Transform* t) { return std::atan2(t->forward().x, t->forward().z) * 57.29578f; }

// The angle of the boom above the turntable's level plane, degrees.
float BoomPitch(const TruckController* tc) {
  const Transform* boom = tc->bendingJoint.joint->transform;
  const Vector3 out = boom->rotation() * Vector3::back();  // the boom points backwards
  // Measured against the turntable's own up vector, so a tilt of the truck on its springs does not
  // count as boom movement. Both vectors have unit length, which makes the dot product the sine of
  // the angle.
  return std::asin(Vector3::Dot(out, tc->baseJoint.joint->transform->up())) * 57.29578f;
}
}  // namespace

TEST_F(TruckTest, StartsOpenAndStandsSteadyOnItsSprings) {
  LogCapture log;
  Ground();
  Manager();
  int drops = 0;
  // The listener goes on in the setup callback, since the claw's opening at start raises OnDrop
  // and a later listener could miss it.
  TruckController* tc = Truck([&](TruckController& t) { t.OnDrop.AddListener([&] { ++drops; }); });
  Frames(120);
  // The opening runs even though the fingers are stored fully open, so listeners of OnDrop hear
  // one event with no press at all.
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(ClawState(tc), "Open");
  for (const auto& finger : tc->grappleJoints) EXPECT_FLOAT_EQ(finger.normalizedValue, 1.0f);
  // The aim ring lies on the ground under the claw; nothing to grab there.
  Transform* ring = tc->grabPreviewPositionModel.Get();
  EXPECT_TRUE(ring->sceneObject->activeSelf());
  EXPECT_NEAR(ring->position().y, 0.0f, 1e-3f);
  EXPECT_NEAR(ring->position().z, HookPosition(tc).z, 0.05f);
  EXPECT_FALSE(tc->canGrab);

  Spread hook, chassis;
  // The two seconds before this let the springs settle. The spread is then sampled every frame, so
  // a slow drift and a tremor both show.
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    hook.Add(HookPosition(tc));
    chassis.Add(tc->transform->position());
  }
  const float pitch = std::asin(tc->transform->forward().y) * 57.29578f;
  std::printf("at rest: chassis at %.4f m, pitch %.3f deg, moves %.5f m; hook moves %.5f m over 2 s\n",
              tc->transform->position().y, pitch, chassis.Size(), hook.Size());
  // The constant has to agree with where the springs really hold the chassis. A change to the
  // suspension or the weight needs a new value there.
  EXPECT_NEAR(tc->transform->position().y, content::kCraneTruckRideHeight, 0.01f);
  EXPECT_LT(std::fabs(pitch), 0.5f);
  EXPECT_LT(chassis.Size(), 0.001f);
  EXPECT_LT(hook.Size(), 0.003f);
  EXPECT_EQ(log.CountErrors(), 0);
}

// The claw opens from the stored finger value in clawOpenCloseTime × (1 − value).
// The crane's measures the bot and the level scenes aim with are the ones
// the template builds: the pulley's place at the stored pose, and the world
// the truck needs.
TEST_F(TruckTest, TheTemplateIsBuiltToTheCranesGeometry) {
  const content::CraneGeometry& g = content::kCraneGeometry;
  EXPECT_NEAR(g.pulleyDistance, g.boomLength - g.boomOverhang, 1e-6f);
  // No frame is run in this test, so the positions read below are the template's stored pose,
  // without any sag from gravity.
  TruckController* tc = Truck();
  ASSERT_NE(tc, nullptr);
  Transform* turntable = tc->transform->Find("Turntable");
  Transform* reach = tc->transform->Find("Turntable/Boom/Reach");
  ASSERT_NE(reach, nullptr);
  const Vector3 axis = turntable->position();
  EXPECT_NEAR(axis.z, g.turntableZ, 1e-5f);
  Vector3 out = reach->position() - axis;
  const float height = out.y;
  // The height is saved first, then y is cleared so that the length left over is the horizontal
  // radius from the turntable's axis.
  out.y = 0;
  EXPECT_NEAR(out.magnitude(), g.ClawRadius(g.boomStoredValue, g.reachStoredValue), 1e-4f);
  EXPECT_NEAR(height,
              g.boomPivotHeight + g.TipDistance(g.reachStoredValue) * std::sin(g.StoredPitch() * Scalar::Deg2Rad),
              1e-4f);
  // At yaw 0 the boom points backwards, under the stored pose's ground point.
  const Vector3 ground = g.ClawGroundPoint(0, g.boomStoredValue, g.reachStoredValue);
  EXPECT_NEAR(reach->position().x, ground.x, 1e-4f);
  EXPECT_NEAR(reach->position().z, ground.z, 1e-4f);
  // YawTo must undo ClawGroundPoint. A yaw of 60 with boom and reach away from their stored values
  // shows that the answer does not depend on either.
  EXPECT_NEAR(g.YawTo(g.ClawGroundPoint(60, 0.15f, 0.7f)), 60.0f, 1e-3f);
  // The stored pose is the joints' zero.
  EXPECT_NEAR(g.BendTarget(g.boomStoredValue).x, 0.0f, 1e-6f);
  EXPECT_NEAR(g.ReachTarget(g.reachStoredValue).x, 0.0f, 1e-6f);
  EXPECT_GE(Physics::defaultSolverIterations(), 20);
  // Truck parts overlap and must not push each other apart. A welded item is moved to the grabbed
  // layer, so the second pair keeps it from fighting the claw that holds it.
  EXPECT_TRUE(LayerCollision::IsIgnored(content::kTruckLayer, content::kTruckLayer));
  EXPECT_TRUE(LayerCollision::IsIgnored(content::kTruckLayer, Layers::GrabbedObject));
}

TEST_F(TruckTest, TheOpeningAtStartTakesTheRemainingShareOfTheTime) {
  struct Case {
    float stored;
    // 60 × (1 - stored): a finger stored at 0.5 has half the way left and needs 30 frames. One
    // stored at 1 still takes a frame to finish.
    int framesToOpen;  // 1 s = 60 frames
  } cases[] = {{1.0f, 1}, {0.5f, 30}, {0.0f, 60}};
  for (const Case& c : cases) {
    // Clears the scene of the previous row; the templates are registered again before a new truck
    // is made from them.
    Fresh();
    RegisterParticleTemplates();
    RegisterCraneTruckTemplate();
    Ground();
    Manager();
    int drops = 0;
    TruckController* tc = Truck([&](TruckController& t) {
      for (auto& finger : t.grappleJoints) finger.normalizedValue = c.stored;
      t.OnDrop.AddListener([&] { ++drops; });
    });
    if (c.framesToOpen > 1) {
      Frames(c.framesToOpen / 2);
      // Halfway through the opening the finger is midway between its stored value and 1, for
      // example 0.75 when it started at 0.5.
      EXPECT_NEAR(tc->grappleJoints[0].normalizedValue, (1.0f + c.stored) * 0.5f, 0.02f) << c.stored;
      EXPECT_TRUE(Tweens::IsTweening(tc->clawTweenId));
    }
    const int more = FramesUntil([&] { return !Tweens::IsTweening(tc->clawTweenId); }, 120);
    // (Sixty float frame times may fall just short of a second.)
    const int frames = (c.framesToOpen > 1 ? c.framesToOpen / 2 : 0) + more;
    EXPECT_GE(frames, c.framesToOpen) << c.stored;
    EXPECT_LE(frames, c.framesToOpen + 1) << c.stored;
    for (const auto& finger : tc->grappleJoints) EXPECT_FLOAT_EQ(finger.normalizedValue, 1.0f) << c.stored;
    EXPECT_EQ(ClawState(tc), "Open");
    EXPECT_EQ(drops, 1);
    // A drop press on an open claw: OnDrop again, an opening of no time.
    tc->OpenClaw();
    EXPECT_EQ(drops, 2);
    // An opening of no time is still a tween: it reports as running until the next frame completes
    // it.
    EXPECT_EQ(ClawState(tc), "Open (tweening)");
    Frames(1);
    EXPECT_EQ(ClawState(tc), "Open");
  }
}

TEST_F(TruckTest, TheControlsMoveTheJointsThroughTheirDrivers) {
  Ground();
  Manager();
  TestControls c = Controls();
  TruckController* tc = Truck();
  Frames(60);
  // Starting values are read after the truck has settled, and the checks below use differences, so
  // a small sag at rest does not matter.
  const float reach0 = tc->reachJoint.normalizedValue;
  const float bend0 = tc->bendingJoint.normalizedValue;
  // Taken relative to the chassis, so a turn of the whole truck would not pass for a turn of the
  // base.
  const float yaw0 = Yaw(tc->baseJoint.joint->transform) - Yaw(tc->transform);
  const float pitch0 = BoomPitch(tc);
  const Vector3 tip0 = tc->reachJoint.joint->transform->localPosition();
  EXPECT_NEAR(pitch0, 18.0f, 0.5f);  // the stored 0.3 of 60°

  // One second with each control held fully over, then released.
  c.slider1->currentValue = 1.0f;
  c.slider2->currentValue = 1.0f;
  c.wheel->currentValue = 1.0f;
  Frames(60);
  c.slider1->currentValue = c.slider2->currentValue = c.wheel->currentValue = 0.0f;
  Frames(90);  // the members catch up with their targets

  EXPECT_NEAR(tc->reachJoint.normalizedValue - reach0, 0.4f, 0.01f);    // changeSpeed 0.4 per second
  EXPECT_NEAR(tc->bendingJoint.normalizedValue - bend0, 0.35f, 0.01f);  // 0.35 per second
  const float turned = Yaw(tc->baseJoint.joint->transform) - Yaw(tc->transform) - yaw0;
  const float pitched = BoomPitch(tc) - pitch0;
  // The boom points backwards, so running out makes the local z smaller; the minus sign turns that
  // into a positive length.
  const float extended = -(tc->reachJoint.joint->transform->localPosition().z - tip0.z);
  std::printf("one second of full controls: base %.2f deg, boom %.2f deg, reach %.3f m\n", turned, pitched, extended);
  EXPECT_NEAR(turned, 40.0f, 1.0f);  // clockwise seen from above, like the wheel
  // The boom's range is 60°, so 0.35 of it is 21°. In the same way the reach covers 0.4 of its 3
  // m, or 1.2 m.
  EXPECT_NEAR(pitched, 0.35f * 60.0f, 0.5f);
  EXPECT_NEAR(extended, 0.4f * 3.0f, 0.02f);
}

TEST_F(TruckTest, FixedJointGrabWeldsTheItemLiftsItAndTheDropReleasesIt) {
  Ground();
  Manager();
  TestControls c = Controls();
  std::vector<std::string> events;
  TruckController* tc = Truck([&](TruckController& t) {
    t.usedFixedJointGrabs = true;
    t.OnGrab.AddListener([&] { events.push_back("Grab"); });
    t.OnDrop.AddListener([&] { events.push_back("Drop"); });
  });
  Frames(30);
  const Vector3 h = HookPosition(tc);
  SceneObject* crate = Crate("Crate", h.x, h.z);
  Transform* lid = crate->transform()->GetChild(0);
  Frames(2);
  ASSERT_TRUE(tc->canGrab);
  EXPECT_TRUE(c.grab->interactable());
  EXPECT_EQ(tc->grabbableObject.Get(), crate);
  // Dropping stays off until something has been grabbed, even with an item right below the claw.
  EXPECT_FALSE(c.drop->interactable());

  c.grab->Press();
  EXPECT_TRUE(Routines::IsRunning(tc->pickUpCoroutine));
  // Holds the state right after the press and then only changes, so the exact list of three also
  // proves that the claw did not flicker between states.
  std::vector<std::string> states{ClawState(tc)};
  auto note = [&] {
    if (states.back() != ClawState(tc)) states.push_back(ClawState(tc));
  };
  const int frames = FramesUntil([&] {
    note();
    return !tc->pickUpCoroutine;
  });
  ASSERT_LT(frames, 1200);
  EXPECT_EQ(states, (std::vector<std::string>{"Open", "Closing or Opening", "Closed"}));
  // The Drop comes from the opening at start; the pick-up itself adds only the Grab.
  EXPECT_EQ(events, (std::vector<std::string>{"Drop", "Grab"}));
  EXPECT_EQ(tc->grabbedObject.Get(), crate);
  ASSERT_TRUE(tc->grabbedObjJoint);
  // The joint sits on the crate and points at the hook's body, so releasing the item means
  // removing a component from the item.
  EXPECT_EQ(tc->grabbedObjJoint->connectedBody(), tc->mainHookRb.Get());
  EXPECT_EQ(crate->layer, Layers::GrabbedObject);
  // The child must change layer too. A lid left on the item layer would still count as an item to
  // grab and could collide with the truck.
  EXPECT_EQ(lid->sceneObject->layer, Layers::GrabbedObject);
  // Raised back to exactly the rest pose, the cable with it.
  EXPECT_FLOAT_EQ(tc->descentJoint.normalizedValue, 1.0f);
  EXPECT_FLOAT_EQ(tc->descentScalableModel.normalizedValue, 1.0f);
  EXPECT_FLOAT_EQ(tc->descentScalableModel.model->localScale().y, tc->descentScalableModel.maxScale.y);

  Frames(120);
  // Watched only after two seconds of rest, so the swing left over from lifting does not count
  // against the limits.
  const Motion held = Watch(crate, 60);
  std::printf("fixed-joint grab: took %d frames, crate lifted to %.3f m; 2 s later it sways %.5f m, jerk %.6f\n",
              frames, crate->transform()->position().y, held.spread.Size(), held.worstJerk);
  EXPECT_GT(crate->transform()->position().y, 1.5f);
  EXPECT_LT(held.spread.Size(), 0.006f);
  EXPECT_LT(held.worstJerk, 0.0005f);
  EXPECT_FALSE(c.grab->interactable());  // grabbing
  EXPECT_TRUE(c.drop->interactable());   // no drop zone needed

  c.drop->Press();
  EXPECT_EQ(events.back(), "Drop");
  EXPECT_FALSE(tc->grabbedObjJoint);
  EXPECT_FALSE(tc->grabbedObject);
  EXPECT_EQ(crate->layer, Layers::ItemOfInterest);
  EXPECT_EQ(lid->sceneObject->layer, Layers::ItemOfInterest);
  EXPECT_TRUE(tc->isGrabbing);  // until the opening has completed
  EXPECT_TRUE(Tweens::IsTweening(tc->clawTweenId));
  // One second of opening, plus a frame because sixty float frame times can fall just short of it.
  Frames(61);
  EXPECT_EQ(ClawState(tc), "Open");
  Frames(60);
  // The crate lies on the ground with its centre at half its 0.5 m height.
  EXPECT_NEAR(crate->transform()->position().y, 0.25f, 0.02f);  // fell back to the ground
  EXPECT_EQ(crate->GetComponent<FixedJoint>(), nullptr);
}

TEST_F(TruckTest, PhysicalGrabHoldsABallByTheFingersAlone) {
  Ground();
  Manager();
  TruckController* tc = Truck();
  Frames(30);
  const Vector3 h = HookPosition(tc);
  SceneObject* ball = Ball("Ball", h.x, h.z);
  Frames(2);
  // usedFixedJointGrabs is not set here, so contact and friction have to carry the ball.
  tc->PickUp();
  ASSERT_LT(FramesUntil([&] { return !tc->pickUpCoroutine; }), 1200);
  EXPECT_TRUE(tc->isGrabbing);
  Frames(120);
  Spread inClaw;
  // Measured relative to the hook, which tells slipping inside the claw apart from the swing of
  // the whole crane that held.spread records.
  const Motion held = Watch(ball, 60, [&] { inClaw.Add(ball->transform()->position() - HookPosition(tc)); });
  const Vector3 offset = ball->transform()->position() - HookPosition(tc);
  std::printf(
      "physical grab: ball %.3f m below the hook, %.3f m off its axis; moves %.5f m in the claw, sways %.5f m, "
      "jerk %.6f\n",
      -offset.y, std::hypot(offset.x, offset.z), inClaw.Size(), held.spread.Size(), held.worstJerk);
  EXPECT_GT(ball->transform()->position().y, 1.5f);
  EXPECT_LT(-offset.y, 0.9f);  // inside the claw
  EXPECT_LT(std::hypot(offset.x, offset.z), 0.08f);
  EXPECT_LT(inClaw.Size(), 0.006f);
  EXPECT_LT(held.worstJerk, 0.001f);               // contact keeps a tenth of a millimetre of tremor
  EXPECT_EQ(ball->layer, Layers::ItemOfInterest);  // no layer change, no weld in this style
  EXPECT_EQ(ball->GetComponent<FixedJoint>(), nullptr);
  // grabbedObject belongs to the welding style. In this style isGrabbing is what tells that the
  // claw is holding.
  EXPECT_FALSE(tc->grabbedObject);

  tc->OpenClaw();
  Frames(120);
  EXPECT_NEAR(ball->transform()->position().y, 0.25f, 0.03f);
  EXPECT_EQ(ClawState(tc), "Open");
}

// What the two detectors report decides whether the claw closes.
TEST_F(TruckTest, TheDetectorsDecideWhetherTheClawCloses) {
  struct Case {
    const char* what;
    bool touchedAtPress, groundAtPress;  // reported before the press
    bool touchedLater, groundLater;      // reported in one step while lowering
    bool closes;
  } cases[] = {
      {"an item while lowering", false, false, true, false, true},
      {"the ground while lowering", false, false, false, true, false},
      {"an item and the ground in the same step", false, false, true, true, false},
      {"already touching an item: no lowering", true, false, false, false, true},
      {"already on the ground: straight back up", false, true, false, false, false},
  };
  for (const Case& c : cases) {
    Fresh();
    RegisterParticleTemplates();
    RegisterCraneTruckTemplate();
    Ground();
    Manager();
    int grabs = 0;
    TruckController* tc = Truck([&](TruckController& t) { t.OnGrab.AddListener([&] { ++grabs; }); });
    Frames(30);
    // The detector events are raised by hand and no item is in the scene, so the row alone decides
    // what the claw is told.
    if (c.touchedAtPress) tc->objectOfInterestDetector->OnTriggerStatusChanged.Invoke(true);
    if (c.groundAtPress) tc->groundDetector->OnTriggerStatusChanged.Invoke(true);
    tc->PickUp();
    const bool lowering = !c.touchedAtPress && !c.groundAtPress;
    if (lowering) {
      Frames(10);
      // Lowering runs at 0.3 per second, so ten frames take off 0.05 and leave about 0.95.
      EXPECT_LT(tc->descentJoint.normalizedValue, 0.96f) << c.what;
      if (c.touchedLater) tc->objectOfInterestDetector->OnTriggerStatusChanged.Invoke(true);
      // Both reports arrive between two frames, so the routine sees them together. The ground then
      // wins and the claw stays open.
      if (c.groundLater) tc->groundDetector->OnTriggerStatusChanged.Invoke(true);
    } else {
      EXPECT_FLOAT_EQ(tc->descentJoint.normalizedValue, 1.0f) << c.what;
    }
    Frames(1);
    // Read one frame after the reports. In the rows that begin with a report it must still be
    // exactly 1, as the hook never left its rest pose.
    const float stoppedAt = tc->descentJoint.normalizedValue;
    EXPECT_EQ(grabs, c.closes ? 1 : 0) << c.what;
    EXPECT_EQ(tc->isGrabbing, c.closes) << c.what;
    ASSERT_LT(FramesUntil([&] { return !tc->pickUpCoroutine; }, 600), 600) << c.what;
    EXPECT_FLOAT_EQ(tc->descentJoint.normalizedValue, 1.0f) << c.what;
    if (!lowering) {
      EXPECT_FLOAT_EQ(stoppedAt, 1.0f) << c.what;
    }
    EXPECT_EQ(ClawState(tc), c.closes ? "Closed" : "Open") << c.what;
    // However it ended (even at once, inside the press), the next press
    // starts a new pick-up.
    tc->objectOfInterestDetector->OnTriggerStatusChanged.Invoke(false);
    tc->groundDetector->OnTriggerStatusChanged.Invoke(false);
    // Only a claw that closed has to be opened before the next press.
    if (c.closes) tc->OpenClaw();
    tc->PickUp();
    EXPECT_TRUE(Routines::IsRunning(tc->pickUpCoroutine)) << c.what;
  }
}

// On the real ground beside an item: no close, no OnGrab, back up empty.
TEST_F(TruckTest, AHookLandingBesideAnItemComesBackEmpty) {
  Ground();
  Manager();
  int grabs = 0;
  TruckController* tc = Truck([&](TruckController& t) { t.OnGrab.AddListener([&] { ++grabs; }); });
  Frames(30);
  const Vector3 h = HookPosition(tc);
  // Beside the claw: 0.9 m from its axis, so the hook passes the crate on its way to the ground.
  SceneObject* crate = Crate("Crate", h.x + 0.9f, h.z);
  Frames(2);
  tc->PickUp();
  float lowest = 1.0f;
  ASSERT_LT(FramesUntil([&] {
              // Tracks the lowest point, because the hook is already back at 1 when the routine
              // ends and the final value would not show that it went down.
              lowest = std::min(lowest, tc->descentJoint.normalizedValue);
              return !tc->pickUpCoroutine;
            }),
            1200);
  EXPECT_LT(lowest, 0.75f);  // it went down to the ground
  EXPECT_EQ(grabs, 0);
  EXPECT_FALSE(tc->isGrabbing);
  // Nothing may be left over from the failed try, or the next press would take the crate as
  // already touched.
  EXPECT_FALSE(tc->touchedDetected);
  EXPECT_NEAR(crate->transform()->position().y, 0.25f, 0.02f);
  EXPECT_FLOAT_EQ(tc->descentJoint.normalizedValue, 1.0f);
}

TEST_F(TruckTest, ADropWhileClosingWeldsThenReleasesAtOnceAndTheHookStillRises) {
  Ground();
  Manager();
  std::vector<std::string> events;
  // Declared before the truck is made, because the OnDrop listener refers to both. During the
  // opening at start crate is still null, and the && stops there before either pointer is used.
  TruckController* tc = nullptr;
  SceneObject* crate = nullptr;
  tc = Truck([&](TruckController& t) {
    t.usedFixedJointGrabs = true;
    t.OnGrab.AddListener([&] { events.push_back("Grab"); });
    t.OnDrop.AddListener([&] {
      // Raised after a cut-short close has completed, before the release.
      const bool welded = crate && tc->grabbedObject.Get() == crate && crate->layer == Layers::GrabbedObject;
      events.push_back(welded ? "Drop (welded)" : "Drop");
    });
  });
  Frames(30);
  const Vector3 h = HookPosition(tc);
  crate = Crate("Crate", h.x, h.z);
  Frames(2);
  tc->PickUp();
  ASSERT_LT(FramesUntil([&] { return tc->isGrabbing; }), 600);
  Frames(20);  // a third of the way closed
  // About 0.67 after 20 of the 60 frames. The bounds only make sure that the cut falls in the
  // middle of the close.
  const float partly = tc->grappleJoints[0].normalizedValue;
  ASSERT_GT(partly, 0.5f);
  ASSERT_LT(partly, 0.8f);
  tc->OpenClaw();
  // The order matters to listeners: the cut-short close is completed with its weld first, then
  // Drop is raised, and the item is released after that.
  EXPECT_EQ(events, (std::vector<std::string>{"Drop", "Grab", "Drop (welded)"}));
  EXPECT_FALSE(tc->grabbedObject);
  EXPECT_FALSE(tc->grabbedObjJoint);
  EXPECT_EQ(crate->layer, Layers::ItemOfInterest);
  EXPECT_EQ(crate->transform()->GetChild(0)->sceneObject->layer, Layers::ItemOfInterest);
  // The opening starts from where the close was cut: (1 − value) of a second.
  const int opened = FramesUntil([&] { return !tc->isGrabbing; });
  // With about 0.67 left at the cut, the opening has a third of the way to go and takes some 20
  // frames.
  EXPECT_NEAR(opened, (1.0f - partly) * 60.0f, 2.0f);
  // The pick-up routine's wait ended with the close: it raises the hook.
  ASSERT_LT(FramesUntil([&] { return !tc->pickUpCoroutine; }), 1200);
  EXPECT_FLOAT_EQ(tc->descentJoint.normalizedValue, 1.0f);
  // The hook rises empty: the crate has stayed on the ground although it was welded for a moment.
  EXPECT_NEAR(crate->transform()->position().y, 0.25f, 0.02f);
  EXPECT_EQ(crate->GetComponent<FixedJoint>(), nullptr);
}

TEST_F(TruckTest, AGrabDuringTheOpeningCompletesItAndClosesFromWhereItWas) {
  Ground();
  Manager();
  int drops = 0;
  TruckController* tc = Truck([&](TruckController& t) {
    for (auto& finger : t.grappleJoints) finger.normalizedValue = 0.0f;  // opens over a whole second
    t.OnDrop.AddListener([&] { ++drops; });
  });
  Frames(30);
  // Half of the one-second opening has run, so the press below arrives while the tween is still
  // going.
  ASSERT_NEAR(tc->grappleJoints[0].normalizedValue, 0.5f, 0.02f);
  const float half = tc->grappleJoints[0].normalizedValue;
  tc->objectOfInterestDetector->OnTriggerStatusChanged.Invoke(true);  // an item already in the claw
  tc->PickUp();
  EXPECT_TRUE(tc->isGrabbing);
  EXPECT_EQ(drops, 1);  // the opening was completed, not restarted
  // Half open: the close takes half of clawOpenCloseTime.
  const int closed = FramesUntil([&] { return !Tweens::IsTweening(tc->clawTweenId); });
  // The time scales with the distance left, so closing from 0.5 takes about 30 frames instead of
  // 60.
  EXPECT_NEAR(closed, half * 60.0f, 2.0f);
  EXPECT_FLOAT_EQ(tc->grappleJoints[0].normalizedValue, 0.0f);
  for (const auto& finger : tc->grappleJoints) EXPECT_FLOAT_EQ(finger.normalizedValue, 0.0f);
  Frames(1);
  // The item was reported before the press, so the hook never went down and the routine ends with
  // the close.
  EXPECT_FALSE(tc->pickUpCoroutine);  // the close's callback ended the wait; nothing to raise
}

TEST_F(TruckTest, WithADropZoneRequiredTheDropButtonWaitsForTheZoneOneFrameLate) {
  Ground();
  Manager();
  TestControls c = Controls();
  constexpr int kZoneLayer = 13;
  TruckController* tc = Truck([&](TruckController& t) {
    t.usedFixedJointGrabs = true;
    t.requiresDropTriggerToDrop = true;
    t.dropTriggerLayermask = LayerMask::Bit(kZoneLayer);
  });
  SceneObject* zone = SceneObject::Create("DropZone");
  zone->layer = kZoneLayer;
  // Far from the claw, so the drop ray misses the zone at first.
  zone->transform()->SetPosition({12, 0.5f, 0});
  zone->AddComponent<BoxCollider>([](BoxCollider& b) {
    b.SetSize({2, 1, 2});
    b.SetIsTrigger(true);
  });
  Frames(30);
  const Vector3 h = HookPosition(tc);
  Crate("Crate", h.x, h.z);
  Frames(2);
  c.grab->Press();
  ASSERT_LT(FramesUntil([&] { return !tc->pickUpCoroutine; }), 1200);
  Frames(30);
  EXPECT_TRUE(tc->isGrabbing);
  // Holding an item is not enough in this mode: the button needs the claw to be over the zone as
  // well.
  EXPECT_FALSE(tc->canDrop);
  EXPECT_FALSE(c.drop->interactable());

  // The zone is moved instead of the crane, which keeps the load at rest and leaves the ray's hit
  // as the one thing that changes.
  zone->transform()->SetPosition({h.x, 0.5f, h.z});
  ASSERT_LT(FramesUntil([&] { return tc->canDrop; }, 10), 10);
  EXPECT_FALSE(c.drop->interactable());  // the ray hit this frame; the button follows next frame
  Frames(1);
  EXPECT_TRUE(c.drop->interactable());
  zone->transform()->SetPosition({12, 0.5f, 0});
  // Two frames for the same delay in the other direction: the ray misses in the first and the
  // button goes off in the next.
  Frames(2);
  EXPECT_FALSE(tc->canDrop);
  EXPECT_FALSE(c.drop->interactable());
}

TEST_F(TruckTest, TheWeldGoesToTheLastItemTheRayHit) {
  Ground();
  Manager();
  TruckController* tc = Truck([](TruckController& t) { t.usedFixedJointGrabs = true; });
  Frames(30);
  const Vector3 h = HookPosition(tc);
  SceneObject* crate = Crate("Crate", h.x, h.z);
  Frames(2);
  ASSERT_EQ(tc->grabbableObject.Get(), crate);
  // An empty mask matches no layer, so the ray finds nothing although the crate is still there.
  tc->itemOfInterestLayermask = 0;  // from now on the item ray misses
  Frames(1);
  EXPECT_FALSE(tc->canGrab);
  EXPECT_EQ(tc->grabbableObject.Get(), crate);
  // PickUp runs even with canGrab false. The item that gets welded is the one kept in
  // grabbableObject, which a miss does not clear.
  tc->PickUp();
  ASSERT_LT(FramesUntil([&] { return !tc->pickUpCoroutine; }), 1200);
  EXPECT_EQ(tc->grabbedObject.Get(), crate);
  EXPECT_GT(crate->transform()->position().y, 1.5f);
}

TEST_F(TruckTest, AnUnclampedDescentThatOvershootsIsSettledAtExactlyOne) {
  Ground();
  Manager();
  TruckController* tc = Truck([](TruckController& t) {
    // Without the clamp nothing stops the values at 1 on the way up, so the routine itself has to
    // end the rise and settle them.
    t.descentJoint.clampNormalizedValue = false;
    t.descentScalableModel.clampNormalizedValue = false;
  });
  Frames(30);
  float highest = 0.0f;
  tc->PickUp();
  // Twenty frames at 0.3 per second lower the hook by about 0.1. The ground report then sends it
  // back up without closing the claw.
  Frames(20);
  tc->groundDetector->OnTriggerStatusChanged.Invoke(true);
  // Rising in steps that do not land on 1.
  tc->descentJoint.changeSpeed = tc->descentScalableModel.changeSpeed = 0.43f;
  ASSERT_LT(FramesUntil([&] {
              // Sampled every frame, since the overshoot is gone by the time the routine has
              // ended.
              highest = std::max(highest, tc->descentJoint.normalizedValue);
              return !tc->pickUpCoroutine;
            }),
            600);
  EXPECT_GT(highest, 1.0f);  // the last raising step went past the rest pose
  // Exact comparisons on purpose: an overshoot left in place would add up over many pick-ups. The
  // joint's target and the cable's scale must be rewritten as well as the two values.
  EXPECT_EQ(tc->descentJoint.normalizedValue, 1.0f);
  EXPECT_EQ(tc->descentScalableModel.normalizedValue, 1.0f);
  EXPECT_EQ(tc->descentJoint.joint->targetPosition.y, tc->descentJoint.maxPosition.y);
  EXPECT_EQ(tc->descentScalableModel.model->localScale().y, tc->descentScalableModel.maxScale.y);
}

TEST_F(TruckTest, AGrabPressWhileThePickUpRunsIsIgnored) {
  Ground();
  Manager();
  int grabs = 0;
  TruckController* tc = Truck([&](TruckController& t) { t.OnGrab.AddListener([&] { ++grabs; }); });
  Frames(30);
  tc->PickUp();
  const RoutineHandle first = tc->pickUpCoroutine;
  Frames(5);
  // Lowering takes 0.3 / 60 = 0.005 a frame. A second routine would double that to 0.01, far
  // outside the tolerance used below.
  const float value = tc->descentJoint.normalizedValue;
  tc->PickUp();
  EXPECT_EQ(tc->pickUpCoroutine, first);
  Frames(1);
  // One routine lowers: one step's worth, not two.
  EXPECT_NEAR(value - tc->descentJoint.normalizedValue, 0.3f / 60.0f, 1e-4f);
  EXPECT_EQ(Routines::Count(), 1);
}

TEST_F(TruckTest, ConfettiPlaysOnAWinOnly) {
  Ground();
  GameManager* gm = Manager();
  TruckController* tc = Truck();
  Frames(2);
  // Counts systems that are playing, not objects that exist, and filters by name so that other
  // effects do not add to the number.
  auto playing = [] {
    int n = 0;
    for (const auto& go : Engine::Get().objects())
      if (auto* ps = go->GetComponent<ParticleSystem>();
          ps && ps->isPlaying() && go->name.find("Confetti") != std::string::npos)
        ++n;
    return n;
  };
  // The flag carries the result of the level: a loss is sent first and must start nothing.
  gm->OnLevelComplete.Invoke(false);
  Frames(1);
  EXPECT_EQ(playing(), 0);
  gm->OnLevelComplete.Invoke(true);
  ASSERT_EQ(playing(), 1);
  for (const auto& go : Engine::Get().objects()) {
    if (auto* ps = go->GetComponent<ParticleSystem>(); ps && ps->isPlaying()) {
      // The effect has to appear at the truck's own spawn transform, not at the origin.
      EXPECT_LT(Vector3::Distance(go->transform()->position(), tc->confettiSpawnTransform->position()), 1e-4f);
    }
  }
}

TEST_F(TruckTest, ADestroyedTruckLeavesNoActionOnTheButtonsAndItsOtherLinksGoQuiet) {
  Ground();
  GameManager* gm = Manager();
  TestControls c = Controls();
  TruckController* tc = Truck();
  Frames(5);
  // One action per button before the truck is destroyed, so the zeros afterwards show a real
  // removal.
  EXPECT_EQ(c.grab->onClick.GetListenerCount(), 1);
  EXPECT_EQ(c.drop->onClick.GetListenerCount(), 1);
  Object::Destroy(tc->sceneObject);
  Frames(1);
  EXPECT_EQ(c.grab->onClick.GetListenerCount(), 0);
  EXPECT_EQ(c.drop->onClick.GetListenerCount(), 0);
  // The controls still report to the dead truck's links until the UI manager
  // unlinks them; those do nothing now.
  EXPECT_EQ(c.slider1->OnValueChanged.Count(), 1);
  // Full values would move all the joints of a live truck. Here they reach links whose truck is
  // gone, and neither they nor the win event may log an error.
  c.slider1->currentValue = c.slider2->currentValue = c.wheel->currentValue = 1.0f;
  LogCapture log;
  Frames(10);
  gm->OnLevelComplete.Invoke(true);
  EXPECT_EQ(log.CountErrors(), 0);
}

TEST_F(TruckTest, MissingCollaboratorsAreNamedOnceAndNothingBreaks) {
  struct Case {
    const char* field;
    std::function<void(TruckController&)> breakIt;
    // Lets a row leave out the GameManager; the other rows keep the default and break a single
    // field on the truck.
    bool withGameManager = true;
  } cases[] = {
      {"GameManager.Instance", [](TruckController&) {}, false},
      {"objectOfInterestDetector", [](TruckController& t) { t.objectOfInterestDetector = nullptr; }},
      {"groundDetector", [](TruckController& t) { t.groundDetector = nullptr; }},
      {"grappleJoints", [](TruckController& t) { t.grappleJoints.clear(); }},
      {"openClawRayastTransform", [](TruckController& t) { t.openClawRayastTransform = nullptr; }},
      {"grabPreviewPositionModel", [](TruckController& t) { t.grabPreviewPositionModel = nullptr; }},
      {"mainHookRb",
       [](TruckController& t) {
         t.mainHookRb = nullptr;
         // The hook's body is needed for the weld, so this row has to switch to the welding style
         // for its absence to matter.
         t.usedFixedJointGrabs = true;
       }},
      {"confettiSpawnTransform", [](TruckController& t) { t.confettiSpawnTransform = nullptr; }},
  };
  for (const Case& c : cases) {
    Fresh();
    RegisterParticleTemplates();
    RegisterCraneTruckTemplate();
    Ground();
    GameManager* gm = c.withGameManager ? Manager() : nullptr;
    LogCapture log;
    TruckController* tc = Truck(c.breakIt);
    Frames(30);
    const Vector3 h = HookPosition(tc);
    Crate("Crate", h.x, h.z);
    Frames(2);
    // Goes through start, a pick-up and a win, so that the places that use the missing field are
    // reached.
    tc->PickUp();
    FramesUntil([&] { return !tc->pickUpCoroutine; }, 600);
    if (gm) gm->OnLevelComplete.Invoke(true);
    Frames(10);
    const auto errors = log.Errors();
    // One message for the whole run: a field that is used every frame must not be reported every
    // frame.
    ASSERT_EQ(errors.size(), 1u) << c.field << (errors.empty() ? "" : ": " + errors[0]);
    EXPECT_NE(errors[0].find("TruckController on 'CraneTruck'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.field), std::string::npos) << errors[0];
  }
}

TEST(SetLayerRecursive, PutsTheObjectAndEveryDescendantOnTheLayer) {
  Engine::Reset();
  SceneObject* root = SceneObject::Create("Root");
  SceneObject* a = SceneObject::Create("A", root->transform());
  // A grandchild, so a version that walks only the direct children would fail.
  SceneObject* b = SceneObject::Create("B", a->transform());
  SceneObject* c = SceneObject::Create("C", root->transform());
  SceneObject* outside = SceneObject::Create("Outside");
  ExtensionMethods::SetLayerRecursive(root, Layers::GrabbedObject);
  for (SceneObject* go : {root, a, b, c}) EXPECT_EQ(go->layer, Layers::GrabbedObject) << go->name;
  EXPECT_EQ(outside->layer, 0);
  ExtensionMethods::SetLayerRecursive(nullptr, 3);  // nothing to do
  Engine::Reset();
}

// A welded crate carried through a full turn of the base, the boom raised
// and the reach run out, then a drive and a hard stop: nothing shakes,
// nothing lets go, the truck stays on its wheels.
TEST_F(TruckTest, TheCraneStaysSteadyUnderLoadWhileTurningRaisingReachingAndDriving) {
  Ground();
  Manager();
  TestControls c = Controls();
  TruckController* tc = Truck([](TruckController& t) { t.usedFixedJointGrabs = true; });
  Frames(30);
  const Vector3 h = HookPosition(tc);
  SceneObject* crate = Crate("Crate", h.x, h.z, 0.5f, 20.0f);
  Frames(2);
  tc->PickUp();
  ASSERT_LT(FramesUntil([&] { return !tc->pickUpCoroutine; }), 1200);
  // The distance at which the weld formed is the baseline. Later changes in it show the joint
  // giving way under load.
  const float weldGap = Vector3::Distance(crate->transform()->position(), HookPosition(tc));

  float worstTilt = 0, worstGapChange = 0, worstJerk = 0;
  auto watch = [&](int frames) {
    const Motion m = Watch(crate, frames, [&] {
      const Vector3 up = tc->transform->up();
      // Rounding can push up.y slightly above 1, where acos returns NaN, so it is limited first.
      worstTilt = std::max(worstTilt, std::acos(std::min(1.0f, up.y)) * 57.29578f);
      worstGapChange = std::max(
          worstGapChange, std::fabs(Vector3::Distance(crate->transform()->position(), HookPosition(tc)) - weldGap));
    });
    // Keeps the worst jerk over all phases, while the returned Motion covers just the phase that
    // was watched.
    worstJerk = std::max(worstJerk, m.worstJerk);
    return m;
  };
  c.wheel->currentValue = 1.0f;
  watch(540);  // 9 s at 40°/s: a full turn
  c.wheel->currentValue = 0.0f;
  c.slider2->currentValue = 1.0f;
  // From the stored 0.3 at 0.35 per second the boom needs (1 - 0.3) / 0.35 = 2 s to reach the top,
  // which is 120 frames.
  watch(120);  // boom to the top
  c.slider2->currentValue = 0.0f;
  c.slider1->currentValue = 1.0f;
  watch(90);  // reach out
  c.slider1->currentValue = 0.0f;
  // Taken with all controls released, after the crane's own moves and before the drive, so it can
  // be held to a much tighter limit than the drive's braking.
  const float craneJerk = watch(120).worstJerk;

  Driver* driver = DriverOf(tc);
  CarController* car = tc->GetComponent<CarController>();
  // The hook captures car by value because it runs later, in the physics steps of the following
  // frames, until the next assignment replaces it.
  driver->perStep = [car] { car->HandleAccelInput(1.0f); };
  watch(150);
  // Speed along the truck's own forward direction; sliding sideways does not count.
  const float speed = Vector3::Dot(tc->transform->forward(), tc->GetComponent<Rigidbody>()->velocity());
  driver->perStep = [car] { car->HandleAccelInput(-1.0f); };  // brake, then back up
  watch(90);
  driver->perStep = [car] { car->HandleAccelInput(0.0f); };  // released: rolls to a stop
  watch(180);
  const Motion settled = watch(60);
  std::printf(
      "under load: worst tilt %.2f deg, weld gap change %.4f m, worst jerk %.5f m/step^2 (crane moves alone "
      "%.5f), top speed %.2f m/s, 3 s after the stop it moves %.4f m\n",
      worstTilt, worstGapChange, worstJerk, craneJerk, speed, settled.spread.Size());
  // Makes sure that the truck was really moving, as a stop from a crawl would prove nothing about
  // the load.
  EXPECT_GT(speed, 4.0f);
  EXPECT_LT(worstTilt, 6.0f);
  EXPECT_LT(worstGapChange, 0.02f);
  EXPECT_LT(worstJerk, 0.02f);
  EXPECT_LT(craneJerk, 0.002f);
  EXPECT_LT(settled.spread.Size(), 0.05f);
  // The crate is still registered as held, so the small gap change above comes from a weld that
  // lasted.
  EXPECT_EQ(tc->grabbedObject.Get(), crate);
}
