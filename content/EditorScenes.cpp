// The editor's scene and the player's-level scene.
//
// The editor's canvas (portrait 1080 x 1920 reference, grown on wider
// screens), back to front:
//   map surface   the whole screen: presses on the map
//   top band      back, the level's title, undo and redo; save and share;
//                 the status line (what the layout still lacks, or what to
//                 do next)
//   bottom band   the pick's bar (its name, turn, delete, the goal's
//                 count), the palette's groups and Play, the palette
//   share card    the level's code, over everything
// It draws below the managers' canvas, so the fades and the pack's cards
// cover it.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "content/AutoplayBot.h"
#include "content/LevelEditor.h"
#include "content/LevelEditorScene.h"
#include "content/PlayerLevels.h"
#include "content/UIElement.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Live.h"
#include "game/ui/UIManager.h"
#include "platform/core/Core.h"
#include "platform/core/Log.h"
#include "platform/core/Report.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace content {
namespace {
const Color kInk(0.13f, 0.17f, 0.30f, 1.f);
const Color kBar(0.10f, 0.16f, 0.32f, 0.85f);
const Color kGreen(0.22f, 0.76f, 0.38f, 1.f);
const Color kBlue(0.20f, 0.56f, 0.98f, 1.f);
const Color kOrange(1.f, 0.55f, 0.16f, 1.f);
const Color kRed(0.90f, 0.30f, 0.25f, 1.f);
const Color kCard(1.f, 0.98f, 0.93f, 1.f);

Text* Label(const std::string& name, Transform* parent, const Vector2& anchor, const Vector2& position,
            const Vector2& size, const std::string& text, float fontSize, const Color& color = Color::white(),
            bool bold = true) {
  UIRect* rt = Element(name, parent, anchor, position, size);
  return rt->sceneObject->AddComponent<Text>([&](Text& t) {
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    t.alignment = TextAnchor::MiddleCenter;
    t.raycastTarget = false;
  });
}

// A rounded button with a label; the face takes the presses and tints.
Button* MakeButton(const std::string& name, Transform* parent, const Vector2& anchor, const Vector2& position,
                   const Vector2& size, const Color& color, const std::string& text, float textSize,
                   Text** label = nullptr) {
  Image* face = Picture(name, parent, anchor, position, size, color, Sprite::RoundedRect(size.y * 0.3f), true);
  Text* t = Label(name + "Label", face->transform, {0.5f, 0.5f}, {0, 0}, size, text, textSize);
  if (label) *label = t;
  return face->sceneObject->AddComponent<Button>([&](Button& b) { b.targetGraphic = face; });
}

UIRect* Stretch(const std::string& name, Transform* parent) {
  UIRect* rt = SceneObject::Create(name, parent)->AddComponent<UIRect>();
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  rt->SetAnchoredPosition({0, 0});
  return rt;
}

void Sky() {
  RenderSettings& sky = RenderSettings::current();
  sky = RenderSettings{};
  sky.skyTopColor = Color(0.30f, 0.60f, 0.98f, 1);
  sky.skyHorizonColor = Color(0.82f, 0.93f, 1.0f, 1);
  SceneObject* sun = SceneObject::Create("Directional Light");
  sun->transform()->SetPositionAndRotation({0, 20, 0}, Quaternion::Euler(62, -30, 0));
  sun->AddComponent<Light>([](Light& l) {
    l.shadows = LightShadows::Soft;
    l.intensity = 1.0f;
  });
}

void BuildEditor() {
  Sky();
  SceneObject* eye = SceneObject::Create("EditorCamera");
  eye->tag = "MainCamera";
  Camera* camera = eye->AddComponent<Camera>([](Camera& c) {
    c.orthographic = true;
    c.orthographicSize = 20;
    c.nearClipPlane = 1;
    c.farClipPlane = 200;
    c.clearFlags = CameraClearFlags::SolidColor;
    c.backgroundColor = Color(0.55f, 0.70f, 0.86f, 1);
  });

  SceneObject* root = SceneObject::Create("EditorCanvas");
  Canvas* canvas = root->AddComponent<Canvas>([](Canvas& c) {
    c.scaler.screenMatchMode = CanvasFit::ScreenMatchMode::Expand;
    c.sortingOrder = -1;
  });
  Transform* t = root->transform();
  LevelEditor* editor = root->AddComponent<LevelEditor>([&](LevelEditor& e) {
    e.camera = camera;
    e.canvasRect = canvas->uiRect();
  });

  // Behind every button: the map's presses.
  UIRect* surface = Stretch("EditorMap", t);
  surface->sceneObject->AddComponent<Image>([](Image& i) {
    i.color = Color(0, 0, 0, 0);
    i.sprite = Sprite::White();
    i.raycastTarget = true;
  });
  surface->sceneObject->AddComponent<EditorMapSurface>([&](EditorMapSurface& s) { s.editor = editor; });

  // Where a thing goes on a tall screen and on a wide one.
  auto place = [&](Component* c, Vector2 tall, Vector2 wide) {
    UIRect* rt = c->sceneObject->GetComponent<UIRect>();
    editor->places.push_back({rt, tall, wide});
  };
  // The top band.
  editor->topBandRect =
      Picture("EditorTopBand", t, {0.5f, 1}, {0, -155}, {6000, 310}, Color(0.10f, 0.16f, 0.32f, 0.35f), Sprite::White())
          ->sceneObject->GetComponent<UIRect>();
  editor->backButton = MakeButton("EditorBack", t, {0, 1}, {120, -85}, {200, 120}, kOrange, "Back", 50);
  Image* titlePill =
      Picture("EditorTitlePill", t, {0.5f, 1}, {-5, -85}, {470, 110}, kBar, Sprite::RoundedRect(55), true);
  editor->titleText = Label("EditorTitle", titlePill->transform, {0.5f, 0.5f}, {0, 0}, {450, 100}, "", 40);
  editor->titleButton = titlePill->sceneObject->AddComponent<Button>([&](Button& b) { b.targetGraphic = titlePill; });
  editor->undoButton = MakeButton("EditorUndo", t, {1, 1}, {-245, -85}, {140, 120}, kBlue, "\xE2\x86\xB6", 80);
  editor->redoButton = MakeButton("EditorRedo", t, {1, 1}, {-95, -85}, {140, 120}, kBlue, "\xE2\x86\xB7", 80);
  editor->saveButton = MakeButton("EditorSave", t, {0.5f, 1}, {-340, -225}, {300, 110}, kBlue, "Save", 52);
  editor->shareButton = MakeButton("EditorShare", t, {0.5f, 1}, {0, -225}, {300, 110}, kBlue, "Share", 52);
  editor->botButton = MakeButton("EditorBotTest", t, {0.5f, 1}, {340, -225}, {300, 110}, kBlue, "Bot test", 52);
  place(editor->botButton.Get(), {340, -225}, {760, -85});
  place(editor->saveButton.Get(), {-340, -225}, {-420, -85});
  place(editor->shareButton.Get(), {0, -225}, {420, -85});
  Image* statusPill = Picture("EditorStatusPill", t, {0.5f, 1}, {0, -360}, {1040, 110}, kBar, Sprite::RoundedRect(40));
  place(statusPill, {0, -360}, {0, -215});
  editor->statusText = Label("EditorStatus", statusPill->transform, {0.5f, 0.5f}, {0, 0}, {1000, 104}, "", 38);

  // The bottom band.
  editor->bottomBandRect = Picture("EditorBottomBand", t, {0.5f, 0}, {0, 220}, {6000, 440},
                                   Color(0.10f, 0.16f, 0.32f, 0.35f), Sprite::White())
                               ->sceneObject->GetComponent<UIRect>();
  // Tall: the tabs and Play in a row above the palette's two rows of five.
  // Wide: all in one row, tabs first and Play last.
  const float columns[] = {-390, -130, 130, 390};
  const float slotColumns[] = {-432, -216, 0, 216, 432};
  auto wideColumn = [](int i) { return -1375.0f + 250.0f * static_cast<float>(i); };
  auto wideSlot = [](int i) { return -625.0f + 210.0f * static_cast<float>(i); };
  for (int i = 0; i < 10; ++i) {
    LevelEditor::Slot slot;
    Text* label = nullptr;
    const Vector2 tall{slotColumns[i % 5], i < 5 ? 230.f : 90.f};
    slot.button =
        MakeButton("EditorPalette" + std::to_string(i + 1), t, {0.5f, 0}, tall, {204, 120}, kBlue, "", 38, &label);
    place(slot.button.Get(), tall, {wideSlot(i), 90});
    slot.label = label;
    editor->slots.push_back(slot);
  }
  const std::pair<EditorGroup, const char*> groups[] = {
      {EditorGroup::Yard, "Yard"}, {EditorGroup::Items, "Items"}, {EditorGroup::Goals, "Goals"}};
  for (int i = 0; i < 3; ++i) {
    Button* tab = MakeButton(std::string("EditorTab") + groups[i].second, t, {0.5f, 0}, {columns[i], 370}, {240, 100},
                             kInk, groups[i].second, 46);
    place(tab, {columns[i], 370}, {wideColumn(i), 90});
    editor->tabs.push_back({groups[i].first, tab});
  }
  editor->playButton =
      MakeButton("EditorPlay", t, {0.5f, 0}, {columns[3], 370}, {240, 100}, kGreen, "Play \xE2\x96\xB6", 50);
  place(editor->playButton.Get(), {columns[3], 370}, {wideSlot(9) + 230, 90});

  UIRect* bar = Element("EditorPickBar", t, {0.5f, 0}, {0, 510}, {1080, 110});
  editor->places.push_back({bar, {0, 510}, {0, 230}});
  editor->pickBar = bar->sceneObject;
  Image* namePill =
      Picture("EditorPickPill", bar->transform, {0.5f, 0.5f}, {-385, 0}, {290, 100}, kBar, Sprite::RoundedRect(40));
  editor->pickText = Label("EditorPickName", namePill->transform, {0.5f, 0.5f}, {0, 0}, {280, 96}, "", 40);
  editor->turnButton =
      MakeButton("EditorTurn", bar->transform, {0.5f, 0.5f}, {-135, 0}, {190, 100}, kBlue, "Turn \xE2\x86\xBB", 40);
  editor->deleteButton =
      MakeButton("EditorDelete", bar->transform, {0.5f, 0.5f}, {65, 0}, {190, 100}, kRed, "Delete", 40);
  UIRect* count = Element("EditorCount", bar->transform, {0.5f, 0.5f}, {320, 0}, {290, 100});
  editor->countGroup = count->sceneObject;
  editor->lessButton =
      MakeButton("EditorCountLess", count->transform, {0.5f, 0.5f}, {-95, 0}, {100, 100}, kBlue, "\xE2\x88\x92", 60);
  Image* countPill =
      Picture("EditorCountPill", count->transform, {0.5f, 0.5f}, {0, 0}, {80, 100}, kBar, Sprite::RoundedRect(30));
  editor->countText = Label("EditorCountText", countPill->transform, {0.5f, 0.5f}, {0, 0}, {80, 96}, "1", 48);
  editor->moreButton =
      MakeButton("EditorCountMore", count->transform, {0.5f, 0.5f}, {95, 0}, {100, 100}, kBlue, "+", 60);

  // The share card.
  UIRect* share = Stretch("EditorShareCard", t);
  share->sceneObject->AddComponent<Image>([](Image& i) {
    i.color = Color(0.02f, 0.04f, 0.1f, 0.6f);
    i.sprite = Sprite::White();
    i.raycastTarget = true;
  });
  editor->sharePanel = share->sceneObject;
  Image* card = Picture("EditorShareCardFace", share->transform, {0.5f, 0.5f}, {0, 0}, {960, 1000}, kCard,
                        Sprite::RoundedRect(60), true);
  Label("EditorShareTitle", card->transform, {0.5f, 1}, {0, -80}, {900, 110}, "The level's code", 64, kInk);
  editor->shareText = Label("EditorShareCode", card->transform, {0.5f, 0.5f}, {0, 50}, {880, 560}, "", 40, kInk, false);
  Label("EditorShareNote", card->transform, {0.5f, 0}, {0, 230}, {880, 110},
        "Copied. Paste it to a friend: \"My levels\" imports it, and the game's page opens it from #level=", 32, kInk,
        false);
  editor->shareCloseButton =
      MakeButton("EditorShareClose", card->transform, {0.5f, 0}, {0, 100}, {400, 130}, kOrange, "Close", 56);
}

// ---- The player's level -------------------------------------------------------

// Watches the level's outcome: a test-play won clears the editor's level
// (its file records it), with the par time from the winning time.
class PlayerLevelWatch : public Component {
 public:
  void OnFirstFrame() override {
    if (GameManager* gm = Live(GameManager::Instance)) gm->OnLevelComplete.Add(this, &PlayerLevelWatch::Outcome);
  }
  void OnDestroyed() override {
    if (GameManager* gm = Live(GameManager::Instance)) gm->OnLevelComplete.Remove(this, &PlayerLevelWatch::Outcome);
  }
  // A bot test the bot cannot win goes back to the editor with its reason
  // (a win's Done, the bot presses itself); so does one past its time.
  void OnFrame() override {
    const PlayerLevelRun& run = PlayerLevel();
    if (!run.testPlay || !run.byBot || leaving_) return;
    const AutoplayBot* bot = nullptr;
    if (SceneObject* go = Editor().bot.Get()) bot = go->GetComponent<AutoplayBot>();
    std::string why;
    if (!bot)
      why = "the bot is gone";
    else if (bot->outcomes() > 0 && !bot->lastOutcome().won)
      why = bot->lastOutcome().why;
    // Lost, the level is over whatever the bot still plans: a moment to see
    // the card, then back.
    else if (lost_ && (lostFor_ += Time::unscaledDeltaTime()) > kLostSeconds)
      why = "lost";
    // A loss says what lost it ("lost: The truck left the play area").
    GameManager* gm = Live(GameManager::Instance);
    if (why == "lost" && gm && !gm->lossReason.empty()) {
      why += ": " + gm->lossReason;
      while (!why.empty() && why.back() == '.') why.pop_back();
    } else if (GameManager* level = Live(GameManager::Instance);
               level && level->ElapsedTime() > BotSeconds(run.level) && !level->gameOverInvoked)
      why = "it took more than " + std::to_string(static_cast<int>(BotSeconds(run.level))) + " s";
    if (why.empty()) return;
    UIManager* ui = Live(UIManager::Instance);
    if (!ui) return;
    Editor().message = "The bot could not win it (" + why + "): it stays a draft";
    Log::Line("Bot test of \"" + run.level.title + "\": not won (" + why + ")");
    leaving_ = ui->PlayOutsidePack(kEditorScene);
  }

