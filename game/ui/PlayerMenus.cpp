/*
 * Fills the win and lose cards and runs the level-select and settings panels. The cards are
 * polled: each frame gathers the managers' numbers, compares them with those last shown and writes
 * the labels only on a change. The two menus run on clicks instead: their first frame adds the
 * listeners and hides the panel, and opening brings the contents up to date before the panel
 * shows. A picked level is handed to the UI manager, while a flipped setting is stored in
 * GameSettings and read back from there for display.
 */
#include "game/ui/PlayerMenus.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "game/flow/AudioManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameSettings.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Live.h"
#include "game/ui/ControlLayout.h"
#include "game/ui/LevelNumberText.h"
#include "game/ui/UIManager.h"
#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace {
// Rewrites the string in place so a label's reserved room is used again. Two stars give two filled
// and one hollow.
void WriteStars(std::string& s, int stars) {
  s.clear();
  for (int i = 0; i < 3; ++i) s += i < stars ? "\xE2\x98\x85" : "\xE2\x98\x86";  // filled, hollow
}

std::string StarsText(int stars) {
  std::string s;
  WriteStars(s, stars);
  return s;
}

// With no audio manager or no clip the tap is silent and nothing is reported, so the menus work
// without sound.
void TapSound() {
  if (AudioManager* audio = Live(AudioManager::i); audio && audio->buttonTapAudio.clip) audio->buttonTapAudio.Play();
}
}  // namespace

// --- Rewards -------------------------------------------------------------------

std::string RewardsDisplay::Clock(float seconds) {
  // Rounds to the nearest whole second before splitting, so 59.6 reads "1:00" and not "0:60"; 65.4
  // reads "1:05". Negative times read "0:00".
  const long total = std::max(0L, std::lround(seconds));
  std::string clock = std::to_string(total / 60);
  clock += total % 60 < 10 ? ":0" : ":";
  clock += std::to_string(total % 60);
  return clock;
}

std::string RewardsDisplay::ParLine(float parTime) {
  std::string line;
  WriteParLine(line, parTime);
  return line;
}

std::string RewardsDisplay::LossLine(const std::string& reason) {
  std::string line;
  WriteLossLine(line, reason);
  return line;
}

void RewardsDisplay::WriteParLine(std::string& line, float parTime) {
  line.clear();
  // A par of zero, below zero or NaN leaves the line empty. A par of 40 gives 0:40 for three stars
  // and 1:00 for two.
  if (!(parTime > 0)) return;
  // The same bounds as the stars (LevelRewards): par, and half as long again.
  line += "Par ";
  line += Clock(parTime);
  line += ": 3 stars within it, 2 within ";
  line += Clock(parTime * 1.5f);
}

void RewardsDisplay::WriteLossLine(std::string& line, const std::string& reason) {
  if (reason.empty())
    line.assign("That did not go to plan.");
  else
    line.assign(reason);
  line += "\nHave another go!";
}

void RewardsDisplay::KeepRoom() {
  // The card's lines are written where they stand, into room kept from the
  // first frame: a win or a loss shown costs no allocation.
  if (roomKept_) return;
  // Set before the labels are looked at, so the reserving is done once; a label that is not live
  // at this call is not revisited.
  roomKept_ = true;
  shown_.loss.reserve(kLineRoom);
  for (Text* label : {Live(starsText), Live(earnedText), Live(parText), Live(lossText)})
    if (label) label->text.reserve(kLineRoom);
}

