#pragma once
// What the whole-game tests read from the level files instead of repeating
// it: the pack's files and levels, where a level's goal lies, and moving the
// truck about; and the screen check of a goal (on screen, clear of every
// control, the top bar and the walkthrough banner).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "content/LevelFile.h"
#include "content/UINames.h"
#include "game/crane/TruckController.h"
#include "game/flow/Live.h"
#include "game/objectives/BridgeBlockTrigger.h"
#include "game/objectives/ClawHandled.h"
#include "platform/core/Core.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIRect.h"

// The pack's level N (1 ...), read from its file; a fault fails the test.
inline content::Level PackLevelFile(int n) {
  const std::vector<std::string> files = content::LevelPackFiles();
  if (n < 1 || n > static_cast<int>(files.size())) {
    ADD_FAILURE() << "the pack has no level " << n;
    return {};
  }
  std::string error;
  std::optional<content::Level> level = content::ReadLevelFile(files[n - 1], error);
  if (!level) ADD_FAILURE() << error;
  return level ? *level : content::Level{};
}

// The first yard piece of a kind (its default when there is none).
inline content::LevelPiece PieceOf(const content::Level& level, const std::string& kind) {
  for (const content::LevelPiece& p : level.yard)
    if (p.kind == kind) return p;
  ADD_FAILURE() << level.source << " has no " << kind;
  return {};
}

// The start pose of an item by name.
inline Vector3 ItemStart(const content::Level& level, const std::string& name) {
  for (const content::LevelItem& i : level.items)
    if (i.name == name) return i.pose.at;
  ADD_FAILURE() << level.source << " has no item " << name;
  return {};
}

// The play area's middle and half its size (x, z).
inline Vector3 PlayAreaMiddle(const content::Level& level) { return {level.playAreaAt.x, 0, level.playAreaAt.z}; }
inline Vector2 PlayAreaHalf(const content::Level& level) { return level.playAreaSize * 0.5f; }

// Where a level's goal lies on the ground, as the player must see it: the
// bay's, the cart's or the container's corners, points of the hoop's rim,
// the bridge's slots, the screws' seats and the finish's corners.
struct GoalPoints {
  std::vector<Vector3> points;
  // The middles of the goal's volumes (a crane part tries each).
  std::vector<Vector3> middles;
};
inline GoalPoints GoalOf(const content::Level& level) {
  GoalPoints g;
  auto corners = [&](const Vector3& at, const Quaternion& q, float hx, float hz, float y) {
    for (float x : {-hx, hx})
      for (float z : {-hz, hz}) g.points.push_back(at + q * Vector3(x, y, z));
  };
  // Each goal of a set as a goal of its own.
  for (const content::LevelObjective* goal : content::GoalsOf(level.objective)) {
    const content::LevelObjective& o = *goal;
    const Quaternion turn = Quaternion::Euler(o.place.rotation);
    if (o.kind == "park") {
      corners(o.place.at, turn, o.size.x * 0.5f, o.size.z * 0.5f, 0);
      g.middles.push_back(o.place.at + Vector3(0, 0.5f, 0));
    }
    if (o.kind == "cart") {
      corners(o.place.at, turn, 1.1f, 1.1f, 1.4f);
      g.middles.push_back(o.place.at + Vector3(0, 1.0f, 0));
    }
    if (o.kind == "container") {
      corners(o.place.at, turn, o.size.x * 0.5f, o.size.x * 0.5f, 1.1f);
      g.middles.push_back(o.place.at + Vector3(0, 0.7f, 0));
    }
    if (o.kind == "hoop") {
      corners(o.place.at, turn, 0.6f, 0.6f, o.rim);
      g.middles.push_back(o.place.at + Vector3(0, o.rim + 0.2f, 0));
      g.middles.push_back(o.place.at + Vector3(0, o.rim - 0.7f, 0));
    }
    if (o.kind == "bridge")
      for (const Vector3& s : o.slots) {
        const Vector3 at = o.place.at + turn * s;
        corners(at, turn, 0.7f, o.gap * 0.5f, 0);
        g.middles.push_back(at + Vector3(0, 0.4f, 0));
      }
    if (o.kind == "screws")
      for (const std::string& screw : o.screws) {
        const Vector3 at = ItemStart(level, screw);
        g.points.push_back(at);
        g.middles.push_back(at);
      }
    if (o.finish) {
      corners(o.finish->at, Quaternion::identity(), o.finish->size.x * 0.5f, o.finish->size.y * 0.5f, 0);
      g.middles.push_back(o.finish->at + Vector3(0, 0.6f, 0));
    }
  }
  return g;
}

