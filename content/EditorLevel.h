#pragma once
// The level editor's document: a level (the same Level a level file is) and
// the edits a player makes to it on the editor's grid, each one a step that
// undo takes back and redo makes again. The editor scene draws it and turns
// touches into these calls; this holds no scene object, so it is tested on
// its own.
//
// The map is the ground seen from above: x across, z up the screen, metres.
// Everything the palette places snaps to the 1 m grid (a piece by its `at`,
// the ramp by the middle of its foot) and turns by quarter turns; pieces and
// items stand on what is under them. A ramp's top meets a ledge's edge; a
// wall (or a kerb) reaches half its thickness past the grid line at each
// end, so walls meet end to end and at corners with no gap.
#include <string>
#include <vector>

#include "content/LevelFile.h"
#include "platform/math/Vector2.h"

namespace content {

// What the palette offers, in its groups.
enum class EditorGroup { Yard, Items, Goals };
struct EditorPaletteEntry {
  const char* id;     // "wall"
  const char* label;  // "Wall", on its button
  EditorGroup group;
};
const std::vector<EditorPaletteEntry>& EditorPalette();
const EditorPaletteEntry* FindPaletteEntry(const std::string& id);

// Something of the level the editor can pick and work on.
struct EditorPick {
  enum class What { None, Start, Piece, Item, Goal, Finish };
  What what = What::None;
  int index = -1;  // Piece: in yard; Item: in items
  bool operator==(const EditorPick&) const = default;
  explicit operator bool() const { return what != What::None; }
};

class EditorLevel {
 public:
  static constexpr float kGrid = 1.0f;
  // The edits kept for undo.
  static constexpr size_t kUndoSteps = 200;
  // A new level's ground, and a ground tile's side.
  static constexpr float kNewGround = 32.0f;
  static constexpr float kTile = 8.0f;
  // How far from the truck's middle the crane reaches an item or a drop
  // (the claw's reach from the turntable, with the turntable behind the
  // middle, less a margin).
  static constexpr float kCraneReach = 7.0f;

  // A new level: a plain square of ground, no start and no goal yet (a
  // draft).
  static Level NewLevel(const std::string& title);

  explicit EditorLevel(Level level = NewLevel("My level"));

  const Level& level() const { return level_; }
  // Counts every change (an edit, an undo, a redo, a clear).
  int revision() const { return revision_; }

  // Places the palette's `id` with its anchor at `at` (snapped) and returns
  // it. The start and a goal are one of a kind: placing one again moves it
  // there; a goal of another kind replaces the level's goal. Nothing (and no
  // step) for an id the palette does not have.
  EditorPick Place(const std::string& id, Vector2 at);
  // Moves a thing so its anchor is at `at` (snapped); false when it does not
  // move.
  bool Move(EditorPick pick, Vector2 at);
  // A drag is one step however far it goes: Begin keeps the level as it
  // was, DragTo moves without a step of its own, End makes the step (none
  // when nothing moved).
  void BeginDrag(EditorPick pick);
  bool DragTo(Vector2 at);
  void EndDrag();
  bool dragging() const { return dragging_; }
  // A quarter turn clockwise seen from above.
  bool Rotate(EditorPick pick);
  bool Delete(EditorPick pick);
  // The goal's count (a cart's gems, a container's barrels): 1 ... 99.
  bool SetCount(int count);
  bool Undo();
  bool Redo();
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // Titles the level (not an undo step, but a change).
  void SetTitle(const std::string& title);

  // The thing under a map point, the smallest first (so an item on a ledge
  // is picked before the ledge, and the ground last). `slack` widens small
  // things' outlines (a finger is wider than a gem).
  EditorPick PickAt(Vector2 at, float slack = 0.0f) const;
  // Whether there is still such a thing (an index in range).
  bool Exists(EditorPick pick) const;
  // A thing's anchor and its quarter turns.
  Vector2 AnchorOf(EditorPick pick) const;
  Vector3 PositionOf(EditorPick pick) const;
  float YawOf(EditorPick pick) const;
  // Its outline on the map: the middle, the half sizes along its own axes
  // (turned by YawOf).
  struct Outline {
    Vector2 middle;
    Vector2 half;
    float yaw = 0;
  };
  Outline OutlineOf(EditorPick pick) const;
  // What it is, for the screen: "Wall", "Gem 2", "Cart", "Start".
  std::string NameOf(EditorPick pick) const;
  // The number of items of a kind.
  int ItemCount(const std::string& kind) const;

  // The first reason the level cannot be played yet, in one line for the
  // screen; empty when it can be.
  std::string Problem() const;
  bool Playable() const { return Problem().empty(); }

  // The maker won it (or the bot did): it is cleared as it stands. A win
  // also sets the par time from the winning time (rounded up, with room
  // for a first try) when `seconds` is above 0.
  void MarkCleared(const char* by, float seconds = 0);

 private:
  void Step();    // keeps the level for undo before an edit
  void Edited();  // after an edit: a draft again, the play area follows the ground
  bool MoveTo(EditorPick pick, Vector2 at);
  // A new bridge at `at` (turned by `yaw`): its river, ledges, slots,
  // blocks and finish.
  void PlaceBridge(Vector2 at, float yaw);
  void Settle();  // items rest on what is under them
  float RestHeight(Vector2 at) const;

  Level level_;
  std::vector<Level> undo_, redo_;
  int revision_ = 0;
  bool dragging_ = false;
  EditorPick dragPick_;
  Level beforeDrag_;
};

// The first reason a level cannot be played, in one line (as
// EditorLevel::Problem): no start, no goal, too few items for the goal's
// count, an item or a target off the ground, a target or an item no place
// the truck can drive to reaches.
std::string LevelProblem(const Level& level);
}  // namespace content
