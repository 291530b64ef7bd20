#include "content/EditorLevel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <queue>

#include "platform/math/Scalar.h"

namespace content {
namespace {
const std::vector<EditorPaletteEntry> kPalette = {
    {"ground", "Ground", EditorGroup::Yard},  {"road", "Road", EditorGroup::Yard},
    {"wall", "Wall", EditorGroup::Yard},      {"kerb", "Kerb", EditorGroup::Yard},
    {"ramp", "Ramp", EditorGroup::Yard},      {"ledge", "Ledge", EditorGroup::Yard},
    {"pit", "Pit", EditorGroup::Yard},        {"tree", "Tree", EditorGroup::Yard},
    {"river", "River", EditorGroup::Yard},    {"gem", "Gem", EditorGroup::Items},
    {"barrel", "Barrel", EditorGroup::Items}, {"ball", "Ball", EditorGroup::Items},
    {"screw", "Screw", EditorGroup::Items},   {"block", "Block", EditorGroup::Items},
    {"start", "Start", EditorGroup::Goals},   {"bay", "Bay", EditorGroup::Goals},
    {"cart", "Cart", EditorGroup::Goals},     {"container", "Container", EditorGroup::Goals},
    {"hoop", "Hoop", EditorGroup::Goals},     {"finish", "Finish", EditorGroup::Goals},
    {"gate", "Gate", EditorGroup::Goals},     {"bridge", "Bridge", EditorGroup::Goals},
};

// A bridge as the palette lays it, in the bridge's own frame (its gap along
// x, the near bank towards +z, the far bank and the finish towards -z): a
// river 2.2 m wide and 4 m deep, a ledge under each side of the gap, three
// slots along it and three blocks on the near bank, turned as level 5 lays
// them for the crane to swing them in.
constexpr float kBridgeGap = 2.2f;
const Vector3 kBridgeSlots[] = {{-2.55f, -0.4f, 0}, {0, -0.4f, 0}, {2.55f, -0.4f, 0}};
constexpr float kLedgeOffset = 0.95f;
const Vector3 kLedgeSize{7.9f, 0.5f, 0.3f};
constexpr float kLedgeY = -1.05f;
struct BlockSpot {
  Vector2 at;
  float yaw;
};
const BlockSpot kBlockSpots[] = {{{-4.2f, 3.7f}, 55.43f}, {{4.8f, 3.7f}, -55.43f}, {{3.6f, 7.6f}, -137.29f}};
constexpr float kBridgeFinish = 8.1f;
const Vector3 kBlockSize{2.4f, 0.8f, 2.1f};

// The goals the palette places, by the objective's kind.
bool IsGoalKind(const std::string& id) {
  return id == "bay" || id == "cart" || id == "container" || id == "hoop" || id == "finish" || id == "gate" ||
         id == "bridge";
}
std::string ObjectiveKindOf(const std::string& id) {
  if (id == "bay") return "park";
  if (id == "gate") return "screws";
  return id;
}
// What the goal is called on screen.
std::string GoalName(const std::string& objectiveKind) {
  if (objectiveKind == "park") return "bay";
  if (objectiveKind == "hoop") return "hoop";
  if (objectiveKind == "screws") return "gate";
  return objectiveKind;
}
// The item a goal is played with.
const char* GoalItem(const std::string& objectiveKind) {
  if (objectiveKind == "cart") return "gem";
  if (objectiveKind == "container") return "barrel";
  if (objectiveKind == "hoop") return "ball";
  return nullptr;
}

// The items' default names (the level file's), their half heights and
// their outlines' half sizes on the map.
struct ItemLook {
  const char* kind;
  const char* name;
  float halfHeight;
  float halfSide;
};
const ItemLook kItemLooks[] = {
    {"gem", "Gem", 0.36f, 0.3f},          {"barrel", "Barrel", 0.5f, 0.42f}, {"ball", "Ball", 0.33f, 0.33f},
    {"block", "BridgeBlock", 0.4f, 1.2f}, {"screw", "Screw", 0.45f, 0.3f},
};
const ItemLook* LookOf(const std::string& kind) {
  for (const ItemLook& l : kItemLooks)
    if (kind == l.kind) return &l;
  return nullptr;
}

const Vector2 kTruckHalf{1.2f, 3.0f};
constexpr float kStartHeight = 0.4f;

// A map point turned by a yaw (clockwise from above: +z towards +x).
Vector2 Turned(Vector2 local, float yawDegrees) {
  const float a = yawDegrees * Scalar::Deg2Rad, c = std::cos(a), s = std::sin(a);
  return {local.x * c + local.y * s, -local.x * s + local.y * c};
}
Vector2 Flat(const Vector3& v) { return {v.x, v.z}; }
float Snap(float v) { return std::round(v / EditorLevel::kGrid) * EditorLevel::kGrid; }
Vector2 Snap(Vector2 v) { return {Snap(v.x), Snap(v.y)}; }
// A yaw kept within (-180, 180].
float Wrapped(float yaw) {
  float y = std::fmod(yaw, 360.0f);
  if (y <= -180) y += 360;
  if (y > 180) y -= 360;
  return y;
}

// The outline of a yard piece: its footprint on the map.
EditorLevel::Outline PieceOutline(const LevelPiece& p) {
  const float yaw = p.pose.rotation.y;
  const Vector2 at = Flat(p.pose.at);
  Vector2 half{p.size.x * 0.5f, p.size.z * 0.5f};
  Vector2 middle = at;
  if (p.kind == "ramp") middle = at + Turned({0, p.size.z * 0.5f}, yaw);
  if (p.kind == "tree") half = {0.9f, 0.9f};
  if (p.kind == "look") {
    if (p.shape == "sphere")
      half = {p.size.x, p.size.x};
    else if (p.shape != "box")
      half = {p.size.x, p.size.x};
  }
  return {middle, half, yaw};
}

bool Inside(const EditorLevel::Outline& o, Vector2 point, float slack = 0) {
  const Vector2 local = Turned(point - o.middle, -o.yaw);
  return std::fabs(local.x) <= o.half.x + slack && std::fabs(local.y) <= o.half.y + slack;
}
// How far a point lies outside an outline (0 inside).
float DistanceTo(const EditorLevel::Outline& o, Vector2 point) {
  const Vector2 local = Turned(point - o.middle, -o.yaw);
  const float dx = std::max(0.0f, std::fabs(local.x) - o.half.x), dz = std::max(0.0f, std::fabs(local.y) - o.half.y);
  return std::sqrt(dx * dx + dz * dz);
}

// A piece's top above the ground (its collider's), for what stands on it.
float PieceTop(const LevelPiece& p) {
  const std::string& k = p.kind;
  if (k == "box" || k == "wall" || k == "kerb" || k == "fence" || k == "ledge") return p.pose.at.y + p.size.y * 0.5f;
  return 0;
}
bool IsSolid(const LevelPiece& p) {
  const std::string& k = p.kind;
  return k == "box" || k == "wall" || k == "kerb" || k == "fence" || k == "ledge";
}

// The goal's outline on the map.
EditorLevel::Outline GoalOutline(const LevelObjective& o) {
  const Vector2 at = Flat(o.place.at);
  const float yaw = o.place.rotation.y;
  if (o.kind == "park") return {at, {o.size.x * 0.5f, o.size.z * 0.5f}, yaw};
  if (o.kind == "cart") return {at, {1.3f, 1.3f}, yaw};
  if (o.kind == "container") return {at, {o.size.x * 0.5f, o.size.x * 0.5f}, yaw};
  if (o.kind == "hoop") return {at + Turned({0.5f, 0}, yaw), {1.2f, 1.0f}, yaw};
  if (o.kind == "bridge") return {at, {4.0f, o.gap * 0.5f}, yaw};
  if (o.kind == "screws") return {at, {o.size.x * 0.5f, std::max(0.5f, o.size.z * 0.5f)}, yaw};
  return {at, {0, 0}, yaw};
}

// ---- A bridge's parts ------------------------------------------------------------

// The river whose gap is under a map point (-1: none).
int RiverUnder(const Level& level, Vector2 at) {
  for (size_t i = 0; i < level.yard.size(); ++i)
    if (level.yard[i].kind == "river" && Inside(PieceOutline(level.yard[i]), at, 0.05f)) return static_cast<int>(i);
  return -1;
}
// What lies under the ground in the bridge's gap (its ledges), which goes
// with the bridge when it moves, turns or goes.
std::vector<int> BridgeParts(const Level& level) {
  std::vector<int> parts;
  if (level.objective.kind != "bridge") return parts;
  const EditorLevel::Outline gap = GoalOutline(level.objective);
  for (size_t i = 0; i < level.yard.size(); ++i) {
    const LevelPiece& p = level.yard[i];
    if (IsSolid(p) && PieceTop(p) < -0.1f && Inside(gap, Flat(p.pose.at), 0.2f)) parts.push_back(static_cast<int>(i));
  }
  return parts;
}
// A river through a map point across the whole ground, along a yaw's x.
LevelPiece RiverAcross(const Level& level, Vector2 through, float yaw) {
  LevelPiece river;
  river.kind = "river";
  river.name = "River";
  const bool alongX = std::fabs(std::fmod(std::fabs(yaw), 180.0f)) < 1.0f;
  const float length = std::max(EditorLevel::kTile, alongX ? level.playAreaSize.x : level.playAreaSize.y);
  river.pose.at = alongX ? Vector3(level.playAreaAt.x, 0, through.y) : Vector3(through.x, 0, level.playAreaAt.z);
  river.pose.rotation = {0, alongX ? 0.0f : 90.0f, 0};
  river.size = {length, 0, kBridgeGap};
  river.depth = 4;
  river.water = 2.2f;
  river.color = {0.22f, 0.55f, 0.95f, 1};
  return river;
}
// A map point rounded to the centimetre (a turn's float noise stays out of
// the file).
Vector2 Tidy(Vector2 v) { return {std::round(v.x * 100) / 100, std::round(v.y * 100) / 100}; }

// Moves a bridge's parts and its finish by `delta`, and the river it spans
// across its length (along it, the river stays where it is).
void MoveBridgeKit(Level& level, Vector2 delta) {
  LevelObjective& o = level.objective;
  const std::vector<int> parts = BridgeParts(level);
  const int river = RiverUnder(level, Flat(o.place.at));
  auto by = [](Vector3& at, Vector2 d) {
    const Vector2 to = Tidy(Flat(at) + d);
    at = {to.x, at.y, to.y};
  };
  for (int i : parts) by(level.yard[static_cast<size_t>(i)].pose.at, delta);
  if (o.finish) by(o.finish->at, delta);
  if (river >= 0) {
    LevelPiece& r = level.yard[static_cast<size_t>(river)];
    Vector2 local = Turned(delta, -r.pose.rotation.y);
    local.x = 0;
    by(r.pose.at, Turned(local, r.pose.rotation.y));
  }
}

// Turns a bridge's parts and its finish a quarter turn about the bridge,
// and lays the river it spans across the ground the new way.
void TurnBridgeKit(Level& level) {
  LevelObjective& o = level.objective;
  const Vector2 at = Flat(o.place.at);
  const std::vector<int> parts = BridgeParts(level);
  const int river = RiverUnder(level, at);
  auto about = [&](Vector3& p) {
    const Vector2 to = Tidy(at + Turned(Flat(p) - at, 90));
    p = {to.x, p.y, to.y};
  };
  for (int i : parts) {
    LevelPiece& part = level.yard[static_cast<size_t>(i)];
    about(part.pose.at);
    part.pose.rotation.y = Wrapped(part.pose.rotation.y + 90);
  }
  if (o.finish) {
    about(o.finish->at);
    std::swap(o.finish->size.x, o.finish->size.y);
  }
  if (river >= 0) {
    LevelPiece& r = level.yard[static_cast<size_t>(river)];
    LevelPiece across = RiverAcross(level, at, o.place.rotation.y + 90);
    r.pose = across.pose;
    r.size.x = across.size.x;
  }
}

// The deck the bridge's blocks make once they fill its slots.
EditorLevel::Outline DeckOf(const LevelObjective& o) {
  float x0 = 0, x1 = 0;
  for (const Vector3& s : o.slots)
    x0 = std::min(x0, s.x - kBlockSize.x * 0.5f), x1 = std::max(x1, s.x + kBlockSize.x * 0.5f);
  return {Flat(o.place.at) + Turned({(x0 + x1) * 0.5f, 0}, o.place.rotation.y),
          {(x1 - x0) * 0.5f, o.gap * 0.5f + 0.2f},
          o.place.rotation.y};
}

// The default name of the item of a kind numbered n, and whether a name is
// one (so the editor renumbers only the names it gave).
std::string DefaultItemName(const std::string& kind, int n) {
  const ItemLook* l = LookOf(kind);
  return (l ? l->name : kind) + std::to_string(n);
}
bool IsDefaultItemName(const std::string& kind, const std::string& name) {
  const ItemLook* l = LookOf(kind);
  if (!l) return false;
  const std::string prefix = l->name;
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  return std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// ---- The truck's reach ---------------------------------------------------------

// Where the truck's middle can be: a grid of half-metre cells over the play
// area, filled from the start across clear ground. The test is generous (a
// truck turning on the spot, drivable anywhere it fits across): it finds
// levels that cannot be played, never refuses one that can; the clear
// check (a win) proves the rest.
class Reach {
 public:
  static constexpr float kCell = 0.5f;
  // The truck's middle keeps this far from a wall and from the ground's edge.
  static constexpr float kClearance = 1.25f;

  // With a deck, the truck drives over it as over the ground (a bridge
  // filled with its blocks).
  explicit Reach(const Level& level, const EditorLevel::Outline* deck = nullptr) : level_(level) {
    if (deck) deck_ = *deck;
    const Vector2 half = level.playAreaSize * 0.5f;
    origin_ = Flat(level.playAreaAt) - half;
    w_ = std::max(1, static_cast<int>(std::ceil(level.playAreaSize.x / kCell)));
    h_ = std::max(1, static_cast<int>(std::ceil(level.playAreaSize.y / kCell)));
    for (const LevelPiece& p : level.yard) {
      const EditorLevel::Outline o = PieceOutline(p);
      if (p.kind == "ground")
        floors_.push_back(o);
      else if (p.kind == "box" && std::fabs(PieceTop(p)) <= 0.3f)
        floors_.push_back(o);
      else if (p.kind == "pit" || p.kind == "river")
        holes_.push_back(o);
      else if (IsSolid(p) && PieceTop(p) > 0.3f)
        walls_.push_back(o);
    }
    const LevelObjective& goal = level.objective;
    if (goal.kind == "cart" || goal.kind == "container" || goal.kind == "hoop") walls_.push_back(GoalOutline(goal));
    if (goal.kind == "screws") walls_.push_back(GoalOutline(goal));
    if (goal.kind == "bridge" && !deck) holes_.push_back(GoalOutline(goal));
    Fill();
  }

  // Whether a point is on the ground (and not in a hole).
  bool OnGround(Vector2 p) const {
    if (!InArea(p, 0)) return false;
    if (deck_ && Inside(*deck_, p)) return true;
    if (std::none_of(floors_.begin(), floors_.end(), [&](const auto& o) { return Inside(o, p); })) return false;
    return std::none_of(holes_.begin(), holes_.end(), [&](const auto& o) { return Inside(o, p); });
  }
  bool startClear() const { return startClear_; }
  // Whether the truck can reach into a circle, or bring its middle into an
  // outline.
  bool Reaches(Vector2 point, float radius) const {
    return Any([&](Vector2 c) { return (c - point).sqrMagnitude() <= radius * radius; });
  }
  bool DrivesInto(const EditorLevel::Outline& o) const {
    return Any([&](Vector2 c) { return Inside(o, c); });
  }

 private:
  bool InArea(Vector2 p, float margin) const {
    const Vector2 d = p - Flat(level_.playAreaAt);
    return std::fabs(d.x) <= level_.playAreaSize.x * 0.5f - margin &&
           std::fabs(d.y) <= level_.playAreaSize.y * 0.5f - margin;
  }
  Vector2 Centre(int x, int z) const { return origin_ + Vector2((x + 0.5f) * kCell, (z + 0.5f) * kCell); }
  bool Clear(Vector2 c) const {
    if (!InArea(c, kClearance * 0.8f)) return false;
    // The wheels' corners on the ground, none over a hole.
    for (Vector2 d : {Vector2(0, 0), Vector2(1, 0), Vector2(-1, 0), Vector2(0, 1), Vector2(0, -1)})
      if (!OnGround(c + d * (kClearance * 0.8f))) return false;
    return std::none_of(walls_.begin(), walls_.end(), [&](const auto& o) { return DistanceTo(o, c) < kClearance; });
  }
  void Fill() {
    seen_.assign(static_cast<size_t>(w_ * h_), false);
    const Vector2 start = Flat(level_.truck.at);
    const int sx = static_cast<int>(std::floor((start.x - origin_.x) / kCell));
    const int sz = static_cast<int>(std::floor((start.y - origin_.y) / kCell));
    startClear_ = sx >= 0 && sz >= 0 && sx < w_ && sz < h_ && Clear(start);
    if (!startClear_) return;
    std::queue<std::pair<int, int>> open;
    open.push({sx, sz});
    seen_[static_cast<size_t>(sz * w_ + sx)] = true;
    while (!open.empty()) {
      const auto [x, z] = open.front();
      open.pop();
      const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (const auto& s : steps) {
        const int nx = x + s[0], nz = z + s[1];
        if (nx < 0 || nz < 0 || nx >= w_ || nz >= h_) continue;
        const size_t i = static_cast<size_t>(nz * w_ + nx);
        if (seen_[i] || !Clear(Centre(nx, nz))) continue;
        seen_[i] = true;
        open.push({nx, nz});
      }
    }
  }
  template <class F>
  bool Any(F&& test) const {
    if (!startClear_) return false;
    for (int z = 0; z < h_; ++z)
      for (int x = 0; x < w_; ++x)
        if (seen_[static_cast<size_t>(z * w_ + x)] && test(Centre(x, z))) return true;
    return false;
  }

  const Level& level_;
  Vector2 origin_;
  int w_ = 0, h_ = 0;
  std::vector<EditorLevel::Outline> floors_, holes_, walls_;
  std::optional<EditorLevel::Outline> deck_;
  std::vector<bool> seen_;
  bool startClear_ = false;
};

// "Gem2" -> "Gem 2", "BridgeBlock3" -> "Bridge Block 3", for the screen.
std::string Spaced(const std::string& name) {
  size_t digits = name.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
  std::string words;
  for (size_t i = 0; i < digits; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (i > 0 && std::isupper(c) && std::islower(static_cast<unsigned char>(name[i - 1]))) words += ' ';
    words += name[i];
  }
  if (digits == 0 || digits == name.size()) return digits == 0 ? name : words;
  return words + " " + name.substr(digits);
}
}  // namespace

const std::vector<EditorPaletteEntry>& EditorPalette() { return kPalette; }

const EditorPaletteEntry* FindPaletteEntry(const std::string& id) {
  for (const EditorPaletteEntry& e : kPalette)
    if (id == e.id) return &e;
  return nullptr;
}

std::string LevelProblem(const Level& level) {
  if (!level.hasTruck) return "Place the truck's start (Goals: Start)";
  const LevelObjective& goal = level.objective;
  if (goal.kind.empty())
    return "Choose a goal (Goals: a bay, a cart, a container, a hoop, a finish, a gate or a bridge)";
  const std::string name = GoalName(goal.kind);
  const char* item = GoalItem(goal.kind);
  const int have = item ? static_cast<int>(std::count_if(level.items.begin(), level.items.end(),
                                                         [&](const LevelItem& i) { return i.kind == item; }))
                        : 0;
  if (item && have == 0) return "The " + name + " needs a " + item + " to play with: place one (Items)";
  const int wanted = goal.kind == "hoop" ? 1 : goal.count;
  if (item && wanted > have)
    return "The " + name + " asks for " + std::to_string(wanted) + " " + item + "s and there " +
           (have == 1 ? "is 1" : "are " + std::to_string(have));
  const Reach reach(level);
  if (!reach.OnGround(Flat(level.truck.at))) return "The truck's start is off the ground";
  if (!reach.startClear()) return "The truck's start is too close to a wall or an edge";
  for (const LevelItem& i : level.items)
    if (!reach.OnGround(Flat(i.pose.at))) return Spaced(i.name) + " lies off the ground, outside the play area";
  const Vector2 goalAt = Flat(goal.place.at);
  if (goal.kind == "screws") {
    if (goal.screws.empty()) return "The gate needs the screws that hold it: place them (Items: Screw)";
    if (!reach.OnGround(goalAt)) return "The gate stands off the ground, outside the play area";
    for (const std::string& screw : goal.screws) {
      auto it =
          std::find_if(level.items.begin(), level.items.end(), [&](const LevelItem& i) { return i.name == screw; });
      if (it != level.items.end() && !reach.Reaches(Flat(it->pose.at), EditorLevel::kCraneReach))
        return "No place the truck can drive to reaches " + Spaced(screw) + " with the crane";
    }
  }
  if (goal.kind == "bridge") {
    const int slots = static_cast<int>(goal.slots.size());
    std::vector<const LevelItem*> blocks;
    for (const LevelItem& i : level.items)
      if (i.kind == "block") blocks.push_back(&i);
    if (static_cast<int>(blocks.size()) < slots) {
      const int more = slots - static_cast<int>(blocks.size());
      return "The bridge needs " + std::to_string(slots) + " blocks for its slots: place " + std::to_string(more) +
             " more (Items: Block)";
    }
    if (RiverUnder(level, goalAt) < 0) return "The bridge spans no river: place it on one (Yard: River)";
    int reached = 0;
    std::string first;
    for (const LevelItem* b : blocks) {
      if (reach.Reaches(Flat(b->pose.at), EditorLevel::kCraneReach))
        ++reached;
      else if (first.empty())
        first = b->name;
    }
    if (reached < slots) return "No place the truck can drive to reaches " + Spaced(first) + " with the crane";
    for (const Vector3& s : goal.slots)
      if (!reach.Reaches(goalAt + Turned({s.x, s.z}, goal.place.rotation.y), EditorLevel::kCraneReach))
        return "No place the truck can drive to reaches the bridge's slots with the crane";
  }
  if (goal.kind == "finish" || goal.kind == "bridge" || goal.kind == "screws") {
    const LevelFinish& f = *goal.finish;
    const EditorLevel::Outline zone{Flat(f.at), f.size * 0.5f + Vector2(1, 1), 0};
    if (!reach.OnGround(Flat(f.at))) return "The finish lies off the ground, outside the play area";
    if (goal.kind == "bridge") {
      // The bridge is the only way: not round the river, and across once built.
      if (reach.DrivesInto(zone))
        return "The truck reaches the finish without the bridge: the river must cross the yard";
      const EditorLevel::Outline deck = DeckOf(goal);
      if (!Reach(level, &deck).DrivesInto(zone)) return "The truck cannot drive over the bridge to the finish";
      return {};
    }
    // A bridge's or a gate's finish lies beyond the gap or the gate: the
    // clear check plays those through.
    if (goal.kind == "finish" && !reach.DrivesInto(zone)) return "The truck cannot drive to the finish";
    return {};
  }
  if (!reach.OnGround(goalAt)) return "The " + name + " stands off the ground, outside the play area";
  if (goal.kind == "park") {
    EditorLevel::Outline inner = GoalOutline(goal);
    inner.half = {std::max(0.25f, inner.half.x - kTruckHalf.x), std::max(0.25f, inner.half.y - kTruckHalf.y)};
    if (!reach.DrivesInto(inner)) return "The truck cannot drive into the bay";
    return {};
  }
  if (!reach.Reaches(goalAt, EditorLevel::kCraneReach))
    return "No place the truck can drive to reaches the " + name + " with the crane";
  if (item) {
    int reached = 0;
    std::string first;
    for (const LevelItem& i : level.items) {
      if (i.kind != item) continue;
      if (reach.Reaches(Flat(i.pose.at), EditorLevel::kCraneReach))
        ++reached;
      else if (first.empty())
        first = i.name;
    }
    if (reached < wanted) return "No place the truck can drive to reaches " + Spaced(first) + " with the crane";
  }
  return {};
}

// ---- The document ----------------------------------------------------------------

Level EditorLevel::NewLevel(const std::string& title) {
  Level level;
  level.title = title;
  level.parTime = 90;
  level.cleared = kDraft;
  level.hasTruck = false;
  level.truck.at = {0, kStartHeight, 0};
  level.camera.offset = {0, 22, 14};
  level.camera.look = {0, -1, 1};
  LevelPiece ground;
  ground.kind = "ground";
  ground.name = "Ground";
  ground.size = {kNewGround, 0, kNewGround};
  ground.color = {0.45f, 0.78f, 0.36f, 1};
  level.yard.push_back(ground);
  level.playAreaSize = {kNewGround, kNewGround};
  return level;
}

EditorLevel::EditorLevel(Level level) : level_(std::move(level)) {}

void EditorLevel::Step() {
  undo_.push_back(level_);
  if (undo_.size() > kUndoSteps) undo_.erase(undo_.begin());
  redo_.clear();
}

void EditorLevel::Edited() {
  ++revision_;
  if (level_.cleared != kDraft) level_.cleared = kDraft;
  // The play area is the ground's extent.
  bool any = false;
  float x0 = 0, x1 = 0, z0 = 0, z1 = 0;
  for (const LevelPiece& p : level_.yard) {
    if (p.kind != "ground") continue;
    const Outline o = PieceOutline(p);
    for (float sx : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f}) {
        const Vector2 c = o.middle + Turned({o.half.x * sx, o.half.y * sz}, o.yaw);
        if (!any) {
          x0 = x1 = c.x;
          z0 = z1 = c.y;
          any = true;
        }
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), z0 = std::min(z0, c.y), z1 = std::max(z1, c.y);
      }
  }
  if (any) {
    level_.playAreaAt = {(x0 + x1) * 0.5f, 0, (z0 + z1) * 0.5f};
    level_.playAreaSize = {x1 - x0, z1 - z0};
  }
  // The items' default names follow their order, as the file numbers them;
  // the goal's references follow them.
  std::map<std::string, int> numbers;
  std::map<std::string, std::string> renamed;
  for (LevelItem& i : level_.items) {
    const int n = ++numbers[i.kind];
    if (!IsDefaultItemName(i.kind, i.name)) continue;
    const std::string name = DefaultItemName(i.kind, n);
    if (name != i.name) renamed[i.name] = name;
    i.name = name;
  }
  for (std::string& s : level_.objective.screws)
    if (auto it = renamed.find(s); it != renamed.end()) s = it->second;
  for (LevelArrowStep& s : level_.arrow)
    if (auto it = renamed.find(s.target); it != renamed.end()) s.target = it->second;
  // The goal's count stays within what there is to count.
  if (level_.objective.kind == "cart" || level_.objective.kind == "container") {
    const int have = ItemCount(GoalItem(level_.objective.kind));
    if (have > 0 && level_.objective.count > have) level_.objective.count = have;
    if (level_.objective.count < 1) level_.objective.count = 1;
  }
  Settle();
}

