// The editor's document: placing, dragging, turning and deleting on the
// grid, undo and redo, and the one line that says why a layout cannot be
// played yet.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/EditorLevel.h"

using content::EditorLevel;
using content::EditorPick;
using What = content::EditorPick::What;

namespace {
// A small level that can be played: a start, a barrel and a container.
EditorLevel Playable() {
  EditorLevel e;
  e.Place("start", {0, 0});
  e.Place("barrel", {-4, -6});
  e.Place("container", {4, -6});
  return e;
}
}  // namespace

TEST(EditorLevel, ANewLevelIsADraftOfPlainGroundWithoutStartOrGoal) {
  EditorLevel e;
  const content::Level& l = e.level();
  EXPECT_EQ(l.cleared, "no");
  EXPECT_FALSE(l.hasTruck);
  EXPECT_EQ(l.objective.kind, "");
  ASSERT_EQ(l.yard.size(), 1u);
  EXPECT_EQ(l.yard[0].kind, "ground");
  EXPECT_EQ(e.Problem(), "Place the truck's start (Goals: Start)");
  EXPECT_FALSE(e.CanUndo());
}

TEST(EditorLevel, PiecesSnapToTheGridStandOnWhatIsUnderThemAndTurnByQuarters) {
  EditorLevel e;
  const EditorPick ledge = e.Place("ledge", {5.4f, 2.6f});
  EXPECT_EQ(e.PositionOf(ledge), Vector3(5, 0.5f, 3));
  // A gem placed on the ledge rests on its top; moved off, it is on the ground.
  const EditorPick gem = e.Place("gem", {5.2f, 3.3f});
  EXPECT_NEAR(e.PositionOf(gem).y, 1 + 0.36f, 1e-5f);
  EXPECT_TRUE(e.Move(gem, {-3, 0}));
  EXPECT_NEAR(e.PositionOf(gem).y, 0.36f, 1e-5f);
  // The ramp's foot snaps; its top edge lies a whole run further on, where
  // a ledge's edge can meet it.
  const EditorPick ramp = e.Place("ramp", {5.1f, -1.2f});
  EXPECT_EQ(e.AnchorOf(ramp), Vector2(5, -1));
  const EditorLevel::Outline o = e.OutlineOf(ramp);
  EXPECT_EQ(o.middle + Vector2(0, o.half.y), Vector2(5, 3));
  // Four quarter turns come back round; a turned wall swaps its outline.
  const EditorPick wall = e.Place("wall", {0, 8});
  for (float yaw : {90.f, 180.f, -90.f, 0.f}) {
    EXPECT_TRUE(e.Rotate(wall));
    EXPECT_EQ(e.YawOf(wall), yaw);
  }
  e.Rotate(wall);
  EXPECT_TRUE(e.PickAt({0, 9.8f}) == wall);
  EXPECT_FALSE(e.PickAt({1.8f, 8}) == wall);
}

TEST(EditorLevel, WallsMeetEndToEndAndAtCornersWithNoGap) {
  EditorLevel e;
  e.Place("wall", {0, 0});
  e.Place("wall", {4, 0});
  e.Rotate(e.Place("wall", {6, 2}));  // turned at the second one's far end
  // Every point along the walls' middle lines and round the corner's
  // outside edge is inside a wall.
  for (float x = -2.1f; x <= 6.15f; x += 0.05f) {
    EXPECT_EQ(e.PickAt({x, 0}).what, What::Piece) << x;
    EXPECT_NE(e.level().yard[static_cast<size_t>(e.PickAt({x, -0.19f}).index)].kind, "ground") << x;
  }
  for (float z = -0.19f; z <= 4.15f; z += 0.05f)
    EXPECT_NE(e.level().yard[static_cast<size_t>(e.PickAt({6.19f, z}).index)].kind, "ground") << z;
}

TEST(EditorLevel, PickingFindsTheSmallestThingUnderAFingerAndTheGroundLast) {
  EditorLevel e;
  const EditorPick ledge = e.Place("ledge", {0, 0});
  const EditorPick gem = e.Place("gem", {1, 1});
  EXPECT_TRUE(e.PickAt({1.1f, 1.1f}) == gem);
  EXPECT_TRUE(e.PickAt({-1.5f, -1.5f}) == ledge);
  // A finger's width of slack finds the gem from beside it.
  EXPECT_TRUE(e.PickAt({1.7f, 1}, 0.8f) == gem);
  EXPECT_TRUE(e.PickAt({1.7f, 1}) == ledge);
  EXPECT_EQ(e.PickAt({10, 10}).what, What::Piece);  // the ground
  EXPECT_EQ(e.PickAt({100, 100}).what, What::None);
}

