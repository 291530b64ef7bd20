// The level editor as a player uses it: a small level built with the
// editor's own touches (the start, a barrel, a container, the goal's
// count), test-played to a scripted win, saved, shared; its code imported
// in a fresh data folder and played there to a win by the bot. Beside it the
// gestures (drag, pan, pinch, wheel), the executable's --edit and
// --level-code, and a kill in the middle of editing.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "Executable.h"
#include "GameTest.h"
#include "content/AutoplayBot.h"
#include "content/Content.h"
#include "content/LevelEditor.h"
#include "content/LevelEditorScene.h"
#include "content/LevelFile.h"
#include "content/MyLevelsMenu.h"
#include "content/PlayerLevels.h"
#include "content/UINames.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/ui/PlayerMenus.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIPanel.h"
#include "platform/input/InputModule.h"
#include "platform/render/Clipboard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIModule.h"

namespace fs = std::filesystem;
using content::EditorPick;
using What = content::EditorPick::What;

namespace {
class LevelEditorGame : public GameUITest {
 protected:
  void Boot() {
    RegisterContent();
    SceneLoader::LoadScene(0);
    ASSERT_TRUE(RunUntilLevelStarted());
    Frames(30);
  }
  // Runs frames until the scene is active and its first frame has run.
  static bool RunUntilScene(int scene, int maxFrames = 900) {
    for (int i = 0; i < maxFrames; ++i) {
      Frames(1);
      if (SceneLoader::ActiveScene().buildIndex == scene && (scene != content::kEditorScene || Editor())) {
        Frames(40);  // the fade
        return true;
      }
    }
    return false;
  }
  static content::LevelEditor* Editor() {
    SceneObject* canvas = SceneObject::Find("EditorCanvas");
    return canvas ? canvas->GetComponent<content::LevelEditor>() : nullptr;
  }
  // A finger down and up again, a few frames apart.
  static void Touch(Vector2 at, int finger = 1) {
    InputModule::Get().QueuePointer(finger, PointerAction::Down, at);
    Frames(2);
    InputModule::Get().QueuePointer(finger, PointerAction::Up, at);
    Frames(2);
  }
  static void TouchButton(const std::string& name) {
    std::optional<Vector2> at = UIModule::ScreenCenterOf(name);
    ASSERT_TRUE(at) << name;
    Touch(*at);
  }
  // A finger pressed at a, moved to b over some frames, and lifted.
  static void Drag(Vector2 a, Vector2 b, int finger = 1) {
    InputModule& input = InputModule::Get();
    input.QueuePointer(finger, PointerAction::Down, a);
    Frames(2);
    for (int i = 1; i <= 10; ++i) {
      input.QueuePointer(finger, PointerAction::Move, a + (b - a) * (i / 10.0f));
      Frames(1);
    }
    input.QueuePointer(finger, PointerAction::Up, b);
    Frames(2);
  }
  static Vector2 OnMap(Vector2 map) { return Editor()->ScreenPoint(map); }
  static const content::Level& Doc() { return content::Editor().level->level(); }
  static std::string Status() { return Editor()->statusText->GetText(); }

  LogCapture log;
};
}  // namespace