int EditorLevel::ItemCount(const std::string& kind) const {
  return static_cast<int>(
      std::count_if(level_.items.begin(), level_.items.end(), [&](const LevelItem& i) { return i.kind == kind; }));
}

float EditorLevel::RestHeight(Vector2 at) const {
  float top = 0;
  for (const LevelPiece& p : level_.yard)
    if (IsSolid(p) && Inside(PieceOutline(p), at)) top = std::max(top, PieceTop(p));
  return top;
}

void EditorLevel::Settle() {
  for (LevelItem& i : level_.items)
    if (const ItemLook* l = LookOf(i.kind)) {
      const float half = i.kind == "block" ? i.size.y * 0.5f : l->halfHeight;
      i.pose.at.y = RestHeight(Flat(i.pose.at)) + half;
    }
}

EditorPick EditorLevel::Place(const std::string& id, Vector2 at) {
  const EditorPaletteEntry* entry = FindPaletteEntry(id);
  if (!entry) return {};
  const Vector2 p = Snap(at);
  Step();
  EditorPick placed;
  if (id == "start") {
    level_.hasTruck = true;
    level_.truck.at = {p.x, kStartHeight, p.y};
    placed = {EditorPick::What::Start, -1};
  } else if (IsGoalKind(id)) {
    const std::string kind = ObjectiveKindOf(id);
    LevelObjective& o = level_.objective;
    if (o.kind != kind) {
      const float yaw = o.kind.empty() ? 0 : o.place.rotation.y;
      o = LevelObjective{};
      o.kind = kind;
      o.place.rotation = {0, yaw, 0};
      if (kind == "park") {
        o.size = {4.4f, 0, 8.2f};
        o.time = 2;
      } else if (kind == "cart" || kind == "container") {
        o.count = std::max(1, ItemCount(GoalItem(kind)));
        if (kind == "container") o.size = {3, 0, 3};
      } else if (kind == "hoop") {
        o.rim = 2.2f;
      } else if (kind == "finish") {
        o.finish = LevelFinish{{0, 0, 0}, {6, 4}};
      } else if (kind == "bridge") {
        PlaceBridge(p, yaw);
      } else if (kind == "screws") {
        // The gate leans towards its finish; two screws on posts before it
        // hold it.
        o.size = {7.6f, 2.6f, 0.3f};
        o.gateMass = 40;
        o.time = 1;
        o.place.rotation = {10, yaw, 0};
        o.finish = LevelFinish{{0, 0, 0}, {6, 4}};
        // (To the centimetre: a turn's float noise stays out of the file.)
        auto tidy = [](Vector2 v) { return Vector2(std::round(v.x * 100) / 100, std::round(v.y * 100) / 100); };
        const Vector2 finish = tidy(p + Turned({0, 8}, yaw));
        o.finish->at = {finish.x, 0, finish.y};
        for (float side : {-3.4f, 3.4f}) {
          const Vector2 at = tidy(p + Turned({side, -4.3f}, yaw));
          LevelPiece post;
          post.kind = "box";
          post.name = "ScrewPost";
          post.pose.at = {at.x, 0.6f, at.y};
          post.size = {0.6f, 1.2f, 0.6f};
          post.color = {0.70f, 0.70f, 0.74f, 1};
          level_.yard.push_back(post);
          LevelPiece bracket = post;
          bracket.name = "Bracket";
          bracket.pose.at.y = 1.25f;
          bracket.size = {0.9f, 0.1f, 0.9f};
          bracket.color = {0.80f, 0.82f, 0.86f, 1};
          level_.yard.push_back(bracket);
          LevelItem screw;
          screw.kind = "screw";
          screw.name = DefaultItemName("screw", ItemCount("screw") + 1);
          screw.pose.at = {at.x, 0, at.y};
          screw.mass = 3;
          level_.items.push_back(screw);
          o.screws.push_back(screw.name);
        }
      }
    }
    if (kind == "finish") {
      o.finish->at = {p.x, 0, p.y};
      placed = {EditorPick::What::Finish, -1};
    } else if (kind == "bridge") {
      // Placed again: it moves with its parts (onto the river's middle).
      Vector2 to = p;
      if (const int r = RiverUnder(level_, p); r >= 0) {
        const LevelPiece& river = level_.yard[static_cast<size_t>(r)];
        Vector2 local = Turned(p - Flat(river.pose.at), -river.pose.rotation.y);
        local.y = 0;
        to = Snap(Flat(river.pose.at) + Turned(local, river.pose.rotation.y));
      }
      if (!(to == Flat(o.place.at))) {
        MoveBridgeKit(level_, to - Flat(o.place.at));
        o.place.at = {to.x, 0, to.y};
      }
      placed = {EditorPick::What::Goal, -1};
    } else {
      o.place.at = {p.x, kind == "screws" ? 1.32f : 0.0f, p.y};
      placed = {EditorPick::What::Goal, -1};
    }
  } else if (entry->group == EditorGroup::Items) {
    LevelItem item;
    item.kind = id;
    item.name = DefaultItemName(id, ItemCount(id) + 1);
    item.pose.at = {p.x, 0, p.y};
    item.mass = id == "gem" ? 5 : id == "barrel" ? 6 : id == "screw" ? 3 : id == "block" ? 12 : 2;
    if (id == "block") item.size = kBlockSize;
    level_.items.push_back(item);
    // A screw placed for a gate holds it too.
    if (id == "screw" && level_.objective.kind == "screws") level_.objective.screws.push_back(item.name);
    placed = {EditorPick::What::Item, static_cast<int>(level_.items.size()) - 1};
    // A new item of the goal's kind is one more to count.
    if (GoalItem(level_.objective.kind) && id == GoalItem(level_.objective.kind) &&
        level_.objective.count == ItemCount(id) - 1)
      ++level_.objective.count;
  } else {
    LevelPiece piece;
    piece.kind = id == "road" ? "paint" : id;
    piece.pose.at = {p.x, 0, p.y};
    piece.name = id == "road" ? "Road" : std::string(entry->label);
    if (id == "ground") {
      piece.size = {kTile, 0, kTile};
      piece.color = {0.45f, 0.78f, 0.36f, 1};
    } else if (id == "road") {
      piece.size = {4, 0, 8};
      piece.pose.at.y = 0.005f;
      piece.color = {0.36f, 0.38f, 0.44f, 1};
    } else if (id == "wall") {
      // A grid step long and half its thickness past each end: walls end to
      // end, at a corner or in a T meet with no gap (their overlaps, of one
      // colour, do not show).
      piece.size = {4.4f, 1.6f, 0.4f};
      piece.color = {0.70f, 0.70f, 0.74f, 1};
    } else if (id == "kerb") {
      piece.size = {4.4f, 0.3f, 0.4f};
      piece.color = {1.0f, 0.85f, 0.15f, 1};
    } else if (id == "ramp") {
      piece.size = {4, 1, 4};
      piece.color = {0.70f, 0.70f, 0.74f, 1};
    } else if (id == "ledge") {
      piece.size = {4, 1, 4};
      piece.color = {0.70f, 0.70f, 0.74f, 1};
    } else if (id == "pit") {
      piece.size = {4, 0, 4};
      piece.depth = 2.4f;
      piece.water = 0.7f;
      piece.color = {0.70f, 0.70f, 0.74f, 1};
    } else if (id == "tree") {
      piece.color = {0.20f, 0.62f, 0.30f, 1};
    } else if (id == "river") {
      // A tile of a river as wide as a bridge's gap: tiles end to end make
      // it as long as the yard.
      piece = RiverAcross(level_, p, 0);
      piece.pose.at = {p.x, 0, p.y};
      piece.size.x = kTile;
    }
    if (IsSolid(piece)) piece.pose.at.y = piece.size.y * 0.5f;
    level_.yard.push_back(piece);
    placed = {EditorPick::What::Piece, static_cast<int>(level_.yard.size()) - 1};
  }
  Edited();
  return placed;
}