void RewardsDisplay::OnFrame() {
  KeepRoom();
  LevelManager* lm = Live(LevelManager::Instance);
  GameManager* gm = Live(GameManager::Instance);
  // Only a win pays stars; until then the card is not shown anyway.
  const int earned = gm && gm->gameOverInvoked ? gm->earnedStars : 0;
  Shown now;
  now.coins = lm ? lm->Coins() : 0;
  now.stars = earned;
  now.earnedCoins = 0;
  now.seconds = 0;
  // Without a win these details are not copied from the game manager, so its running level time
  // cannot cause a rewrite during play.
  if (earned > 0) {
    now.earnedCoins = gm->earnedCoins;
    now.seconds = static_cast<int>(std::lround(gm->levelTime));
    now.best = gm->bestStarsBefore;
    now.par = gm->parTime;
    now.outside = lm && lm->PlaysOutsidePack();
  }
  // Zero earned stars alone could also mean a level still in play, so a loss needs the game-over
  // flag as well.
  now.lost = gm && gm->gameOverInvoked && earned == 0;
  // The reason is compared where it stands and copied only when it changes:
  // a card on show costs no copy a frame.
  static const std::string kNoLoss;
  const std::string& loss = now.lost ? gm->lossReason : kNoLoss;
  if (now.SameNumbers(shown_) && loss == shown_.loss) return;
  // The kept reason's room goes along with the numbers.
  now.loss.swap(shown_.loss);
  // `loss` refers to the game manager's string or the empty constant, not to shown_.loss, so the
  // swap above has not changed it.
  now.loss.assign(loss);
  shown_ = std::move(now);
  if (Text* coins = Live(coinsText)) {
    // The size is kept before the first fit, so a long coin total that shrinks the label does not
    // shrink the later, shorter ones.
    if (coinsFullSize_ <= 0.0f) coinsFullSize_ = coins->fontSize;
    LevelNumberText::SetFitted(*coins, std::to_string(shown_.coins), coinsFullSize_);
  }
  if (Text* s = Live(starsText); s && earned > 0) WriteStars(s->text, earned);
  // This line is emptied when there is no win, whereas the star label above keeps its last text.
  if (Text* text = Live(earnedText)) {
    std::string& line = text->text;
    line.clear();
    // 50 coins earned in 83 seconds read "+50 coins   1:23".
    if (earned > 0 && shown_.earnedCoins > 0) {
      line += "+";
      line += std::to_string(shown_.earnedCoins);
      line += " coins   ";
      line += Clock(static_cast<float>(shown_.seconds));
    } else if (earned > 0 && shown_.outside) {
      // A player's own level: no best is kept, no coins are paid.
      line += Clock(static_cast<float>(shown_.seconds));
    } else if (earned > 0) {
      // Replayed without beating the best: nothing more to pay.
      line += Clock(static_cast<float>(shown_.seconds));
      line += "   best kept: ";
      line += std::to_string(shown_.best);
      line += shown_.best == 1 ? " star" : " stars";
    }
  }
  // Passing 0 makes WriteParLine clear the label when there is no win.
  if (Text* par = Live(parText)) WriteParLine(par->text, earned > 0 ? shown_.par : 0.0f);
  // The reason comes from shown_ because the string in `now` has been moved away.
  if (Text* loss = Live(lossText); loss && now.lost) WriteLossLine(loss->text, shown_.loss);
}

// --- Level select ----------------------------------------------------------------

void LevelSelectMenu::OnFirstFrame() {
  // Open plays the tap itself, once its checks have passed. Close is also called by Pick, so its
  // sound belongs to the close button's listener.
  if (Button* b = Live(openButton)) b->onClick.AddListener([this] { Open(); });
  if (Button* b = Live(closeButton))
    b->onClick.AddListener([this] {
      TapSound();
      Close();
    });
  if (Button* b = Live(previousPageButton))
    b->onClick.AddListener([this] {
      TapSound();
      ShowPage(page_ - 1);
    });
  if (Button* b = Live(nextPageButton))
    b->onClick.AddListener([this] {
      TapSound();
      ShowPage(page_ + 1);
    });
  // The listener keeps the slot, not a level: Pick works out the level at the click, from the page
  // then showing.
  for (size_t i = 0; i < buttons.size(); ++i)
    if (Button* b = Live(buttons[i])) b->onClick.AddListener([this, i] { Pick(static_cast<int>(i)); });
  if (SceneObject* p = Live(panel)) p->SetActive(false);
}

