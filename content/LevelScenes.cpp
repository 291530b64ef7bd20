// Scenes 2 ... 7: levels 1 to 6. Every level holds the follow camera, the
// sun, a yard of flat static boxes, the game manager, the crane truck, its
// objective with the objective's trigger volumes, the tutorial arrow where
// the level needs a pointer, and its play area (a truck that leaves the
// ground loses). Finishes and losses count the truck's chassis, never its
// crane. Toy look: bright flat colours, low-poly shapes, no mesh floors
// (every collider is a primitive).
//
// World frame of every level: the truck starts at the origin facing +z (the
// cab), its crane on the rear deck, so the crane works best behind it and
// to its sides.
#include "content/LevelScenes.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/CraneGeometry.h"
#include "content/Scenes.h"
#include "content/Templates.h"
#include "game/crane/ImpactSound.h"
#include "game/crane/ItemOfInterest.h"
#include "game/crane/PlayArea.h"
#include "game/crane/TruckController.h"
#include "game/flow/GameManager.h"
#include "game/flow/Live.h"
#include "game/flow/ViewTargets.h"
#include "game/objectives/BasketballNetTrigger.h"
#include "game/objectives/BridgeBlockTrigger.h"
#include "game/objectives/CartGemsTrigger.h"
#include "game/objectives/ChemicalBarrelTrigger.h"
#include "game/objectives/CraneTriggerDetector.h"
#include "game/objectives/LayerExtensions.h"
#include "game/objectives/ParkingTrigger.h"
#include "game/objectives/ScrewoutTrigger.h"
#include "game/tutorial/ScriptedTutorials.h"
#include "game/tutorial/TutorialArrow.h"
#include "game/tutorial/TutorialArrowManager.h"
#include "game/tutorial/TutorialArrowModel.h"
#include "game/vehicle/CameraController.h"
#include "game/vehicle/CameraOffsetData.h"
#include "game/vehicle/CarController.h"
#include "platform/core/Core.h"
#include "platform/core/Report.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/AmbientOcclusion.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"