TEST(EditorLevel, EveryEditIsOneStepThatUndoTakesBackAndRedoMakesAgain) {
  EditorLevel e;
  const content::Level empty = e.level();
  const EditorPick start = e.Place("start", {0, 0});
  const EditorPick barrel = e.Place("barrel", {2, 2});
  // A drag is one step however far it goes, and none when it ends where it began.
  e.BeginDrag(barrel);
  for (float x = 2; x <= 6; x += 0.5f) e.DragTo({x, 2});
  e.EndDrag();
  e.BeginDrag(start);
  e.DragTo({3, 3});
  e.DragTo({0, 0});
  e.EndDrag();
  e.Rotate(start);
  e.Delete(barrel);
  EXPECT_EQ(e.level().items.size(), 0u);
  ASSERT_TRUE(e.Undo());  // the delete
  EXPECT_EQ(e.level().items.size(), 1u);
  ASSERT_TRUE(e.Undo());  // the turn
  EXPECT_EQ(e.YawOf(start), 0);
  ASSERT_TRUE(e.Undo());  // the drag
  EXPECT_EQ(e.AnchorOf(barrel), Vector2(2, 2));
  ASSERT_TRUE(e.Undo());  // the barrel
  ASSERT_TRUE(e.Undo());  // the start
  EXPECT_FALSE(e.Undo());
  EXPECT_FALSE(e.level().hasTruck);
  EXPECT_EQ(e.level().yard.size(), empty.yard.size());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(e.Redo());
  EXPECT_EQ(e.AnchorOf(barrel), Vector2(6, 2));
  // A new edit drops what could have been redone.
  e.Place("gem", {1, 1});
  EXPECT_FALSE(e.CanRedo());
}

TEST(EditorLevel, TheGoalIsOneOfAKindAndItsCountStaysWithinItsItems) {
  EditorLevel e;
  e.Place("gem", {1, 1});
  e.Place("gem", {2, 1});
  e.Place("cart", {4, 4});
  EXPECT_EQ(e.level().objective.kind, "cart");
  EXPECT_EQ(e.level().objective.count, 2);
  EXPECT_TRUE(e.SetCount(1));
  EXPECT_TRUE(e.SetCount(5));  // there are two gems: two at most
  EXPECT_EQ(e.level().objective.count, 2);
  // Placing the cart again moves it; a container replaces it.
  e.Place("cart", {6, 6});
  EXPECT_EQ(e.AnchorOf({What::Goal, -1}), Vector2(6, 6));
  e.Place("container", {-6, 6});
  EXPECT_EQ(e.level().objective.kind, "container");
  EXPECT_EQ(e.NameOf({What::Goal, -1}), "Container");
  // Taking a gem away renumbers the rest as the file would.
  e.Delete({What::Item, 0});
  EXPECT_EQ(e.level().items[0].name, "Gem1");
  EXPECT_EQ(e.NameOf({What::Item, 0}), "Gem 1");
}

TEST(EditorLevel, AnEditMakesAClearedLevelADraftAgainAndTheGroundIsThePlayArea) {
  EditorLevel e = Playable();
  e.MarkCleared(content::kClearedByTestPlay, 21);
  EXPECT_EQ(e.level().cleared, "test-play");
  EXPECT_EQ(e.level().parTime, 35);  // the maker's 21 s, with room for a first try
  e.Place("ground", {20, 0});
  EXPECT_EQ(e.level().cleared, "no");
  EXPECT_EQ(e.level().playAreaAt, Vector3(4, 0, 0));
  EXPECT_EQ(e.level().playAreaSize, Vector2(40, 32));
  // Undone, it is the cleared level it was.
  e.Undo();
  EXPECT_EQ(e.level().cleared, "test-play");
}

