#pragma once
// The level editor's components: the editor itself, which draws the level
// of the editor's session from above, turns touches on the map into edits
// and runs the buttons; and the map surface, the full-screen element behind
// the buttons that takes the presses on the map.
//
// On the map, with one finger (or the mouse):
//   tap            place what the palette has ready; with nothing ready,
//                  pick the thing under the finger (or nothing)
//   drag a thing   move it (snapped to the grid); the ground moves only
//                  once picked
//   drag elsewhere pan
// With two fingers: pinch to zoom, move both to pan. The wheel zooms about
// the pointer. Keys: Delete removes the pick, Ctrl+Z undoes, Ctrl+Y redoes.
#include <string>
#include <vector>

#include "content/EditorLevel.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector2.h"
#include "platform/ui/EventHandlers.h"

class Button;
class Camera;
class Image;
class SceneObject;
class Text;
class UIRect;

namespace content {
class LevelEditor : public Component {
 public:
  Ref<Camera> camera;
  // The canvas, whose height in units the screen's height in pixels is.
  Ref<UIRect> canvasRect;
  // The map shows between the top bar and the bottom band (canvas units).
  float topBand = 430;
  float bottomBand = 600;
  // Two layouts: a tall screen has the palette in rows under the map; a
  // wide one (landscape) has it in one row, and the bands are thinner.
  struct Place {
    Ref<UIRect> rect;
    Vector2 tall, wide;  // anchored positions
  };
  std::vector<Place> places;
  Vector2 tallBands{430, 600}, wideBands{290, 300};  // top, bottom
  Ref<UIRect> topBandRect, bottomBandRect;

  Ref<Text> titleText;
  // The title's pill: a tap gives the level a title (typed on the keyboard,
  // or in the page's prompt).
  Ref<Button> titleButton;
  Ref<Text> statusText;
  Ref<Button> backButton, undoButton, redoButton, saveButton, shareButton, playButton;
  // "Bot test": the bot plays the level as a test-play (as --check-level
  // does); its win clears the level, and when it cannot win it the editor
  // comes back with the reason.
  Ref<Button> botButton;
  // The pick's bar: its name, turn and delete, and the goal's count.
  Ref<SceneObject> pickBar;
  Ref<Text> pickText;
  Ref<Button> turnButton, deleteButton;
  Ref<SceneObject> countGroup;
  Ref<Text> countText;
  Ref<Button> lessButton, moreButton;
  struct Tab {
    EditorGroup group = EditorGroup::Yard;
    Ref<Button> button;
  };
  std::vector<Tab> tabs;
  // The palette's buttons, filled with the group's entries.
  struct Slot {
    Ref<Button> button;
    Ref<Text> label;
    std::string id;
  };
  std::vector<Slot> slots;
  // The share card: the code, and the button that closes it.
  Ref<SceneObject> sharePanel;
  Ref<Text> shareText;
  Ref<Button> shareCloseButton;

  // The map's presses, from the surface (screen pixels).
  void PointerDown(int pointerId, Vector2 screen);
  void PointerUp(int pointerId, Vector2 screen);

  // The map point under a screen point, and the other way.
  Vector2 MapPoint(Vector2 screen) const;
  Vector2 ScreenPoint(Vector2 map) const;
  // Metres per pixel at the current zoom.
  float MetresPerPixel() const;

  // The buttons' actions (also for tests).
  void Arm(const std::string& id);
  void ShowGroup(EditorGroup group);
  void TestPlay(bool byBot = false);
  void TestWithBot() { TestPlay(true); }
  void Save();
  void Share();
  void Back();
  // Typing the title: begun by a tap on it; Return (or a tap on it, or on
  // the map) keeps it, Escape leaves the title as it was. In a page the
  // page's prompt asks for it instead.
  void BeginTitle();
  void EndTitle(bool keep);
  bool typingTitle() const { return typing_; }
  // The title being typed.
  const std::string& typedTitle() const { return typed_; }

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnAppPause(bool paused) override;
  void OnAppQuit() override;
  void OnDestroyed() override;

 private:
  struct Finger {
    int id = 0;
    Vector2 start, now;
  };
  enum class Gesture { None, Pending, Dragging, Panning, Pinching };

  void ReadFingers();
  void Gestures();
  void Tap(Vector2 screen);
  void Select(EditorPick pick);
  void FitView();
  void Zoom(float factor, Vector2 aboutScreen);
  void Redraw();
  void Refresh();
  void Flash(const std::string& line);
  void SaveNow();
  Vector2 MapMiddleOnScreen() const;
  float PixelsPerUnit() const;
  void PlaceCamera();
  // Lays the canvas out for its shape (when it changes).
  void Layout();

  std::vector<Finger> fingers_;
  Gesture gesture_ = Gesture::None;
  EditorPick pressed_;
  Vector2 anchorAtPress_;
  Vector2 cameraAtPress_;
  float zoomAtPinch_ = 0;
  float pinchDistance_ = 0;
  Vector2 pinchMap_;
  Ref<SceneObject> drawn_;
  int drawnRevision_ = -1;
  int savedRevision_ = -1;
  EditorPick drawnPick_;
  std::string flash_;
  float flashUntil_ = 0;
  bool closed_ = false;
  float titleSize_ = 0;
  int wide_ = -1;  // the layout in use: 1 wide, 0 tall
  void TypeTitle();
  bool typing_ = false;
  std::string typed_;
};

// The element that takes the map's presses and hands them to the editor.
class EditorMapSurface : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  Ref<LevelEditor> editor;
  void OnPointerDown(UIPointerEvent& eventData) override;
  void OnPointerUp(UIPointerEvent& eventData) override;
};

// Draws a level as the editor shows it (every piece, item, goal and the
// start in their colours, and the grid over the ground) under `parent`.
void DrawLevelPlan(const Level& level, Transform* parent);
}  // namespace content
