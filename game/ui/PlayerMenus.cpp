#include "game/ui/PlayerMenus.h"

#include <algorithm>
#include <cmath>
#include <string>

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
std::string StarsText(int stars) {
  std::string s;
  for (int i = 0; i < 3; ++i) s += i < stars ? "\xE2\x98\x85" : "\xE2\x98\x86";  // filled, hollow
  return s;
}

void TapSound() {
  if (AudioManager* audio = Live(AudioManager::i); audio && audio->buttonTapAudio.clip) audio->buttonTapAudio.Play();
}
}  // namespace

// --- Rewards -------------------------------------------------------------------

std::string RewardsDisplay::Clock(float seconds) {
  const long total = std::max(0L, std::lround(seconds));
  std::string clock = std::to_string(total / 60);
  clock += total % 60 < 10 ? ":0" : ":";
  clock += std::to_string(total % 60);
  return clock;
}

std::string RewardsDisplay::ParLine(float parTime) {
  if (!(parTime > 0)) return "";
  // The same bounds as the stars (LevelRewards): par, and half as long again.
  return "Par " + Clock(parTime) + ": 3 stars within it, 2 within " + Clock(parTime * 1.5f);
}

std::string RewardsDisplay::LossLine(const std::string& reason) {
  std::string line = reason.empty() ? std::string("That did not go to plan.") : reason;
  line += "\nHave another go!";
  return line;
}

void RewardsDisplay::OnFrame() {
  LevelManager* lm = Live(LevelManager::Instance);
  GameManager* gm = Live(GameManager::Instance);
  // Only a win pays stars; until then the card is not shown anyway.
  const int earned = gm && gm->gameOverInvoked ? gm->earnedStars : 0;
  Shown now;
  now.coins = lm ? lm->Coins() : 0;
  now.stars = earned;
  now.earnedCoins = 0;
  now.seconds = 0;
  if (earned > 0) {
    now.earnedCoins = gm->earnedCoins;
    now.seconds = static_cast<int>(std::lround(gm->levelTime));
    now.best = gm->bestStarsBefore;
    now.par = gm->parTime;
  }
  if (gm && gm->gameOverInvoked && earned == 0) {
    now.lost = true;
    now.loss = gm->lossReason;
  }
  if (now == shown_) return;
  shown_ = now;
  if (Text* coins = Live(coinsText)) {
    if (coinsFullSize_ <= 0.0f) coinsFullSize_ = coins->fontSize;
    LevelNumberText::SetFitted(*coins, std::to_string(now.coins), coinsFullSize_);
  }
  if (Text* s = Live(starsText); s && earned > 0) s->SetText(StarsText(earned));
  if (Text* text = Live(earnedText)) {
    const std::string clock = Clock(static_cast<float>(now.seconds));
    if (earned > 0 && now.earnedCoins > 0) {
      std::string line = "+";
      line += std::to_string(now.earnedCoins);
      line += " coins   ";
      line += clock;
      text->SetText(line);
    } else if (earned > 0) {
      // Replayed without beating the best: nothing more to pay.
      std::string line = clock;
      line += "   best kept: ";
      line += std::to_string(now.best);
      line += now.best == 1 ? " star" : " stars";
      text->SetText(line);
    } else {
      text->SetText("");
    }
  }
  if (Text* par = Live(parText)) par->SetText(earned > 0 ? ParLine(now.par) : "");
  if (Text* loss = Live(lossText); loss && now.lost) loss->SetText(LossLine(now.loss));
}

// --- Level select ----------------------------------------------------------------

void LevelSelectMenu::OnFirstFrame() {
  if (Button* b = Live(openButton)) b->onClick.AddListener([this] { Open(); });
  if (Button* b = Live(closeButton))
    b->onClick.AddListener([this] {
      TapSound();
      Close();
    });
  for (size_t i = 0; i < buttons.size(); ++i)
    if (Button* b = Live(buttons[i])) b->onClick.AddListener([this, i] { Pick(static_cast<int>(i)); });
  if (SceneObject* p = Live(panel)) p->SetActive(false);
}

int LevelSelectMenu::LevelAt(int index) const { return index >= 0 && index < shown_ ? firstLevel_ + index : 0; }

void LevelSelectMenu::Open() {
  SceneObject* p = Live(panel);
  LevelManager* lm = Live(LevelManager::Instance);
  if (!p || !lm) {
    Report::Error({"LevelSelectMenu", sceneObject}, p ? "LevelManager.Instance" : "panel",
                  "is missing; no level select");
    return;
  }
  TapSound();
  const int highest = lm->HighestLevel();
  const int slots = static_cast<int>(buttons.size());
  firstLevel_ = std::max(1, highest - slots + 1);
  shown_ = std::min(slots, highest - firstLevel_ + 1);
  for (int i = 0; i < slots; ++i) {
    const int level = LevelAt(i);
    if (Button* b = Live(buttons[static_cast<size_t>(i)])) b->sceneObject->SetActive(level > 0);
    if (level == 0) continue;
    if (static_cast<size_t>(i) < numbers.size())
      if (Text* t = Live(numbers[static_cast<size_t>(i)])) t->SetText(std::to_string(level));
    if (static_cast<size_t>(i) < starTexts.size())
      if (Text* t = Live(starTexts[static_cast<size_t>(i)])) t->SetText(StarsText(lm->BestStars(level)));
  }
  p->SetActive(true);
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
  const bool on = !IsOn(setting);
  switch (setting) {
    case Setting::Sound: GameSettings::SetSound(on); break;
    case Setting::Vibration: GameSettings::SetVibration(on); break;
    case Setting::TouchDrive: GameSettings::SetTouchDrive(on); break;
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
    if (Button* b = Live(t.button))
      if (Image* face = b->GetComponent<Image>()) face->color = on ? onColor : offColor;
  }
}
