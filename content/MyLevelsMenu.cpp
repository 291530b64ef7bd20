/*
 * Runs the card that lists the player's own levels and builds it along with its buttons.
 * BuildMyLevels creates the widgets and hands them to the menu as references, and OnFirstFrame
 * later wires the buttons to its methods. The list read from PlayerLevels and the current page are
 * the shared state: Open and Import reload the list, Refresh draws one page of it into the fixed
 * rows, and a tap on a row finds its file again through At. Play, Edit and MakeLevel prepare a
 * level first, then ask the UI manager for the scene, and hide the card only if that succeeds.
 */
#include "content/MyLevelsMenu.h"

#include <algorithm>

#include "content/LevelEditorScene.h"
#include "content/UIElement.h"
#include "content/UINames.h"
#include "game/flow/AudioManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Live.h"
#include "game/ui/LevelNumberText.h"
#include "game/ui/PlayerMenus.h"
#include "game/ui/UIManager.h"
#include "platform/core/Core.h"
#include "platform/core/Log.h"
#include "platform/core/Report.h"
#include "platform/render/Clipboard.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace content {
namespace {
const Color kInk(0.13f, 0.17f, 0.30f, 1.f);
const Color kBlue(0.20f, 0.56f, 0.98f, 1.f);
const Color kGreen(0.22f, 0.76f, 0.38f, 1.f);
const Color kOrange(1.f, 0.55f, 0.16f, 1.f);
const Color kCard(1.f, 0.98f, 0.93f, 1.f);
const Color kRow(0.90f, 0.92f, 0.96f, 1.f);
// Full size of a row's title. Refresh passes it on every fill, so a row that last held a long
// title is fitted from this size again.
constexpr float kRowTitleSize = 40;

Image* Picture(const std::string& name, Transform* parent, const Vector2& anchor, const Vector2& position,
               const Vector2& size, const Color& color, bool takesHits, float corner) {
  return content::Picture(name, parent, anchor, position, size, color,
                          corner > 0 ? Sprite::RoundedRect(corner) : Sprite::White(), takesHits);
}

// Labels are no raycast targets, so a caption lying over a button's face does not catch the taps
// meant for the button.
Text* Label(const std::string& name, Transform* parent, const Vector2& anchor, const Vector2& position,
            const Vector2& size, const std::string& text, float fontSize, const Color& color,
            TextAnchor alignment = TextAnchor::MiddleCenter, bool bold = true) {
  UIRect* rt = Element(name, parent, anchor, position, size);
  return rt->sceneObject->AddComponent<Text>([&](Text& t) {
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    t.alignment = alignment;
    t.raycastTarget = false;
  });
}

// The face is both the hit area and the button's target graphic. Its corner radius is 30% of the
// height, so a button 110 high gets a radius of 33.
Button* MakeButton(const std::string& name, Transform* parent, const Vector2& anchor, const Vector2& position,
                   const Vector2& size, const Color& color, const std::string& text, float textSize) {
  Image* face = Picture(name, parent, anchor, position, size, color, true, size.y * 0.3f);
  Label(name + "Label", face->transform, {0.5f, 0.5f}, {0, 0}, size, text, textSize, Color::white());
  return face->sceneObject->AddComponent<Button>([&](Button& b) { b.targetGraphic = face; });
}

void TapSound() {
  if (AudioManager* audio = Live(AudioManager::i); audio && audio->buttonTapAudio.clip) audio->buttonTapAudio.Play();
}

// The order matters: an unreadable file is reported before its clear state is looked at, and a
// clear by the bot is tested before the general Cleared() so that it keeps its own wording.
std::string StateOf(const PlayerLevelFile& f) {
  if (!f.error.empty()) return "cannot be read";
  if (f.cleared == kClearedByBot) return "cleared by the bot";
  if (f.Cleared()) return "cleared";
  return "draft";
}
}  // namespace

