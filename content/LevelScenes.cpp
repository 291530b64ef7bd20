// Scenes 2 ... N + 1: the levels, built from their files (content/LevelFile.h
// reads them; assets/levels/ holds them). Every level holds the follow
// camera, the sun, its yard, the game manager, the crane truck, its items,
// its objective with the objective's volumes, the tutorial arrow and its
// play area (a truck that leaves the ground loses). Finishes and losses
// count the truck's chassis, never its crane. Toy look: bright flat colours,
// low-poly shapes, no mesh floors (every collider is a primitive).
//
// This file holds the kit the levels are built of, no level's layout.
#include "content/LevelScenes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/CraneGeometry.h"
#include "content/LevelFile.h"
#include "content/Scenes.h"
#include "content/Templates.h"
#include "game/crane/ImpactSound.h"
#include "game/crane/ItemOfInterest.h"
#include "game/crane/PlayArea.h"
#include "game/crane/TruckController.h"
#include "game/flow/GameManager.h"
#include "game/flow/Live.h"
#include "game/flow/ViewTargets.h"
#include "game/level/ChassisVolume.h"
#include "game/level/Mover.h"
#include "game/objectives/BasketballNetTrigger.h"
#include "game/objectives/BridgeBlockTrigger.h"
#include "game/objectives/CartGemsTrigger.h"
#include "game/objectives/ChemicalBarrelTrigger.h"
#include "game/objectives/CraneTriggerDetector.h"
#include "game/objectives/GoalSet.h"
#include "game/objectives/LayerExtensions.h"
#include "game/objectives/ParkingTrigger.h"
#include "game/objectives/ScrewoutTrigger.h"
#include "game/tutorial/ScriptedTutorials.h"
#include "game/tutorial/TutorialArrow.h"
#include "game/tutorial/TutorialArrowManager.h"
#include "game/tutorial/TutorialArrowModel.h"
#include "game/vehicle/CameraController.h"
#include "game/vehicle/CameraOffsetData.h"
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
// The kit's own colours (items and fittings; a yard's come from its file).
const Color kPaint{0.98f, 0.98f, 0.92f, 1};
const Color kBayPaint{1.0f, 0.85f, 0.15f, 1};
const Color kRoad{0.36f, 0.38f, 0.44f, 1};
const Color kWater{0.22f, 0.55f, 0.95f, 1};
const Color kDirt{0.72f, 0.52f, 0.32f, 1};
const Color kWood{0.78f, 0.52f, 0.28f, 1};
const Color kGem{0.30f, 0.95f, 0.95f, 1};
const Color kCart{0.95f, 0.35f, 0.30f, 1};
const Color kBarrel{0.98f, 0.80f, 0.10f, 1};
const Color kContainer{0.20f, 0.45f, 0.85f, 1};
const Color kBall{1.0f, 0.50f, 0.10f, 1};
const Color kPole{0.85f, 0.87f, 0.90f, 1};
const Color kRim{0.95f, 0.25f, 0.15f, 1};
const Color kBlock{0.92f, 0.62f, 0.30f, 1};
const Color kGate{0.55f, 0.35f, 0.75f, 1};
const Color kGateBar{0.75f, 0.55f, 0.95f, 1};
const Color kScrew{0.80f, 0.82f, 0.86f, 1};
const Color kFinish{0.20f, 0.90f, 0.40f, 1};
const Color kDark{0.15f, 0.15f, 0.17f, 1};

// A pose's rotation.
Quaternion Turn(const content::LevelPose& pose) { return Quaternion::Euler(pose.rotation); }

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
                   Transform* parent = nullptr, const Quaternion& rotation = Quaternion::identity()) {
  SceneObject* go = Look(name, Meshes::Box({size.x, 0.02f, size.y}), color, position, parent, rotation);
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
                               Transform* parent = nullptr, const Quaternion& rotation = Quaternion::identity()) {
  SceneObject* go = Object(name, position, parent, rotation);
  // Off the layers the claw's ground detector and the truck's rays look
  // for: a volume is neither ground to land on nor a place to aim at.
  go->layer = Layers::RayTransparent;
  TriggerBox(go, size);
  return go->AddComponent<CraneTriggerDetector>([&](CraneTriggerDetector& d) { d.detectionLayermask = mask; });
}

// A volume on layer 10: items that fall into it go back to where they were
// created.
SceneObject* RespawnVolume(const std::string& name, const Vector3& position, const Vector3& size,
                           const Quaternion& rotation = Quaternion::identity()) {
  SceneObject* go = Object(name, position, nullptr, rotation);
  go->layer = Layers::Respawn;
  TriggerBox(go, size);
  return go;
}