TEST_F(LevelEditorGame, ALevelBuiltByTouchIsTestPlayedClearedSharedAndPlayedToAWinFromItsCodeElsewhere) {
  Boot();
  UIManager* ui = Live(UIManager::Instance);
  ASSERT_NE(ui, nullptr);
  LevelSelectMenu* select = ui->GetComponent<LevelSelectMenu>();
  ASSERT_NE(select, nullptr);
  select->openButton->Press();
  Frames(2);
  TouchButton("MakeALevelButton");
  ASSERT_TRUE(RunUntilScene(content::kEditorScene));
  content::LevelEditor* editor = Editor();
  ASSERT_NE(editor, nullptr);
  const std::string path = content::Editor().path;
  EXPECT_EQ(fs::path(path).parent_path(), dir / "levels");
  EXPECT_EQ(Status(), "Place the truck's start (Goals: Start)");
  EXPECT_FALSE(ui->ingamePanel->isOpen);

  // The start, a barrel (dragged to its place), the container, a second
  // barrel; the goal's count set down to one.
  TouchButton("EditorTabGoals");
  TouchButton("EditorPalette1");  // Start
  Touch(OnMap({0, 3}));
  EXPECT_TRUE(Doc().hasTruck);
  EXPECT_EQ(Doc().truck.at, Vector3(0, 0.4f, 3));
  TouchButton("EditorTabItems");
  TouchButton("EditorPalette2");  // Barrel
  Touch(OnMap({-6, -6}));
  TouchButton("EditorPalette2");  // rests
  Drag(OnMap({-6, -6}), OnMap({-3.2f, -4.9f}));
  ASSERT_EQ(Doc().items.size(), 1u);
  EXPECT_EQ(Doc().items[0].pose.at, Vector3(-3, 0.5f, -5));
  EXPECT_EQ(Status(), "Choose a goal (Goals: a bay, a cart, a container, a hoop, a finish, a gate or a bridge)");
  TouchButton("EditorTabGoals");
  TouchButton("EditorPalette4");  // Container
  Touch(OnMap({4, -5}));
  EXPECT_EQ(Doc().objective.kind, "container");
  TouchButton("EditorTabItems");
  TouchButton("EditorPalette2");
  Touch(OnMap({-5, -3}));
  TouchButton("EditorPalette2");
  EXPECT_EQ(Doc().objective.count, 2);  // the second barrel counts too
  Touch(OnMap({4, -5}));                // picks the container
  EXPECT_EQ(content::Editor().selected.what, What::Goal);
  EXPECT_EQ(Editor()->countText->GetText(), "2");
  TouchButton("EditorCountLess");
  EXPECT_EQ(Doc().objective.count, 1);
  EXPECT_EQ(Status(), "Ready: press Play to test it (a win clears it)");
  // Saved as it goes: the file on disk is the draft as it stands.
  std::string error;
  std::optional<content::Level> onDisk = content::ReadLevelFile(path, error);
  ASSERT_TRUE(onDisk) << error;
  EXPECT_EQ(onDisk->cleared, "no");
  EXPECT_EQ(onDisk->items.size(), 2u);
  EXPECT_EQ(onDisk->objective.count, 1);
  const Vector2 cameraBefore = content::Editor().cameraAt;
  const float zoomBefore = content::Editor().zoom;

  // Test-play, won by the development build's win key.
  auto* analytics = static_cast<RecordingAnalyticsSdk*>(&AnalyticsSdk::Get());
  analytics->lines.clear();
  TouchButton("EditorPlay");
  ASSERT_TRUE(RunUntilLevelStarted());
  EXPECT_EQ(SceneLoader::ActiveScene().buildIndex, content::kPlayerLevelScene);
  EXPECT_TRUE(ui->ingamePanel->isOpen);
  Frames(30);
  InputModule::Get().QueueKey(KeyCode::Space, true);
  Frames(1);
  InputModule::Get().QueueKey(KeyCode::Space, false);
  Frames(90);
  ASSERT_TRUE(ui->levelWinPanel->isOpen);
  EXPECT_EQ(ui->nextLevelButtonText->GetText(), "Done");
  // The pack's progress is as it was: no coins, no level, no analytics won.
  EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 1);
  EXPECT_EQ(LevelManager::Instance->Coins(), 0);
  EXPECT_TRUE(analytics->lines.empty()) << analytics->lines[0];
  TouchButton("NextLevelButton");
  ASSERT_TRUE(RunUntilScene(content::kEditorScene));
  // Back where the player was, and cleared.
  EXPECT_EQ(content::Editor().cameraAt, cameraBefore);
  EXPECT_EQ(content::Editor().zoom, zoomBefore);
  EXPECT_EQ(content::Editor().selected.what, What::Goal);
  EXPECT_EQ(Doc().cleared, "test-play");
  onDisk = content::ReadLevelFile(path, error);
  ASSERT_TRUE(onDisk) << error;
  EXPECT_EQ(onDisk->cleared, "test-play");

  TouchButton("EditorSave");
  EXPECT_NE(Status().find("cleared, ready to share"), std::string::npos) << Status();
  TouchButton("EditorShare");
  EXPECT_TRUE(Editor()->sharePanel->activeSelf());
  std::optional<std::string> code = Clipboard::Text();
  ASSERT_TRUE(code);
  ASSERT_EQ(code->rfind("CT1-", 0), 0u) << *code;
  EXPECT_LT(code->size(), 400u);
  EXPECT_TRUE(log.Contains("Level code of \"My level 1\": " + *code));
  TouchButton("EditorShareClose");
  EXPECT_FALSE(Editor()->sharePanel->activeSelf());

  // Elsewhere: a fresh data folder, the code pasted into "My levels".
  Clean();
  const fs::path elsewhere = dir / "elsewhere";
  fs::create_directories(elsewhere);
  Application::SetPersistentDataPath(elsewhere.string());
  Screen::Set(1080, 1920, 160, 60);
  Boot();
  ui = Live(UIManager::Instance);
  ASSERT_NE(ui, nullptr);
  content::MyLevelsMenu* mine = ui->GetComponent<content::MyLevelsMenu>();
  ASSERT_NE(mine, nullptr);
  ui->GetComponent<LevelSelectMenu>()->openButton->Press();
  Frames(2);
  TouchButton("MyLevelsButton");
  EXPECT_TRUE(mine->panel->activeSelf());
  EXPECT_TRUE(mine->files().empty());
  Clipboard::SetForTest(*code);
  TouchButton("MyLevelsImport");
  ASSERT_EQ(mine->files().size(), 1u);
  EXPECT_EQ(mine->files()[0].title, "My level 1");
  EXPECT_EQ(fs::path(mine->files()[0].path).parent_path(), elsewhere / "levels");
  EXPECT_TRUE(mine->files()[0].Cleared());
  // The same code again adds nothing.
  TouchButton("MyLevelsImport");
  EXPECT_EQ(content::PlayerLevels::List().size(), 1u);

  TouchButton("MyLevelsRow1Play");
  ASSERT_TRUE(RunUntilLevelStarted());
  content::StartAutoplay();
  EXPECT_EQ(SceneLoader::ActiveScene().buildIndex, content::kPlayerLevelScene);
  GameManager* gm = Live(GameManager::Instance);
  bool won = false;
  gm->OnLevelComplete.Add([&won](bool win) { won = win; });
  for (int i = 0; i < 60 * 120 && !gm->gameOverInvoked; ++i) Frames(1);
  EXPECT_TRUE(won) << "the bot did not win the level from its code";
  for (int i = 0; i < 600 && !log.Contains("autoplay: \"My level 1\" won after"); ++i) Frames(1);
  EXPECT_TRUE(log.Contains("autoplay: \"My level 1\" won after"));
  EXPECT_EQ(LevelManager::Instance->Coins(), 0);
}

