#pragma once
// What the player sees of their progress and chooses for themselves, beside
// the UI manager's level flow: the coins and a won level's stars, the level
// select, and the settings panel.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Report.h"
#include "platform/math/Color.h"

class Button;
class ControlLayout;
class SceneObject;
class UIRect;
class Text;

// Keeps the coin count in the in-game bar, the win card's stars, earnings
// and par, and the lose card's reason in step with the level manager and the
// level's game manager.
class RewardsDisplay : public Component {
 public:
  Ref<Text> coinsText;
  // The win card's three stars: filled for each one earned, hollow for the rest.
  Ref<Text> starsText;
  // "+20 coins   0:42" under the stars ("0:42   best kept: 3 stars" when the
  // win beats no best; "0:42" alone outside the pack, which keeps no best).
  Ref<Text> earnedText;
  // What three stars need: "Par 1:30: 3 stars within it, 2 within 2:15".
  Ref<Text> parText;
  // The lose card's message: why the level was lost, and a word to go on.
  Ref<Text> lossText;

  // "1:05": minutes and seconds, rounded to the second.
  static std::string Clock(float seconds);
  static std::string ParLine(float parTime);
  static std::string LossLine(const std::string& reason);
  // The same, written into a kept string (its room kept).
  static void WriteParLine(std::string& line, float parTime);
  static void WriteLossLine(std::string& line, const std::string& reason);

  void OnFrame() override;

 private:
  // What the texts show now: they are written again only when it changes.
  struct Shown {
    int coins = -1, stars = -1, earnedCoins = -1, seconds = -1, best = -1;
    float par = -1;
    std::string loss;
    bool lost = false;
    bool outside = false;  // a level outside the pack (a player's own)
    bool SameNumbers(const Shown& o) const {
      return coins == o.coins && stars == o.stars && earnedCoins == o.earnedCoins && seconds == o.seconds &&
             best == o.best && par == o.par && lost == o.lost && outside == o.outside;
    }
  };
  Shown shown_;
  void KeepRoom();
  static constexpr size_t kLineRoom = 128;
  bool roomKept_ = false;
  // The coin count's own font size, taken at the first update.
  float coinsFullSize_ = 0.0f;
};

// The level select: every level reached, a page of level buttons at a
// time (1 ... buttons.size() on the first, and so on up to the highest
// reached), each with its best stars and its number fitted to the button.
// It opens on the page of the level being played; the page buttons turn the
// pages and the title says which levels the page holds. Picking one plays it
// through the UI manager.
class LevelSelectMenu : public Component {
 public:
  Ref<SceneObject> panel;
  Ref<Button> openButton;
  Ref<Button> closeButton;
  // Level buttons with their number and star labels, in order: one page.
  std::vector<Ref<Button>> buttons;
  std::vector<Ref<Text>> numbers;
  std::vector<Ref<Text>> starTexts;
  // The page turners, shown where there is a page that way, and the title
  // ("Levels", or "Levels 13-24" once there are several pages).
  Ref<Button> previousPageButton;
  Ref<Button> nextPageButton;
  Ref<Text> titleText;

  void Open();
  void Close();
  // Shows page `page` (0 = levels 1 ... buttons.size()), held to the pages there are.
  void ShowPage(long long page);
  long long Page() const { return page_; }
  long long PageCount() const;
  // The level the button at `index` shows now (0 when hidden).
  int LevelAt(int index) const;

  void OnFirstFrame() override;

 private:
  void Pick(int index);
  long long page_ = 0;
  int highest_ = 1;
  // Each number label's own font size, taken before the first fitting.
  std::vector<float> numberSizes_;
  float titleSize_ = 0.0f;
  ReportOnce reported_;
};

// The settings panel: each toggle flips one of the player's settings, which
// is saved and applied at once; the mirrored layout and large controls are
// applied by the control layout.
class SettingsMenu : public Component {
 public:
  enum class Setting { Sound, Vibration, TouchDrive, Mirrored, LargeControls, ReducedMotion };
  struct Toggle {
    Setting setting = Setting::Sound;
    Ref<Button> button;
    Ref<Text> state;  // "On" / "Off"
  };
  Ref<SceneObject> panel;
  Ref<Button> openButton;
  Ref<Button> closeButton;
  std::vector<Toggle> toggles;
  // A toggle's face: on, off (told apart by the word as well).
  Color onColor{0.22f, 0.76f, 0.38f, 1.f};
  Color offColor{0.55f, 0.58f, 0.64f, 1.f};
  // Puts the controls where the layout settings ask (required for them).
  Ref<ControlLayout> layout;

  static bool IsOn(Setting setting);
  void Flip(Setting setting);
  void Open();
  void Close();

  void OnFirstFrame() override;

 private:
  void Refresh();
  void ApplyLayout();
};