long long LevelSelectMenu::PageCount() const {
  const long long slots = static_cast<long long>(buttons.size());
  // Rounds up: 25 levels on 12 buttons make (25 + 11) / 12 = 3 pages. With no buttons it answers
  // 1, which avoids a division by zero and leaves ShowPage a valid range.
  return slots > 0 ? (static_cast<long long>(highest_) + slots - 1) / slots : 1;
}

int LevelSelectMenu::LevelAt(int index) const {
  const long long slots = static_cast<long long>(buttons.size());
  if (index < 0 || index >= slots) return 0;
  // Pages count from 0 and levels from 1: with 12 buttons, slot 0 of page 2 is level 25. Slots
  // past the highest level give 0, which callers take as "no level". The sum is done in long long,
  // and is narrowed only once it is known not to exceed highest_.
  const long long level = page_ * slots + index + 1;
  return level <= highest_ ? static_cast<int>(level) : 0;
}

void LevelSelectMenu::Open() {
  SceneObject* p = Live(panel);
  LevelManager* lm = Live(LevelManager::Instance);
  if (!p || !lm) {
    Report::Error({"LevelSelectMenu", sceneObject}, p ? "LevelManager.Instance" : "panel",
                  "is missing; no level select");
    return;
  }
  TapSound();
  // Must be set before ShowPage, as PageCount and LevelAt both read it. It stays as it is while
  // the menu is open and is read again at the next opening.
  highest_ = lm->HighestLevel();
  const long long slots = static_cast<long long>(buttons.size());
  // The page of the level being played.
  ShowPage(slots > 0 ? (static_cast<long long>(lm->CurrentLevel()) - 1) / slots : 0);
  p->SetActive(true);
}

void LevelSelectMenu::ShowPage(long long page) {
  // Clamping lets the page buttons pass page_ - 1 or page_ + 1 unchecked; a step past either end
  // stays on that end's page.
  page_ = std::clamp(page, 0LL, PageCount() - 1);
  if (numberSizes_.size() != numbers.size()) {
    // Records each label's own font size before any fitting. Taking it again on every page would
    // start from sizes already shrunk, so this is repeated only when the number of labels changes.
    numberSizes_.assign(numbers.size(), 0.0f);
    for (size_t i = 0; i < numbers.size(); ++i)
      if (Text* t = Live(numbers[i])) numberSizes_[i] = t->fontSize;
  }
  for (size_t i = 0; i < buttons.size(); ++i) {
    const int level = LevelAt(static_cast<int>(i));
    if (Button* b = Live(buttons[i])) b->sceneObject->SetActive(level > 0);
    if (level == 0) continue;
    // The number and star lists may be shorter than the button list; a button beyond their end
    // still works, just without that label.
    if (i < numbers.size())
      if (Text* t = Live(numbers[i])) LevelNumberText::SetFitted(*t, std::to_string(level), numberSizes_[i]);
    if (i < starTexts.size())
      if (Text* t = Live(starTexts[i]))
        t->SetText(StarsText(Live(LevelManager::Instance) ? LevelManager::Instance->BestStars(level) : 0));
  }
  const bool several = PageCount() > 1;
  Button* previous = Live(previousPageButton);
  Button* next = Live(nextPageButton);
  if (previous) previous->sceneObject->SetActive(page_ > 0);
  if (next) next->sceneObject->SetActive(page_ + 1 < PageCount());
  // A missing arrow matters only when there is more than one page to turn.
  if (several && (!previous || !next))
    reported_.Missing({"LevelSelectMenu", sceneObject}, previous ? "nextPageButton" : "previousPageButton");
  if (Text* title = Live(titleText)) {
    if (titleSize_ <= 0.0f) titleSize_ = title->fontSize;
    const long long slots = static_cast<long long>(buttons.size());
    const long long first = page_ * slots + 1;
    // The last page may be part full: with 25 levels and 12 buttons, page 2 starts at 25 and ends
    // at 25, not 36.
    const long long last = std::min<long long>(first + slots - 1, highest_);
    // U+2013, an en dash, between the first and the last.
    LevelNumberText::SetFitted(
        *title, several ? "Levels " + std::to_string(first) + "\xE2\x80\x93" + std::to_string(last) : "Levels",
        titleSize_);
  }
}