TEST_F(LevelEditorGame, OnTheMapOneFingerDragsOrPansTwoFingersPinchAndTheWheelZooms) {
  std::string error;
  ASSERT_TRUE(content::OpenInEditor((dir / "levels" / "gestures.json").string(), error)) << error;
  ContentOptions options;
  options.sceneOutsidePack = content::kEditorScene;
  RegisterContent(options);
  SceneLoader::LoadScene(0);
  ASSERT_TRUE(RunUntilScene(content::kEditorScene));
  content::LevelEditor* editor = Editor();
  ASSERT_NE(editor, nullptr);
  content::EditorSession& session = content::Editor();

  // A wall placed, then dragged: one undo step.
  TouchButton("EditorPalette3");  // Wall
  Touch(OnMap({2, 2}));
  TouchButton("EditorPalette3");
  EXPECT_EQ(Doc().yard.size(), 2u);
  Drag(OnMap({2, 2}), OnMap({6, -1}));
  EXPECT_EQ(Doc().yard[1].pose.at, Vector3(6, 0.8f, -1));
  TouchButton("EditorTurn");
  EXPECT_EQ(Doc().yard[1].pose.rotation.y, 90);
  TouchButton("EditorUndo");
  TouchButton("EditorUndo");
  EXPECT_EQ(Doc().yard[1].pose.at, Vector3(2, 0.8f, 2));
  TouchButton("EditorRedo");
  EXPECT_EQ(Doc().yard[1].pose.at, Vector3(6, 0.8f, -1));

  // A drag on bare ground pans: the map point under the finger follows it.
  const Vector2 bare{-10, 10};
  const Vector2 from = OnMap(bare);
  Drag(from, from + Vector2(200, -150));
  EXPECT_LT((OnMap(bare) - (from + Vector2(200, -150))).magnitude(), 1.5f);
  EXPECT_EQ(Doc().yard[0].pose.at, Vector3(0, 0, 0));  // the ground stays

  // Two fingers apart: zoomed in about their middle, which stays put.
  const float zoom = session.zoom;
  InputModule& input = InputModule::Get();
  const Vector2 mid{540, 1000};
  const Vector2 under = editor->MapPoint(mid);
  input.QueuePointer(1, PointerAction::Down, mid - Vector2(100, 0));
  input.QueuePointer(2, PointerAction::Down, mid + Vector2(100, 0));
  Frames(2);
  for (int i = 1; i <= 10; ++i) {
    input.QueuePointer(1, PointerAction::Move, mid - Vector2(100 + 10 * i, 0));
    input.QueuePointer(2, PointerAction::Move, mid + Vector2(100 + 10 * i, 0));
    Frames(1);
  }
  input.QueuePointer(1, PointerAction::Up, mid - Vector2(200, 0));
  input.QueuePointer(2, PointerAction::Up, mid + Vector2(200, 0));
  Frames(2);
  EXPECT_NEAR(session.zoom, zoom / 2, zoom * 0.02f);
  EXPECT_LT((editor->MapPoint(mid) - under).magnitude(), 0.2f);
  EXPECT_EQ(Doc().yard.size(), 2u);  // no tap, nothing placed

  // The wheel zooms out about the pointer.
  input.QueuePointer(0, PointerAction::Move, {300, 900});
  Frames(1);
  const Vector2 pointed = editor->MapPoint({300, 900});
  const float before = session.zoom;
  input.QueueScroll(-2);
  Frames(1);
  EXPECT_GT(session.zoom, before * 1.3f);
  EXPECT_LT((editor->MapPoint({300, 900}) - pointed).magnitude(), 0.05f);

  // A tap on bare ground with nothing ready picks the ground; the wall's
  // delete takes it away.
  Touch(OnMap({6, -1}));
  EXPECT_EQ(session.selected.what, What::Piece);
  EXPECT_EQ(session.selected.index, 1);
  TouchButton("EditorDelete");
  EXPECT_EQ(Doc().yard.size(), 1u);
  EXPECT_FALSE(session.selected);
}

