// The level file's JSON from a Level: the reading's defaults left out, a
// colour of the palette by its name, whole numbers without a point and
// others in the fewest digits that read back as the same float.
#include "content/LevelWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "content/LevelFile.h"

namespace content {
namespace {
using json = nlohmann::ordered_json;

// The reading's named colours and the kinds' defaults (content/LevelFile.cpp
// reads them; the round-trip tests keep the two in step).
const std::map<std::string, Color>& Palette() {
  // Built on the first call and kept until the program ends, so the reference stays valid. The map
  // iterates in alphabetical order of names: if two names ever held the same colour, Colour()
  // would write the alphabetically first.
  static const std::map<std::string, Color> palette = {
      {"grass", {0.45f, 0.78f, 0.36f, 1}},  {"road", {0.36f, 0.38f, 0.44f, 1}},
      {"paint", {0.98f, 0.98f, 0.92f, 1}},  {"bay", {1.0f, 0.85f, 0.15f, 1}},
      {"water", {0.22f, 0.55f, 0.95f, 1}},  {"dirt", {0.72f, 0.52f, 0.32f, 1}},
      {"wood", {0.78f, 0.52f, 0.28f, 1}},   {"stone", {0.70f, 0.70f, 0.74f, 1}},
      {"gem", {0.30f, 0.95f, 0.95f, 1}},    {"cart", {0.95f, 0.35f, 0.30f, 1}},
      {"barrel", {0.98f, 0.80f, 0.10f, 1}}, {"container", {0.20f, 0.45f, 0.85f, 1}},
      {"ball", {1.0f, 0.50f, 0.10f, 1}},    {"pole", {0.85f, 0.87f, 0.90f, 1}},
      {"rim", {0.95f, 0.25f, 0.15f, 1}},    {"block", {0.92f, 0.62f, 0.30f, 1}},
      {"gate", {0.55f, 0.35f, 0.75f, 1}},   {"screw", {0.80f, 0.82f, 0.86f, 1}},
      {"finish", {0.20f, 0.90f, 0.40f, 1}}, {"tree", {0.20f, 0.62f, 0.30f, 1}},
      {"court", {0.92f, 0.55f, 0.30f, 1}},  {"white", {1, 1, 1, 1}},
      {"hazard", {1.0f, 0.42f, 0.12f, 1}},  {"deck", {0.62f, 0.58f, 0.66f, 1}},
      {"violet", {0.62f, 0.40f, 0.95f, 1}}, {"lime", {0.62f, 0.92f, 0.20f, 1}},
  };
  return palette;
}

// What a piece of one kind holds when its file says nothing. Piece() compares against the matching
// row and writes only what differs. The colour must be a key of Palette(), because Piece() looks
// it up with at(), which throws on a name it does not find.
struct PieceDefaults {
  const char* kind;
  const char* name;
  const char* colour;
};
// A kind without a row here still gets written, but with its name and colour spelled out each
// time.
const PieceDefaults kPieces[] = {
    {"ground", "Ground", "grass"},    {"box", "Box", "stone"},      {"wall", "Wall", "stone"},
    {"kerb", "Kerb", "bay"},          {"fence", "Fence", "wood"},   {"ledge", "Ledge", "stone"},
    {"ramp", "Ramp", "stone"},        {"paint", "Paint", "road"},   {"tree", "Tree", "tree"},
    {"look", "Look", "white"},        {"pit", "Pit", "stone"},      {"river", "River", "water"},
    {"platform", "Platform", "deck"}, {"mover", "Mover", "hazard"},
};

// The name is only a stem: Item() appends the item's number within its kind, so the first gem
// defaults to "Gem1" and the first block to "BridgeBlock1".
struct ItemDefaults {
  const char* kind;
  const char* name;
  float mass;
};
const ItemDefaults kItems[] = {
    {"gem", "Gem", 5},     {"barrel", "Barrel", 6}, {"ball", "Ball", 2}, {"block", "BridgeBlock", 12},
    {"screw", "Screw", 3},
};
const Vector3 kBlockSize{2.4f, 0.8f, 2.1f};

// A float as the JSON number that reads back as the same float, in as few
// digits as that takes (0.4f is 0.4, not 0.4000000059604645).
json Number(float v) {
  // Catches negative zero as well, since -0 == 0, and so keeps "-0.0" out of the file.
  if (v == 0) return 0;  // -0 too
  // The size limit is tested first, so the cast to an integer type only sees values that fit it.
  // 12.0f becomes 12 instead of 12.0.
  if (std::fabs(v) < 1e6f && v == std::floor(v)) return static_cast<long long>(v);
  char text[32];
  // Nine significant digits are enough to tell any two floats apart, so a finite value matches by
  // the last round at the latest. 0.45f fails with one digit ("0.4") and stops at two ("0.45").
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(v));
    // The comparison has to be made as float: the double nearest to "0.4" is not equal to 0.4f
    // widened to double.
    if (std::strtof(text, nullptr) == v) break;
  }
  // Parsed as a double on purpose. The JSON library prints a double in its own shortest form, so
  // the short text found above comes out again.
  return std::strtod(text, nullptr);
}