void EditorLevel::PlaceBridge(Vector2 p, float yaw) {
  LevelObjective& o = level_.objective;
  o.gap = kBridgeGap;
  o.slots.assign(std::begin(kBridgeSlots), std::end(kBridgeSlots));
  // On a river: across it, on its middle. Elsewhere a river comes with it,
  // across the whole ground (the bridge must be the only way over).
  if (const int r = RiverUnder(level_, p); r >= 0) {
    const LevelPiece& river = level_.yard[static_cast<size_t>(r)];
    const float ry = river.pose.rotation.y;
    if (std::fabs(std::fmod(std::fabs(yaw - ry), 180.0f)) > 1.0f) yaw = ry;
    Vector2 local = Turned(p - Flat(river.pose.at), -ry);
    local.y = 0;
    p = Snap(Flat(river.pose.at) + Turned(local, ry));
  } else {
    level_.yard.push_back(RiverAcross(level_, p, yaw));
  }
  o.place.at = {p.x, 0, p.y};
  o.place.rotation = {0, yaw, 0};
  for (float side : {kLedgeOffset, -kLedgeOffset}) {
    LevelPiece ledge;
    ledge.kind = "ledge";
    ledge.name = side > 0 ? "LedgeNear" : "LedgeFar";
    const Vector2 at = Tidy(p + Turned({0, side}, yaw));
    ledge.pose.at = {at.x, kLedgeY, at.y};
    ledge.pose.rotation = {0, Wrapped(yaw), 0};
    ledge.size = kLedgeSize;
    ledge.color = {0.70f, 0.70f, 0.74f, 1};
    level_.yard.push_back(ledge);
  }
  // Its blocks on the near bank (as many as the level lacks).
  for (size_t k = static_cast<size_t>(ItemCount("block")); k < o.slots.size() && k < std::size(kBlockSpots); ++k) {
    LevelItem block;
    block.kind = "block";
    block.name = DefaultItemName("block", ItemCount("block") + 1);
    const Vector2 at = Tidy(p + Turned(kBlockSpots[k].at, yaw));
    block.pose.at = {at.x, 0, at.y};
    block.pose.rotation = {0, Wrapped(std::round((kBlockSpots[k].yaw + yaw) * 100) / 100), 0};
    block.mass = 12;
    block.size = kBlockSize;
    level_.items.push_back(block);
  }
  // Its finish across, on the far bank.
  const Vector2 finish = Tidy(p + Turned({0, -kBridgeFinish}, yaw));
  const bool alongX = std::fabs(std::fmod(std::fabs(yaw), 180.0f)) < 1.0f;
  o.finish = LevelFinish{{finish.x, 0, finish.y}, alongX ? Vector2(6, 4) : Vector2(4, 6)};
}

