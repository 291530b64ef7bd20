#pragma once
// The engine module behind Input: sources queue raw events (the window's
// mouse, finger and key events, a script, tests), and once per frame, before
// OnFrame, the module turns them into the frame's state and an ordered list of
// pointer events that the UI event system routes.
//
// The window's events reach it through a PlatformInput that the app creates
// (one, for the run); tests queue events directly.
//
// Pointer ids: 0 is the mouse (its left button is the pointer's down/up;
// moves without a button are hovering), 1 and up are fingers.
#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"

enum class PointerAction { Down, Move, Up };

struct PointerEvent {
  int pointerId = 0;
  PointerAction action = PointerAction::Move;
  Vector2 position;
};

class InputModule : public EngineModule {
 public:
  static InputModule& Get();

  // Raw events, applied at the next gather in the order queued.
  void QueuePointer(int pointerId, PointerAction action, Vector2 screenPosition);
  // The right (1) and middle (2) mouse buttons; button 0 is QueuePointer(0, ...).
  void QueueMouseButton(int button, bool down);
  void QueueKey(KeyCode key, bool down);
  // Mouse-wheel steps (positive: away from the player, up); scripts have no
  // form for them and recordings keep none.
  void QueueScroll(float steps);
  // Text typed (UTF-8): the frame's text, in the order typed.
  void QueueText(std::string_view utf8);
  // Whether something of the game takes typed text now (a title being
  // typed): the window's text reaches the game only then, and keys that act
  // on their own (the development keys) leave it be.
  void SetTyping(bool on) { typing_ = on; }
  bool typing() const { return typing_; }
  // Lifts every held pointer, button and key (focus lost, app paused), so
  // nothing stays stuck down.
  void ReleaseAll();

  // Plays a script from the next frame on; replaces a running one.
  void PlayScript(InputScript script);
  bool scriptRunning() const { return script_.has_value(); }
  // How scripts find the screen centre of a named UI object (installed by
  // the UI module); nothing when there is no such object.
  using TargetResolver = std::function<std::optional<Vector2>(const std::string& name)>;
  void SetTargetResolver(TargetResolver resolver) { resolver_ = std::move(resolver); }

  // Recording: from the next frame on, every pointer and key event the
  // frame applies (from the window, a script or a test) goes to `sink` as a
  // line of the script format, frames counted from 0 like a script's, so
  // playing the lines back as a script repeats the run. Right and middle
  // mouse buttons have no script form and are not kept.
  using RecordSink = std::function<void(const std::string& line)>;
  void StartRecording(RecordSink sink);
  void StopRecording() { recordSink_ = nullptr; }
  bool recording() const { return static_cast<bool>(recordSink_); }
  // Keeps the time step of the frame about to run (a "dt" line).
  void RecordTimeStep(float dt);

  // Turns the queue into this frame's state; runs once per frame (the UI
  // module may call it first so it routes this frame's events).
  void Gather();
  void OnInput() override { Gather(); }
  void OnAppPause(bool paused) override;

  // This frame's pointer events in order; consecutive moves of a pointer are
  // merged into one.
  const std::vector<PointerEvent>& frameEvents() const { return frameEvents_; }

  // Frame state read by Input.
  struct Pointer {
    bool held = false;
    bool wentDown = false;
    bool wentUp = false;
    bool moved = false;
    Vector2 position;
    Vector2 delta;  // movement this frame (moves only: a press or release where the pointer is not does not count)
  };
  const Pointer* pointer(int id) const;
  int primaryPointer() const { return primary_; }
  bool MouseButton(int button, int which) const;  // which: 0 held, 1 down, 2 up
  Vector2 primaryPosition() const { return primaryPosition_; }
  Vector2 primaryDelta() const;
  bool Key(KeyCode key, int which) const;
  bool AnyKey(int which) const;
  // The wheel's steps this frame.
  float scroll() const { return scroll_; }
  // The text typed this frame (UTF-8; empty when none).
  const std::string& text() const { return text_; }
  const std::vector<Touch>& touches() const { return touches_; }
  // True the first time a name is asked (unknown axes log once per run).
  bool FirstAskForUnknownAxis(std::string_view name) { return reportedAxes_.emplace(name).second; }

 private:
  void ApplyScriptFrame();
  void Apply(const PointerEvent& e);
  void Record(const std::string& what);
  // The pointer's state, made when it is new (from a lifted finger's spare
  // entry when there is one, so fingers going down allocate nothing).
  Pointer& Slot(int id);

  struct Queued {
    enum class Kind { Pointer, MouseButton, Key, Scroll, Text } kind = Kind::Pointer;
    PointerEvent pointer;
    int button = 0;
    KeyCode key = KeyCode::None;
    bool down = false;
    float steps = 0;
    std::string text;
  };
  std::vector<Queued> queue_;
  std::vector<Queued> applying_;  // this frame's events while they are applied
  int64_t gatheredFrame_ = -1;

  using Pointers = std::unordered_map<int, Pointer>;
  Pointers pointers_;
  std::vector<Pointers::node_type> sparePointers_;  // entries of lifted fingers, for reuse
  std::vector<int> fingerOrder_;                    // fingers in the order they went down
  std::vector<PointerEvent> frameEvents_;
  std::vector<Touch> touches_;
  int primary_ = 0;
  bool primaryDown_ = false;
  bool primaryUp_ = false;
  Vector2 primaryPosition_;
  float scroll_ = 0;
  std::string text_;
  bool typing_ = false;
  struct ButtonState {
    bool held = false, down = false, up = false;
  };
  std::array<ButtonState, 3> mouseButtons_{};  // [0] unused: the primary pointer serves
  std::array<ButtonState, static_cast<size_t>(KeyCode::Count)> keys_{};

  std::optional<InputScript> script_;
  size_t scriptNext_ = 0;
  long scriptFrame_ = 0;
  TargetResolver resolver_;
  RecordSink recordSink_;
  long recordFrame_ = 0;
  std::set<std::string, std::less<>> reportedAxes_;
};