json Numbers(std::initializer_list<float> values) {
  json out = json::array();
  for (float v : values) out.push_back(Number(v));
  return out;
}
json Vec3(const Vector3& v) { return Numbers({v.x, v.y, v.z}); }

// Exact comparison, without a tolerance: a colour that is merely close to a default or a palette
// entry must be written as its own numbers, or it would shift on the next reading.
bool Same(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

json Colour(const Color& c) {
  for (const auto& [name, colour] : Palette())
    if (Same(colour, c)) return name;
  // An opaque colour takes three numbers; the fourth appears only when alpha differs from 1.
  if (c.a == 1) return Numbers({c.r, c.g, c.b});
  return Numbers({c.r, c.g, c.b, c.a});
}

// "at" and "yaw", or "rotation" when the pose leans.
void Pose(json& j, const LevelPose& pose) {
  // The fields go straight into the caller's object. The ordered JSON type keeps insertion order,
  // so where a caller calls this decides where the pose stands in the file.
  j["at"] = Vec3(pose.at);
  // A turn about y alone fits in one number, and it is written even when it is 0. Any x or z angle
  // needs all three.
  if (pose.rotation.x == 0 && pose.rotation.z == 0)
    j["yaw"] = Number(pose.rotation.y);
  else
    j["rotation"] = Vec3(pose.rotation);
}
json Posed(const LevelPose& pose) {
  json j = json::object();
  Pose(j, pose);
  return j;
}

json Piece(const LevelPiece& p) {
  json j = json::object();
  j["kind"] = p.kind;
  const PieceDefaults* d = nullptr;
  for (const PieceDefaults& k : kPieces)
    if (p.kind == k.kind) d = &k;
  // The null test comes first here and in the colour test below, so a kind without defaults never
  // reaches the dereference.
  if (!d || p.name != d->name) j["name"] = p.name;
  Pose(j, p.pose);
  if (!d || !Same(p.color, Palette().at(d->colour))) j["color"] = Colour(p.color);
  // From here the kind decides which fields are written. A kind that matches no branch ends with
  // its name, pose and colour.
  const std::string& k = p.kind;
  if (k == "ground") {
    j["size"] = Numbers({p.size.x, p.size.z});
    if (p.thickness != 1) j["thickness"] = Number(p.thickness);
  } else if (k == "box" || k == "wall" || k == "kerb" || k == "fence" || k == "ledge" || k == "ramp") {
    j["size"] = Vec3(p.size);
  } else if (k == "paint") {
    j["size"] = Numbers({p.size.x, p.size.z});
    if (p.emissive) j["glow"] = true;
  } else if (k == "look") {
    j["shape"] = p.shape;
    // The count of numbers depends on the shape: three for a box, one for a sphere, and x and y
    // for the others.
    if (p.shape == "box")
      j["size"] = Vec3(p.size);
    else if (p.shape == "sphere")
      j["size"] = Numbers({p.size.x});
    else
      j["size"] = Numbers({p.size.x, p.size.y});
    if (p.emissive) j["glow"] = true;
    if (!p.castShadows) j["shadow"] = false;
  } else if (k == "pit") {
    j["size"] = Numbers({p.size.x, p.size.z});
    j["depth"] = Number(p.depth);
    // A pit's water is optional with 0 as its default, while a river's is written whatever its
    // value.
    if (p.water != 0) j["water"] = Number(p.water);
  } else if (k == "river") {
    j["size"] = Numbers({p.size.x, p.size.z});
    j["depth"] = Number(p.depth);
    j["water"] = Number(p.water);
  } else if (k == "platform") {
    j["size"] = Numbers({p.size.x, p.size.z});
    if (!p.ramps.empty()) {
      json ramps = json::array();
      for (const LevelRamp& r : p.ramps) {
        json ramp = json::object();
        ramp["side"] = r.side;
        ramp["width"] = Number(r.width);
        ramp["run"] = Number(r.run);
        ramps.push_back(ramp);
      }
      j["ramps"] = ramps;
    }
  } else if (k == "mover") {
    j["size"] = Vec3(p.size);
    // A flag decides, not the value, so a target at the origin is still written.
    if (p.hasTo) j["to"] = Vec3(p.to);
    if (p.turn != 0) j["turn"] = Number(p.turn);
    j["period"] = Number(p.period);
    if (p.pause != 0) j["pause"] = Number(p.pause);
    if (p.delay != 0) j["delay"] = Number(p.delay);
  }
  return j;
}

// Must be called once per item, in list order, with the same map for the whole list: the default
// names depend on that count.
json Item(const LevelItem& item, std::map<std::string, int>& numbers) {
  json j = json::object();
  j["kind"] = item.kind;
  const ItemDefaults* d = nullptr;
  for (const ItemDefaults& k : kItems)
    if (item.kind == k.kind) d = &k;
  // Counts named items too. For gems called "Gem1", "Ruby" and "Gem3", only "Ruby" is written,
  // because the third gem is still number 3.
  const int number = ++numbers[item.kind];
  if (!d || item.name != d->name + std::to_string(number)) j["name"] = item.name;
  Pose(j, item.pose);
  if (!d || item.mass != d->mass) j["mass"] = Number(item.mass);
  if (item.kind == "block" && !(item.size == kBlockSize)) j["size"] = Vec3(item.size);
  if (item.hasColor) j["color"] = Colour(item.color);
  return j;
}

json Finish(const LevelFinish& f) {
  json j = json::object();
  j["at"] = Vec3(f.at);
  j["size"] = Numbers({f.size.x, f.size.y});
  return j;
}

// The default name of a goal's place, the n-th of its kind (LevelFile.cpp
// names them so).
std::string PlaceName(const std::string& kind, int n) {
  // The first of a kind carries no number: "Cart", then "Cart2", "Cart3".
  std::string name = kind == "cart" ? "Cart" : kind == "container" ? "Container" : "";
  return n > 1 ? name + std::to_string(n) : name;
}

// Writes one goal, and for the kind "all" calls itself for each goal inside. The map counts goals
// by kind within one list, which is what PlaceName() numbers by.
json Objective(const LevelObjective& o, std::map<std::string, int>& numbers) {
  json j = json::object();
  j["kind"] = o.kind;
  const std::string& k = o.kind;
  const int number = ++numbers[k];
  // A counting goal's items, and its place's own name and colour.
  auto counted = [&](json& place) {
    // The wants belong to the goal itself, the name and colour to its place. As the place is
    // attached after this call, the wants stand between the count and the place in the file.
    if (!o.wants.empty()) j["wants"] = o.wants;
    if (!o.name.empty() && o.name != PlaceName(k, number)) place["name"] = o.name;
    if (o.hasColor) place["color"] = Colour(o.color);
  };
  if (k == "park") {
    json bay = Posed(o.place);
    bay["size"] = Numbers({o.size.x, o.size.z});
    j["bay"] = bay;
    if (o.time != 2) j["time"] = Number(o.time);
  } else if (k == "cart") {
    j["count"] = o.count;
    json cart = Posed(o.place);
    if (o.dropZone) cart["dropZone"] = true;
    counted(cart);
    j["cart"] = cart;
  } else if (k == "container") {
    j["count"] = o.count;
    json container = Posed(o.place);
    // One number stands for the container's size, taken from x; 3 is the default.
    if (o.size.x != 3) container["size"] = Number(o.size.x);
    counted(container);
    j["container"] = container;
  } else if (k == "hoop") {
    json hoop = Posed(o.place);
    hoop["rim"] = Number(o.rim);
    j["hoop"] = hoop;
  } else if (k == "bridge") {
    json bridge = Posed(o.place);
    bridge["gap"] = Number(o.gap);
    json slots = json::array();
    for (const Vector3& s : o.slots) slots.push_back(Vec3(s));
    bridge["slots"] = slots;
    j["bridge"] = bridge;
  } else if (k == "screws") {
    j["screws"] = o.screws;
    // The default time differs by kind: 1 here, 2 for a park goal.
    if (o.time != 1) j["time"] = Number(o.time);
    json gate = Posed(o.place);
    gate["size"] = Vec3(o.size);
    if (o.gateMass != 40) gate["mass"] = Number(o.gateMass);
    j["gate"] = gate;
  } else if (k == "all") {
    json goals = json::array();
    // The inner goals are numbered afresh, apart from the outer map, so the first cart among them
    // defaults to plain "Cart".
    std::map<std::string, int> inner;
    for (const LevelObjective& g : o.goals) goals.push_back(Objective(g, inner));
    j["goals"] = goals;
  }
  if (o.finish) j["finish"] = Finish(*o.finish);
  return j;
}
// A value on one line, with a space after each comma and colon.
void OneLine(const json& j, std::string& out) {
  const auto replace = nlohmann::json::error_handler_t::replace;
  if (j.is_object()) {
    out += '{';
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (!first) out += ", ";
      first = false;
      // Wrapping the key in a JSON value gives it the same quoting and escaping as any other
      // string.
      out += json(it.key()).dump(-1, ' ', false, replace) + ": ";
      OneLine(it.value(), out);
    }
    out += '}';
  } else if (j.is_array()) {
    out += '[';
    for (size_t i = 0; i < j.size(); ++i) {
      if (i) out += ", ";
      OneLine(j[i], out);
    }
    out += ']';
  } else {
    out += j.dump(-1, ' ', false, replace);
  }
}

