// Reading a level file: the JSON, checked field by field into a Level. The
// first fault ends the reading with one line naming the file, the field (its
// path in the file, "items[2].mass") and what is wrong.
#include "content/LevelFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <system_error>

#include "platform/core/Assets.h"
#include "platform/core/Report.h"

namespace content {
namespace {
using json = nlohmann::json;

// The first fault met: its field and what is wrong.
struct Fault {
  // The path as the error line shows it, such as "objective.bridge.slots[1]". It is empty when the
  // fault lies with the whole file's object.
  std::string field;
  std::string problem;
};

// The default stream form keeps six significant digits and drops trailing zeros, so 2.5 prints as
// "2.5" and 40 as "40", where std::to_string would print "2.500000".
std::string Number(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// Words for the fault lines, in the terms of someone writing JSON by hand. The library's integer,
// unsigned and floating types all fall to the default and read as "a number".
const char* TypeName(const json& j) {
  switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "true or false";
    case json::value_t::string: return "text";
    case json::value_t::array: return "a list";
    case json::value_t::object: return "an object";
    case json::value_t::discarded: return "nothing";
    default: return "a number";
  }
}

std::string Join(std::initializer_list<const char*> names) {
  std::string out;
  for (const char* n : names) out += (out.empty() ? "" : ", ") + std::string(n);
  return out;
}

std::string Join(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// The named colours of the game's toy palette.
const std::map<std::string, Color>& Palette() {
  // Built once, on the first call. ReadPiece looks its default colours up with at(), so each
  // colour named in kPieceKinds must be a key here; a missing one would throw std::out_of_range,
  // which ParseLevel does not catch.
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

// One JSON object of the file and the path that names it ("yard[3]"): its
// fields are read one by one, and Done() refuses any field not read.
class Fields {
 public:
  // Anything but an object is refused at once, so the other methods can look up keys without
  // checking the type again. `what` is the noun phrase for the fault line, such as "a yard piece".
  Fields(const json& j, std::string path, const char* what) : j_(j), path_(std::move(path)) {
    if (!j_.is_object()) Fail("", std::string("must be ") + what + " (an object {...}), not " + TypeName(j_));
  }

  const std::string& path() const { return path_; }
  // The file's outermost object has an empty path, so its "title" stays "title", while "mass"
  // under "items[2]" becomes "items[2].mass".
  std::string Name(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }
  // An empty key blames the object itself. Being noreturn, it also lets a function such as Word
  // end in a Fail without returning a value.
  [[noreturn]] void Fail(const std::string& key, const std::string& problem) const {
    throw Fault{key.empty() ? path_ : Name(key), problem};
  }

  // Asking for a field counts as reading it, present or not: the key goes into known_, so Done()
  // accepts it and names it among the allowed ones. An optional field must therefore be asked for
  // through here or a method that calls it.
  bool Has(const std::string& key) {
    known_.push_back(key);
    return j_.contains(key);
  }
  const json& Get(const std::string& key) {
    if (!Has(key)) Fail(key, "is missing");
    return j_.at(key);
  }

  // The limit of a million also bounds what Count converts to int and what the other readers
  // narrow to float, so neither conversion can overflow.
  double Num(const std::string& key) {
    const json& v = Get(key);
    if (!v.is_number()) Fail(key, std::string("must be a number, not ") + TypeName(v));
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 1e6) Fail(key, "must be a number within a million, not " + Number(d));
    return d;
  }
  float Num(const std::string& key, float fallback) { return Has(key) ? static_cast<float>(Num(key)) : fallback; }
  // A number in [lo, hi] (above lo when `above`).
  float Range(const std::string& key, double lo, double hi, bool above = false) {
    const double d = Num(key);
    // `above` makes only the lower end exclusive: with 0, 50 and true, 0 is refused while 0.1 and
    // 50 pass. The comparison is done in double, before the value is rounded to float.
    if (above ? d <= lo : d < lo)
      Fail(key, (above ? "must be above " : "must be at least ") + Number(lo) + ", not " + Number(d));
    if (d > hi) Fail(key, "must be at most " + Number(hi) + ", not " + Number(d));
    return static_cast<float>(d);
  }
  // The fallback is returned as it is, without a range check. Pass it as a float: Range("turn",
  // 0.0, -360, 360) with a double would pick the overload above, taking 0 and -360 as the limits
  // and 360 as `above`.
  float Range(const std::string& key, float fallback, double lo, double hi, bool above = false) {
    return Has(key) ? Range(key, lo, hi, above) : fallback;
  }
  // The value is read as a double first, so 3.0 passes as 3 and 2.5 is refused instead of being
  // cut to 2. Both ends of the range are allowed.
  int Count(const std::string& key, int lo, int hi) {
    const double d = Num(key);
    if (d != std::floor(d)) Fail(key, "must be a whole number, not " + Number(d));
    if (d < lo || d > hi) Fail(key, "must be from " + Number(lo) + " to " + Number(hi) + ", not " + Number(d));
    return static_cast<int>(d);
  }
  bool Bool(const std::string& key, bool fallback) {
    if (!Has(key)) return fallback;
    const json& v = j_.at(key);
    if (!v.is_boolean()) Fail(key, std::string("must be true or false, not ") + TypeName(v));
    return v.get<bool>();
  }
  std::string Text(const std::string& key) {
    const json& v = Get(key);
    if (!v.is_string()) Fail(key, std::string("must be text, not ") + TypeName(v));
    return v.get<std::string>();
  }
  std::string Text(const std::string& key, const std::string& fallback) { return Has(key) ? Text(key) : fallback; }
  // One of the given words.
  std::string Word(const std::string& key, std::initializer_list<const char*> words, const char* what) {
    const std::string w = Text(key);
    for (const char* allowed : words)
      if (w == allowed) return w;
    // The match is exact, case included; the fault line lists every word that would have passed.
    Fail(key, "\"" + w + "\" is not " + what + " (" + Join(words) + ")");
  }
  std::string Word(const std::string& key, const std::string& fallback, std::initializer_list<const char*> words,
                   const char* what) {
    // The fallback need not be one of the words. "cleared" uses this: left out, it becomes the
    // empty string, which nobody could write in the file.
    return Has(key) ? Word(key, words, what) : fallback;
  }
  // A list of n numbers.
  std::vector<float> Numbers(const std::string& key, size_t n, const char* what) {
    const json& v = Get(key);
    // The length is checked before any item is touched, so the loop below can index up to n, and
    // callers can index the result without a check of their own.
    if (!v.is_array() || v.size() != n)
      Fail(key, std::string("must be ") + what + ", not " +
                    (v.is_array() ? "a list of " + std::to_string(v.size()) : TypeName(v)));
    std::vector<float> out;
    for (size_t i = 0; i < n; ++i) {
      if (!v[i].is_number())
        Fail(key, std::string("must be ") + what + ": item " + std::to_string(i) + " is " + TypeName(v[i]));
      const double d = v[i].get<double>();
      if (!std::isfinite(d) || std::fabs(d) > 1e6) Fail(key, "must hold numbers within a million, not " + Number(d));
      out.push_back(static_cast<float>(d));
    }
    return out;
  }
  Vector3 Vec3(const std::string& key) {
    const std::vector<float> v = Numbers(key, 3, "[x, y, z]");
    return {v[0], v[1], v[2]};
  }
  // The second number is the z side but lands in the vector's y, so callers turn it back: a ground
  // size of [40, 60] becomes the piece size {40, 0, 60}.
  Vector2 Vec2(const std::string& key) {
    const std::vector<float> v = Numbers(key, 2, "[x, z]");
    return {v[0], v[1]};
  }
  // A size whose every side is above 0.
  Vector3 Size3(const std::string& key) {
    const Vector3 s = Vec3(key);
    if (s.x <= 0 || s.y <= 0 || s.z <= 0)
      Fail(key, "must be above 0 on every side, not [" + Number(s.x) + ", " + Number(s.y) + ", " + Number(s.z) + "]");
    return s;
  }
  Vector2 Size2(const std::string& key) {
    const Vector2 s = Vec2(key);
    if (s.x <= 0 || s.y <= 0)
      Fail(key, "must be above 0 on both sides, not [" + Number(s.x) + ", " + Number(s.y) + "]");
    return s;
  }
  // "at" and either "yaw" or "rotation".
  LevelPose Pose() {
    LevelPose p;
    p.at = Vec3("at");
    // Both are asked for before either is used, so both are known to Done() whichever one the file
    // gives. A yaw is short for a rotation about y alone: 90 gives {0, 90, 0}. With neither, the
    // rotation keeps LevelPose's default.
    const bool yaw = Has("yaw"), rotation = Has("rotation");
    if (yaw && rotation) Fail("rotation", "and yaw are both given; give one");
    if (yaw) p.rotation = {0, Range("yaw", -3600, 3600), 0};
    if (rotation) p.rotation = Vec3("rotation");
    return p;
  }
  Color Colour(const std::string& key, const Color& fallback) {
    if (!Has(key)) return fallback;
    const json& v = j_.at(key);
    if (v.is_string()) {
      auto it = Palette().find(v.get<std::string>());
      if (it == Palette().end()) {
        std::vector<std::string> names;
        for (const auto& [name, c] : Palette()) names.push_back(name);
        Fail(key, "\"" + v.get<std::string>() + "\" is not a colour of the palette (" + Join(names) + ")");
      }
      return it->second;
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4))
      Fail(key, "must be a colour's name or [r, g, b] or [r, g, b, a]");
    // The size is 3 or 4 by now, so Numbers only has to check the items themselves. With three
    // values the alpha below becomes 1.
    const std::vector<float> c = Numbers(key, v.size(), "[r, g, b] or [r, g, b, a]");
    for (float x : c)
      if (x < 0 || x > 1) Fail(key, "must hold values from 0 to 1, not " + Number(x));
    return {c[0], c[1], c[2], c.size() == 4 ? c[3] : 1.0f};
  }
  // The object's list field (absent: empty).
  const json* List(const std::string& key, bool required) {
    // Null comes back only for an absent list that is not required, so callers passing true use
    // the pointer unchecked. It points into the parsed document and is valid as long as that is.
    if (!Has(key)) {
      if (required) Fail(key, "is missing");
      return nullptr;
    }
    const json& v = j_.at(key);
    if (!v.is_array()) Fail(key, std::string("must be a list [...], not ") + TypeName(v));
    return &v;
  }
  // Every field read: any other is a fault (a misspelt one never passes).
  void Done() const {
    // Call this last: a field read after it would already have been refused. As each reader asks
    // only for its own kind's fields, one that belongs to another kind is refused too, such as
    // "glow" on a box.
    for (auto it = j_.begin(); it != j_.end(); ++it)
      if (std::find(known_.begin(), known_.end(), it.key()) == known_.end()) {
        // A copy is sorted, since the method is const, and repeats are dropped: an optional number
        // is noted twice, once by the fallback overload and once by the read itself.
        std::vector<std::string> known = known_;
        std::sort(known.begin(), known.end());
        known.erase(std::unique(known.begin(), known.end()), known.end());
        throw Fault{Name(it.key()), "is not a field here (" + Join(known) + ")"};
      }
  }

 private:
  // Held by reference, so the parsed document must outlive this object. In ParseLevel the document
  // lives until the whole level is read.
  const json& j_;
  std::string path_;
  // Every key asked for so far, in the order of asking and with repeats.
  std::vector<std::string> known_;
};

// Counts from 0, as JSON tools do: the fourth piece of the yard is "yard[3]".
std::string Indexed(const std::string& list, size_t i) { return list + "[" + std::to_string(i) + "]"; }

// ---- The yard ----------------------------------------------------------------

struct PieceKind {
  // The word in the file, the object name used when the piece gives none, and the key of its
  // default colour in Palette().
  const char* kind;
  const char* name;
  const char* colour;
};
// A kind added here also needs a branch in ReadPiece if it has fields of its own; without one,
// Done() refuses its "size". "tree" has no branch, so it takes only the kind, name, pose and
// colour.
const PieceKind kPieceKinds[] = {
    {"ground", "Ground", "grass"},    {"box", "Box", "stone"},      {"wall", "Wall", "stone"},
    {"kerb", "Kerb", "bay"},          {"fence", "Fence", "wood"},   {"ledge", "Ledge", "stone"},
    {"ramp", "Ramp", "stone"},        {"paint", "Paint", "road"},   {"tree", "Tree", "tree"},
    {"look", "Look", "white"},        {"pit", "Pit", "stone"},      {"river", "River", "water"},
    {"platform", "Platform", "deck"}, {"mover", "Mover", "hazard"},
};

LevelPiece ReadPiece(const json& j, const std::string& path) {
  // The kind is read first because it decides the default name and colour, and then which further
  // fields are asked for. The single Done() at the end closes all the branches.
  Fields f(j, path, "a yard piece");
  LevelPiece p;
  p.kind = f.Text("kind");
  const PieceKind* kind = nullptr;
  for (const PieceKind& k : kPieceKinds)
    if (p.kind == k.kind) kind = &k;
  if (!kind) {
    std::vector<std::string> kinds;
    for (const PieceKind& k : kPieceKinds) kinds.push_back(k.kind);
    f.Fail("kind", "\"" + p.kind + "\" is not a piece kind (" + Join(kinds) + ")");
  }
  p.name = f.Text("name", kind->name);
  p.pose = f.Pose();
  p.color = f.Colour("color", Palette().at(kind->colour));
  const std::string& k = p.kind;
  if (k == "ground") {
    const Vector2 s = f.Size2("size");
    // Flat pieces leave y at 0; what they have of height or depth is kept in a field of its own,
    // here the thickness.
    p.size = {s.x, 0, s.y};
    p.thickness = f.Range("thickness", 1.0f, 0, 100, true);
  } else if (k == "box" || k == "wall" || k == "kerb" || k == "fence" || k == "ledge" || k == "ramp") {
    p.size = f.Size3("size");
  } else if (k == "paint") {
    const Vector2 s = f.Size2("size");
    p.size = {s.x, 0, s.y};
    p.emissive = f.Bool("glow", false);
  } else if (k == "look") {
    p.shape = f.Word("shape", {"box", "cylinder", "cone", "sphere", "torus"}, "a shape");
    // The shape decides how many numbers "size" must hold: three for a box, one for a sphere, two
    // for a cylinder, cone or torus. `what` describes the same list in the fault lines, so the two
    // must change together.
    const size_t n = p.shape == "box" ? 3 : p.shape == "sphere" ? 1 : 2;
    const char* what = n == 3               ? "[x, y, z]"
                       : n == 1             ? "[radius]"
                       : p.shape == "torus" ? "[radius, thickness]"
                                            : "[radius, height]";
    const std::vector<float> s = f.Numbers("size", n, what);
    for (float v : s)
      if (v <= 0) f.Fail("size", std::string("must be above 0 in every value of ") + what + ", not " + Number(v));
    // Values the shape does not have stay 0: a sphere of radius 2 is stored as {2, 0, 0}.
    p.size = {s[0], n > 1 ? s[1] : 0, n > 2 ? s[2] : 0};
    p.emissive = f.Bool("glow", false);
    p.castShadows = f.Bool("shadow", true);
  } else if (k == "pit") {
    const Vector2 s = f.Size2("size");
    p.size = {s.x, 0, s.y};
    // The depth must be read before the water, whose upper limit is 0.4 below it: a pit 2 deep
    // takes water up to 1.6. Left out, the water is 0.
    p.depth = f.Range("depth", 0.5, 50);
    p.water = f.Range("water", 0.0f, 0, p.depth - 0.4);
  } else if (k == "river") {
    const Vector2 s = f.Size2("size");
    p.size = {s.x, 0, s.y};
    // A river must state its water, at least 0.3 and at most 0.5 less than the depth. The least
    // depth of 1 still leaves 0.3 to 0.5, so the range is never empty.
    p.depth = f.Range("depth", 1, 50);
    p.water = f.Range("water", 0.3, p.depth - 0.5);
  } else if (k == "platform") {
    const Vector2 s = f.Size2("size");
    p.size = {s.x, 0, s.y};
    // A ramp's run starts at three times this height, so these limits keep that start between 0.6
    // and 60, well under the 200 a run may reach.
    if (p.pose.at.y < 0.2f || p.pose.at.y > 20)
      f.Fail("at", "must put the deck's top from 0.2 to 20 above the ground, not " + Number(p.pose.at.y));
    if (const json* ramps = f.List("ramps", false))
      for (size_t i = 0; i < ramps->size(); ++i) {
        Fields r((*ramps)[i], Indexed(f.Name("ramps"), i), "a ramp");
        LevelRamp ramp;
        ramp.side = r.Word("side", {"-z", "+z", "-x", "+x"}, "a side of the platform");
        // A ramp on a z side lies along an edge that runs in x, and the other way round. On a 6 by
        // 4 deck a "+z" ramp may be up to 6 wide and a "+x" ramp up to 4.
        const float side = ramp.side[1] == 'z' ? s.x : s.y;
        ramp.width = r.Range("width", 0, side, true);
        // No steeper than the truck climbs: one in three.
        ramp.run = r.Range("run", 3 * p.pose.at.y, 200);
        r.Done();
        p.ramps.push_back(ramp);
      }
  } else if (k == "mover") {
    p.size = f.Size3("size");
    // A flag is kept because [0, 0, 0] is a valid target and could not be told from an absent one.
    p.hasTo = f.Has("to");
    if (p.hasTo) p.to = f.Vec3("to");
    p.turn = f.Range("turn", 0.0f, -360, 360);
    // A turn of 0 counts as none, so a mover giving only "turn": 0 is refused as one that would
    // not move.
    if (!p.hasTo && p.turn == 0)
      f.Fail("to", "and turn are both missing; a mover slides to `to`, swings by `turn`, or both");
    // The period has no default and cannot be 0, while the pause and the delay may both be 0 and
    // are when left out.
    p.period = f.Range("period", 0.2, 600);
    p.pause = f.Range("pause", 0.0f, 0, 600);
    p.delay = f.Range("delay", 0.0f, 0, 600);
  }
  f.Done();
  return p;
}

// ---- Items -------------------------------------------------------------------

struct ItemKind {
  // The word in the file, the stem of the default name, and the mass an item gets when it gives
  // none.
  const char* kind;
  const char* name;
  float mass;
};
const ItemKind kItemKinds[] = {
    {"gem", "Gem", 5},     {"barrel", "Barrel", 6}, {"ball", "Ball", 2}, {"block", "BridgeBlock", 12},
    {"screw", "Screw", 3},
};

// `numbers` is shared by all the items of the level, so the default names count on from one item
// to the next.
LevelItem ReadItem(const json& j, const std::string& path, std::map<std::string, int>& numbers) {
  Fields f(j, path, "an item");
  LevelItem item;
  item.kind = f.Text("kind");
  const ItemKind* kind = nullptr;
  for (const ItemKind& k : kItemKinds)
    if (item.kind == k.kind) kind = &k;
  if (!kind) f.Fail("kind", "\"" + item.kind + "\" is not an item kind (gem, barrel, ball, block, screw)");
  // Counted for items with a name of their own too: after a gem named "Prize", an unnamed second
  // gem is "Gem2". Taking an item out of the file therefore renames the unnamed ones of its kind
  // that follow.
  const int number = ++numbers[item.kind];
  item.name = f.Text("name", kind->name + std::to_string(number));
  item.pose = f.Pose();
  // Within the crane's lift: the claw and the hook are about 10 kg, and a
  // load over ten times theirs makes the jointed chain ring.
  item.mass = f.Range("mass", kind->mass, 0, 50, true);
  // Only blocks have a size; on another kind the field is never asked for, and Done() refuses it.
  if (item.kind == "block") item.size = f.Has("size") ? f.Size3("size") : Vector3(2.4f, 0.8f, 2.1f);
  // Whether a colour was given is kept apart from the colour, since an item has no default here.
  // The empty fallback on the next line is never used.
  item.hasColor = f.Has("color");
  if (item.hasColor) item.color = f.Colour("color", {});
  f.Done();
  return item;
}

// ---- The objective -------------------------------------------------------------

LevelFinish ReadFinish(Fields& parent) {
  // The parent is taken by non-const reference because Get has to note "finish" among its known
  // fields; otherwise the parent's Done() would refuse it.
  Fields f(parent.Get("finish"), parent.Name("finish"), "a finish");
  LevelFinish finish;
  finish.at = f.Vec3("at");
  finish.size = f.Size2("size");
  f.Done();
  return finish;
}

// The number of items of a kind, and whether one of that name exists.
int ItemsOf(const Level& level, const std::string& kind) {
  return static_cast<int>(
      std::count_if(level.items.begin(), level.items.end(), [&](const LevelItem& i) { return i.kind == kind; }));
}

// One goal: the level's objective, or (inSet) one of an "all" objective's
// goals. `numbers` counts the goals of each kind read so far.
// A draft's goals may still want their items (the editor says so).
LevelObjective ReadGoal(const json& j, const std::string& path, const Level& level, bool inSet,
                        std::map<std::string, int>& numbers, bool draft) {
  Fields f(j, path, inSet ? "a goal" : "the objective");
  LevelObjective o;
  // A goal inside a set may not be "all", so sets cannot nest and the call to itself below goes
  // one level deep at most.
  if (inSet)
    o.kind = f.Word("kind", {"park", "cart", "container", "hoop", "bridge", "screws", "finish"}, "a goal kind");
  else
    o.kind =
        f.Word("kind", {"park", "cart", "container", "hoop", "bridge", "screws", "finish", "all"}, "an objective kind");
  const std::string& k = o.kind;
  const int number = ++numbers[k];
  // Several carts or containers can be told apart by name; for the other kinds a second one is
  // refused. For an objective that is no set the count is always 1.
  if (number > 1 && k != "cart" && k != "container")
    f.Fail("kind",
           "\"" + k + "\" is a goal of the set already; a set holds one of it (carts and containers may be many)");
  o.name = GoalPlaceName(k);
  // The first of a kind keeps the plain name and later ones add their number, so the default names
  // of two carts differ by a "2" at the end.
  if (number > 1) o.name += std::to_string(number);
  // The place of the objective, by the kind's own word.
  auto place = [&](const char* key, const char* what) {
    // The key is not always the kind: a "park" goal has its place under "bay" and a "screws" goal
    // under "gate". The branches below read what that kind adds to the common pose.
    Fields p(f.Get(key), f.Name(key), what);
    o.place = p.Pose();
    if (k == "park") {
      const Vector2 s = p.Size2("size");
      o.size = {s.x, 0, s.y};
    } else if (k == "cart") {
      o.dropZone = p.Bool("dropZone", false);
    } else if (k == "container") {
      // A container is square, so one number serves for both sides; 3 when left out.
      const float side = p.Range("size", 3.0f, 1.2f, 20);
      o.size = {side, 0, side};
    } else if (k == "hoop") {
      o.rim = p.Range("rim", 0.8, 20);
    } else if (k == "bridge") {
      o.gap = p.Range("gap", 0.5, 20);
      const json* slots = p.List("slots", true);
      if (slots->empty()) p.Fail("slots", "is empty; a bridge needs at least one slot");
      for (size_t i = 0; i < slots->size(); ++i) {
        const json& s = (*slots)[i];
        // The order of the tests matters: the list and its length are checked before an item is
        // indexed, and each item's type before it is read as a number.
        bool ok = s.is_array() && s.size() == 3;
        for (size_t c = 0; ok && c < 3; ++c) ok = s[c].is_number() && std::fabs(s[c].get<double>()) <= 1e6;
        if (!ok) throw Fault{Indexed(p.Name("slots"), i), "must be [x, y, z] (numbers within a million)"};
        o.slots.push_back({s[0].get<float>(), s[1].get<float>(), s[2].get<float>()});
      }
    } else if (k == "screws") {
      o.size = p.Size3("size");
      o.gateMass = p.Range("mass", 40.0f, 0, 500, true);
    }
    // Only these two kinds may carry a name and a colour, as only they can occur more than once.
    // The name replaces the default set above, and the clash check for a set comes later.
    if (k == "cart" || k == "container") {
      o.name = p.Text("name", o.name);
      if (o.name.empty()) p.Fail("name", "is empty");
      o.hasColor = p.Has("color");
      if (o.hasColor) o.color = p.Colour("color", {});
    }
    p.Done();
  };
  // How many items of a kind the goal asks for: 1 ... as many as it takes
  // (the items it wants, or every item of the kind).
  auto count = [&](const char* item) {
    // Each wanted name must be an item already read, of the right kind and named once. This holds
    // for drafts as well, so a draft cannot want an item it does not have.
    if (const json* wants = f.List("wants", false)) {
      if (wants->empty())
        f.Fail("wants", "is empty; name the items it takes, or leave it out for every " + std::string(item));
      for (size_t i = 0; i < wants->size(); ++i) {
        const json& w = (*wants)[i];
        const std::string field = Indexed(f.Name("wants"), i);
        if (!w.is_string()) throw Fault{field, std::string("must be an item's name, not ") + TypeName(w)};
        const std::string name = w.get<std::string>();
        auto it =
            std::find_if(level.items.begin(), level.items.end(), [&](const LevelItem& x) { return x.name == name; });
        if (it == level.items.end()) throw Fault{field, "\"" + name + "\" is no item of the level"};
        if (it->kind != item) throw Fault{field, "\"" + name + "\" is a " + it->kind + ", not a " + item};
        if (std::find(o.wants.begin(), o.wants.end(), name) != o.wants.end())
          throw Fault{field, "\"" + name + "\" is named twice"};
        o.wants.push_back(name);
      }
    }
    // The most the count may be: with five gems and no "wants", 1 to 5; with two gems named in
    // "wants", 1 or 2.
    const int have = o.wants.empty() ? ItemsOf(level, item) : static_cast<int>(o.wants.size());
    // A draft's count is not held against the items, only kept from 1 to 1000. The return leaves
    // the lambda, and the rest of the goal is still read.
    if (draft) {
      o.count = f.Count("count", 1, 1000);
      return;
    }
    if (have == 0)
      f.Fail("kind", std::string("\"") + k + "\" needs at least one " + item + " in items, and there is none");
    o.count = f.Count("count", 1, have);
  };
  if (k == "park") {
    place("bay", "the parking bay");
    // The time is a whole number from 1 to 60 when given, though it is stored as a float.
    o.time = f.Has("time") ? static_cast<float>(f.Count("time", 1, 60)) : 2.0f;
  } else if (k == "cart") {
    count("gem");
    place("cart", "the cart");
  } else if (k == "container") {
    count("barrel");
    place("container", "the container");
  } else if (k == "hoop") {
    if (!draft && ItemsOf(level, "ball") == 0) f.Fail("kind", "\"hoop\" needs a ball in items, and there is none");
    place("hoop", "the hoop");
  } else if (k == "bridge") {
    place("bridge", "the bridge");
    // This has to follow place(), which fills the slots. More blocks than slots are fine.
    if (!draft && ItemsOf(level, "block") < static_cast<int>(o.slots.size()))
      f.Fail("bridge", "has " + std::to_string(o.slots.size()) + " slots but items hold " +
                           std::to_string(ItemsOf(level, "block")) + " blocks");
    // On its own this goal must have a finish. In a set it may leave it out, because the set can
    // have one elsewhere or none.
    if (!inSet || f.Has("finish")) o.finish = ReadFinish(f);
  } else if (k == "screws") {
    const json* screws = f.List("screws", true);
    // A draft may have an empty list of screws, but the list itself must be there, and any name in
    // it must still be a screw of the level.
    if (!draft && screws->empty()) f.Fail("screws", "is empty; name the screws that hold the gate");
    for (size_t i = 0; i < screws->size(); ++i) {
      const json& s = (*screws)[i];
      const std::string field = Indexed(f.Name("screws"), i);
      if (!s.is_string()) throw Fault{field, std::string("must be a screw's name, not ") + TypeName(s)};
      const std::string name = s.get<std::string>();
      auto it = std::find_if(level.items.begin(), level.items.end(),
                             [&](const LevelItem& item) { return item.name == name; });
      if (it == level.items.end()) throw Fault{field, "\"" + name + "\" is no item of the level"};
      if (it->kind != "screw") throw Fault{field, "\"" + name + "\" is a " + it->kind + ", not a screw"};
      o.screws.push_back(name);
    }
    o.time = f.Range("time", 1.0f, 0, 60);
    place("gate", "the gate");
    if (!inSet || f.Has("finish")) o.finish = ReadFinish(f);
  } else if (k == "finish") {
    o.finish = ReadFinish(f);
  } else if (k == "all") {
    o.name.clear();
    const json* goals = f.List("goals", true);
    if (goals->empty()) f.Fail("goals", "is empty; a set needs at least one goal");
    // A fresh count for the goals inside, apart from the one that counted the "all" itself.
    std::map<std::string, int> inner;
    int finishes = 0;
    for (size_t i = 0; i < goals->size(); ++i) {
      o.goals.push_back(ReadGoal((*goals)[i], Indexed(f.Name("goals"), i), level, true, inner, draft));
      // The counter goes up only for goals that have a finish, so the second such goal is the one
      // blamed. A set without any passes.
      if (o.goals.back().finish && ++finishes > 1)
        throw Fault{Indexed(f.Name("goals"), i) + ".finish", "is a second finish; a set has one"};
    }
    std::set<std::string> names;
    // Default names cannot clash among themselves, but a name given in the file can match another
    // goal's. Goals without a name are passed over.
    for (size_t i = 0; i < o.goals.size(); ++i)
      if (!o.goals[i].name.empty() && !names.insert(o.goals[i].name).second)
        throw Fault{Indexed(f.Name("goals"), i) + ".name", "\"" + o.goals[i].name + "\" is the name of another goal"};
  }
  f.Done();
  return o;
}

LevelObjective ReadObjective(const json& j, const Level& level, bool draft) {
  // A new count for each level, so the names never depend on a level read earlier.
  std::map<std::string, int> numbers;
  return ReadGoal(j, "objective", level, false, numbers, draft);
}

Level Read(const json& j, const std::string& source) {
  // The order below matters: "cleared" decides how strict the rest is, the goals look their items
  // up by name, and the play area is checked against the truck's start.
  Fields f(j, "", "a level");
  Level level;
  level.source = source;
  const int format = f.Count("format", 1, 1000);
  // Checked before the other fields, so a file of another format is told so rather than blamed for
  // a field that differs.
  if (format != kLevelFormat)
    f.Fail("format",
           std::to_string(format) + " is not a format this game reads (" + std::to_string(kLevelFormat) + ")");
  level.title = f.Text("title");
  if (level.title.empty()) f.Fail("title", "is empty");
  // One line that every screen can show (the editor gives at most 32).
  size_t characters = 0;
  for (const char c : level.title) {
    // The title is UTF-8, where each byte of the form 10xxxxxx continues a character and is not
    // counted: "é" is two bytes but one character. The cast keeps bytes above 0x7F from comparing
    // as negative.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) f.Fail("title", "has a control character (a title is one line of text)");
    if ((b & 0xC0) != 0x80) ++characters;
  }
  if (characters > kMaxTitleLength)
    f.Fail("title",
           "is " + std::to_string(characters) + " characters long; at most " + std::to_string(kMaxTitleLength));
  level.parTime = f.Range("parTime", 0, 3600, true);
  level.walkthrough = f.Word("walkthrough", "none", {"none", "drive", "crane"}, "a walkthrough");
  // The pose is asked for only here, so a "cranePose" beside another walkthrough is refused by
  // Done().
  if (level.walkthrough == "crane") {
    Fields p(f.Get("cranePose"), "cranePose", "the crane walkthrough's pose");
    level.cranePose.yaw = p.Range("yaw", -180, 180);
    level.cranePose.bend = p.Range("bend", 0, 1);
    level.cranePose.reach = p.Range("reach", 0, 1);
    p.Done();
  }
  // Made in the editor: whether it has been won as it stands. A draft may
  // lack its truck's start and its objective while it is being made.
  level.cleared = f.Word("cleared", "", {kDraft, kClearedByTestPlay, kClearedByBot}, "a word for cleared");
  const bool draft = level.cleared == kDraft;
  // For a level that is no draft this is true even when the field is absent, and Get then reports
  // it missing. A draft may leave the truck out, but one it gives is checked in full.
  level.hasTruck = !draft || f.Has("truck");
  if (level.hasTruck) {
    Fields t(f.Get("truck"), "truck", "the truck's start");
    level.truck = t.Pose();
    level.fixedJointGrabs = t.Word("grab", "fixed", {"fixed", "physical"}, "a grab style") == "fixed";
    t.Done();
  }
  {
    Fields c(f.Get("camera"), "camera", "the camera's framing");
    level.camera.offset = c.Vec3("offset");
    level.camera.look = c.Vec3("look");
    level.camera.truckAxes = c.Word("axes", "world", {"world", "truck"}, "a frame of axes") == "truck";
    // Being near is refused as well as being equal: an offset of [0, 3, 0] with a look of [0, 3,
    // 0.4] is only 0.4 apart and fails.
    if ((level.camera.offset - level.camera.look).magnitude() < 0.5f)
      c.Fail("look", "is where the camera sits; it must look at a point away from it");
    c.Done();
  }
  const json* yard = f.List("yard", true);
  for (size_t i = 0; i < yard->size(); ++i) level.yard.push_back(ReadPiece((*yard)[i], Indexed("yard", i)));
  if (!draft && std::none_of(level.yard.begin(), level.yard.end(),
                             [](const LevelPiece& p) { return p.kind == "ground" || p.kind == "box"; }))
    f.Fail("yard", "has no ground (a ground or box piece) for the truck to stand on");
  std::map<std::string, int> numbers;
  if (const json* items = f.List("items", false))
    for (size_t i = 0; i < items->size(); ++i)
      level.items.push_back(ReadItem((*items)[i], Indexed("items", i), numbers));
  {
    // Names must differ because goals and arrow steps refer to items by name. A clash can involve
    // a default: an item named "Gem2" and an unnamed second gem. The later of the two is blamed.
    std::set<std::string> names;
    for (size_t i = 0; i < level.items.size(); ++i)
      if (!names.insert(level.items[i].name).second)
        throw Fault{Indexed("items", i) + ".name", "\"" + level.items[i].name + "\" is the name of another item"};
  }
  // As with the truck, a finished level without the field is reported by Get, while a draft that
  // has it gets the looser checks of ReadGoal.
  if (!draft || f.Has("objective")) level.objective = ReadObjective(f.Get("objective"), level, draft);
  if (const json* respawn = f.List("respawn", false))
    for (size_t i = 0; i < respawn->size(); ++i) {
      Fields r((*respawn)[i], Indexed("respawn", i), "a respawn volume");
      LevelVolume v;
      // Volumes may share this default name; unlike items and goals they are not checked for
      // repeats.
      v.name = r.Text("name", "RespawnVolume");
      v.at = r.Vec3("at");
      v.size = r.Size3("size");
      r.Done();
      level.respawn.push_back(v);
    }
  {
    Fields p(f.Get("playArea"), "playArea", "the play area");
    level.playAreaAt = p.Vec3("at");
    level.playAreaSize = p.Size2("size");
    level.playAreaLowest = p.Range("lowest", -0.4f, -100, 0);
    p.Done();
    // "at" is the middle of the area, so half the size counts on each side: 40 by 60 around the
    // origin allows x from -20 to 20 and z from -30 to 30. Height plays no part.
    const Vector3 d = level.truck.at - level.playAreaAt;
    if (!draft && (std::fabs(d.x) > level.playAreaSize.x * 0.5f || std::fabs(d.z) > level.playAreaSize.y * 0.5f))
      p.Fail("size", "leaves the truck's start outside the play area");
  }
  if (const json* regions = f.List("unreachable", false))
    for (size_t i = 0; i < regions->size(); ++i) {
      Fields r((*regions)[i], Indexed("unreachable", i), "a place the truck cannot reach");
      LevelRegion region;
      region.at = r.Vec3("at");
      region.size = r.Size2("size");
      r.Done();
      level.unreachable.push_back(region);
    }
  if (const json* arrow = f.List("arrow", false))
    for (size_t i = 0; i < arrow->size(); ++i) {
      Fields a((*arrow)[i], Indexed("arrow", i), "an arrow step");
      LevelArrowStep step;
      // Whether the target exists is checked in ParseLevel, once the whole level is known.
      step.target = a.Text("target");
      step.height = a.Range("height", 2.0f, 0, 50);
      step.text = a.Text("text", "");
      step.delay = a.Range("delay", 0.0f, 0, 60);
      a.Done();
      level.arrow.push_back(step);
    }
  f.Done();
  return level;
}

// The names of the objects a level builds that the arrow may point at.
std::set<std::string> TargetNames(const Level& level) {
  // These names have to match those the built objects carry, or a step could pass here and point
  // at nothing. Slots and screw seats count from 1, unlike the paths in the fault lines: the first
  // slot is "Slot1".
  std::set<std::string> names;
  for (const LevelPiece& p : level.yard) names.insert(p.name);
  for (const LevelItem& i : level.items) names.insert(i.name);
  for (const LevelObjective* o : GoalsOf(level.objective)) {
    if (!PlaceNameOf(*o).empty()) names.insert(PlaceNameOf(*o));
    for (size_t i = 0; i < o->slots.size(); ++i) names.insert("Slot" + std::to_string(i + 1));
    for (size_t i = 0; i < o->screws.size(); ++i) names.insert("ScrewSeat" + std::to_string(i + 1));
    if (o->finish) names.insert("FinishZone");
  }
  return names;
}
}  // namespace

// Works in two stages: the text is parsed to JSON, then Read turns that into a Level. A Fault
// thrown at any depth ends up here as one line. `error` is written only on failure, so callers
// should go by the returned optional.
std::optional<Level> ParseLevel(const std::string& text, const std::string& source, std::string& error) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    // "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
    std::string what = e.what();
    // Drops the library's bracketed prefix and keeps the part with the line and column; if the
    // phrase is not found, the whole message is shown.
    const size_t at = what.find("parse error");
    error = Report::Line(Subject::Named("Level file", source), "",
                         "is not JSON: " + (at == std::string::npos ? what : what.substr(at)));
    return std::nullopt;
  }
  try {
    Level level = Read(j, source);
    // Done after Read because a target may be any piece, item or place of the level, or its
    // finish.
    const std::set<std::string> targets = TargetNames(level);
    for (size_t i = 0; i < level.arrow.size(); ++i)
      if (!targets.count(level.arrow[i].target))
        throw Fault{Indexed("arrow", i) + ".target", "\"" + level.arrow[i].target + "\" is no object of the level"};
    return level;
  } catch (const Fault& fault) {
    error = Report::Line(Subject::Named("Level file", source), fault.field, fault.problem);
    return std::nullopt;
  } catch (const json::exception& e) {
    // Catches what the JSON library itself throws while the fields are read, where no field name
    // is at hand.
    error = Report::Line(Subject::Named("Level file", source), "", std::string("could not be read: ") + e.what());
    return std::nullopt;
  }
}