// Buttons that were not set are skipped. The row handlers capture the row's index, not a file,
// because the file behind a row changes with the page and with each reload.
void MyLevelsMenu::OnFirstFrame() {
  auto on = [](const Ref<Button>& button, std::function<void()> action) {
    if (Button* b = button.Get()) b->onClick.AddListener(std::move(action));
  };
  on(openButton, [this] { Open(); });
  on(makeFromSelectButton, [this] {
    TapSound();
    MakeLevel();
  });
  on(closeButton, [this] {
    TapSound();
    Close();
  });
  on(makeButton, [this] {
    TapSound();
    MakeLevel();
    // MakeLevel hides the card only once the editor scene was accepted, so a hidden panel here
    // means success. Only this button makes the editor return to the list; the one on the level
    // select leaves returnMenu alone.
    if (!panel.Get() || !panel->activeSelf()) Editor().returnMenu = kMenuName;
  });
  on(importButton, [this] {
    TapSound();
    Import();
  });
  on(previousButton, [this] {
    TapSound();
    // The page may step out of range here, to -1 for example; Refresh clamps it before any row is
    // looked up.
    --page_;
    Refresh();
  });
  on(nextButton, [this] {
    TapSound();
    ++page_;
    Refresh();
  });
  for (size_t i = 0; i < rows.size(); ++i) {
    on(rows[i].play, [this, i] { Play(i); });
    on(rows[i].edit, [this, i] { Edit(i); });
  }
  if (SceneObject* p = panel.Get()) p->SetActive(false);
}

void MyLevelsMenu::OnFrame() {
  // Back from a level played from here: the list again, once the pack's
  // level is in.
  LevelManager* lm = Live(LevelManager::Instance);
  if (!lm || lm->menuOnReturn.empty()) return;
  GameManager* gm = Live(GameManager::Instance);
  // TakeMenuOnReturn is asked last, so the request stays pending until the game manager has
  // started.
  if (!gm || !gm->started() || !lm->TakeMenuOnReturn(kMenuName)) return;
  Open();
}

// Reads the list anew and starts at the first page on each opening. The rows are filled before the
// panel is shown, so no old content appears.
void MyLevelsMenu::Open() {
  SceneObject* p = panel.Get();
  if (!p) {
    Report::Missing({"MyLevelsMenu", sceneObject}, "panel", "no list of the player's levels");
    return;
  }
  TapSound();
  if (SceneObject* select = levelSelectPanel.Get()) select->SetActive(false);
  files_ = PlayerLevels::List();
  page_ = 0;
  Say(files_.empty() ? "No levels of your own yet: make one!" : "");
  Refresh();
  p->SetActive(true);
}

void MyLevelsMenu::Close() {
  if (SceneObject* p = panel.Get()) p->SetActive(false);
}

void MyLevelsMenu::Say(const std::string& line) {
  if (Text* t = messageText.Get()) t->SetText(line);
}

// Maps a row on the current page to its file: with six rows, row 2 of page 1 is index 8. Returns
// null past the end of the list. The pointer goes into files_, so it must not be kept across a
// reload.
const PlayerLevelFile* MyLevelsMenu::At(size_t row) const {
  const size_t i = static_cast<size_t>(page_) * rows.size() + row;
  return i < files_.size() ? &files_[i] : nullptr;
}