namespace {
// Toy palette.
const Color kGrass{0.45f, 0.78f, 0.36f, 1};
const Color kRoad{0.36f, 0.38f, 0.44f, 1};
const Color kPaint{0.98f, 0.98f, 0.92f, 1};
const Color kBayPaint{1.0f, 0.85f, 0.15f, 1};
const Color kWater{0.22f, 0.55f, 0.95f, 1};
const Color kDirt{0.72f, 0.52f, 0.32f, 1};
const Color kWood{0.78f, 0.52f, 0.28f, 1};
const Color kStone{0.70f, 0.70f, 0.74f, 1};
const Color kGem{0.30f, 0.95f, 0.95f, 1};
const Color kCart{0.95f, 0.35f, 0.30f, 1};
const Color kBarrel{0.98f, 0.80f, 0.10f, 1};
const Color kContainer{0.20f, 0.45f, 0.85f, 1};
const Color kBall{1.0f, 0.50f, 0.10f, 1};
const Color kPole{0.85f, 0.87f, 0.90f, 1};
const Color kRim{0.95f, 0.25f, 0.15f, 1};
const Color kBlock{0.92f, 0.62f, 0.30f, 1};
const Color kGate{0.55f, 0.35f, 0.75f, 1};
const Color kScrew{0.80f, 0.82f, 0.86f, 1};
const Color kFinish{0.20f, 0.90f, 0.40f, 1};
const Color kTree{0.20f, 0.62f, 0.30f, 1};

SceneObject* Object(const std::string& name, const Vector3& position, Transform* parent = nullptr,
                   const Quaternion& rotation = Quaternion::identity()) {
  SceneObject* go = SceneObject::Create(name, parent);
  if (parent) {
    go->transform()->SetLocalPosition(position);
    go->transform()->SetLocalRotation(rotation);
  } else {
    go->transform()->SetPositionAndRotation(position, rotation);
  }
  return go;
}

// A drawn shape with no collider.
SceneObject* Look(const std::string& name, std::shared_ptr<Mesh> mesh, const Color& color, const Vector3& position,
                 Transform* parent = nullptr, const Quaternion& rotation = Quaternion::identity(),
                 bool emissive = false) {
  SceneObject* go = Object(name, position, parent, rotation);
  go->AddComponent<MeshFilter>([&](MeshFilter& f) { f.SetMesh(std::move(mesh)); });
  go->AddComponent<MeshRenderer>([&](MeshRenderer& r) {
    r.material.color = color;
    r.material.emissive = emissive;
  });
  return go;
}

// A static box: drawn and solid.
SceneObject* Solid(const std::string& name, const Vector3& size, const Vector3& position, const Color& color,
                  Transform* parent = nullptr, const Quaternion& rotation = Quaternion::identity()) {
  SceneObject* go = Look(name, Meshes::Box(size), color, position, parent, rotation);
  go->AddComponent<BoxCollider>([&](BoxCollider& b) { b.SetSize(size); });
  return go;
}

// A flat marking drawn just above the ground (no collider, casts no shadow).
SceneObject* Paint(const std::string& name, const Vector2& size, const Vector3& position, const Color& color,
                  Transform* parent = nullptr) {
  SceneObject* go = Look(name, Meshes::Box({size.x, 0.02f, size.y}), color, position, parent);
  go->GetComponent<MeshRenderer>()->castShadows = false;
  return go;
}

BoxCollider* TriggerBox(SceneObject* go, const Vector3& size, const Vector3& center = Vector3::zero()) {
  return go->AddComponent<BoxCollider>([&](BoxCollider& b) {
    b.SetSize(size);
    b.SetCenter(center);
    b.SetIsTrigger(true);
  });
}

// An invisible volume reporting entries of the layers in mask.
CraneTriggerDetector* Detector(const std::string& name, const Vector3& position, const Vector3& size, uint32_t mask,
                               Transform* parent = nullptr) {
  SceneObject* go = Object(name, position, parent);
  // Off the layers the claw's ground detector and the truck's rays look
  // for: a volume is neither ground to land on nor a place to aim at.
  go->layer = Layers::RayTransparent;
  TriggerBox(go, size);
  return go->AddComponent<CraneTriggerDetector>([&](CraneTriggerDetector& d) { d.detectionLayermask = mask; });
}

// A volume on layer 10: items that fall into it go back to where they were
// created.
SceneObject* RespawnVolume(const std::string& name, const Vector3& position, const Vector3& size) {
  SceneObject* go = Object(name, position);
  go->layer = Layers::Respawn;
  TriggerBox(go, size);
  return go;
}

// A crane item: a body on the "ItemOfInterest" layer that respawns.
Rigidbody* MakeItem(SceneObject* item, float mass) {
  Rigidbody* rb = item->AddComponent<Rigidbody>([&](Rigidbody& r) {
    r.SetMass(mass);
    r.SetAngularDrag(0.5f);
  });
  item->AddComponent<ItemOfInterest>();
  item->AddComponent<ImpactSound>();  // a knock as it lands, louder the harder
  ExtensionMethods::SetLayerRecursive(item, Layers::ItemOfInterest);
  return rb;
}

// The follow camera rig, the sun and the sky.
CameraController* Stage(const Vector3& cameraOffset) {
  RenderSettings& sky = RenderSettings::current();
  sky = RenderSettings{};
  sky.skyTopColor = Color(0.30f, 0.60f, 0.98f, 1);
  sky.skyHorizonColor = Color(0.82f, 0.93f, 1.0f, 1);

  SceneObject* rig = Object("CameraRig", cameraOffset);
  rig->tag = "MainCamera";
  rig->AddComponent<Camera>([](Camera& c) {
    c.fieldOfView = 55;
    c.clearFlags = CameraClearFlags::Skybox;
  });
  // The fps button switches it.
  rig->AddComponent<AmbientOcclusion>();
  CameraController* follow = rig->AddComponent<CameraController>([&](CameraController& cc) {
    // The truck's middle and its two ends, a little above the ground, stay
    // clear of the controls with the level's items and goals.
    cc.targetPoints = {{0, 1, 0}, {0, 1, 2.5f}, {0, 1, -2.5f}};
    cc.offset = cameraOffset;
    cc.localCoordinatesOffset = true;
    cc.useSmoothDamp = true;
    cc.smoothTime = 0.4f;
    cc.lookAtSpeed = 6;
  });
  rig->transform()->LookAt(Vector3(0, 1, 0));

  SceneObject* sun = Object("Directional Light", Vector3(0, 20, 0), nullptr, Quaternion::Euler(52, -35, 0));
  sun->AddComponent<Light>([](Light& l) {
    l.shadows = LightShadows::Soft;
    l.intensity = 1.05f;
  });
  return follow;
}

// A grass yard of static boxes around the start, its top at y = 0, with a
// few trees at its edge for depth.
void Yard(const Vector2& size, const Vector3& centre = Vector3::zero(), bool ground = true) {
  if (ground) Solid("Ground", {size.x, 1, size.y}, centre + Vector3(0, -0.5f, 0), kGrass);
  const float hx = size.x * 0.5f - 2, hz = size.y * 0.5f - 2;
  const Vector3 trees[] = {{-hx, 0, -hz}, {hx, 0, -hz}, {-hx, 0, hz}, {hx, 0, hz}, {-hx, 0, 0}, {hx, 0, 0}};
  int i = 0;
  for (const Vector3& t : trees) {
    SceneObject* tree = Object("Tree" + std::to_string(i++), centre + t);
    Look("Trunk", Meshes::Cylinder(0.25f, 1.2f, 6), kWood, {0, 0.6f, 0}, tree->transform());
    Look("Crown", Meshes::Cone(1.3f, 2.6f, 7), kTree, {0, 1.2f, 0}, tree->transform());
  }
}

// The yard's ground with a rectangular hole (a pit), as four boxes.
void GroundWithHole(const Vector2& size, const Vector3& hole, const Vector2& holeSize) {
  const float x0 = -size.x * 0.5f, x1 = size.x * 0.5f, z0 = -size.y * 0.5f, z1 = size.y * 0.5f;
  const float hx0 = hole.x - holeSize.x * 0.5f, hx1 = hole.x + holeSize.x * 0.5f;
  const float hz0 = hole.z - holeSize.y * 0.5f, hz1 = hole.z + holeSize.y * 0.5f;
  auto slab = [](float ax, float bx, float az, float bz) {
    Solid("Ground", {bx - ax, 1, bz - az}, {(ax + bx) * 0.5f, -0.5f, (az + bz) * 0.5f}, kGrass);
  };
  slab(x0, x1, z0, hz0);
  slab(x0, x1, hz1, z1);
  slab(x0, hx0, hz0, hz1);
  slab(hx1, x1, hz0, hz1);
}

// A volume that acts when the truck's chassis comes in: the body that
// drives (its cab included), never the crane or the claw, which are bodies
// of their own.
class ChassisVolume : public Component {
 public:
  std::function<void()> OnChassisEnter;
  // When set, the volume acts only while this holds; a chassis that came in
  // before counts the moment it does (it need not drive out and in again).
  std::function<bool()> IsOpen;

  void OnTriggerEntered(Collider* other) override {
    if (!IsChassis(other)) return;
    ++inside;
    if (!IsOpen || IsOpen()) Act();
  }
  void OnTriggerExited(Collider* other) override {
    if (IsChassis(other) && inside > 0) --inside;
  }
  void OnPhysicsStep() override {
    if (IsOpen && inside > 0 && !acted && IsOpen()) Act();
  }