TEST(EditorLevel, ALayoutThatCannotBePlayedSaysWhyInOneLine) {
  const struct {
    const char* name;
    void (*make)(EditorLevel&);
    const char* says;
  } cases[] = {
      {"no start",
       [](EditorLevel& e) {
         e.Delete({What::Start, -1});
       },
       "Place the truck's start (Goals: Start)"},
      {"no goal",
       [](EditorLevel& e) {
         e.Delete({What::Goal, -1});
       },
       "Choose a goal (Goals: a bay, a cart, a container, a hoop, a finish, a gate or a bridge)"},
      {"nothing to carry",
       [](EditorLevel& e) {
         e.Delete({What::Item, 0});
       },
       "The container needs a barrel to play with: place one (Items)"},
      {"an item off the ground",
       [](EditorLevel& e) {
         e.Place("barrel", {30, 0});
       },
       "Barrel 2 lies off the ground, outside the play area"},
      {"the goal off the ground",
       [](EditorLevel& e) {
         e.Place("container", {0, -20});
       },
       "The container stands off the ground, outside the play area"},
      {"the start off the ground",
       [](EditorLevel& e) {
         e.Place("start", {0, 17});
       },
       "The truck's start is off the ground"},
      {"the start against a wall",
       [](EditorLevel& e) {
         e.Place("wall", {0, 0});
       },
       "The truck's start is too close to a wall or an edge"},
      {"the goal walled in",
       [](EditorLevel& e) {
         // A box of walls round the container: no truck gets near enough.
         for (float x : {-4.f, 0.f, 4.f, 8.f, 12.f}) {
           e.Place("wall", {x, -14});
           e.Place("wall", {x, 2});
         }
         for (float z : {-12.f, -8.f, -4.f, 0.f}) {
           e.Rotate(e.Place("wall", {-6, z}));
           e.Rotate(e.Place("wall", {14, z}));
         }
         e.Move({What::Goal, -1}, {4, -6});
         e.Move({What::Start, -1}, {-12, 10});
         e.Move({What::Item, 0}, {-12, 5});
       },
       "No place the truck can drive to reaches the container with the crane"},
      {"an item across a pit",
       [](EditorLevel& e) {
         // The barrel in a corner the truck cannot drive to, beyond a moat.
         e.Move({What::Item, 0}, {-15, -15});
         for (float x : {-14.f, -10.f, -6.f}) e.Place("pit", {x, -6});
         for (float z : {-14.f, -10.f}) e.Place("pit", {-6, z});
       },
       "No place the truck can drive to reaches Barrel 1 with the crane"},
      {"a bay it cannot drive into",
       [](EditorLevel& e) {
         e.Delete({What::Goal, -1});
         e.Place("bay", {12, 12});
         e.Place("ledge", {12, 12});
       },
       "The truck cannot drive into the bay"},
      {"too few to count",
       [](EditorLevel& e) {
         e.Place("barrel", {-4, -4});
         e.SetCount(2);
         e.Delete({What::Item, 1});
         e.Place("gem", {0, 5});
       },
       ""},
  };
  for (const auto& c : cases) {
    EditorLevel e = Playable();
    ASSERT_EQ(e.Problem(), "") << "the level to start from";
    c.make(e);
    EXPECT_EQ(e.Problem(), c.says) << c.name;
  }
}

TEST(EditorLevel, EachGoalOfThePaletteCanBeMadePlayable) {
  for (const char* goal : {"bay", "cart", "container", "hoop", "finish", "gate", "bridge"}) {
    EditorLevel e;
    e.Place("start", {0, 0});
    e.Place("gem", {-3, -5});
    e.Place("barrel", {-3, -7});
    e.Place("ball", {-5, -5});
    if (std::string(goal) == "bridge") {
      // Across the yard between the start and the items.
      e.Move({What::Start, -1}, {0, 8});
      e.Place(goal, {0, 1});
    } else {
      e.Place(goal, {5, -9});
    }
    EXPECT_EQ(e.Problem(), "") << goal;
  }
}

TEST(EditorLevel, AGateComesWithTheScrewsThatHoldItAndItsFinishBeyond) {
  EditorLevel e;
  e.Place("start", {0, -10});
  const EditorPick gate = e.Place("gate", {0, 2});
  const content::Level& l = e.level();
  ASSERT_EQ(l.objective.kind, "screws");
  EXPECT_EQ(l.objective.screws, (std::vector<std::string>{"Screw1", "Screw2"}));
  ASSERT_TRUE(l.objective.finish);
  EXPECT_EQ(l.objective.finish->at, Vector3(0, 0, 10));
  // Each screw stands in its seat on a post, before the gate.
  ASSERT_EQ(l.items.size(), 2u);
  EXPECT_EQ(l.items[0].pose.at, Vector3(-3.4f, 1.75f, -2.3f));
  EXPECT_EQ(e.Problem(), "");
  // A screw more holds it too; one taken away no longer does.
  e.Place("screw", {6, -4});
  EXPECT_EQ(e.level().objective.screws.size(), 3u);
  e.Delete({What::Item, 0});
  EXPECT_EQ(e.level().objective.screws, (std::vector<std::string>{"Screw1", "Screw2"}));
  e.Rotate(gate);
  EXPECT_EQ(e.level().objective.place.rotation, Vector3(10, 90, 0));
  // Without its screws the gate says what it lacks; without its finish it is gone.
  e.Delete({What::Item, 0});
  e.Delete({What::Item, 0});
  EXPECT_EQ(e.Problem(), "The gate needs the screws that hold it: place them (Items: Screw)");
  e.Delete({What::Finish, -1});
  EXPECT_EQ(e.level().objective.kind, "");
}