bool EditorLevel::Exists(EditorPick pick) const {
  switch (pick.what) {
    case EditorPick::What::None: return false;
    case EditorPick::What::Start: return level_.hasTruck;
    case EditorPick::What::Piece: return pick.index >= 0 && pick.index < static_cast<int>(level_.yard.size());
    case EditorPick::What::Item: return pick.index >= 0 && pick.index < static_cast<int>(level_.items.size());
    case EditorPick::What::Goal: return !level_.objective.kind.empty() && level_.objective.kind != "finish";
    case EditorPick::What::Finish: return level_.objective.finish.has_value();
  }
  return false;
}

Vector2 EditorLevel::AnchorOf(EditorPick pick) const { return Flat(PositionOf(pick)); }

Vector3 EditorLevel::PositionOf(EditorPick pick) const {
  if (!Exists(pick)) return {};
  switch (pick.what) {
    case EditorPick::What::Start: return level_.truck.at;
    case EditorPick::What::Piece: return level_.yard[static_cast<size_t>(pick.index)].pose.at;
    case EditorPick::What::Item: return level_.items[static_cast<size_t>(pick.index)].pose.at;
    case EditorPick::What::Goal: return level_.objective.place.at;
    case EditorPick::What::Finish: return level_.objective.finish->at;
    case EditorPick::What::None: break;
  }
  return {};
}