 private:
  // As long as --check-level gives the bot: twice the par time, at least
  // 90 s, and 10 s more.
  static float BotSeconds(const Level& level) { return 10 + std::max(90.0f, 2 * level.parTime); }
  static constexpr float kLostSeconds = 2;
  bool leaving_ = false;
  bool lost_ = false;
  float lostFor_ = 0;

  void Outcome(bool win) {
    PlayerLevelRun& run = PlayerLevel();
    if (!run.testPlay) return;
    EditorSession& session = Editor();
    if (!win) {
      if (!run.byBot) session.message = "Not won yet: try again, or change the level";
      lost_ = true;
      return;
    }
    GameManager* gm = Live(GameManager::Instance);
    if (!session.level || session.path != run.path) return;
    // The bot's time says nothing of a player's: the par time stays.
    if (run.byBot)
      session.level->MarkCleared(kClearedByBot);
    else
      session.level->MarkCleared(kClearedByTestPlay, gm ? gm->levelTime : 0);
    run.level = session.level->level();
    std::string error;
    if (!PlayerLevels::Save(run.level, run.path, error)) {
      Report::Error(error);
      session.message = error;
      return;
    }
    Log::Line("Cleared \"" + run.level.title + (run.byBot ? "\" by the bot: " : "\" in test-play: ") + run.path);
    session.message = run.byBot ? "Cleared by the bot! Share gives its code" : "Cleared! Share gives its code";
  }
};

// Back to the editor from its test-play.
void BuildTestPlayBar() {
  SceneObject* root = SceneObject::Create("TestPlayCanvas");
  root->AddComponent<Canvas>([](Canvas& c) {
    c.scaler.screenMatchMode = CanvasFit::ScreenMatchMode::Expand;
    c.sortingOrder = -1;
  });
  Button* back =
      MakeButton("TestPlayBack", root->transform(), {0, 1}, {170, -300}, {300, 110}, kOrange, "\xE2\x97\x80 Edit", 48);
  back->onClick.AddListener([] {
    if (UIManager* ui = Live(UIManager::Instance)) ui->PlayOutsidePack(kEditorScene);
  });
}

// A scene whose level cannot be played goes back to the pack at once.
class BackToPack : public Component {
 public:
  void OnFirstFrame() override {
    UIManager* ui = Live(UIManager::Instance);
    LevelManager* lm = Live(LevelManager::Instance);
    if (ui && lm) ui->PlaySelectedLevel(lm->CurrentLevel());
  }
};

bool CanPlay(const Level& level) { return level.hasTruck && !level.objective.kind.empty(); }

void BuildPlayerLevel() {
  const PlayerLevelRun& run = PlayerLevel();
  if (!CanPlay(run.level)) {
    Report::Error(Subject::Named("Level file", run.path.empty() ? "player's level" : run.path), "",
                  "has no level ready to play; back to the pack");
    Sky();
    SceneObject::Create("BackToPack")->AddComponent<BackToPack>();
    return;
  }
  BuildLevel(run.level);
  SceneObject::Create("PlayerLevelWatch")->AddComponent<PlayerLevelWatch>();
  if (run.testPlay) BuildTestPlayBar();
}
}  // namespace