// A bridge level from the editor's touches: the start, the bridge (its
// river across the ground, ledges, blocks and finish come with it); the
// wrong ways say so; the bot wins the level as saved (--check-level).
TEST_F(LevelEditorGame, ABridgeLevelMadeByTouchesIsWonByTheBot) {
  const fs::path path = dir / "levels" / "bridge.json";
  std::string error;
  ASSERT_TRUE(content::OpenInEditor(path.string(), error)) << error;
  ContentOptions options;
  options.sceneOutsidePack = content::kEditorScene;
  RegisterContent(options);
  SceneLoader::LoadScene(0);
  ASSERT_TRUE(RunUntilScene(content::kEditorScene));
  TouchButton("EditorTabGoals");
  TouchButton("EditorPalette1");  // Start
  Touch(OnMap({0, 3}));
  TouchButton("EditorPalette8");  // Bridge
  EXPECT_EQ(Editor()->slots[7].label->GetText(), "Bridge");
  Touch(OnMap({0.2f, -1.8f}));
  ASSERT_EQ(Doc().objective.kind, "bridge");
  EXPECT_EQ(Doc().objective.place.at, Vector3(0, 0, -2));
  EXPECT_EQ(Doc().items.size(), 3u);
  EXPECT_EQ(Status(), "Ready: press Play to test it (a win clears it)");
  // A block taken away: the line says so; a block placed from the palette
  // makes it whole again.
  Touch(OnMap({3.6f, 5.6f}));
  ASSERT_EQ(content::Editor().selected.what, What::Item);
  EXPECT_EQ(Editor()->pickText->GetText(), "Bridge Block 3");
  TouchButton("EditorDelete");
  EXPECT_EQ(Status(), "The bridge needs 3 blocks for its slots: place 1 more (Items: Block)");
  TouchButton("EditorUndo");
  EXPECT_EQ(Status(), "Ready: press Play to test it (a win clears it)");
  TouchButton("EditorSave");

  std::optional<content::Level> saved = content::ReadLevelFile(path.string(), error);
  ASSERT_TRUE(saved) << error;
  EXPECT_EQ(saved->cleared, "no");
  EXPECT_TRUE(content::UnplayableReason(*saved).empty());
#ifndef __EMSCRIPTEN__
  const Exe run = RunExecutable("--check-level \"" + path.string() + "\"");
  EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
  EXPECT_NE(run.output.find(": won in "), std::string::npos) << run.output;

  saved = content::ReadLevelFile(path.string(), error);
  ASSERT_TRUE(saved) << error;
  EXPECT_EQ(saved->cleared, "bot");
#endif
}