// The file as the README shows one: a field a line, and each piece, item or
// step of a list on a line of its own.
std::string Indented(const json& level) {
  const auto replace = nlohmann::json::error_handler_t::replace;
  std::string out = "{\n";
  bool firstField = true;
  for (auto it = level.begin(); it != level.end(); ++it) {
    if (!firstField) out += ",\n";
    firstField = false;
    out += "  " + json(it.key()).dump(-1, ' ', false, replace) + ": ";
    const json& v = it.value();
    // Only lists of objects are spread over lines; a vector such as the camera's offset stays on
    // one. The empty test must precede v[0], and an empty yard comes out as [].
    if (v.is_array() && !v.empty() && v[0].is_object()) {
      out += "[\n";
      for (size_t i = 0; i < v.size(); ++i) {
        out += "    ";
        OneLine(v[i], out);
        out += i + 1 < v.size() ? ",\n" : "\n";
      }
      out += "  ]";
    } else {
      OneLine(v, out);
    }
  }
  out += "\n}\n";
  return out;
}
}  // namespace

// Builds the whole level as one ordered JSON value, then turns it into text. The order of the
// assignments is the order of fields in the file, so moving a block moves its field. Title, par
// time, camera, yard and play area are always written; the rest depends on the level.
std::string LevelFileText(const Level& level, bool compact) {
  json j = json::object();
  j["format"] = kLevelFormat;
  j["title"] = level.title;
  j["parTime"] = Number(level.parTime);
  if (level.walkthrough != "none") j["walkthrough"] = level.walkthrough;
  if (level.walkthrough == "crane") {
    json pose = json::object();
    pose["yaw"] = Number(level.cranePose.yaw);
    pose["bend"] = Number(level.cranePose.bend);
    pose["reach"] = Number(level.cranePose.reach);
    j["cranePose"] = pose;
  }
  if (!level.cleared.empty()) j["cleared"] = level.cleared;
  if (level.hasTruck) {
    json truck = Posed(level.truck);
    truck["grab"] = level.fixedJointGrabs ? "fixed" : "physical";
    j["truck"] = truck;
  }
  json camera = json::object();
  camera["offset"] = Vec3(level.camera.offset);
  camera["look"] = Vec3(level.camera.look);
  camera["axes"] = level.camera.truckAxes ? "truck" : "world";
  j["camera"] = camera;
  json yard = json::array();
  for (const LevelPiece& p : level.yard) yard.push_back(Piece(p));
  j["yard"] = yard;
  if (!level.items.empty()) {
    json items = json::array();
    // One map for the whole item list, and a new one for each call, so numbering starts at 1 for
    // every level written.
    std::map<std::string, int> numbers;
    for (const LevelItem& i : level.items) items.push_back(Item(i, numbers));
    j["items"] = items;
  }
  if (!level.objective.kind.empty()) {
    std::map<std::string, int> numbers;
    j["objective"] = Objective(level.objective, numbers);
  }
  if (!level.respawn.empty()) {
    json respawn = json::array();
    for (const LevelVolume& v : level.respawn) {
      json r = json::object();
      if (v.name != "RespawnVolume") r["name"] = v.name;
      r["at"] = Vec3(v.at);
      r["size"] = Vec3(v.size);
      respawn.push_back(r);
    }
    j["respawn"] = respawn;
  }
  json area = json::object();
  area["at"] = Vec3(level.playAreaAt);
  area["size"] = Numbers({level.playAreaSize.x, level.playAreaSize.y});
  // The f suffix matters: compared with the double -0.4, a float would never be equal and the
  // default would always be written.
  if (level.playAreaLowest != -0.4f) area["lowest"] = Number(level.playAreaLowest);
  j["playArea"] = area;
  if (!level.unreachable.empty()) {
    json regions = json::array();
    for (const LevelRegion& r : level.unreachable) {
      json region = json::object();
      region["at"] = Vec3(r.at);
      region["size"] = Numbers({r.size.x, r.size.y});
      regions.push_back(region);
    }
    j["unreachable"] = regions;
  }
  if (!level.arrow.empty()) {
    json arrow = json::array();
    for (const LevelArrowStep& s : level.arrow) {
      json step = json::object();
      step["target"] = s.target;
      if (s.height != 2) step["height"] = Number(s.height);
      if (!s.text.empty()) step["text"] = s.text;
      if (s.delay != 0) step["delay"] = Number(s.delay);
      arrow.push_back(step);
    }
    j["arrow"] = arrow;
  }
  // A title of broken UTF-8 is written with replacement characters rather
  // than failing the save.
  return compact ? j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) : Indented(j);
}
}  // namespace content