float EditorLevel::YawOf(EditorPick pick) const {
  if (!Exists(pick)) return 0;
  switch (pick.what) {
    case EditorPick::What::Start: return level_.truck.rotation.y;
    case EditorPick::What::Piece: return level_.yard[static_cast<size_t>(pick.index)].pose.rotation.y;
    case EditorPick::What::Item: return level_.items[static_cast<size_t>(pick.index)].pose.rotation.y;
    case EditorPick::What::Goal: return level_.objective.place.rotation.y;
    case EditorPick::What::Finish:
    case EditorPick::What::None: break;
  }
  return 0;
}

EditorLevel::Outline EditorLevel::OutlineOf(EditorPick pick) const {
  if (!Exists(pick)) return {};
  switch (pick.what) {
    case EditorPick::What::Start: return {Flat(level_.truck.at), kTruckHalf, level_.truck.rotation.y};
    case EditorPick::What::Piece: return PieceOutline(level_.yard[static_cast<size_t>(pick.index)]);
    case EditorPick::What::Item: {
      const LevelItem& i = level_.items[static_cast<size_t>(pick.index)];
      const ItemLook* l = LookOf(i.kind);
      Vector2 half = i.kind == "block" ? Vector2(i.size.x * 0.5f, i.size.z * 0.5f)
                                       : Vector2(l ? l->halfSide : 0.4f, l ? l->halfSide : 0.4f);
      return {Flat(i.pose.at), half, i.pose.rotation.y};
    }
    case EditorPick::What::Goal: return GoalOutline(level_.objective);
    case EditorPick::What::Finish: {
      const LevelFinish& f = *level_.objective.finish;
      return {Flat(f.at), f.size * 0.5f, 0};
    }
    case EditorPick::What::None: break;
  }
  return {};
}