void MyLevelsMenu::Refresh() {
  // Rounds up to whole pages: 13 files in six rows give (13 + 5) / 6 = 3. An empty list still
  // counts as one page, and the inner max prevents a division by zero when there are no rows.
  const int pages = std::max(1, static_cast<int>((files_.size() + rows.size() - 1) / std::max<size_t>(1, rows.size())));
  page_ = std::clamp(page_, 0, pages - 1);
  for (size_t r = 0; r < rows.size(); ++r) {
    const PlayerLevelFile* f = At(r);
    if (SceneObject* root = rows[r].root.Get()) root->SetActive(f != nullptr);
    if (!f) continue;
    // A long title is drawn smaller to fit its row.
    if (Text* t = rows[r].title.Get()) LevelNumberText::SetFitted(*t, f->title + "\n" + StateOf(*f), kRowTitleSize);
    // Playing needs a cleared level, while editing needs only a readable file, so a draft can be
    // edited but not played.
    if (Button* b = rows[r].play.Get()) b->SetInteractable(f->Cleared());
    if (Button* b = rows[r].edit.Get()) b->SetInteractable(f->error.empty());
  }
  if (Text* t = pageText.Get()) t->SetText(std::to_string(page_ + 1) + " / " + std::to_string(pages));
  if (Button* b = previousButton.Get()) b->SetInteractable(page_ > 0);
  if (Button* b = nextButton.Get()) b->SetInteractable(page_ + 1 < pages);
}

void MyLevelsMenu::Play(size_t row) {
  const PlayerLevelFile* f = At(row);
  UIManager* ui = Live(UIManager::Instance);
  if (!f || !ui) return;
  TapSound();
  std::string error;
  // Staging comes first because the title passed on below is read from the staged level. If it
  // fails, the card stays open and shows the reason.
  if (!StagePlayerLevel(f->path, error)) {
    Say(error);
    return;
  }
  // Its win card's "Done" comes back to this list.
  if (ui->PlayOutsidePack(kPlayerLevelScene, 0, PlayerLevel().level.title, kMenuName)) Close();
}

void MyLevelsMenu::Edit(size_t row) {
  const PlayerLevelFile* f = At(row);
  UIManager* ui = Live(UIManager::Instance);
  if (!f || !ui) return;
  TapSound();
  std::string error;
  // returnMenu is set only after the file has opened, and before the scene is requested.
  if (!OpenInEditor(f->path, error)) {
    Say(error);
    return;
  }
  Editor().returnMenu = kMenuName;  // the editor's Back comes back here
  if (ui->PlayOutsidePack(kEditorScene)) Close();
}

// Reached from both the card and the level select, so success hides both. On failure neither is
// touched, which the card's own button relies on.
void MyLevelsMenu::MakeLevel() {
  UIManager* ui = Live(UIManager::Instance);
  if (!ui) {
    Report::Error({"MyLevelsMenu", sceneObject}, "UIManager.Instance", "is missing; no editor opens");
    return;
  }
  OpenNewLevelInEditor();
  if (ui->PlayOutsidePack(kEditorScene)) {
    Close();
    if (SceneObject* select = levelSelectPanel.Get()) select->SetActive(false);
  }
}

void MyLevelsMenu::Import() {
  std::optional<std::string> code = Clipboard::Text("Paste a level's code (it begins with CT1-)");
  // No clipboard text and empty text are treated alike, before any import is tried.
  if (!code || code->empty()) {
    Say("Copy a level's code first, then Import code");
    return;
  }
  std::string error;
  std::optional<std::string> path = PlayerLevels::Import(*code, error);
  if (!path) {
    Say(error);
    return;
  }
  // The list is reloaded to include the new file, which is then found by its path to turn to its
  // page: index 8 with six rows is page 1.
  files_ = PlayerLevels::List();
  for (size_t i = 0; i < files_.size(); ++i)
    if (files_[i].path == *path) {
      page_ = static_cast<int>(i / std::max<size_t>(1, rows.size()));
      Say("\"" + files_[i].title + "\" is in your levels: Play it!");
      Log::Line("Imported \"" + files_[i].title + "\" into " + *path);
    }
  Refresh();
}