// A title typed on the keyboard (a tap on it, text, Return): kept as the
// game can show it, saved, shown in My levels and over the level in play,
// and carried in the share code. The wrong ways: what the font cannot draw,
// a line break, 500 letters, Escape, a title typed away to nothing.
TEST_F(LevelEditorGame, ATitleIsTypedAndShownInMyLevelsInPlayAndCarriedInTheCode) {
  Boot();
  UIManager* ui = Live(UIManager::Instance);
  ui->GetComponent<LevelSelectMenu>()->openButton->Press();
  Frames(2);
  TouchButton("MakeALevelButton");
  ASSERT_TRUE(RunUntilScene(content::kEditorScene));
  content::LevelEditor* editor = Editor();
  const std::string path = content::Editor().path;
  InputModule& input = InputModule::Get();
  auto key = [&](KeyCode k) {
    input.QueueKey(k, true);
    Frames(1);
    input.QueueKey(k, false);
    Frames(1);
  };
  auto type = [&](const std::string& text) {
    input.QueueText(text);
    Frames(2);
  };

  TouchButton("EditorTitlePill");
  ASSERT_TRUE(editor->typingTitle());
  EXPECT_TRUE(input.typing());
  EXPECT_EQ(Status(), "Type the title, then Return (Escape: as it was)");
  for (int i = 0; i < 12; ++i) key(KeyCode::Backspace);
  EXPECT_EQ(editor->typedTitle(), "");
  // Keys type: Delete and R are letters now, not the editor's nor the
  // development build's.
  type("  Over the \xF0\x9F\x9A\x80 ");
  type("river\nR");
  key(KeyCode::R);
  EXPECT_EQ(editor->typedTitle(), "Over the riverR");
  EXPECT_EQ(Status(), "Left out what the game cannot show: Return keeps the title");
  EXPECT_EQ(editor->titleText->GetText(), "Over the riverR|");
  key(KeyCode::Backspace);
  key(KeyCode::Return);
  EXPECT_FALSE(editor->typingTitle());
  EXPECT_FALSE(input.typing());
  EXPECT_EQ(Doc().title, "Over the river");
  EXPECT_EQ(editor->titleText->GetText(), "Over the river  (draft)");
  // 500 letters: 32 at most; Escape leaves the title as it was.
  TouchButton("EditorTitlePill");
  type(std::string(500, 'a'));
  EXPECT_EQ(editor->typedTitle(), "Over the river" + std::string(18, 'a'));
  EXPECT_EQ(Status(), "A title has at most 32 letters: Return keeps it");
  key(KeyCode::Escape);
  EXPECT_EQ(Doc().title, "Over the river");
  // Typed away to nothing: a level keeps a title.
  TouchButton("EditorTitlePill");
  for (int i = 0; i < 20; ++i) key(KeyCode::Backspace);
  key(KeyCode::Return);
  EXPECT_EQ(Doc().title, "Over the river");
  EXPECT_EQ(Status(), "A level needs a title: it stays \"Over the river\"");
  // A tap on the map keeps what is typed.
  TouchButton("EditorTitlePill");
  type(
      " & a b\xC3\xA9"
      "ar");
  Touch(OnMap({10, 10}));
  EXPECT_EQ(Doc().title,
            "Over the river & a b\xC3\xA9"
            "ar");
  std::string error;
  std::optional<content::Level> onDisk = content::ReadLevelFile(path, error);
  ASSERT_TRUE(onDisk) << error;
  EXPECT_EQ(onDisk->title,
            "Over the river & a b\xC3\xA9"
            "ar");

  // In play, the level's label is its title.
  content::EditorLevel& doc = *content::Editor().level;
  doc.Place("start", {0, 3});
  doc.Place("gem", {-3, -5});
  doc.Place("cart", {4, -5});
  Frames(2);
  TouchButton("EditorPlay");
  ASSERT_TRUE(RunUntilLevelStarted());
  Frames(30);
  SceneObject* label = SceneObject::Find(ui_names::kLevelLabel);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->GetComponent<Text>()->GetText(),
            "Over the river & a b\xC3\xA9"
            "ar");
  InputModule::Get().QueueKey(KeyCode::Space, true);
  Frames(1);
  InputModule::Get().QueueKey(KeyCode::Space, false);
  Frames(90);
  TouchButton("NextLevelButton");
  ASSERT_TRUE(RunUntilScene(content::kEditorScene));
  TouchButton("EditorShare");
  std::optional<std::string> code = Clipboard::Text();
  ASSERT_TRUE(code);

  // Elsewhere, the code brings the title; My levels lists it.
  Clean();
  const fs::path elsewhere = dir / "elsewhere";
  fs::create_directories(elsewhere);
  Application::SetPersistentDataPath(elsewhere.string());
  Screen::Set(1080, 1920, 160, 60);
  Boot();
  ui = Live(UIManager::Instance);
  content::MyLevelsMenu* mine = ui->GetComponent<content::MyLevelsMenu>();
  ui->GetComponent<LevelSelectMenu>()->openButton->Press();
  Frames(2);
  TouchButton("MyLevelsButton");
  Clipboard::SetForTest(*code);
  TouchButton("MyLevelsImport");
  ASSERT_EQ(mine->files().size(), 1u);
  EXPECT_EQ(mine->files()[0].title,
            "Over the river & a b\xC3\xA9"
            "ar");
  EXPECT_EQ(mine->rows[0].title->GetText(),
            "Over the river & a b\xC3\xA9"
            "ar\ncleared");
}