void LevelSelectMenu::Close() {
  if (SceneObject* p = Live(panel)) p->SetActive(false);
}

void LevelSelectMenu::Pick(int index) {
  const int level = LevelAt(index);
  if (level == 0) return;
  UIManager* ui = Live(UIManager::Instance);
  if (!ui) {
    Report::Error({"LevelSelectMenu", sceneObject}, "UIManager.Instance",
                  "is missing; level " + std::to_string(level) + " is not played");
    return;
  }
  // The menu stays open when the play is refused, so the player can pick again.
  if (ui->PlaySelectedLevel(level)) Close();
}

// --- Settings --------------------------------------------------------------------

bool SettingsMenu::IsOn(Setting setting) {
  switch (setting) {
    case Setting::Sound: return GameSettings::Sound();
    case Setting::Vibration: return GameSettings::Vibration();
    case Setting::TouchDrive: return GameSettings::TouchDrive();
    case Setting::Mirrored: return GameSettings::Mirrored();
    case Setting::LargeControls: return GameSettings::LargeControls();
    case Setting::ReducedMotion: return GameSettings::ReducedCameraMotion();
  }
  return false;
}

void SettingsMenu::Flip(Setting setting) {
  // The stored value decides, not the text on the button, so a label that is out of date cannot
  // turn the flip around.
  const bool on = !IsOn(setting);
  switch (setting) {
    case Setting::Sound: GameSettings::SetSound(on); break;
    case Setting::Vibration: GameSettings::SetVibration(on); break;
    case Setting::TouchDrive: GameSettings::SetTouchDrive(on); break;
    // Mirroring and control size change how the controls are laid out, so these two apply the
    // layout again at once, after the new value is stored.
    case Setting::Mirrored:
      GameSettings::SetMirrored(on);
      ApplyLayout();
      break;
    case Setting::LargeControls:
      GameSettings::SetLargeControls(on);
      ApplyLayout();
      break;
    case Setting::ReducedMotion: GameSettings::SetReducedCameraMotion(on); break;
  }
  TapSound();
  Refresh();
}

void SettingsMenu::OnFirstFrame() {
  if (Button* b = Live(openButton)) b->onClick.AddListener([this] { Open(); });
  if (Button* b = Live(closeButton))
    b->onClick.AddListener([this] {
      TapSound();
      Close();
    });
  for (const Toggle& t : toggles) {
    // Copied so that the listener holds the value itself; a captured `t` would refer into the
    // toggles list, which may change later.
    const Setting setting = t.setting;
    if (Button* b = Live(t.button)) b->onClick.AddListener([this, setting] { Flip(setting); });
  }
  if (SceneObject* p = Live(panel)) p->SetActive(false);
  Refresh();
}

void SettingsMenu::ApplyLayout() {
  if (ControlLayout* l = Live(layout)) {
    l->Apply();
  } else {
    // By now the flip has already been stored; only the move of the controls is left out.
    Report::Error({"SettingsMenu", sceneObject}, "layout", "is missing; the controls stay where they are");
  }
}

void SettingsMenu::Open() {
  SceneObject* p = Live(panel);
  if (!p) {
    Report::Error({"SettingsMenu", sceneObject}, "panel", "is missing; no settings");
    return;
  }
  TapSound();
  // Picks up settings changed elsewhere since the last refresh, before the panel is seen.
  Refresh();
  p->SetActive(true);
}

void SettingsMenu::Close() {
  if (SceneObject* p = Live(panel)) p->SetActive(false);
}

void SettingsMenu::Refresh() {
  for (const Toggle& t : toggles) {
    const bool on = IsOn(t.setting);
    if (Text* text = Live(t.state)) text->SetText(on ? "On" : "Off");
    // The colour goes to the image on the button's own object, and is set whether or not the
    // toggle has a state label.
    if (Button* b = Live(t.button))
      if (Image* face = b->GetComponent<Image>()) face->color = on ? onColor : offColor;
  }
}
