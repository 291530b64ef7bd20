#pragma once
// The level editor and the player's levels, as scenes outside the pack:
//   kEditorScene       the editor (opened from "My levels" or --edit FILE)
//   kPlayerLevelScene  a player's level: the editor's test-play, a level of
//                      "My levels", or one from a share code
// What the editor works on lives in a session that outlives the scenes, so
// test-play comes back to the editor where the player was.
#include <optional>
#include <string>

#include "content/EditorLevel.h"
#include "platform/core/Object.h"
#include "platform/math/Vector2.h"

class SceneObject;

namespace content {
inline constexpr int kEditorScene = 200;
inline constexpr int kPlayerLevelScene = 201;

struct EditorSession {
  std::optional<EditorLevel> level;
  std::string path;  // the file it saves to
  // Where the player was: the map's middle and zoom (0: fit the level in
  // view), what was picked, the palette's group and what it places.
  Vector2 cameraAt;
  float zoom = 0;
  EditorPick selected;
  EditorGroup group = EditorGroup::Yard;
  std::string armed;
  // A line to show when the editor opens next (the test-play's outcome).
  std::string message;
  // The bot of the editor's "Bot test", while it plays the level.
  Ref<SceneObject> bot;
  // The menu Back opens over the pack's level (the level manager's
  // menuOnReturn: "My levels" when the editor was opened from there).
  std::string returnMenu;
};
EditorSession& Editor();

// The level the player's-level scene plays.
struct PlayerLevelRun {
  Level level;
  std::string path;       // its file in "My levels"
  bool testPlay = false;  // the editor's test-play: a win clears it
  bool byBot = false;     // the test-play is the bot's ("Bot test")
};
PlayerLevelRun& PlayerLevel();

// Opens a file in the editor's session: its level, or a new level to be
// saved there when there is no file yet. False, with one line in `error`
// and the session as it was, when there is a file that is no level.
bool OpenInEditor(const std::string& path, std::string& error);
// Makes a new level in "My levels" and opens it in the session.
void OpenNewLevelInEditor();
// Makes a level of "My levels" the one the player's-level scene plays.
// False, with one line, when its file cannot be read or it is a draft
// that cannot be played yet.
bool StagePlayerLevel(const std::string& path, std::string& error);

// Registers both scenes.
void RegisterEditorScenes();
}  // namespace content