// A volume that ends the level when the truck's chassis comes in.
SceneObject* ChassisTrigger(const std::string& name, const Vector3& position, const Vector3& size,
                            ChassisVolume::Outcome outcome, Transform* parent = nullptr,
                            const Quaternion& rotation = Quaternion::identity()) {
  SceneObject* go = Object(name, position, parent, rotation);
  go->layer = Layers::RayTransparent;
  TriggerBox(go, size);
  go->AddComponent<ChassisVolume>([&](ChassisVolume& v) { v.outcome = outcome; });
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
CameraController* Stage() {
  const Vector3 cameraOffset{0, 12, -12};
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

// Where a point given in a pose's frame lies in the world.
Vector3 At(const content::LevelPose& pose, const Vector3& local) { return pose.at + Turn(pose) * local; }

// What the building of one level keeps: the objects its arrow points at
// (the first of each name), and the truck.
struct Build {
  const content::Level& level;
  std::vector<std::pair<const std::string*, Transform*>> targets;
  SceneObject* truck = nullptr;
  explicit Build(const content::Level& l) : level(l) {
    for (const content::LevelArrowStep& s : l.arrow) targets.emplace_back(&s.target, nullptr);
  }
  void Name(SceneObject* go) {
    if (!go) return;
    for (auto& [name, at] : targets)
      if (!at && *name == go->name) at = go->transform();
  }
  Transform* Target(const std::string& name) const {
    for (const auto& [n, at] : targets)
      if (*n == name) return at;
    return nullptr;
  }
};

// ---- The yard ----------------------------------------------------------------

// The slabs of a ground piece with the pits and rivers inside it cut out:
// the ground in bands along z between the holes' edges, each band in runs
// along x between them. Where a river's bank lies inside the ground, the
// bank goes on below the slab down to the river's bed (a pit has walls of
// its own).
void Ground(Build& b, const content::LevelPiece& p) {
  struct Rect {
    float x0, x1, z0, z1;
  };
  struct Bank {
    Rect r;
    float depth;
  };
  std::vector<Bank> banks;
  const Quaternion turn = Turn(p.pose);
  const Quaternion back = Quaternion::Inverse(turn);
  const float hx = p.size.x * 0.5f, hz = p.size.z * 0.5f;
  std::vector<Rect> holes;
  for (const content::LevelPiece& pit : b.level.yard) {
    if (pit.kind != "pit" && pit.kind != "river") continue;
    // The pit's footprint in the ground's frame (its bounding rectangle if
    // turned otherwise).
    const Quaternion pitTurn = back * Turn(pit.pose);
    float ex = 0, ez = 0;
    for (float sx : {-0.5f, 0.5f})
      for (float sz : {-0.5f, 0.5f}) {
        const Vector3 c = pitTurn * Vector3(sx * pit.size.x, 0, sz * pit.size.z);
        ex = std::max(ex, std::fabs(c.x));
        ez = std::max(ez, std::fabs(c.z));
      }
    const Vector3 c = back * (pit.pose.at - p.pose.at);
    const Rect r{std::max(c.x - ex, -hx), std::min(c.x + ex, hx), std::max(c.z - ez, -hz), std::min(c.z + ez, hz)};
    if (r.x0 < r.x1 && r.z0 < r.z1) {
      holes.push_back(r);
      if (pit.kind == "river" && pit.depth > p.thickness) banks.push_back({r, pit.depth});
    }
  }
  std::vector<float> cuts{-hz, hz};
  for (const Rect& h : holes) {
    cuts.push_back(h.z0);
    cuts.push_back(h.z1);
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  auto slab = [&](float ax, float bx, float az, float bz) {
    const Vector3 centre{(ax + bx) * 0.5f, -p.thickness * 0.5f, (az + bz) * 0.5f};
    b.Name(Solid(p.name, {bx - ax, p.thickness, bz - az}, p.pose.at + turn * centre, p.color, nullptr, turn));
  };
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    const float z0 = cuts[i], z1 = cuts[i + 1];
    std::vector<std::pair<float, float>> gaps;  // the holes across this band, along x
    for (const Rect& h : holes)
      if (h.z0 <= z0 && h.z1 >= z1) gaps.emplace_back(h.x0, h.x1);
    std::sort(gaps.begin(), gaps.end());
    float x = -hx;
    for (const auto& [g0, g1] : gaps) {
      if (g0 > x) slab(x, g0, z0, z1);
      x = std::max(x, g1);
    }
    if (x < hx) slab(x, hx, z0, z1);
  }
  // A river's banks below the slab, on each side of it that lies inside the
  // ground (a side on the ground's edge has no ground to hold).
  constexpr float kBank = 0.4f;
  for (const Bank& k : banks) {
    const float h = k.depth - p.thickness, y = -p.thickness - h * 0.5f;
    auto wall = [&](float ax, float bx, float az, float bz) {
      const Vector3 centre{(ax + bx) * 0.5f, y, (az + bz) * 0.5f};
      Solid("RiverBank", {bx - ax, h, bz - az}, p.pose.at + turn * centre, kDirt, nullptr, turn);
    };
    const Rect& r = k.r;
    if (r.z0 > -hz) wall(r.x0, r.x1, std::max(-hz, r.z0 - kBank), r.z0);
    if (r.z1 < hz) wall(r.x0, r.x1, r.z1, std::min(hz, r.z1 + kBank));
    if (r.x0 > -hx) wall(std::max(-hx, r.x0 - kBank), r.x0, r.z0, r.z1);
    if (r.x1 < hx) wall(r.x1, std::min(hx, r.x1 + kBank), r.z0, r.z1);
  }
}

void Tree(Build& b, const content::LevelPiece& p) {
  SceneObject* tree = Object(p.name, p.pose.at, nullptr, Turn(p.pose));
  Look("Trunk", Meshes::Cylinder(0.25f, 1.2f, 6), kWood, {0, 0.6f, 0}, tree->transform());
  Look("Crown", Meshes::Cone(1.3f, 2.6f, 7), p.color, {0, 1.2f, 0}, tree->transform());
  b.Name(tree);
}

// A slope from its foot up towards its +z: a slab whose top runs from the
// foot on the ground to `rise` above it `run` further on.
void Ramp(Build& b, const content::LevelPiece& p) {
  const float width = p.size.x, rise = p.size.y, run = p.size.z;
  const float length = std::sqrt(rise * rise + run * run);
  const float pitch = std::atan2(rise, run) * Scalar::Rad2Deg;
  const float thickness = 0.4f;
  const Quaternion tilt = Turn(p.pose) * Quaternion::Euler(-pitch, 0, 0);
  // The top face's middle, less half the slab along its normal.
  const Vector3 centre = At(p.pose, {0, rise * 0.5f, run * 0.5f}) - tilt * Vector3(0, thickness * 0.5f, 0);
  b.Name(Solid(p.name, {width, thickness, length}, centre, p.color, nullptr, tilt));
}

void Shape(Build& b, const content::LevelPiece& p) {
  std::shared_ptr<Mesh> mesh;
  if (p.shape == "box") mesh = Meshes::Box(p.size);
  if (p.shape == "cylinder") mesh = Meshes::Cylinder(p.size.x, p.size.y, 12);
  if (p.shape == "cone") mesh = Meshes::Cone(p.size.x, p.size.y, 10);
  if (p.shape == "sphere") mesh = Meshes::Sphere(p.size.x, 12, 8);
  if (p.shape == "torus") mesh = Meshes::Torus(p.size.x, p.size.y, 20, 6);
  SceneObject* go = Look(p.name, std::move(mesh), p.color, p.pose.at, nullptr, Turn(p.pose), p.emissive);
  go->GetComponent<MeshRenderer>()->castShadows = p.castShadows;
  b.Name(go);
}

// A pit in the ground (the ground pieces leave its hole): its floor, its
// walls, its water and a respawn volume below the water, which brings an
// item dropped in back to its spot.
void Pit(Build& b, const content::LevelPiece& p) {
  const Quaternion turn = Turn(p.pose);
  const float d = p.depth, hx = p.size.x * 0.5f, hz = p.size.z * 0.5f;
  b.Name(Solid("PitFloor", {p.size.x, 0.4f, p.size.z}, At(p.pose, {0, -d - 0.2f, 0}), kDirt, nullptr, turn));
  if (p.water > 0)
    Look("Water", Meshes::Box({p.size.x, 0.05f, p.size.z}), kWater, At(p.pose, {0, -p.water, 0}), nullptr, turn);
  // From just above the floor to just below the water (or the rim).
  const float top = p.water > 0 ? -p.water - 0.2f : -0.2f, bottom = -d + 0.1f;
  RespawnVolume("PitRespawn", At(p.pose, {0, (top + bottom) * 0.5f, 0}), {p.size.x, top - bottom, p.size.z}, turn);
  for (float s : {-1.0f, 1.0f}) {
    Solid("PitWall", {p.size.x + 0.4f, d, 0.2f}, At(p.pose, {0, -d * 0.5f, s * (hz + 0.1f)}), p.color, nullptr, turn);
    Solid("PitWall", {0.2f, d, p.size.z}, At(p.pose, {s * (hx + 0.1f), -d * 0.5f, 0}), p.color, nullptr, turn);
  }
}

// A river across the yard: its bed, its water, the loss of a truck whose
// chassis comes in, the water's surface (which stops a lowering claw, as
// the ground does, before the hook reaches the loss below) and a respawn
// volume above the bed for items.
void River(Build& b, const content::LevelPiece& p) {
  const Quaternion turn = Turn(p.pose);
  const float length = p.size.x, width = p.size.z;
  b.Name(Solid("RiverBed", {length, 1, width}, At(p.pose, {0, -p.depth - 0.5f, 0}), kDirt, nullptr, turn));
  b.Name(Look(p.name, Meshes::Box({length, 0.1f, width}), p.color, At(p.pose, {0, -p.water, 0}), nullptr, turn));
  // From above the bed to just above the ground: a truck that drives or
  // backs into the gap, or lies wedged across it with its chassis below
  // the ground, has lost (a truck on a bridge rides well above it).
  const float lossBottom = -p.depth + 0.5f, lossTop = 0.1f;
  SceneObject* loss =
      ChassisTrigger("RiverLoss", At(p.pose, {0, (lossBottom + lossTop) * 0.5f, 0}),
                     {length, lossTop - lossBottom, width}, ChassisVolume::Outcome::Lose, nullptr, turn);
  loss->GetComponent<ChassisVolume>()->lossReason = "The truck fell into the river.";
  SceneObject* surface = Object("WaterSurface", At(p.pose, {0, -p.water - 0.1f, 0}), nullptr, turn);
  TriggerBox(surface, {length, 0.2f, width});
  RespawnVolume("RiverRespawn", At(p.pose, {0, -p.depth + 0.3f, 0}), {length, 0.8f, width}, turn);
}

// A raised deck: a solid block from the ground up to its top at at.y, a
// lighter top, and a ramp up to each side that has one (its foot on the
// ground, its top at the deck's edge).
void Platform(Build& b, const content::LevelPiece& p) {
  const Quaternion turn = Turn(p.pose);
  const float top = p.pose.at.y, hx = p.size.x * 0.5f, hz = p.size.z * 0.5f;
  const Vector3 foot{p.pose.at.x, 0, p.pose.at.z};
  SceneObject* deck =
      Solid(p.name, {p.size.x, top, p.size.z}, foot + Vector3(0, top * 0.5f, 0), p.color, nullptr, turn);
  Look("PlatformTop", Meshes::Box({p.size.x - 0.1f, 0.04f, p.size.z - 0.1f}),
       Color::Lerp(p.color, Color::white(), 0.35f), {0, top * 0.5f + 0.01f, 0}, deck->transform());
  b.Name(deck);
  for (const content::LevelRamp& r : p.ramps) {
    // The side's outward direction and its edge's middle, in the deck's frame.
    const float sign = r.side[0] == '-' ? -1.0f : 1.0f;
    const bool alongZ = r.side[1] == 'z';
    const Vector3 out = alongZ ? Vector3(0, 0, sign) : Vector3(sign, 0, 0);
    const float edge = alongZ ? hz : hx;
    content::LevelPiece ramp;
    ramp.kind = "ramp";
    ramp.name = p.name + "Ramp";
    ramp.color = p.color;
    ramp.size = {r.width, top, r.run};
    ramp.pose.at = foot + turn * (out * (edge + r.run));
    // The ramp climbs towards its +z: from its foot, back towards the deck.
    const float yaw = std::atan2(-out.x, -out.z) * Scalar::Rad2Deg;
    ramp.pose.rotation = {0, p.pose.rotation.y + yaw, 0};
    Ramp(b, ramp);
  }
}

// An obstacle the tweens move: a kinematic box with its Mover, in warning
// stripes so a player sees it is no wall.
void MovingObstacle(Build& b, const content::LevelPiece& p) {
  SceneObject* go = Solid(p.name, p.size, p.pose.at, p.color, nullptr, Turn(p.pose));
  go->layer = content::kMoverLayer;
  for (float x : {-0.3f, 0.3f})
    Look("MoverStripe", Meshes::Box({p.size.x * 0.12f + 0.05f, p.size.y + 0.02f, p.size.z + 0.02f}), kDark,
         {x * p.size.x, 0, 0}, go->transform());
  go->AddComponent<Rigidbody>([](Rigidbody& rb) {
    rb.SetMass(500);
    rb.SetIsKinematic(true);
  });
  go->AddComponent<Mover>([&](Mover& m) {
    m.to = p.hasTo ? p.to : p.pose.at;
    m.turn = p.turn;
    m.period = p.period;
    m.pause = p.pause;
    m.delay = p.delay;
    m.size = p.size;
  });
  // The level's camera keeps the ground it sweeps in view.
  SceneObject* swept = Object(p.name + "Sweep", (p.pose.at + (p.hasTo ? p.to : p.pose.at)) * 0.5f);
  const Vector3 reach = p.hasTo ? p.to - p.pose.at : Vector3::zero();
  const float side = std::max(p.size.x, p.size.z) * 0.5f;
  swept->AddComponent<ViewTarget>([&](ViewTarget& v) {
    v.halfSize = {std::fabs(reach.x) * 0.5f + side, p.size.y * 0.5f, std::fabs(reach.z) * 0.5f + side};
  });
  b.Name(go);
}

void Piece(Build& b, const content::LevelPiece& p) {
  const std::string& k = p.kind;
  if (k == "ground") return Ground(b, p);
  if (k == "box" || k == "wall" || k == "kerb" || k == "fence" || k == "ledge") {
    b.Name(Solid(p.name, p.size, p.pose.at, p.color, nullptr, Turn(p.pose)));
    return;
  }
  if (k == "ramp") return Ramp(b, p);
  if (k == "paint") {
    SceneObject* go = Paint(p.name, {p.size.x, p.size.z}, p.pose.at, p.color, nullptr, Turn(p.pose));
    go->GetComponent<MeshRenderer>()->material.emissive = p.emissive;
    b.Name(go);
    return;
  }
  if (k == "tree") return Tree(b, p);
  if (k == "look") return Shape(b, p);
  if (k == "pit") return Pit(b, p);
  if (k == "river") return River(b, p);
  if (k == "platform") return Platform(b, p);
  if (k == "mover") return MovingObstacle(b, p);
}

// ---- Items -------------------------------------------------------------------

void Item(Build& b, const content::LevelItem& i) {
  SceneObject* item = Object(i.name, i.pose.at, nullptr, Turn(i.pose));
  Transform* t = item->transform();
  if (i.kind == "gem") {
    const Color gem = i.hasColor ? i.color : kGem;
    Look("GemTop", Meshes::Cone(0.34f, 0.3f, 6), gem, {0, 0.06f, 0}, t, Quaternion::identity(), true);
    Look("GemBottom", Meshes::Cone(0.34f, 0.42f, 6), gem, {0, 0.06f, 0}, t, Quaternion::Euler(180, 0, 0), true);
    item->AddComponent<BoxCollider>([](BoxCollider& c) { c.SetSize({0.5f, 0.7f, 0.5f}); });
    MakeItem(item, i.mass);
  } else if (i.kind == "barrel") {
    Look("BarrelBody", Meshes::Cylinder(0.4f, 1.0f, 10), i.hasColor ? i.color : kBarrel, Vector3::zero(), t);
    Look("BarrelBand", Meshes::Cylinder(0.42f, 0.1f, 10), Color(0.2f, 0.2f, 0.22f, 1), {0, 0.25f, 0}, t);
    Look("BarrelMark", Meshes::Box({0.3f, 0.3f, 0.05f}), Color(0.15f, 0.15f, 0.15f, 1), {0, 0, -0.41f}, t);
    item->AddComponent<CylinderCollider>([](CylinderCollider& c) {
      c.SetRadius(0.4f);
      c.SetHeight(1.0f);
    });
    MakeItem(item, i.mass);
  } else if (i.kind == "ball") {
    Look("BallMesh", Meshes::Sphere(0.33f, 12, 8), kBall, Vector3::zero(), t);
    Look("BallSeam", Meshes::Torus(0.335f, 0.02f, 16, 4), Color(0.2f, 0.1f, 0.05f, 1), Vector3::zero(), t);
    item->AddComponent<SphereCollider>([](SphereCollider& s) { s.SetRadius(0.33f); });
    // Continuous collision: dropped through a hoop it never tunnels the rim.
    MakeItem(item, i.mass)->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
  } else if (i.kind == "block") {
    // Child 0: the placed look (a plank deck, a little wider), child 1: the
    // loose look.
    SceneObject* placed = Look("Placed", Meshes::Box({i.size.x + 0.1f, i.size.y, i.size.z}), kWood, Vector3::zero(), t);
    placed->SetActive(false);
    Look("Loose", Meshes::Box(i.size), kBlock, Vector3::zero(), t);
    item->AddComponent<BoxCollider>([&](BoxCollider& c) { c.SetSize(i.size); });
    MakeItem(item, i.mass);
  } else if (i.kind == "screw") {
    Look("ScrewShaft", Meshes::Cylinder(0.12f, 0.9f, 8), kScrew, Vector3::zero(), t);
    Look("ScrewHead", Meshes::Cylinder(0.3f, 0.18f, 6), kBayPaint, {0, 0.36f, 0}, t);
    item->AddComponent<BoxCollider>([](BoxCollider& c) { c.SetSize({0.35f, 0.9f, 0.35f}); });
    MakeItem(item, i.mass);
  }
  b.Name(item);
}

// ---- The objective -----------------------------------------------------------

// What a goal's builder gives a set of goals (GoalSet): the component whose
// win is its claim, what it holds while met, whether it closes the set, and
// where a closing goal is told when it opens.
struct Built {
  std::vector<GoalSet::Goal> goals;
  std::vector<std::function<void(std::function<bool()>)>> opens;  // one per closing goal
};

// A finish zone: a painted square with a trigger that ends the level won
// when the truck's chassis enters it (once every slot in waitsFor is
// filled).
void Finish(Build& b, Built& built, const content::LevelFinish& f, std::vector<Ref<BridgeBlockTrigger>> waitsFor = {}) {
  SceneObject* zone = Paint("FinishZone", f.size, f.at + Vector3(0, 0.01f, 0), kFinish);
  zone->GetComponent<MeshRenderer>()->material.emissive = true;
  for (float x : {-0.5f, 0.5f}) {
    Look("FinishFlagPole", Meshes::Cylinder(0.08f, 3.0f, 6), kPole, {x * f.size.x, 1.5f, 0}, zone->transform());
    Look("FinishFlag", Meshes::Box({0.05f, 0.6f, 0.9f}), kFinish, {x * f.size.x, 2.7f, 0.45f}, zone->transform(),
         Quaternion::identity(), true);
  }
  // The level's camera keeps the finish in view.
  zone->AddComponent<ViewTarget>([&](ViewTarget& v) { v.halfSize = {f.size.x * 0.5f, 0, f.size.y * 0.5f}; });
  // The truck's chassis must come in: a crane reaching over counts for nothing.
  SceneObject* volume = ChassisTrigger("FinishVolume", {0, 0.6f, 0}, {f.size.x, 1.2f, f.size.y},
                                       ChassisVolume::Outcome::Win, zone->transform());
  ChassisVolume* finish = volume->GetComponent<ChassisVolume>();
  finish->waitsFor = std::move(waitsFor);
  b.Name(zone);
  built.goals.push_back({finish, {}, true});
  Ref<ChassisVolume> ref = finish;
  built.opens.push_back([ref](std::function<bool()> open) {
    if (ChassisVolume* v = ref.Get()) v->opensWhen = std::move(open);
  });
}

// The bay, lined in yellow with a white mouth at its -z end, and low kerbs
// round three sides that keep it readable from afar.
void Bay(Build& b, Built& built, const content::LevelObjective& o) {
  SceneObject* bayRoot = Object(content::PlaceNameOf(o), o.place.at, nullptr, Turn(o.place));
  Transform* t = bayRoot->transform();
  const float w = o.size.x, l = o.size.z, hw = w * 0.5f, hl = l * 0.5f;
  Paint("BayFloor", {w, l}, {0, 0.01f, 0}, kRoad, t);
  for (float x : {-hw, hw}) Paint("BayLine", {0.3f, l}, {x, 0.03f, 0}, kBayPaint, t);
  Paint("BayLine", {w + 0.3f, 0.3f}, {0, 0.03f, hl}, kBayPaint, t);
  Paint("BayEntry", {w + 0.3f, 0.3f}, {0, 0.03f, -hl}, kPaint, t);
  const float kerbX = hw + 0.4f;
  Solid("Kerb", {0.35f, 0.25f, l + 0.4f}, {-kerbX, 0.125f, 0}, kBayPaint, t);
  Solid("Kerb", {0.35f, 0.25f, l + 0.4f}, {kerbX, 0.125f, 0}, kBayPaint, t);
  Solid("Kerb", {2 * kerbX + 0.35f, 0.25f, 0.35f}, {0, 0.125f, hl + 0.35f}, kBayPaint, t);

  ParkingTrigger* parking = bayRoot->AddComponent<ParkingTrigger>([&](ParkingTrigger& p) {
    p.parkingTime = static_cast<int>(o.time);
    p.particleSpawnTransform = Object("PopSpot", {0, 1.5f, 0}, t)->transform();
  });
  const uint32_t truckMask = LayerMask::Bit(content::kTruckLayer);
  // Each counts the truck's chassis only: the crane reaching in (or
  // hanging over a line) parks nothing.
  auto chassis = [&](CraneTriggerDetector* d) {
    d->alsoRequires = ChassisVolume::IsChassis;
    return d;
  };
  // One detector per wheel corner, low; near the middle, so a truck
  // anywhere in the bay covers all four: the lines decide whether it is
  // inside them.
  for (float x : {-0.15f, 0.15f})
    for (float z : {-1.5f, 1.5f})
      parking->detectors.push_back(chassis(Detector("WheelCorner", {x, 0.5f, z}, {0.5f, 0.6f, 0.5f}, truckMask, t)));
  // Over each painted line, from below the chassis to above it: a truck
  // touching one is across the line and not parked.
  for (float x : {-hw, hw})
    parking->lineDetectors.push_back(chassis(Detector("BayLineVolume", {x, 0.8f, 0}, {0.3f, 1.2f, l}, truckMask, t)));
  for (float z : {-hl, hl})
    parking->lineDetectors.push_back(
        chassis(Detector("BayLineVolume", {0, 0.8f, z}, {w + 0.3f, 1.2f, 0.3f}, truckMask, t)));
  b.Name(bayRoot);
  built.goals.push_back({parking, {}, true});
  Ref<ParkingTrigger> ref = parking;
  built.opens.push_back([ref](std::function<bool()> open) {
    if (ParkingTrigger* p = ref.Get()) p->opensWhen = std::move(open);
  });
}

// The cart: open-topped, on four wheels, with the counting volume inside
// and, where the level asks for one, the drop zone in its floor.
// The items a counting goal takes: those it names, or every item of its
// kind; a detector's test for them (an item's collider, on its body).
std::function<bool(const Collider*)> Takes(const content::Level& level, const content::LevelObjective& o) {
  std::vector<std::string> names = o.wants;
  if (names.empty())
    for (const content::LevelItem& i : level.items)
      if (i.kind == content::GoalItemKind(o.kind)) names.push_back(i.name);
  return [names](const Collider* c) {
    Rigidbody* body = c ? c->attachedRigidbody() : nullptr;
    return body && std::find(names.begin(), names.end(), body->sceneObject->name) != names.end();
  };
}

void Cart(Build& b, Built& built, const content::LevelObjective& o) {
  SceneObject* cart = Object(content::PlaceNameOf(o), o.place.at, nullptr, Turn(o.place));
  Transform* c = cart->transform();
  const Color colour = o.hasColor ? o.color : kCart;
  Solid("CartFloor", {2.2f, 0.3f, 2.2f}, {0, 0.45f, 0}, colour, c);
  for (float s : {-1.0f, 1.0f}) {
    Solid("CartSide", {0.15f, 0.8f, 2.2f}, {s * 1.05f, 1.0f, 0}, colour, c);
    Solid("CartEnd", {2.2f, 0.8f, 0.15f}, {0, 1.0f, s * 1.05f}, colour, c);
  }
  for (float x : {-0.8f, 0.8f})
    for (float z : {-0.8f, 0.8f})
      Look("CartWheel", Meshes::Cylinder(0.3f, 0.2f, 10), kDark, {x * 1.4f, 0.3f, z}, c, Quaternion::Euler(0, 0, 90));
  CraneTriggerDetector* inCart =
      Detector("CartVolume", {0, 1.0f, 0}, {1.9f, 0.9f, 1.9f}, LayerMask::Bit(Layers::ItemOfInterest), c);
  // Only its own gems count (a barrel or another cart's gem is not one).
  inCart->alsoRequires = Takes(b.level, o);
  if (o.dropZone) {
    // In the cart's floor, where the claw never goes: a ray that starts
    // inside a volume does not see it, so a zone the claw can be lowered
    // into would grey Drop out right over the cart.
    SceneObject* dropZone = Object("DropZone", {0, 0.45f, 0}, c);
    dropZone->layer = content::kDropZoneLayer;
    TriggerBox(dropZone, {2.0f, 0.2f, 2.0f});
    if (b.truck)
      if (TruckController* truck = b.truck->GetComponent<TruckController>()) {
        truck->requiresDropTriggerToDrop = true;
        truck->dropTriggerLayermask = LayerMask::Bit(content::kDropZoneLayer);
      }
  }
  CartGemsTrigger* gems = cart->AddComponent<CartGemsTrigger>([&](CartGemsTrigger& g) {
    g.requiredGems = o.count;
    g.detectors = {inCart};
  });
  b.Name(cart);
  Ref<CartGemsTrigger> ref = gems;
  built.goals.push_back(
      {gems, [ref] { return ref.Get() && ref.Get()->triggeredItems >= ref.Get()->requiredGems; }, false});
}

// The container: a floor and four walls round the counting volume.
void Container(Build& b, Built& built, const content::LevelObjective& o) {
  SceneObject* container = Object(content::PlaceNameOf(o), o.place.at, nullptr, Turn(o.place));
  Transform* c = container->transform();
  const float side = o.size.x, wall = side * 0.5f - 0.1f;
  const Color colour = o.hasColor ? o.color : kContainer;
  Solid("ContainerFloor", {side, 0.2f, side}, {0, 0.1f, 0}, colour, c);
  for (float s : {-1.0f, 1.0f}) {
    Solid("ContainerWall", {0.2f, 1.0f, side}, {s * wall, 0.6f, 0}, colour, c);
    Solid("ContainerWall", {side, 1.0f, 0.2f}, {0, 0.6f, s * wall}, colour, c);
  }
  CraneTriggerDetector* inside = Detector("ContainerVolume", {0, 0.7f, 0}, {side - 0.4f, 1.0f, side - 0.4f},
                                          LayerMask::Bit(Layers::ItemOfInterest), c);
  // Only its own barrels count.
  inside->alsoRequires = Takes(b.level, o);
  ChemicalBarrelTrigger* barrels = container->AddComponent<ChemicalBarrelTrigger>([&](ChemicalBarrelTrigger& t) {
    t.requiredBarrels = o.count;
    t.detector = inside;
  });
  b.Name(container);
  Ref<ChemicalBarrelTrigger> ref = barrels;
  built.goals.push_back(
      {barrels, [ref] { return ref.Get() && ref.Get()->triggeredItems >= ref.Get()->requiredBarrels; }, false});
}

// The net on a pole (the pole on the hoop's +x side): an open ring of posts
// at the rim and the two volumes, one at the rim and one below it.
void Hoop(Build& b, Built& built, const content::LevelObjective& o) {
  const content::LevelPose& h = o.place;
  const Quaternion turn = Turn(h);
  const float rimY = o.rim;
  Solid("Pole", {0.25f, rimY + 1.2f, 0.25f}, At(h, {1.1f, (rimY + 1.2f) * 0.5f, 0}), kPole, nullptr, turn);
  Solid("Backboard", {0.12f, 1.2f, 1.8f}, At(h, {0.95f, rimY + 0.6f, 0}), Color::white(), nullptr, turn);
  Look("Rim", Meshes::Torus(0.6f, 0.05f, 20, 6), kRim, At(h, {0, rimY, 0}), nullptr, turn);
  // The rim's collision: eight short posts round the ring.
  for (int k = 0; k < 8; ++k) {
    const Quaternion q = turn * Quaternion::Euler(0, 45.0f * k, 0);
    const Vector3 at = At(h, {0, rimY - 0.05f, 0}) + q * Vector3(0, 0, 0.62f);
    SceneObject* post = Object("RimPost", at, nullptr, q);
    post->AddComponent<BoxCollider>([](BoxCollider& c) { c.SetSize({0.45f, 0.1f, 0.08f}); });
  }
  Look("Net", Meshes::Cone(0.6f, 0.8f, 10), Color(1, 1, 1, 1), At(h, {0, rimY - 0.05f, 0}), nullptr,
       turn * Quaternion::Euler(180, 0, 0));
  const uint32_t items = LayerMask::Bit(Layers::ItemOfInterest);
  CraneTriggerDetector* top =
      Detector("RimVolume", At(h, {0, rimY + 0.2f, 0}), {1.0f, 0.4f, 1.0f}, items, nullptr, turn);
  CraneTriggerDetector* bottom =
      Detector("NetVolume", At(h, {0, rimY - 0.7f, 0}), {0.9f, 0.5f, 0.9f}, items, nullptr, turn);
  SceneObject* net = Object(content::PlaceNameOf(o), At(h, {0, rimY, 0}), nullptr, turn);
  BasketballNetTrigger* scoring = net->AddComponent<BasketballNetTrigger>([&](BasketballNetTrigger& n) {
    n.topDetector = top;
    n.bottomDetector = bottom;
  });
  b.Name(net);
  // Met once scored.
  built.goals.push_back({scoring, {}, false});
}

// The slots across the bridge's gap, each with its volume, its objective and
// its pop; then the finish, which waits for all of them (one block is wide
// enough to drive over, so the bridge is the puzzle).
void Bridge(Build& b, Built& built, const content::LevelObjective& o) {
  SceneObject* slots = Object(content::PlaceNameOf(o), o.place.at, nullptr, Turn(o.place));
  std::vector<Ref<BridgeBlockTrigger>> triggers;
  for (size_t k = 0; k < o.slots.size(); ++k) {
    SceneObject* slot = Object("Slot" + std::to_string(k + 1), o.slots[k], slots->transform());
    // Below the road: a block is let go above it and falls in (a block
    // welded to the hook does not count). Narrower than a block, with room
    // between neighbours, so a block meets one slot's volume only; from the
    // ledges up to just below a carried block, so a block let go over the
    // gap is caught on its way down even when it would land crooked.
    CraneTriggerDetector* d = Detector("SlotVolume", {0, 0.4f, 0}, {1.4f, 1.8f, o.gap - 0.4f},
                                       LayerMask::Bit(Layers::ItemOfInterest), slot->transform());
    SceneObject* fx = Templates::Spawn("PopParticles", slot->transform());
    triggers.push_back(slot->AddComponent<BridgeBlockTrigger>([&](BridgeBlockTrigger& t) {
      t.detector = d;
      t.finalTransform = slot->transform();
      t.blockTransitionTime = 0.4f;
      // No overshoot: a block swinging past its pose would knock its
      // neighbour out of the gap.
      t.tweenType = Ease::OutSine;
      // Locked once placed: the truck's weight would work it off the ledges.
      t.lockPlacedBlock = true;
      if (fx) t.particles = fx->GetComponent<ParticleSystem>();
    }));
    b.Name(slot);
  }
  b.Name(slots);
  // Met while every slot holds its block (a placed block is locked in).
  built.goals.push_back({{},
                         [triggers] {
                           for (const Ref<BridgeBlockTrigger>& t : triggers)
                             if (!t.Get() || !t.Get()->placedBlock.Get()) return false;
                           return true;
                         },
                         false});
  if (o.finish) Finish(b, built, *o.finish, std::move(triggers));
}

// The gate held by the screws: kinematic until the last screw is out, then
// let go to fall; a seat at each screw's spot sees it (welded to the hook
// too: a screw lifted out leaves on the welded layer).
void Gate(Build& b, Built& built, const content::LevelObjective& o) {
  SceneObject* gate = Solid(content::PlaceNameOf(o), o.size, o.place.at, kGate, nullptr, Turn(o.place));
  const float barX = o.size.x * 0.5f - 1.0f;
  for (float x : {-barX, 0.0f, barX})
    Look("GateBar", Meshes::Box({0.25f, o.size.y - 0.2f, o.size.z + 0.06f}), kGateBar, {x, 0, 0}, gate->transform());
  Rigidbody* gateBody = gate->AddComponent<Rigidbody>([&](Rigidbody& rb) {
    rb.SetMass(o.gateMass);
    rb.SetIsKinematic(true);
  });
  b.Name(gate);
  std::vector<Ref<CraneTriggerDetector>> seats;
  for (size_t k = 0; k < o.screws.size(); ++k) {
    auto it = std::find_if(b.level.items.begin(), b.level.items.end(),
                           [&](const content::LevelItem& i) { return i.name == o.screws[k]; });
    if (it == b.level.items.end()) continue;  // (the reading has made sure)
    CraneTriggerDetector* seat =
        Detector("ScrewSeat" + std::to_string(k + 1), it->pose.at, {0.6f, 0.7f, 0.6f},
                 LayerMask::Bit(Layers::ItemOfInterest) | LayerMask::Bit(Layers::GrabbedObject));
    seats.push_back(seat);
    b.Name(seat->sceneObject);
  }
  SceneObject* lock = Object("GateLock", o.place.at + Vector3(0, o.size.y * 0.45f, 0));
  lock->AddComponent<ScrewoutTrigger>([&](ScrewoutTrigger& s) {
    s.detectors = seats;
    s.confirmTime = o.time;
    s.gate = gate;
  });
  // Met once the gate is let go.
  Ref<Rigidbody> released = gateBody;
  built.goals.push_back({{}, [released] { return released.Get() && !released.Get()->isKinematic(); }, false});
  if (o.finish) Finish(b, built, *o.finish);
}

void Goal(Build& b, Built& built, const content::LevelObjective& o) {
  if (o.kind == "park") Bay(b, built, o);
  if (o.kind == "cart") Cart(b, built, o);
  if (o.kind == "container") Container(b, built, o);
  if (o.kind == "hoop") Hoop(b, built, o);
  if (o.kind == "bridge") Bridge(b, built, o);
  if (o.kind == "screws") Gate(b, built, o);
  if (o.kind == "finish" && o.finish) Finish(b, built, *o.finish);
}

// The level's objective: one goal, which ends the level itself, or a set
// of them, which the set ends once all are met (its bay or finish opening
// last).
void Objective(Build& b, const content::LevelObjective& o) {
  if (o.kind != "all") {
    Built built;
    Goal(b, built, o);
    return;
  }
  SceneObject* go = Object("Goals", Vector3::zero());
  GoalSet* set = go->AddComponent<GoalSet>();
  Built built;
  for (const content::LevelObjective& g : o.goals) Goal(b, built, g);
  Ref<GoalSet> ref = set;
  for (auto& opens : built.opens) opens([ref] { return ref.Get() && ref.Get()->ClosingOpen(); });
  set->goals = std::move(built.goals);
}

// ---- The truck, the camera, the arrow -----------------------------------------

// The crane truck from its template at the start pose, followed by the
// camera as the level frames it. Null (after an error line) when the
// template is missing.
SceneObject* Truck(CameraController* cc, const content::Level& level) {
  content::ApplyCraneTruckWorld();
  SceneObject* truck = Templates::Spawn("CraneTruck");
  if (!truck) {
    Report::Error(Subject::Named("Level file", level.source), "truck",
                  "has no \"CraneTruck\" template to build; the level has no truck");
    return nullptr;
  }
  const Vector3 position = level.truck.at;
  truck->transform()->SetPositionAndRotation(position, Turn(level.truck));
  if (TruckController* controller = truck->GetComponent<TruckController>())
    controller->usedFixedJointGrabs = level.fixedJointGrabs;
  const content::LevelCamera& framing = level.camera;
  truck->AddComponent<CameraOffsetData>([&](CameraOffsetData& d) {
    d.useLocalCoordiantes = framing.truckAxes;
    d.offset = framing.offset;
    d.lookOffset = framing.look;
  });
  if (cc) {
    cc->target = truck;
    // Start in place rather than flying in from the rig's build pose.
    const Quaternion r = framing.truckAxes ? truck->transform()->rotation() : Quaternion::identity();
    cc->transform->SetPosition(position + r * framing.offset);
    cc->transform->LookAt(position + r * framing.look);
  }
  return truck;
}

// The tutorial arrow with its steps, waiting above the truck's cab; each
// step flies to a perch `height` above its target.
void Arrow(Build& b) {
  SceneObject* go = Object("TutorialArrow", Vector3(0, 5, 0));
  go->AddComponent<TutorialArrow>([&](TutorialArrow& a) {
    TutorialArrowModel::Build(go->transform(), a);
    if (b.truck) a.playerTruck = b.truck->transform();
    a.offset = {0, 4.5f, 1.5f};
    // Faster than the truck at full speed, so it never falls behind.
    a.moveSpeed = 12;
  });
  std::vector<TutorialData> steps;
  for (const content::LevelArrowStep& s : b.level.arrow) {
    Transform* target = b.Target(s.target);
    if (!target) {
      // (The reading checks every target; a kit piece that builds no object
      // of its name would land here.)
      Report::Error(Subject::Named("Level file", b.level.source), "arrow.target",
                    "\"" + s.target + "\" was not built; the step points nowhere");
      continue;
    }
    Transform* perch = Object("ArrowPerch", Vector3(0, s.height, 0), target)->transform();
    steps.emplace_back(target, perch, s.text, s.delay);
  }
  go->AddComponent<TutorialArrowManager>([&](TutorialArrowManager& m) { m.tutorialDatas = std::move(steps); });
}

// The ground of the level: the truck that leaves it loses, and an item that
// falls off it comes back (well below, so it is plainly gone first).
void PlayAreaOf(const content::Level& level) {
  const Vector3 c = level.playAreaAt;
  const Vector2 size = level.playAreaSize;
  SceneObject::Create("PlayArea")->AddComponent<PlayArea>([&](PlayArea& a) {
    a.min = {c.x - size.x * 0.5f, c.z - size.y * 0.5f};
    a.max = {c.x + size.x * 0.5f, c.z + size.y * 0.5f};
    a.lowest = level.playAreaLowest;
  });
  RespawnVolume("OffTheWorld", {c.x, -12, c.z}, {size.x + 120, 2, size.y + 120});
}

// A copy of the level built last, so it outlives a pack read again.
std::shared_ptr<const content::Level> gBuilt;
// The levels of the pack that were read without a fault, in order.
std::vector<std::shared_ptr<const content::Level>>& Pack() {
  static std::vector<std::shared_ptr<const content::Level>> pack;
  return pack;
}
}  // namespace

namespace content {
void BuildPackLevel(std::shared_ptr<const Level> level);

void BuildLevel(const Level& level) { BuildPackLevel(std::make_shared<const Level>(level)); }

void BuildPackLevel(std::shared_ptr<const Level> shared) {
  gBuilt = std::move(shared);
  const Level& level = *gBuilt;
  Build b(level);
  CameraController* cc = Stage();
  for (const LevelPiece& p : level.yard) Piece(b, p);
  SceneObject::Create("GameManager")->AddComponent<GameManager>([&](GameManager& gm) {
    // A win within parTime earns three stars (a careful player's time, not the bot's).
    gm.parTime = level.parTime;
    gm.walkthrough = level.walkthrough == "drive"   ? GameManager::Walkthrough::Drive
                     : level.walkthrough == "crane" ? GameManager::Walkthrough::Crane
                                                    : GameManager::Walkthrough::None;
  });
  b.truck = Truck(cc, level);
  if (level.walkthrough == "crane")
    if (ScriptedTutorials* walkthroughs = Live(ScriptedTutorials::Instance)) {
      const CranePose pose = CranePoseOf(level.cranePose);
      walkthroughs->baseJointTutorialTargetRotation = pose.baseEuler;
      walkthroughs->bendJointTutorialTargetRotation = pose.bendEuler;
      walkthroughs->reachJointTutorialTargetPosition = pose.reachPosition;
    }
  for (const LevelItem& i : level.items) Item(b, i);
  Objective(b, level.objective);
  for (const LevelVolume& v : level.respawn) RespawnVolume(v.name, v.at, v.size);
  PlayAreaOf(level);
  Arrow(b);
}

const Level* BuiltLevel() { return gBuilt.get(); }

CranePose CranePoseOf(const LevelCranePose& p) {
  CranePose pose;
  pose.baseEuler = {0, p.yaw, 0};
  pose.bendEuler = kCraneGeometry.BendTarget(p.bend);
  pose.reachPosition = kCraneGeometry.ReachTarget(p.reach);
  return pose;
}

int RegisterLevels(const std::vector<std::string>& files) {
  LayerMask::SetLayerName(kDropZoneLayer, "DropZone");
  LayerMask::SetLayerName(kMoverLayer, "Mover");
  Pack().clear();
  gBuilt.reset();
  for (const std::string& file : files) {
    std::string error;
    std::optional<Level> level = ReadLevelFile(file, error);
    if (level) error = UnplayableReason(*level);
    if (!level || !error.empty()) {
      // Not played: the next good file is the next level.
      Report::Error(error);
      continue;
    }
    Pack().push_back(std::make_shared<const Level>(std::move(*level)));
  }
  const int count = static_cast<int>(Pack().size());
  for (int n = 1; n <= count; ++n) {
    std::shared_ptr<const Level> level = Pack()[n - 1];
    SceneLoader::RegisterScene(n + 1, "Level " + std::to_string(n) + ": " + level->title,
                               [level] { BuildPackLevel(level); });
  }
  if (count == 0) Report::Error("Levels: no level file could be read; there is no level to play");
  return count;
}

int RegisteredLevelCount() { return static_cast<int>(Pack().size()); }

void RegisterLevelScenes(const ContentOptions& options) {
  RegisterLevels(options.levelFiles.empty() ? LevelPackFiles() : options.levelFiles);
}

const Level* PackLevel(int number) {
  return number >= 1 && number <= RegisteredLevelCount() ? Pack()[number - 1].get() : nullptr;
}
}  // namespace content