std::string EditorLevel::NameOf(EditorPick pick) const {
  if (!Exists(pick)) return {};
  switch (pick.what) {
    case EditorPick::What::Start: return "Start";
    case EditorPick::What::Piece: {
      const LevelPiece& p = level_.yard[static_cast<size_t>(pick.index)];
      return p.kind == "paint" && p.name == "Paint" ? "Road" : Spaced(p.name);
    }
    case EditorPick::What::Item: return Spaced(level_.items[static_cast<size_t>(pick.index)].name);
    case EditorPick::What::Goal: {
      std::string name = GoalName(level_.objective.kind);
      name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
      return name;
    }
    case EditorPick::What::Finish: return "Finish";
    case EditorPick::What::None: break;
  }
  return {};
}

EditorPick EditorLevel::PickAt(Vector2 at, float slack) const {
  // The smallest outline under the point wins; ground last of all.
  EditorPick best;
  float bestArea = 0;
  bool bestGround = true;
  auto consider = [&](EditorPick pick) {
    const Outline o = OutlineOf(pick);
    const float grow = std::max(0.0f, slack - std::min(o.half.x, o.half.y));
    if (!Inside(o, at, grow)) return;
    const bool ground =
        pick.what == EditorPick::What::Piece && (level_.yard[static_cast<size_t>(pick.index)].kind == "ground" ||
                                                 level_.yard[static_cast<size_t>(pick.index)].kind == "paint");
    const float area = o.half.x * o.half.y;
    if (!best || (bestGround && !ground) || (bestGround == ground && area < bestArea)) {
      best = pick;
      bestArea = area;
      bestGround = ground;
    }
  };
  if (level_.hasTruck) consider({EditorPick::What::Start, -1});
  if (Exists({EditorPick::What::Goal, -1})) consider({EditorPick::What::Goal, -1});
  if (Exists({EditorPick::What::Finish, -1})) consider({EditorPick::What::Finish, -1});
  for (int i = 0; i < static_cast<int>(level_.items.size()); ++i) consider({EditorPick::What::Item, i});
  // What lies under the ground (a bridge's ledges) is worked through what
  // lies over it.
  for (int i = 0; i < static_cast<int>(level_.yard.size()); ++i) {
    const LevelPiece& p = level_.yard[static_cast<size_t>(i)];
    if (!(IsSolid(p) && PieceTop(p) < -0.1f)) consider({EditorPick::What::Piece, i});
  }
  return best;
}