 private:
  static bool IsChassis(Collider* other) {
    Rigidbody* body = other ? other->attachedRigidbody() : nullptr;
    return body && body->sceneObject->GetComponent<CarController>();
  }
  void Act() {
    acted = true;
    if (OnChassisEnter) OnChassisEnter();
  }
  int inside = 0;  // chassis colliders inside (the chassis and the cab)
  bool acted = false;
};

SceneObject* ChassisTrigger(const std::string& name, const Vector3& position, const Vector3& size,
                           std::function<void()> action, Transform* parent = nullptr,
                           std::function<bool()> isOpen = nullptr) {
  SceneObject* go = Object(name, position, parent);
  go->layer = Layers::RayTransparent;
  TriggerBox(go, size);
  go->AddComponent<ChassisVolume>([&](ChassisVolume& v) {
    v.OnChassisEnter = std::move(action);
    v.IsOpen = std::move(isOpen);
  });
  return go;
}

void EndLevel(bool win) {
  if (GameManager* gm = Live(GameManager::Instance)) gm->GameOver(win);
}

// The ground of the level: the truck that leaves it loses, and an item that
// falls off it comes back (well below, so it is plainly gone first).
void PlayAreaOf(const Vector2& size, const Vector3& centre = Vector3::zero()) {
  SceneObject::Create("PlayArea")->AddComponent<PlayArea>([&](PlayArea& a) {
    a.min = {centre.x - size.x * 0.5f, centre.z - size.y * 0.5f};
    a.max = {centre.x + size.x * 0.5f, centre.z + size.y * 0.5f};
  });
  RespawnVolume("OffTheWorld", {centre.x, -12, centre.z}, {size.x + 120, 2, size.y + 120});
}

struct LevelTruck {
  SceneObject* go = nullptr;
  TruckController* controller = nullptr;
};

// The crane truck from its template at the start pose, followed by the
// camera. Null parts (after an error line) when the template is missing.
// How the follow camera frames the truck: rig and look point relative to the
// truck, in its own axes (driving levels) or in world axes (crane levels,
// where the view should not swing with the turntable's work).
struct Framing {
  Vector3 offset;
  Vector3 lookOffset;
  bool local = false;
};
// Each keeps the truck in the upper part of a portrait screen, above the
// control band, and its goal below the top bar and the banner.
// Behind the truck, a little to the left and far back, so the bay ahead
// and to the right shows too.
const Framing kDriveFraming{{-2, 12, -18}, {1, 0, 6}, true};
// In front of the truck and high, looking back over it at the crane's work
// behind it, so the work shows above the crane controls.
const Framing kCraneFraming{{0, 22, 14}, {0, -1, 1}, false};
// Further out in front and lower, for the bridge: the finish on the far bank,
// well behind the truck, shows below the top bar and the banner on a 9:16
// phone, and the blocks beside the truck stay as high above the thumb-stick
// and the large grab button as the crane framing has them.
const Framing kBridgeFraming{{0, 20, 24}, {0, -1, 0}, false};
// The same from behind, for the gate, whose crane work lies ahead: the
// finish beyond the gate shows over it, below the top bar and the banner.
const Framing kGateFraming{{0, 20, -24}, {0, -1, 0}, false};

LevelTruck Truck(CameraController* cc, int level, const Vector3& position, float yaw, bool fixedJointGrabs,
                 const Framing& framing = kCraneFraming) {
  LevelTruck t;
  content::ApplyCraneTruckWorld();
  t.go = Templates::Spawn("CraneTruck");
  if (!t.go) {
    Report::Error("Level " + std::to_string(level) + ": the \"CraneTruck\" template is not registered; the level has no truck");
    return t;
  }
  t.go->transform()->SetPositionAndRotation(position, Quaternion::Euler(0, yaw, 0));
  t.controller = t.go->GetComponent<TruckController>();
  if (t.controller) t.controller->usedFixedJointGrabs = fixedJointGrabs;
  t.go->AddComponent<CameraOffsetData>([&](CameraOffsetData& d) {
    d.useLocalCoordiantes = framing.local;
    d.offset = framing.offset;
    d.lookOffset = framing.lookOffset;
  });
  if (cc) {
    cc->target = t.go;
    // Start in place rather than flying in from the rig's build pose.
    const Quaternion r = framing.local ? t.go->transform()->rotation() : Quaternion::identity();
    cc->transform->SetPosition(position + r * framing.offset);
    cc->transform->LookAt(position + r * framing.lookOffset);
  }
  return t;
}

// The tutorial arrow with its steps, waiting above the truck's cab.
TutorialArrowManager* Arrow(const LevelTruck& truck, std::vector<TutorialData> steps) {
  SceneObject* go = Object("TutorialArrow", Vector3(0, 5, 0));
  go->AddComponent<TutorialArrow>([&](TutorialArrow& a) {
    TutorialArrowModel::Build(go->transform(), a);
    if (truck.go) a.playerTruck = truck.go->transform();
    a.offset = {0, 4.5f, 1.5f};
    // Faster than the truck at full speed, so it never falls behind.
    a.moveSpeed = 12;
  });
  return go->AddComponent<TutorialArrowManager>([&](TutorialArrowManager& m) { m.tutorialDatas = std::move(steps); });
}

// Where the arrow flies to point at a place: `height` above it.
Transform* ArrowPerch(const std::string& name, Transform* target, float height) {
  SceneObject* perch = Object(name, Vector3(0, height, 0), target);
  return perch->transform();
}

// A finish zone: a painted square with a trigger that ends the level won
// when the truck enters it (once `isOpen` holds, where one is given).
void FinishZone(const Vector3& position, const Vector2& size, std::function<bool()> isOpen = nullptr) {
  SceneObject* zone = Paint("FinishZone", size, position + Vector3(0, 0.01f, 0), kFinish);
  zone->GetComponent<MeshRenderer>()->material.emissive = true;
  for (float x : {-0.5f, 0.5f}) {
    Look("FinishFlagPole", Meshes::Cylinder(0.08f, 3.0f, 6), kPole, {x * size.x, 1.5f, 0}, zone->transform());
    Look("FinishFlag", Meshes::Box({0.05f, 0.6f, 0.9f}), kFinish, {x * size.x, 2.7f, 0.45f}, zone->transform(),
         Quaternion::identity(), true);
  }
  // The level's camera keeps the finish in view.
  zone->AddComponent<ViewTarget>([&](ViewTarget& v) { v.halfSize = {size.x * 0.5f, 0, size.y * 0.5f}; });
  // The truck's chassis must come in: a crane reaching over counts for nothing.
  ChassisTrigger("FinishVolume", {0, 0.6f, 0}, {size.x, 1.2f, size.y}, [] { EndLevel(true); }, zone->transform(),
                 std::move(isOpen));
}

// parTime: a win within it earns three stars (a careful player's time, not the bot's).
void Manager(float parTime) {
  SceneObject::Create("GameManager")->AddComponent<GameManager>([parTime](GameManager& gm) { gm.parTime = parTime; });
}

// ---- Level 1: Drive ------------------------------------------------------

void BuildDrive() {
  CameraController* cc = Stage({0, 12, -12});
  Yard({70, 80}, {0, 0, 15});
  Paint("Road", {7, 60}, {0, 0.005f, 10}, kRoad);
  for (int i = 0; i < 8; ++i) Paint("RoadStripe", {0.25f, 2.5f}, {0, 0.02f, -12 + 6.0f * i}, kPaint);
  Manager(30);
  LevelTruck truck = Truck(cc, 1, {0, 0.4f, 0}, 0, false, kDriveFraming);

  // The bay: ahead and to the right of the road, lined in yellow.
  const Vector3 bay{9, 0, 20};
  SceneObject* bayRoot = Object("ParkingBay", bay);
  Paint("BayFloor", {4.4f, 8.2f}, {0, 0.01f, 0}, kRoad, bayRoot->transform());
  for (float x : {-2.2f, 2.2f}) Paint("BayLine", {0.3f, 8.2f}, {x, 0.03f, 0}, kBayPaint, bayRoot->transform());
  Paint("BayLine", {4.7f, 0.3f}, {0, 0.03f, 4.1f}, kBayPaint, bayRoot->transform());
  Paint("BayEntry", {4.7f, 0.3f}, {0, 0.03f, -4.1f}, kPaint, bayRoot->transform());
  // Low kerbs round three sides keep the bay readable from afar.
  Solid("Kerb", {0.35f, 0.25f, 8.6f}, {-2.6f, 0.125f, 0}, kBayPaint, bayRoot->transform());
  Solid("Kerb", {0.35f, 0.25f, 8.6f}, {2.6f, 0.125f, 0}, kBayPaint, bayRoot->transform());
  Solid("Kerb", {5.55f, 0.25f, 0.35f}, {0, 0.125f, 4.45f}, kBayPaint, bayRoot->transform());
  Paint("Road", {12, 5}, {4, 0.006f, 20}, kRoad);

  // One detector per wheel corner, low, so only the chassis meets them.
  ParkingTrigger* parking = bayRoot->AddComponent<ParkingTrigger>([&](ParkingTrigger& p) {
    p.parkingTime = 2;
    p.particleSpawnTransform = Object("PopSpot", {0, 1.5f, 0}, bayRoot->transform())->transform();
  });
  const uint32_t truckMask = LayerMask::Bit(content::kTruckLayer);
  // Near the middle, so a truck anywhere in the bay covers all four; the
  // lines decide whether it is inside them.
  for (float x : {-0.15f, 0.15f})
    for (float z : {-1.5f, 1.5f})
      parking->detectors.push_back(Detector("WheelCorner", {x, 0.5f, z}, {0.5f, 0.6f, 0.5f}, truckMask,
                                            bayRoot->transform()));
  // Over each painted line, from below the chassis to above it: a truck
  // touching one is across the line and not parked.
  for (float x : {-2.2f, 2.2f})
    parking->lineDetectors.push_back(
        Detector("BayLineVolume", {x, 0.8f, 0}, {0.3f, 1.2f, 8.2f}, truckMask, bayRoot->transform()));
  for (float z : {-4.1f, 4.1f})
    parking->lineDetectors.push_back(
        Detector("BayLineVolume", {0, 0.8f, z}, {4.7f, 1.2f, 0.3f}, truckMask, bayRoot->transform()));
  PlayAreaOf({70, 80}, {0, 0, 15});

  Arrow(truck, {TutorialData(bayRoot->transform(), ArrowPerch("BayArrowPerch", bayRoot->transform(), 3.0f),
                             "Park in the yellow bay", 1.5f)});
}

// ---- Level 2: First lift -------------------------------------------------

// The crane's tutorial pose of level 2 (the walkthrough's targets): the base
// turned 60° (the wheel turned right swings the rear-facing boom over the
// truck's left side), the boom a little lowered and the reach a little out.
// The gem lies below the claw in that pose, the cart in its mirror image.
constexpr float kLift2BaseYaw = 60.0f;
constexpr float kLift2BendValue = 0.15f;   // boom pitch 9°
constexpr float kLift2ReachValue = 0.7f;   // 2.1 m out

void BuildFirstLift() {
  CameraController* cc = Stage({0, 12, -12});
  Yard({50, 50});
  Paint("Pad", {14, 14}, {0, 0.005f, -3}, kDirt);
  Manager(60);
  LevelTruck truck = Truck(cc, 2, {0, 0.4f, 0}, 0, true);
  if (truck.controller) {
    truck.controller->requiresDropTriggerToDrop = true;
    truck.controller->dropTriggerLayermask = LayerMask::Bit(content::kDropZoneLayer);
  }
  if (ScriptedTutorials* walkthroughs = Live(ScriptedTutorials::Instance)) {
    const content::CranePose pose = content::Level2TutorialPose();
    walkthroughs->baseJointTutorialTargetRotation = pose.baseEuler;
    walkthroughs->bendJointTutorialTargetRotation = pose.bendEuler;
    walkthroughs->reachJointTutorialTargetPosition = pose.reachPosition;
  }

  // The gem on a low pedestal under the claw's tutorial pose.
  const Vector3 gemSpot = content::Level2GemSpot();
  Solid("Pedestal", {1.2f, 0.4f, 1.2f}, {gemSpot.x, 0.2f, gemSpot.z}, kStone);
  SceneObject* gem = Object("Gem", {gemSpot.x, 0.4f + 0.36f, gemSpot.z});
  Look("GemTop", Meshes::Cone(0.34f, 0.3f, 6), kGem, {0, 0.06f, 0}, gem->transform(), Quaternion::identity(), true);
  Look("GemBottom", Meshes::Cone(0.34f, 0.42f, 6), kGem, {0, 0.06f, 0}, gem->transform(), Quaternion::Euler(180, 0, 0),
       true);
  gem->AddComponent<BoxCollider>([](BoxCollider& b) { b.SetSize({0.5f, 0.7f, 0.5f}); });
  MakeItem(gem, 5);

  // The cart on the other side: open-topped, with the counting volume and
  // the drop zone inside.
  const Vector3 cartSpot = content::Level2CartSpot();
  SceneObject* cart = Object("Cart", cartSpot);
  Transform* c = cart->transform();
  Solid("CartFloor", {2.2f, 0.3f, 2.2f}, {0, 0.45f, 0}, kCart, c);
  for (float s : {-1.0f, 1.0f}) {
    Solid("CartSide", {0.15f, 0.8f, 2.2f}, {s * 1.05f, 1.0f, 0}, kCart, c);
    Solid("CartEnd", {2.2f, 0.8f, 0.15f}, {0, 1.0f, s * 1.05f}, kCart, c);
  }
  for (float x : {-0.8f, 0.8f})
    for (float z : {-0.8f, 0.8f})
      Look("CartWheel", Meshes::Cylinder(0.3f, 0.2f, 10), Color(0.15f, 0.15f, 0.17f, 1), {x * 1.4f, 0.3f, z}, c,
           Quaternion::Euler(0, 0, 90));
  CraneTriggerDetector* inCart =
      Detector("CartVolume", {0, 1.0f, 0}, {1.9f, 0.9f, 1.9f}, LayerMask::Bit(Layers::ItemOfInterest), c);
  // In the cart's floor, where the claw never goes: a ray that starts
  // inside a volume does not see it, so a zone the claw can be lowered into
  // would grey Drop out right over the cart.
  SceneObject* dropZone = Object("DropZone", {0, 0.45f, 0}, c);
  dropZone->layer = content::kDropZoneLayer;
  TriggerBox(dropZone, {2.0f, 0.2f, 2.0f});
  cart->AddComponent<CartGemsTrigger>([&](CartGemsTrigger& g) {
    g.requiredGems = 1;
    g.detectors = {inCart};
  });
  Arrow(truck, {TutorialData(c, ArrowPerch("CartArrowPerch", c, 3.2f), "", 0)});
  PlayAreaOf({50, 50});
}

// ---- Level 3: Barrels ----------------------------------------------------

void BuildBarrels() {
  CameraController* cc = Stage({0, 12, -12});
  Yard({60, 60}, Vector3::zero(), false);
  Paint("Concrete", {12, 16}, {1.5f, 0.005f, -3}, kStone);
  Manager(150);
  LevelTruck truck = Truck(cc, 3, {0, 0.4f, 0}, 0, true);

  // The water pit behind-left: a sunken basin in a hole of the yard, whose
  // respawn volume brings a barrel dropped in it back to its spot.
  const Vector3 pit{-7.0f, 0, -4.5f};
  GroundWithHole({60, 60}, pit, {5, 5});
  Solid("PitFloor", {5, 0.4f, 5}, pit + Vector3(0, -2.6f, 0), kDirt);
  Look("Water", Meshes::Box({5, 0.05f, 5}), kWater, pit + Vector3(0, -0.7f, 0));
  RespawnVolume("PitRespawn", pit + Vector3(0, -1.6f, 0), {5, 1.4f, 5});
  for (float s : {-1.0f, 1.0f}) {
    Solid("PitWall", {5.4f, 2.4f, 0.2f}, pit + Vector3(0, -1.2f, s * 2.6f), kStone);
    Solid("PitWall", {0.2f, 2.4f, 5.0f}, pit + Vector3(s * 2.6f, -1.2f, 0), kStone);
  }

  // Three barrels by the pit, each on its own spot within the crane's reach.
  const Vector3 spots[] = {{-3.4f, 0, -3.0f}, {-2.4f, 0, -5.4f}, {-0.5f, 0, -6.2f}};
  int i = 0;
  for (const Vector3& s : spots) {
    SceneObject* barrel = Object("Barrel" + std::to_string(++i), s + Vector3(0, 0.5f, 0));
    Look("BarrelBody", Meshes::Cylinder(0.4f, 1.0f, 10), kBarrel, Vector3::zero(), barrel->transform());
    Look("BarrelBand", Meshes::Cylinder(0.42f, 0.1f, 10), Color(0.2f, 0.2f, 0.22f, 1), {0, 0.25f, 0}, barrel->transform());
    Look("BarrelMark", Meshes::Box({0.3f, 0.3f, 0.05f}), Color(0.15f, 0.15f, 0.15f, 1), {0, 0, -0.41f},
         barrel->transform());
    barrel->AddComponent<CylinderCollider>([](CylinderCollider& cc) {
      cc.SetRadius(0.4f);
      cc.SetHeight(1.0f);
    });
    MakeItem(barrel, 6);
  }

  // The container across the yard, behind-right of the truck.
  const Vector3 box{3.3f, 0, -4.8f};
  SceneObject* container = Object("Container", box);
  Transform* c = container->transform();
  Solid("ContainerFloor", {3, 0.2f, 3}, {0, 0.1f, 0}, kContainer, c);
  for (float s : {-1.0f, 1.0f}) {
    Solid("ContainerWall", {0.2f, 1.0f, 3}, {s * 1.4f, 0.6f, 0}, kContainer, c);
    Solid("ContainerWall", {3, 1.0f, 0.2f}, {0, 0.6f, s * 1.4f}, kContainer, c);
  }
  CraneTriggerDetector* inside =
      Detector("ContainerVolume", {0, 0.7f, 0}, {2.6f, 1.0f, 2.6f}, LayerMask::Bit(Layers::ItemOfInterest), c);
  container->AddComponent<ChemicalBarrelTrigger>([&](ChemicalBarrelTrigger& b) {
    b.requiredBarrels = 3;
    b.detector = inside;
  });
  Arrow(truck, {TutorialData(c, ArrowPerch("ContainerArrowPerch", c, 3.0f), "Put the barrels in the container", 1)});
  // The pit too: a truck down in it can never climb out.
  PlayAreaOf({60, 60});
}

// ---- Level 4: Hoops ------------------------------------------------------

void BuildHoops() {
  CameraController* cc = Stage({0, 12, -12});
  Yard({50, 50});
  Paint("Court", {14, 12}, {0, 0.005f, -4}, Color(0.92f, 0.55f, 0.30f, 1));
  Manager(90);
  LevelTruck truck = Truck(cc, 4, {0, 0.4f, 0}, 0, false);

  // The ball on a stand behind-left, a ring of three pegs keeping it put.
  const Vector3 stand{-2.6f, 0, -4.8f};
  Solid("BallStand", {0.5f, 0.6f, 0.5f}, stand + Vector3(0, 0.3f, 0), kPole);
  Solid("BallCup", {0.9f, 0.1f, 0.9f}, stand + Vector3(0, 0.65f, 0), kRim);
  SceneObject* ball = Object("Ball", stand + Vector3(0, 0.7f + 0.33f, 0));
  Look("BallMesh", Meshes::Sphere(0.33f, 12, 8), kBall, Vector3::zero(), ball->transform());
  Look("BallSeam", Meshes::Torus(0.335f, 0.02f, 16, 4), Color(0.2f, 0.1f, 0.05f, 1), Vector3::zero(), ball->transform());
  ball->AddComponent<SphereCollider>([](SphereCollider& s) { s.SetRadius(0.33f); });
  Rigidbody* rb = MakeItem(ball, 2);
  rb->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
  RespawnVolume("OffCourt", {0, -3, 0}, {60, 1, 60});

  // The net on a pole behind-right: an open ring of posts at the rim and the
  // two volumes, one at the rim and one below it.
  const Vector3 hoop{2.8f, 0, -5.0f};
  const float rimY = 2.2f;
  Solid("Pole", {0.25f, rimY + 1.2f, 0.25f}, hoop + Vector3(1.1f, (rimY + 1.2f) * 0.5f, 0), kPole);
  Solid("Backboard", {0.12f, 1.2f, 1.8f}, hoop + Vector3(0.95f, rimY + 0.6f, 0), Color::white());
  Look("Rim", Meshes::Torus(0.6f, 0.05f, 20, 6), kRim, hoop + Vector3(0, rimY, 0));
  // The rim's collision: eight short posts round the ring.
  for (int k = 0; k < 8; ++k) {
    Quaternion q = Quaternion::Euler(0, 45.0f * k, 0);
    Vector3 at = hoop + Vector3(0, rimY - 0.05f, 0) + q * Vector3(0, 0, 0.62f);
    SceneObject* post = Object("RimPost", at, nullptr, q);
    post->AddComponent<BoxCollider>([](BoxCollider& b) { b.SetSize({0.45f, 0.1f, 0.08f}); });
  }
  Look("Net", Meshes::Cone(0.6f, 0.8f, 10), Color(1, 1, 1, 1), hoop + Vector3(0, rimY - 0.05f, 0),
       nullptr, Quaternion::Euler(180, 0, 0));
  const uint32_t items = LayerMask::Bit(Layers::ItemOfInterest);
  CraneTriggerDetector* top = Detector("RimVolume", hoop + Vector3(0, rimY + 0.2f, 0), {1.0f, 0.4f, 1.0f}, items);
  CraneTriggerDetector* bottom = Detector("NetVolume", hoop + Vector3(0, rimY - 0.7f, 0), {0.9f, 0.5f, 0.9f}, items);
  SceneObject* net = Object("BasketballNet", hoop + Vector3(0, rimY, 0));
  net->AddComponent<BasketballNetTrigger>([&](BasketballNetTrigger& n) {
    n.topDetector = top;
    n.bottomDetector = bottom;
  });
  Arrow(truck, {TutorialData(net->transform(), ArrowPerch("NetArrowPerch", net->transform(), 2.0f),
                             "Drop the ball through the hoop", 1)});
  PlayAreaOf({50, 50});
}

// ---- Level 5: Bridge -----------------------------------------------------

// Three slots across the bridge's gap (centred at z = mid), each with its
// volume, its objective and its pop.
Transform* BridgeSlots(float mid, float width) {
  // Three slots across the road, the blocks resting on the ledges. Each
  // block is wider than the truck's track, so a truck crossing straight
  // never has a wheel over the seam between two blocks.
  SceneObject* slots = Object("BridgeSlots", {0, 0, mid});
  for (int k = 0; k < 3; ++k) {
    const float x = (k - 1) * 2.55f;
    SceneObject* slot = Object("Slot" + std::to_string(k + 1), {x, -0.4f, 0}, slots->transform());
    // Below the road: a block is let go above it and falls in (a block
    // welded to the hook does not count).
    // Narrower than the block, with room between neighbours, so a block
    // meets one slot's volume only; from the ledges up to just below a
    // carried block, so a block let go over the gap is caught on its way
    // down even when it would land crooked.
    CraneTriggerDetector* d = Detector("SlotVolume", {0, 0.4f, 0}, {1.4f, 1.8f, width - 0.4f},
                                       LayerMask::Bit(Layers::ItemOfInterest), slot->transform());
    SceneObject* fx = Templates::Spawn("PopParticles", slot->transform());
    slot->AddComponent<BridgeBlockTrigger>([&](BridgeBlockTrigger& b) {
      b.detector = d;
      b.finalTransform = slot->transform();
      b.blockTransitionTime = 0.4f;
      // No overshoot: a block swinging past its pose would knock its
      // neighbour out of the gap.
      b.tweenType = Ease::OutSine;
      // Locked once placed: the truck's weight would work it off the ledges.
      b.lockPlacedBlock = true;
      if (fx) b.particles = fx->GetComponent<ParticleSystem>();
    });
  }
  return slots->transform();
}

// The blocks on the near bank, beside the truck's crane, each turned so
// that swung straight from where it lies to the nearest free slot (left,
// right, middle) it arrives lengthwise across the gap: the hook turns with
// the crane.
void BridgeBlocks(Transform* slots, float width) {
  // A block fits between the banks with a hand's breadth to spare and
  // rests on the two ledges, its top level with the road.
  const float blockLen = width - 0.1f;
  struct Spot {
    Vector3 at;
    int slot;
  };
  const Spot spots[] = {{{-4.2f, 0, -1.6f}, 0}, {{4.8f, 0, -1.6f}, 2}, {{3.6f, 0, 2.3f}, 1}};
  int i = 0;
  for (const Spot& s : spots) {
    const float yaw = content::CraneYawTo(s.at) - content::CraneYawTo(slots->GetChild(s.slot)->position());
    // Well taller than the claw's gap between its item and ground
    // detectors, so the claw feels the block before the ground.
    SceneObject* block = Object("BridgeBlock" + std::to_string(++i), s.at + Vector3(0, 0.4f, 0), nullptr,
                               Quaternion::Euler(0, yaw, 0));
    // Child 0: the placed look (a plank deck), child 1: the loose look.
    SceneObject* placed = Look("Placed", Meshes::Box({2.5f, 0.8f, blockLen}), kWood, Vector3::zero(), block->transform());
    placed->SetActive(false);
    Look("Loose", Meshes::Box({2.4f, 0.8f, blockLen}), kBlock, Vector3::zero(), block->transform());
    block->AddComponent<BoxCollider>([&](BoxCollider& b) { b.SetSize({2.4f, 0.8f, blockLen}); });
    MakeItem(block, 12);
  }
}

// The truck stands with its rear (and crane) to the river; the far bank
// with the finish lies behind it, so it backs across once the gap is filled.
void BuildBridge() {
  CameraController* cc = Stage({0, 12, -12});
  // Near bank (z > gapNear), far bank (z < gapFar), the river between.
  const float gapNear = -4.2f, gapFar = -6.4f, mid = (gapNear + gapFar) * 0.5f, width = gapNear - gapFar;
  Solid("NearBank", {40, 4, 30}, {0, -2, gapNear + 15}, kGrass);
  Solid("FarBank", {40, 4, 24}, {0, -2, gapFar - 12}, kGrass);
  Solid("RiverBed", {40, 1, width}, {0, -4.5f, mid}, kDirt);
  Look("River", Meshes::Box({40, 0.1f, width}), kWater, {0, -2.2f, mid});
  // Ledges inside the gap where the road crosses, carrying the blocks.
  Solid("LedgeNear", {7.9f, 0.5f, 0.3f}, {0, -1.05f, gapNear - 0.15f}, kStone);
  Solid("LedgeFar", {7.9f, 0.5f, 0.3f}, {0, -1.05f, gapFar + 0.15f}, kStone);
  Paint("Road", {7.6f, 20}, {0, 0.005f, gapNear + 10}, kRoad);
  Paint("RoadFar", {7.6f, 14}, {0, 0.005f, gapFar - 7}, kRoad);
  for (float z : {gapNear + 12, gapNear + 22})
    for (float x : {-14.0f, 14.0f}) {
      SceneObject* tree = Object("Tree", {x, 0, z});
      Look("Trunk", Meshes::Cylinder(0.25f, 1.2f, 6), kWood, {0, 0.6f, 0}, tree->transform());
      Look("Crown", Meshes::Cone(1.3f, 2.6f, 7), kTree, {0, 1.2f, 0}, tree->transform());
    }
  Manager(180);
  LevelTruck truck = Truck(cc, 5, {0, 0.4f, 0}, 0, true, kBridgeFraming);

  // The river loses: the gap from the water up to just above the road, so a
  // truck that drives or backs into the gap, or lies wedged across it with
  // its chassis below the road, has lost (a truck on the bridge rides well
  // above it). A block in the river comes back.
  ChassisTrigger("RiverLoss", {0, -1.7f, mid}, {40, 3.6f, width}, [] {
    if (GameManager* gm = Live(GameManager::Instance)) gm->Lose("The truck fell into the river.");
  });
  PlayAreaOf({40, 56}, {0, 0, (gapNear + 30 + gapFar - 24) * 0.5f});
  // The water's surface stops a lowering claw, as the ground does, before
  // the hook reaches the loss volume below.
  SceneObject* surface = Object("WaterSurface", {0, -2.3f, mid});
  TriggerBox(surface, {40, 0.2f, width});
  RespawnVolume("RiverRespawn", {0, -3.7f, mid}, {40, 0.8f, width});

  Transform* slots = BridgeSlots(mid, width);
  BridgeBlocks(slots, width);
  // The bridge is the puzzle: one block is wide enough to drive over, so the
  // finish waits for all three.
  FinishZone({0, 0, gapFar - 7}, {6, 4}, [slots = Ref<SceneObject>(slots->sceneObject)] {
    if (!slots) return false;
    for (Transform* slot : slots->transform()->children()) {
      // (the arrow's perch hangs here too)
      auto* trigger = slot->sceneObject->GetComponent<BridgeBlockTrigger>();
      if (trigger && !trigger->placedBlock) return false;
    }
    return true;
  });
  Arrow(truck, {TutorialData(slots, ArrowPerch("GapArrowPerch", slots, 2.5f),
                             "Fill the gap with the blocks, then back across", 1)});
}

// ---- Level 6: Gate -------------------------------------------------------

// The gate stands across the road just ahead of the truck; the screws sit
// on two posts beside the cab, within the crane's reach swung forwards.
void BuildGate() {
  CameraController* cc = Stage({0, 12, -12});
  Yard({50, 70}, {0, 0, 10});
  Paint("Road", {7, 50}, {0, 0.005f, 8}, kRoad);
  Manager(120);
  LevelTruck truck = Truck(cc, 6, {0, 0.4f, 0}, 0, true, kGateFraming);

  const float gateZ = 5.5f;
  // The wall runs from the gate to the yard's fence on both sides, and the
  // fence closes the yard: the gate is the only way through.
  Solid("WallLeft", {20.8f, 2.5f, 0.6f}, {-14.6f, 1.25f, gateZ}, kStone);
  Solid("WallRight", {20.8f, 2.5f, 0.6f}, {14.6f, 1.25f, gateZ}, kStone);
  for (float x : {-24.8f, 24.8f}) Solid("Fence", {0.4f, 1.6f, 70}, {x, 0.8f, 10}, kWood);
  for (float z : {-24.8f, 44.8f}) Solid("Fence", {50, 1.6f, 0.4f}, {0, 0.8f, z}, kWood);
  PlayAreaOf({50, 70}, {0, 0, 10});
  // Leaning a little away from the truck: let go, it falls flat ahead.
  SceneObject* gate = Solid("Gate", {7.6f, 2.6f, 0.3f}, {0, 1.32f, gateZ}, kGate, nullptr, Quaternion::Euler(10, 0, 0));
  for (float x : {-2.8f, 0.0f, 2.8f})
    Look("GateBar", Meshes::Box({0.25f, 2.4f, 0.36f}), Color(0.75f, 0.55f, 0.95f, 1), {x, 0, 0}, gate->transform());
  gate->AddComponent<Rigidbody>([](Rigidbody& rb) {
    rb.SetMass(40);
    rb.SetIsKinematic(true);
  });

  std::vector<Ref<CraneTriggerDetector>> seats;
  int i = 0;
  for (float x : {-3.4f, 3.4f}) {
    const Vector3 post{x, 0, 1.2f};
    Solid("ScrewPost", {0.6f, 1.2f, 0.6f}, post + Vector3(0, 0.6f, 0), kStone);
    Solid("Bracket", {0.9f, 0.1f, 0.9f}, post + Vector3(0, 1.25f, 0), kScrew);
    SceneObject* screw = Object("Screw" + std::to_string(++i), post + Vector3(0, 1.3f + 0.45f, 0));
    Look("ScrewShaft", Meshes::Cylinder(0.12f, 0.9f, 8), kScrew, Vector3::zero(), screw->transform());
    Look("ScrewHead", Meshes::Cylinder(0.3f, 0.18f, 6), kBayPaint, {0, 0.36f, 0}, screw->transform());
    screw->AddComponent<BoxCollider>([](BoxCollider& b) { b.SetSize({0.35f, 0.9f, 0.35f}); });
    MakeItem(screw, 3);
    // The seat also sees a screw welded to the hook: a screw lifted out
    // leaves on the welded layer.
    seats.push_back(Detector("ScrewSeat", post + Vector3(0, 1.75f, 0), {0.6f, 0.7f, 0.6f},
                             LayerMask::Bit(Layers::ItemOfInterest) | LayerMask::Bit(Layers::GrabbedObject)));
  }
  SceneObject* lock = Object("GateLock", {0, 2.5f, gateZ});
  lock->AddComponent<ScrewoutTrigger>([&](ScrewoutTrigger& s) {
    s.detectors = seats;
    s.confirmTime = 1;
    s.gate = gate;
  });
  RespawnVolume("OffYard", {0, -3, 10}, {60, 1, 80});
  FinishZone({0, 0, gateZ + 8}, {6, 4});
  Transform* finish = SceneObject::Find("FinishZone")->transform();
  Transform* seat0 = seats[0]->transform;
  Transform* seat1 = seats[1]->transform;
  Arrow(truck, {TutorialData(seat0, ArrowPerch("ScrewArrowPerch", seat0, 1.8f), "Pull out both screws", 1),
                TutorialData(seat1, ArrowPerch("ScrewArrowPerch", seat1, 1.8f), "One more screw", 0),
                TutorialData(finish, ArrowPerch("FinishArrowPerch", finish, 3.0f), "Drive through the gate", 0)});
}
}  // namespace