// The way back after a test-play that was lost, and after a level played
// from My levels that was won.
TEST_F(LevelEditorGame, ALostTestPlayOffersTheEditorAndAWinFromMyLevelsGoesBackToThem) {
  Boot();
  UIManager* ui = Live(UIManager::Instance);
  ui->GetComponent<LevelSelectMenu>()->openButton->Press();
  Frames(2);
  TouchButton("MakeALevelButton");
  ASSERT_TRUE(RunUntilScene(content::kEditorScene));
  content::EditorLevel& doc = *content::Editor().level;
  doc.Place("start", {0, 3});
  doc.Place("gem", {-3, -5});
  doc.Place("cart", {4, -5});
  Frames(2);
  TouchButton("EditorPlay");
  ASSERT_TRUE(RunUntilLevelStarted());
  Frames(30);
  Live(GameManager::Instance)->GameOver(false);
  Frames(90);
  ASSERT_TRUE(ui->levelLosePanel->isOpen);
  // The card's own way back to the editor (its "◀ Edit" lies under the card).
  ASSERT_TRUE(ui->loseBackButton->sceneObject->activeInHierarchy());
  TouchButton("LoseBackButton");
  ASSERT_TRUE(RunUntilScene(content::kEditorScene));
  EXPECT_EQ(Doc().cleared, "no");

  // Won, saved; played from My levels and won: Done goes back to the list.
  content::Editor().level->MarkCleared(content::kClearedByTestPlay, 30);
  Frames(2);
  TouchButton("EditorBack");
  ASSERT_TRUE(RunUntilLevelStarted());
  EXPECT_EQ(log.Errors(), std::vector<std::string>{});  // back in the pack, quietly
  Frames(30);
  ui->GetComponent<LevelSelectMenu>()->openButton->Press();
  Frames(2);
  TouchButton("MyLevelsButton");
  content::MyLevelsMenu* mine = ui->GetComponent<content::MyLevelsMenu>();
  ASSERT_EQ(mine->files().size(), 1u);
  ASSERT_TRUE(mine->files()[0].Cleared());
  TouchButton("MyLevelsRow1Play");
  ASSERT_TRUE(RunUntilLevelStarted());
  EXPECT_EQ(SceneLoader::ActiveScene().buildIndex, content::kPlayerLevelScene);
  Frames(30);
  // Lost there, the card has Retry only (no editor to go back to).
  Live(GameManager::Instance)->GameOver(false);
  Frames(90);
  ASSERT_TRUE(ui->levelLosePanel->isOpen);
  EXPECT_FALSE(ui->loseBackButton->sceneObject->activeInHierarchy());
  TouchButton("LoseRetryButton");
  ASSERT_TRUE(RunUntilLevelStarted());
  Frames(30);
  Live(GameManager::Instance)->GameOver(true);
  Frames(90);
  ASSERT_TRUE(ui->levelWinPanel->isOpen);
  EXPECT_FALSE(mine->panel->activeSelf());
  // Its time alone: a player's level keeps no best and pays no coins.
  EXPECT_EQ(ui->GetComponent<RewardsDisplay>()->earnedText->GetText(), "0:01");
  TouchButton("NextLevelButton");
  ASSERT_TRUE(RunUntilLevelStarted());
  Frames(30);
  EXPECT_EQ(SceneLoader::ActiveScene().buildIndex, LevelManager::SceneForLevel(1, 6, 3));
  EXPECT_TRUE(mine->panel->activeSelf());
  // Edited from the list, the editor's Back comes back to the list too.
  TouchButton("MyLevelsRow1Edit");
  ASSERT_TRUE(RunUntilScene(content::kEditorScene));
  TouchButton("EditorBack");
  ASSERT_TRUE(RunUntilLevelStarted());
  Frames(30);
  EXPECT_TRUE(mine->panel->activeSelf());
  // Closed, the pack plays on as before.
  TouchButton("MyLevelsBack");
  EXPECT_FALSE(mine->panel->activeSelf());
  EXPECT_EQ(LevelManager::Instance->Coins(), 0);
}

