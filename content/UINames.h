#pragma once
// The names of the game canvas's objects that are found by name: the UI
// builder (content/ManagersUI.cpp) gives them, the autoplay bot and the tests
// find them, and an input script presses one with "down ID @<name>".
#include <string>

namespace ui_names {
// The crane and truck controls.
inline constexpr const char kRotatingWheel[] = "RotatingWheel";
inline constexpr const char kBoomSlider[] = "BoomSlider";
inline constexpr const char kReachSlider[] = "ReachSlider";
inline constexpr const char kGrabButton[] = "GrabButton";
inline constexpr const char kDropButton[] = "DropButton";
inline constexpr const char kJoystickBackground[] = "JoystickBackground";
// The top bar.
inline constexpr const char kFpsButton[] = "FpsButton";
inline constexpr const char kLevelPill[] = "LevelPill";
inline constexpr const char kLevelLabel[] = "LevelLabel";
inline constexpr const char kCoinsPill[] = "CoinsPill";
inline constexpr const char kSettingsButton[] = "SettingsButton";
inline constexpr const char kIngameRestartButton[] = "IngameRestartButton";
// The level select's way to the player's own levels (content/MyLevelsMenu.cpp).
inline constexpr const char kMyLevelsButton[] = "MyLevelsButton";
inline constexpr const char kMakeALevelButton[] = "MakeALevelButton";
// The win card and the tutorial message.
inline constexpr const char kNextLevelButton[] = "NextLevelButton";
inline constexpr const char kTutorialBanner[] = "TutorialBanner";

// A control's caption plate.
inline std::string CaptionOf(const std::string& control) { return control + "Caption"; }
// The place the control layout moves a grab or drop button by (the button
// pulses by its own scale inside it).
inline std::string PlaceOf(const std::string& button) { return button + "Place"; }
}  // namespace ui_names