bool EditorLevel::MoveTo(EditorPick pick, Vector2 to) {
  if (!Exists(pick)) return false;
  const Vector2 p = Snap(to);
  const Vector2 from = AnchorOf(pick);
  if (p.x == from.x && p.y == from.y) return false;
  auto set = [&](Vector3& at) { at = {p.x, at.y, p.y}; };
  switch (pick.what) {
    case EditorPick::What::Start: set(level_.truck.at); break;
    case EditorPick::What::Piece: set(level_.yard[static_cast<size_t>(pick.index)].pose.at); break;
    case EditorPick::What::Item: set(level_.items[static_cast<size_t>(pick.index)].pose.at); break;
    case EditorPick::What::Goal: {
      // A bridge's slots, ledges, finish and river go with it.
      if (level_.objective.kind == "bridge") MoveBridgeKit(level_, p - from);
      set(level_.objective.place.at);
      break;
    }
    case EditorPick::What::Finish: set(level_.objective.finish->at); break;
    case EditorPick::What::None: return false;
  }
  return true;
}

bool EditorLevel::Move(EditorPick pick, Vector2 at) {
  if (!Exists(pick)) return false;
  Level moved = level_;
  if (!MoveTo(pick, at)) return false;
  std::swap(level_, moved);  // the level as it was, for the step
  Step();
  level_ = std::move(moved);
  Edited();
  return true;
}