// "Bot test": the bot plays the level as a test-play (as --check-level
// does). A win clears it by the bot (the par time stays the maker's); a
// level it cannot win comes back to the editor with the reason, a draft.
TEST_F(LevelEditorGame, TheBotTestClearsALevelTheBotWinsAndSaysWhyOfOneItCannot) {
  const fs::path path = dir / "levels" / "bot.json";
  std::string error;
  ASSERT_TRUE(content::OpenInEditor(path.string(), error)) << error;
  ContentOptions options;
  options.sceneOutsidePack = content::kEditorScene;
  RegisterContent(options);
  SceneLoader::LoadScene(0);
  ASSERT_TRUE(RunUntilScene(content::kEditorScene));
  content::EditorLevel* doc = &*content::Editor().level;
  doc->Place("start", {0, 3});
  doc->Place("bridge", {0, -2});
  Frames(2);
  const float par = Doc().parTime;
  TouchButton("EditorBotTest");
  ASSERT_TRUE(RunUntilLevelStarted());
  EXPECT_TRUE(SceneObject::Find("AutoplayBot"));
  ASSERT_TRUE(RunUntilScene(content::kEditorScene, 60 * 150));
  EXPECT_EQ(Doc().cleared, "bot");
  EXPECT_EQ(Doc().parTime, par);
  EXPECT_EQ(Status(), "Cleared by the bot! Share gives its code");
  EXPECT_FALSE(SceneObject::Find("AutoplayBot"));
  std::optional<content::Level> onDisk = content::ReadLevelFile(path.string(), error);
  ASSERT_TRUE(onDisk) << error;
  EXPECT_EQ(onDisk->cleared, "bot");

  // A bot test that ends in a loss (here the test's own: what the bot wins
  // depends on the bot) comes back with what lost it, a draft.
  doc = &*content::Editor().level;
  doc->Move({What::Start, -1}, {0, 4});
  Frames(2);
  ASSERT_EQ(Doc().cleared, "no");
  TouchButton("EditorBotTest");
  ASSERT_TRUE(RunUntilLevelStarted());
  Frames(120);
  Live(GameManager::Instance)->Lose("The truck fell into the river.");
  ASSERT_TRUE(RunUntilScene(content::kEditorScene, 60 * 30));
  EXPECT_EQ(Doc().cleared, "no");
  EXPECT_EQ(Status(), "The bot could not win it (lost: The truck fell into the river): it stays a draft");
  EXPECT_FALSE(SceneObject::Find("AutoplayBot"));
}

TEST_F(LevelEditorGame, ABadCodeSaysSoInOneLineAndChangesNothing) {
  Boot();
  UIManager* ui = Live(UIManager::Instance);
  content::MyLevelsMenu* mine = ui->GetComponent<content::MyLevelsMenu>();
  ui->GetComponent<LevelSelectMenu>()->openButton->Press();
  Frames(2);
  TouchButton("MyLevelsButton");
  for (const char* code : {"not a code at all", "CT1-AAAAAAAAAAAAAAAAAAAA", "CT9-abc"}) {
    Clipboard::SetForTest(code);
    TouchButton("MyLevelsImport");
    EXPECT_EQ(mine->messageText->GetText().rfind("Level code: ", 0), 0u) << mine->messageText->GetText();
    EXPECT_EQ(mine->messageText->GetText().find('\n'), std::string::npos);
  }
  EXPECT_FALSE(fs::exists(dir / "levels"));
  EXPECT_TRUE(mine->files().empty());
}