namespace content {
CranePose Level2TutorialPose() {
  CranePose p;
  p.baseEuler = {0, kLift2BaseYaw, 0};
  p.bendEuler = kCraneGeometry.BendTarget(kLift2BendValue);
  p.reachPosition = kCraneGeometry.ReachTarget(kLift2ReachValue);
  return p;
}

float CraneYawTo(const Vector3& p) { return kCraneGeometry.YawTo(p); }

Vector3 Level2GemSpot() { return kCraneGeometry.ClawGroundPoint(kLift2BaseYaw, kLift2BendValue, kLift2ReachValue); }
// Mirrored across the truck's axis: the player turns the crane back past
// the rear to reach it.
Vector3 Level2CartSpot() { return kCraneGeometry.ClawGroundPoint(-kLift2BaseYaw, kLift2BendValue, kLift2ReachValue); }

void RegisterLevelScenes() {
  LayerMask::SetLayerName(kDropZoneLayer, "DropZone");
  using Builder = void (*)();
  static const Builder builders[kTotalLevels] = {BuildDrive, BuildFirstLift, BuildBarrels,
                                                 BuildHoops, BuildBridge,    BuildGate};
  for (int level = 1; level <= kTotalLevels; ++level)
    SceneLoader::RegisterScene(level + 1, "Level " + std::to_string(level), builders[level - 1]);
}
}  // namespace content