EditorSession& Editor() {
  static EditorSession session;
  return session;
}

PlayerLevelRun& PlayerLevel() {
  static PlayerLevelRun run;
  return run;
}

bool OpenInEditor(const std::string& path, std::string& error) {
  std::error_code ec;
  Level level;
  const bool exists = std::filesystem::exists(path, ec);
  if (exists) {
    std::optional<Level> read = PlayerLevels::Read(path, error);
    if (!read) return false;
    level = std::move(*read);
  } else {
    level = EditorLevel::NewLevel(PlayerLevels::NewTitle());
  }
  EditorSession& session = Editor();
  session = EditorSession{};
  session.level.emplace(std::move(level));
  session.path = path;
  // A new level's file is there from the start.
  if (!exists && !PlayerLevels::Save(session.level->level(), path, error)) {
    session = EditorSession{};
    return false;
  }
  return true;
}

void OpenNewLevelInEditor() {
  std::string error;
  if (!OpenInEditor(PlayerLevels::NewPath(), error)) {
    // The level is made all the same, kept in memory; saving says why not.
    Report::Error(error);
    EditorSession& session = Editor();
    session = EditorSession{};
    session.level.emplace(EditorLevel::NewLevel(PlayerLevels::NewTitle()));
    session.path = PlayerLevels::NewPath();
  }
}

bool StagePlayerLevel(const std::string& path, std::string& error) {
  std::optional<Level> level = PlayerLevels::Read(path, error);
  if (!level) return false;
  if (!CanPlay(*level) || level->cleared == kDraft) {
    error = Report::Line(Subject::Named("Level file", path), "",
                         "is a draft: win it in test-play (Edit, then Play) before it is played");
    return false;
  }
  PlayerLevelRun& run = PlayerLevel();
  run.level = std::move(*level);
  run.path = path;
  run.testPlay = false;
  return true;
}

void RegisterEditorScenes() {
  SceneLoader::RegisterScene(kEditorScene, "Level editor", BuildEditor);
  SceneLoader::RegisterScene(kPlayerLevelScene, "Player's level", BuildPlayerLevel);
}
}  // namespace content