// ---- The executable -------------------------------------------------------------

namespace {
// Runs the real executable (not in the browser build's tests: no processes there).
class EditorExecutable : public GameTest {};
}  // namespace

TEST_F(EditorExecutable, EditsAFileAndPlaysALevelFromItsCode) {
  // --edit makes the file when there is none, a draft of its own.
  const fs::path file = dir / "mine.json";
  Exe run =
      RunExecutable("--headless --frames 200 --data-dir \"" + dir.string() + "\" --edit \"" + file.string() + "\"");
  ASSERT_EQ(WEXITSTATUS(run.status), 0) << run.output;
  std::string error;
  std::optional<content::Level> level = content::ReadLevelFile(file.string(), error);
  ASSERT_TRUE(level) << error;
  EXPECT_EQ(level->cleared, "no");
  EXPECT_FALSE(level->hasTruck);
  // A file that is no level is left alone and stops the run.
  std::ofstream(dir / "broken.json") << "{ not json";
  run = RunExecutable("--headless --frames 20 --edit \"" + (dir / "broken.json").string() + "\"");
  EXPECT_EQ(WEXITSTATUS(run.status), 2) << run.output;
  EXPECT_NE(run.output.find("broken.json"), std::string::npos) << run.output;

  // A level made playable, its code played by the bot in a fresh folder.
  content::EditorLevel e(*level);
  e.Place("start", {0, 3});
  e.Place("gem", {-3, -5});
  e.Place("cart", {4, -5});
  e.MarkCleared(content::kClearedByTestPlay, 30);
  const std::string code = content::PlayerLevels::ShareCode(e.level());
  const fs::path fresh = dir / "fresh";
  run = RunExecutable("--headless --autoplay --frames 4000 --data-dir \"" + fresh.string() + "\" --level-code " + code);
  EXPECT_NE(run.output.find("autoplay: \"My level 1\" won after"), std::string::npos) << run.output;
  ASSERT_TRUE(fs::exists(fresh / "levels" / "level-001.json"));
  // A bad code: one line, and the game plays its own level, nothing kept.
  const fs::path other = dir / "other";
  run = RunExecutable("--headless --frames 300 --data-dir \"" + other.string() + "\" --level-code CT1-broken");
  EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
  EXPECT_NE(run.output.find("Level code: "), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(other / "levels"));
}

TEST_F(EditorExecutable, AKillWhileEditingLeavesTheLastSavedDraftReadable) {
  // A script that keeps placing walls, one every few frames.
  const fs::path script = dir / "walls.txt";
  {
    std::ofstream s(script);
    s << "100 down 1 @EditorPalette3\n102 up 1 @EditorPalette3\n";
    long frame = 110;
    for (int i = 0; i < 400; ++i, frame += 6) {
      const int x = 300 + (i * 37) % 480, y = 700 + (i * 53) % 600;
      s << frame << " down 1 " << x << " " << y << "\n" << frame + 2 << " up 1 " << x << " " << y << "\n";
    }
  }
  const fs::path file = dir / "levels" / "kill.json";
  std::mt19937 random(27);
  std::uniform_int_distribution<int> lifeMillis(400, 1600);
  size_t pieces = 0;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      const std::string exe = CRANETRUCK_EXE, d = dir.string(), f = file.string(), s = script.string();
      execl(exe.c_str(), exe.c_str(), "--headless", "--data-dir", d.c_str(), "--edit", f.c_str(), "--script", s.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(lifeMillis(random)));
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::string error;
    std::optional<content::Level> level = content::ReadLevelFile(file.string(), error);
    ASSERT_TRUE(level) << error;
    EXPECT_EQ(level->cleared, "no");
    // Each run goes on from the draft the last one left.
    EXPECT_GE(level->yard.size(), pieces);
    pieces = level->yard.size();
  }
  EXPECT_GT(pieces, 1u) << "no wall was ever saved";
}