// Moves the whole truck (chassis and crane, every body of it) so that its
// chassis stands at `at` turned `yaw` degrees, at rest.
inline void PlaceTruck(const Vector3& at, float yaw, float pitch = 0) {
  TruckController* truck = Live(TruckController::Instance);
  ASSERT_TRUE(truck);
  Transform* root = truck->transform;
  const Quaternion turn = Quaternion::Euler(pitch, yaw, 0) * Quaternion::Inverse(root->rotation());
  const Vector3 from = root->position();
  // Every pose first: the bodies are nested, so moving one moves those below.
  std::vector<Rigidbody*> bodies = truck->sceneObject->GetComponentsInChildren<Rigidbody>();
  std::vector<std::pair<Vector3, Quaternion>> poses;
  for (Rigidbody* rb : bodies) poses.emplace_back(rb->transform->position(), rb->transform->rotation());
  for (size_t i = 0; i < bodies.size(); ++i) {
    Rigidbody* rb = bodies[i];
    const Vector3 p = at + turn * (poses[i].first - from);
    const Quaternion q = turn * poses[i].second;
    rb->transform->SetPositionAndRotation(p, q);
    rb->SetPosition(p);
    rb->SetRotation(q);
    rb->SetVelocity(Vector3::zero());
    rb->SetAngularVelocity(Vector3::zero());
  }
}

// The claw closing on an item and opening, as the truck tells its record.
inline void ClawTakes(SceneObject* item) {
  TruckController* truck = Live(TruckController::Instance);
  ClawHandled::Of(item)->Held(truck ? truck->sceneObject : nullptr, {});
}
inline void ClawLetsGo(SceneObject* item) { ClawHandled::Of(item)->LetGo(); }

// Lets bridge block k fall from the claw into slot k, for each k given,
// and waits (`frames`) for each snap.
template <typename RunFrames>
inline void FillSlots(std::initializer_list<int> slots, RunFrames frames) {
  for (int k : slots) {
    SceneObject* slot = SceneObject::Find("Slot" + std::to_string(k));
    SceneObject* block = SceneObject::Find("BridgeBlock" + std::to_string(k));
    ASSERT_TRUE(slot && block);
    const Vector3 at = slot->transform()->position() + Vector3(0, 1.0f, 0);
    Rigidbody* rb = block->GetComponent<Rigidbody>();
    block->transform()->SetPositionAndRotation(at, slot->transform()->rotation());
    rb->SetPosition(at);
    rb->SetRotation(slot->transform()->rotation());
    rb->SetVelocity(Vector3::zero());
    rb->SetAngularVelocity(Vector3::zero());
    ClawTakes(block);
    ClawLetsGo(block);
    frames(60);
    ASSERT_TRUE(slot->GetComponent<BridgeBlockTrigger>()->placedBlock.Get() == block) << "slot " << k;
  }
}

// ---- The screen ---------------------------------------------------------------

struct ScreenRect {
  std::string name;
  float x0, y0, x1, y1;
  bool Overlaps(const ScreenRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool Contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// The controls a player touches, by the names the autoplay bot finds them by.
inline const std::vector<const char*>& ControlNames() {
  static const std::vector<const char*> names = {
      ui_names::kRotatingWheel, ui_names::kBoomSlider,         ui_names::kReachSlider,   ui_names::kGrabButton,
      ui_names::kDropButton,    ui_names::kJoystickBackground, ui_names::kFpsButton,     ui_names::kIngameRestartButton,
      ui_names::kLevelPill,     ui_names::kCoinsPill,          ui_names::kSettingsButton};
  return names;
}

// The shown controls' rectangles in screen pixels.
inline std::vector<ScreenRect> ShownControls() {
  UIRect::UpdateAll();
  std::vector<ScreenRect> out;
  for (const char* name : ControlNames()) {
    SceneObject* go = SceneObject::Find(name);
    if (!go || !go->activeInHierarchy()) continue;
    Vector3 c[4];
    go->GetComponent<UIRect>()->GetWorldCorners(c);
    out.push_back({name, c[0].x, c[0].y, c[2].x, c[2].y});
  }
  return out;
}

// What covers the view now: every shown control and, while it shows, the
// walkthrough banner.
inline std::vector<ScreenRect> ScreenCovers() {
  std::vector<ScreenRect> covers = ShownControls();
  if (SceneObject* banner = SceneObject::Find(ui_names::kTutorialBanner); banner && banner->activeInHierarchy()) {
    Vector3 b[4];
    banner->GetComponent<UIRect>()->GetWorldCorners(b);
    covers.push_back({ui_names::kTutorialBanner, b[0].x, b[0].y, b[2].x, b[2].y});
  }
  return covers;
}

// A failure for each world point that is off the screen of `cam` or under
// one of the covers.
inline void ExpectSeen(Camera* cam, const std::vector<Vector3>& points, const std::vector<ScreenRect>& covers,
                       int width, int height, const std::string& what) {
  ASSERT_NE(cam, nullptr);
  for (const Vector3& w : points) {
    const Vector3 p = cam->WorldToScreenPoint(w);
    const std::string at =
        what + " at (" + std::to_string(w.x) + ", " + std::to_string(w.y) + ", " + std::to_string(w.z) + ")";
    EXPECT_GT(p.z, 0) << at << " is behind the camera";
    EXPECT_GT(p.x, 0) << at;
    EXPECT_LT(p.x, width) << at;
    EXPECT_GT(p.y, 0) << at;
    EXPECT_LT(p.y, height) << at;
    for (const ScreenRect& r : covers) EXPECT_FALSE(r.Contains(p.x, p.y)) << r.name << " covers " << at;
  }
}
