#pragma once
// Shared set-up of the control tests: a fresh engine, a 1080 x 1920 screen
// (one canvas unit per pixel), an overlay canvas with an event system, the
// sound-effect player with the two tap sounds, and pointer steps run one
// frame each at 1/60 s.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/flow/AudioManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/core/Core.h"
#include "platform/input/InputModule.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/UIRect.h"

// One line of a drag sequence: a pointer event, or a change to the scene
// between frames.
struct Step {
  enum Kind { Down, Move, Up, Break, Mend, Disable, Enable, Idle } kind;
  float x = 0, y = 0;
  int pointer = 1;
};
inline Step Down(float x, float y, int pointer = 1) { return {Step::Down, x, y, pointer}; }
inline Step Move(float x, float y, int pointer = 1) { return {Step::Move, x, y, pointer}; }
inline Step Up(float x, float y, int pointer = 1) { return {Step::Up, x, y, pointer}; }
// Break: the measuring rectangle turns edge-on, so screen points no longer
// convert into it; Mend turns it back.
inline Step Break() { return {Step::Break}; }
inline Step Mend() { return {Step::Mend}; }
inline Step Disable() { return {Step::Disable}; }
inline Step Enable() { return {Step::Enable}; }
inline Step Idle() { return {Step::Idle}; }

// Counts the physics steps, to compare with per-step reports.
class StepCounter : public Component {
 public:
  int steps = 0;
  void OnPhysicsStep() override { ++steps; }
};

// Readable failures for the vectors the tables compare.
inline void PrintTo(const Vector2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }

inline bool Near(const Vector2& a, const Vector2& b) { return Vector2::Distance(a, b) <= 1e-3f; }

inline bool SameRotation(const Quaternion& a, const Quaternion& b, float degrees = 0.01f) {
  return Quaternion::Angle(a, b) <= degrees;
}

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    Screen::Set(1080, 1920, 160, 60);
    canvasObject = SceneObject::Create("Canvas");
    canvas = canvasObject->AddComponent<Canvas>();
    SceneObject::Create("PointerRouter")->AddComponent<PointerRouter>();
    AddAudioManager();
  }
  void TearDown() override {
    Engine::Reset();
    Screen::Set(1080, 1920, 160, 60);
  }

  void AddAudioManager() {
    SceneObject* go = SceneObject::Create("AudioManager");
    AudioSource* source = SceneObject::Create("Sfx", go->transform())->AddComponent<AudioSource>();
    static AudioClip* lever = AudioClip::Create("lever", std::vector<float>(441, 0.1f));
    static AudioClip* wheel = AudioClip::Create("wheel", std::vector<float>(441, 0.1f));
    go->AddComponent<AudioManager>([&](AudioManager& am) {
      am.sfxSources = {source};
      am.joystickTapAudio.clip = lever;
      am.rotationWheelTapAudio.clip = wheel;
    });
  }

  // A rectangle centred at (cx, cy) in canvas units from the bottom-left.
  UIRect* Rect(const std::string& name, float cx, float cy, float w, float h, Transform* parent = nullptr) {
    SceneObject* go = SceneObject::Create(name, parent ? parent : canvasObject->transform());
    auto* rt = go->AddComponent<UIRect>();
    if (!parent) rt->SetAnchors({0, 0}, {0, 0});
    rt->SetAnchoredPosition({cx, cy});
    rt->SetSizeDelta({w, h});
    return rt;
  }
  // The same with an image that takes pointer hits.
  Image* Touch(const std::string& name, float cx, float cy, float w, float h, Transform* parent = nullptr) {
    return Rect(name, cx, cy, w, h, parent)->sceneObject->AddComponent<Image>();
  }

  void Frame() { Engine::Get().Frame(1.0f / 60.0f); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  // Runs the steps, one frame each; `measuring` is the rectangle Break
  // turns edge-on, `control` the component Disable switches off. Either may
  // be null when no step needs it; a step that needs a missing one fails the
  // test there.
  void Run(const std::vector<Step>& steps, UIRect* measuring, Component* control) {
    for (const Step& s : steps) {
      switch (s.kind) {
        case Step::Down: InputModule::Get().QueuePointer(s.pointer, PointerAction::Down, {s.x, s.y}); break;
        case Step::Move: InputModule::Get().QueuePointer(s.pointer, PointerAction::Move, {s.x, s.y}); break;
        case Step::Up: InputModule::Get().QueuePointer(s.pointer, PointerAction::Up, {s.x, s.y}); break;
        case Step::Break:
        case Step::Mend:
          if (!measuring) {
            ADD_FAILURE() << "a Break or Mend step needs the rectangle to turn";
            return;
          }
          measuring->transform->SetLocalRotation(s.kind == Step::Break ? Quaternion::Euler(0, 90, 0)
                                                                       : Quaternion::identity());
          continue;
        case Step::Disable:
        case Step::Enable:
          if (!control) {
            ADD_FAILURE() << "a Disable or Enable step needs the control to switch";
            return;
          }
          control->SetEnabled(s.kind == Step::Enable);
          break;
        case Step::Idle: break;
      }
      Frame();
    }
  }

  // Tap sounds started so far with this clip.
  int Taps(const std::string& clip) {
    int n = 0;
    for (const AudioRecord& r : Engine::Get().Module<AudioModule>().Recording()->Starts())
      n += r.kind == AudioRecord::Kind::OneShot && r.clip == clip;
    return n;
  }

  SceneObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};