// An empty string means there is nothing against playing it. Only what a draft may leave out
// altogether is looked at, the truck first.
std::string UnplayableReason(const Level& level) {
  if (!level.hasTruck)
    return Report::Line(Subject::Named("Level file", level.source), "truck",
                        "is missing: a draft cannot be played without its truck's start");
  if (level.objective.kind.empty())
    return Report::Line(Subject::Named("Level file", level.source), "objective",
                        "is missing: a draft cannot be played without its objective");
  return {};
}

std::optional<Level> ReadLevelFile(const std::string& path, std::string& error) {
  std::error_code ec;
  // The error-code form does not throw, so a missing file, a folder and a path that cannot be
  // looked up all end in this one line.
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = Report::Line(Subject::Named("Level file", path), "", "is not a file that can be read");
    return std::nullopt;
  }
  // A level is a few kilobytes; a huge file is no level.
  if (std::filesystem::file_size(path, ec) > 4u << 20) {
    // The limit is 4 * 1024 * 1024 = 4194304 bytes, and a file of exactly that size passes. If the
    // size cannot be had, file_size returns the largest value of its type, so that case is refused
    // here too.
    error = Report::Line(Subject::Named("Level file", path), "", "is larger than 4 MB; no level is");
    return std::nullopt;
  }
  // Binary mode hands the bytes to the parser unchanged on every platform.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // Catches a file that could not be opened. An empty file goes on to ParseLevel, which reports it
  // as not being JSON.
  if (!in && !in.eof()) {
    error = Report::Line(Subject::Named("Level file", path), "", "could not be read");
    return std::nullopt;
  }
  return ParseLevel(text.str(), path, error);
}

std::vector<std::string> LevelPackFiles() {
  std::vector<std::string> files;
  const std::string dir = AssetPath("levels");
  std::error_code ec;
  // With the error-code forms nothing throws here: a missing folder gives an empty list, and a
  // failure on the way ends the loop with the files found so far.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") files.push_back(it->path().string());
  // The folder is listed in no particular order, so sorting makes the pack's order the same
  // everywhere. It compares text, not numbers: "10.json" comes before "2.json".
  std::sort(files.begin(), files.end());
  return files;
}
}  // namespace content