// Reads select.panel while building, so the level select's panel must be set before this call.
MyLevelsMenu* BuildMyLevels(Transform* canvas, Transform* levelSelectCard, LevelSelectMenu& select) {
  // On the level select's card, beside its back button.
  Button* mine = MakeButton(ui_names::kMyLevelsButton, levelSelectCard, {0.5f, 0}, {-220, 205}, {400, 110}, kGreen,
                            "My levels", 52);
  Button* make = MakeButton(ui_names::kMakeALevelButton, levelSelectCard, {0.5f, 0}, {220, 205}, {400, 110}, kOrange,
                            "Make a level", 52);

  // Created with no size, then stretched: anchors at opposite corners with a zero size delta make
  // it fill the canvas. It takes hits, so taps beside the card land on it.
  Image* dim = Picture("MyLevels", canvas, {0.5f, 0.5f}, {0, 0}, {0, 0}, Color(0.02f, 0.04f, 0.1f, 0.6f), true, 0);
  UIRect* dimRect = dim->sceneObject->GetComponent<UIRect>();
  dimRect->SetAnchors({0, 0}, {1, 1});
  dimRect->SetSizeDelta({0, 0});
  Image* card = Picture("MyLevelsCard", dim->transform, {0.5f, 0.5f}, {0, 0}, {960, 1560}, kCard, true, 70);
  Transform* c = card->transform;
  Label("MyLevelsTitle", c, {0.5f, 1}, {0, -90}, {900, 130}, "My levels", 80, kInk);
  // The menu sits on the canvas object, not on the panel it shows and hides, so closing the card
  // does not deactivate the object that holds it.
  MyLevelsMenu* menu = canvas->sceneObject->AddComponent<MyLevelsMenu>();
  menu->panel = dim->sceneObject;
  menu->openButton = mine;
  menu->makeFromSelectButton = make;
  menu->levelSelectPanel = select.panel;
  menu->messageText =
      Label("MyLevelsMessage", c, {0.5f, 1}, {0, -205}, {900, 100}, "", 36, kInk, TextAnchor::MiddleCenter, false);
  // The number of rows built here is the page size used by the paging code. Rows 136 high are
  // placed 150 apart, which leaves gaps of 14, from -330 for the first to -1080 for the sixth.
  for (int i = 0; i < 6; ++i) {
    const std::string name = "MyLevelsRow" + std::to_string(i + 1);
    Image* row = Picture(name, c, {0.5f, 1}, {0, -330.f - 150.f * static_cast<float>(i)}, {900, 136}, kRow, false, 30);
    MyLevelsMenu::Row r;
    r.root = row->sceneObject;
    r.title = Label(name + "Title", row->transform, {0, 0.5f}, {245, 0}, {440, 130}, "", kRowTitleSize, kInk,
                    TextAnchor::MiddleLeft);
    r.play = MakeButton(name + "Play", row->transform, {1, 0.5f}, {-330, 0}, {190, 110}, kGreen, "Play", 46);
    r.edit = MakeButton(name + "Edit", row->transform, {1, 0.5f}, {-115, 0}, {190, 110}, kBlue, "Edit", 46);
    menu->rows.push_back(r);
  }
  menu->previousButton =
      MakeButton("MyLevelsPrevious", c, {0.5f, 0}, {-300, 330}, {150, 110}, kBlue, "\xE2\x97\x80", 56);
  menu->pageText = Label("MyLevelsPage", c, {0.5f, 0}, {0, 330}, {300, 110}, "1 / 1", 48, kInk);
  menu->nextButton = MakeButton("MyLevelsNext", c, {0.5f, 0}, {300, 330}, {150, 110}, kBlue, "\xE2\x96\xB6", 56);
  menu->makeButton = MakeButton("MyLevelsMake", c, {0.5f, 0}, {-220, 195}, {400, 120}, kOrange, "Make a level", 52);
  menu->importButton = MakeButton("MyLevelsImport", c, {0.5f, 0}, {220, 195}, {400, 120}, kBlue, "Import code", 52);
  menu->closeButton = MakeButton("MyLevelsBack", c, {0.5f, 0}, {0, 65}, {400, 100}, kOrange, "Back", 52);
  return menu;
}
}  // namespace content