void EditorLevel::BeginDrag(EditorPick pick) {
  dragging_ = Exists(pick);
  dragPick_ = pick;
  if (dragging_) beforeDrag_ = level_;
}

bool EditorLevel::DragTo(Vector2 at) {
  if (!dragging_ || !MoveTo(dragPick_, at)) return false;
  ++revision_;
  Settle();
  return true;
}

void EditorLevel::EndDrag() {
  if (!dragging_) return;
  dragging_ = false;
  const Vector2 now = AnchorOf(dragPick_);
  Level moved = std::move(level_);
  level_ = std::move(beforeDrag_);
  const Vector2 was = AnchorOf(dragPick_);
  if (now.x == was.x && now.y == was.y) {
    ++revision_;  // drawn where it began
    return;
  }
  Step();
  level_ = std::move(moved);
  Edited();
}

bool EditorLevel::Rotate(EditorPick pick) {
  if (!Exists(pick)) return false;
  Step();
  auto turn = [](Vector3& rotation) { rotation.y = Wrapped(rotation.y + 90); };
  switch (pick.what) {
    case EditorPick::What::Start: turn(level_.truck.rotation); break;
    case EditorPick::What::Piece: turn(level_.yard[static_cast<size_t>(pick.index)].pose.rotation); break;
    case EditorPick::What::Item: turn(level_.items[static_cast<size_t>(pick.index)].pose.rotation); break;
    case EditorPick::What::Goal:
      if (level_.objective.kind == "bridge") TurnBridgeKit(level_);
      turn(level_.objective.place.rotation);
      break;
    case EditorPick::What::Finish: {
      // A finish has no turn of its own: a quarter turn swaps its sides.
      Vector2& s = level_.objective.finish->size;
      std::swap(s.x, s.y);
      break;
    }
    case EditorPick::What::None: break;
  }
  Edited();
  return true;
}

bool EditorLevel::Delete(EditorPick pick) {
  if (!Exists(pick)) return false;
  Step();
  switch (pick.what) {
    case EditorPick::What::Start: level_.hasTruck = false; break;
    case EditorPick::What::Piece: level_.yard.erase(level_.yard.begin() + pick.index); break;
    case EditorPick::What::Item: {
      const std::string name = level_.items[static_cast<size_t>(pick.index)].name;
      level_.items.erase(level_.items.begin() + pick.index);
      auto& screws = level_.objective.screws;
      screws.erase(std::remove(screws.begin(), screws.end(), name), screws.end());
      auto& arrow = level_.arrow;
      arrow.erase(std::remove_if(arrow.begin(), arrow.end(), [&](const LevelArrowStep& s) { return s.target == name; }),
                  arrow.end());
      break;
    }
    case EditorPick::What::Goal:
    case EditorPick::What::Finish: {
      // One goal: taking away its place or its finish takes it (a bridge's
      // ledges with it; its river and blocks stay).
      const std::vector<int> parts = BridgeParts(level_);
      for (auto i = parts.rbegin(); i != parts.rend(); ++i) level_.yard.erase(level_.yard.begin() + *i);
      level_.objective = LevelObjective{};
      break;
    }
    case EditorPick::What::None: break;
  }
  Edited();
  return true;
}

bool EditorLevel::SetCount(int count) {
  LevelObjective& o = level_.objective;
  if (o.kind != "cart" && o.kind != "container") return false;
  const int have = ItemCount(GoalItem(o.kind));
  count = std::clamp(count, 1, std::max(1, have));
  if (count == o.count) return false;
  Step();
  o.count = count;
  Edited();
  return true;
}

bool EditorLevel::Undo() {
  if (undo_.empty()) return false;
  redo_.push_back(std::move(level_));
  level_ = std::move(undo_.back());
  undo_.pop_back();
  ++revision_;
  return true;
}

bool EditorLevel::Redo() {
  if (redo_.empty()) return false;
  undo_.push_back(std::move(level_));
  level_ = std::move(redo_.back());
  redo_.pop_back();
  ++revision_;
  return true;
}

void EditorLevel::SetTitle(const std::string& title) {
  if (title.empty() || title == level_.title) return;
  level_.title = title;
  ++revision_;
}

std::string EditorLevel::Problem() const { return LevelProblem(level_); }

void EditorLevel::MarkCleared(const char* by, float seconds) {
  level_.cleared = by;
  if (seconds > 0) {
    // A careful player takes longer than its maker knowing the way.
    const float par = std::ceil(seconds * 1.5f / 5.0f) * 5.0f;
    level_.parTime = std::clamp(par, 20.0f, 3600.0f);
  }
  ++revision_;
}
}  // namespace content