TEST(EditorLevel, ABridgeComesWithItsRiverAcrossTheGroundItsLedgesBlocksAndFinish) {
  EditorLevel e;
  e.Place("start", {0, 3});
  const EditorPick bridge = e.Place("bridge", {0.3f, -2.2f});
  const content::Level& l = e.level();
  ASSERT_EQ(l.objective.kind, "bridge");
  EXPECT_EQ(l.objective.place.at, Vector3(0, 0, -2));
  EXPECT_EQ(l.objective.slots.size(), 3u);
  EXPECT_EQ(l.objective.gap, 2.2f);
  // The river crosses the whole ground, so the bridge is the only way over.
  ASSERT_EQ(l.yard.size(), 4u);
  EXPECT_EQ(l.yard[1].kind, "river");
  EXPECT_EQ(l.yard[1].pose.at, Vector3(0, 0, -2));
  EXPECT_EQ(l.yard[1].size.x, 32);
  // A ledge under each side of the gap, below the ground.
  EXPECT_EQ(l.yard[2].kind, "ledge");
  EXPECT_EQ(l.yard[2].pose.at, Vector3(0, -1.05f, -1.05f));
  EXPECT_EQ(l.yard[3].pose.at, Vector3(0, -1.05f, -2.95f));
  // Three blocks on the near bank (the start's), the finish on the far one.
  ASSERT_EQ(l.items.size(), 3u);
  for (const content::LevelItem& b : l.items) {
    EXPECT_EQ(b.kind, "block");
    EXPECT_GT(b.pose.at.z, -1);
  }
  EXPECT_EQ(l.items[2].name, "BridgeBlock3");
  ASSERT_TRUE(l.objective.finish);
  EXPECT_EQ(l.objective.finish->at, Vector3(0, 0, -10.1f));
  EXPECT_EQ(e.Problem(), "");
  // The ledges are worked through the bridge: a tap on the gap picks it.
  EXPECT_TRUE(e.PickAt({0, -1.05f}) == bridge);

  // Dragged, its ledges, finish and river go with it; along the river, the
  // river stays.
  EXPECT_TRUE(e.Move(bridge, {3, -4}));
  EXPECT_EQ(e.level().yard[1].pose.at, Vector3(0, 0, -4));
  EXPECT_EQ(e.level().yard[2].pose.at, Vector3(3, -1.05f, -3.05f));
  EXPECT_EQ(e.level().objective.finish->at, Vector3(3, 0, -12.1f));
  EXPECT_EQ(e.Problem(), "");
  // Turned, the river lies across the ground the other way, and so does
  // everything of the bridge.
  e.Rotate(bridge);
  EXPECT_EQ(e.level().yard[1].pose.rotation.y, 90);
  EXPECT_EQ(e.level().yard[1].pose.at, Vector3(3, 0, 0));
  EXPECT_EQ(e.level().yard[2].pose.rotation.y, 90);
  EXPECT_EQ(e.level().objective.finish->size, Vector2(4, 6));
  e.Undo();
  e.Undo();

  // The wrong ways: too few blocks, a river the truck drives round, no river.
  e.Delete({What::Item, 1});
  EXPECT_EQ(e.Problem(), "The bridge needs 3 blocks for its slots: place 1 more (Items: Block)");
  e.Place("block", {-6, 6});
  EXPECT_EQ(e.Problem(), "");
  const content::LevelPiece river = e.level().yard[1];
  e.Delete({What::Piece, 1});
  EXPECT_EQ(e.Problem(), "The bridge spans no river: place it on one (Yard: River)");
  // A river tile as long as the bridge: the truck drives round it.
  e.Place("river", {0, -2});
  EXPECT_EQ(e.level().yard.back().size, Vector3(8, 0, 2.2f));
  EXPECT_EQ(e.Problem(), "The truck reaches the finish without the bridge: the river must cross the yard");
  for (float x : {-8.f, 8.f, -16.f, 16.f}) e.Place("river", {x, -2});
  EXPECT_EQ(e.Problem(), "");
  // Taken away, the bridge takes its ledges; its river and blocks stay.
  e.Delete(bridge);
  EXPECT_EQ(e.level().objective.kind, "");
  EXPECT_EQ(e.level().items.size(), 3u);
  for (const content::LevelPiece& p : e.level().yard) EXPECT_NE(p.kind, "ledge");
  (void)river;
}

TEST(EditorLevel, ABridgePlacedOnARiverLiesAcrossItOnItsMiddle) {
  EditorLevel e;
  e.Place("start", {-8, 6});
  const EditorPick river = e.Place("river", {0, 0});
  e.Rotate(river);
  e.Place("bridge", {1, 3});  // beside the river's middle line, along it
  const content::Level& l = e.level();
  EXPECT_EQ(l.objective.place.at, Vector3(0, 0, 3));
  EXPECT_EQ(l.objective.place.rotation.y, 90);
  EXPECT_EQ(std::count_if(l.yard.begin(), l.yard.end(), [](const content::LevelPiece& p) { return p.kind == "river"; }),
            1);
}
