#pragma once
// Shared set-up of the UI tests: a fresh engine, a 1080 x 1920 screen, an
// overlay canvas with an event system, and helpers to build elements and
// drive pointers frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/input/InputModule.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/UIRect.h"

inline std::vector<std::string>& EventLog() {
  static std::vector<std::string> log;
  return log;
}

// Logs every pointer event it receives as "name.Event(pointer)".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  void OnPointerDown(UIPointerEvent& e) override { Log("Down", e); }
  void OnPointerUp(UIPointerEvent& e) override { Log("Up", e); }
  void OnPointerClick(UIPointerEvent& e) override { Log("Click", e); }
  void OnBeginDrag(UIPointerEvent& e) override { Log("BeginDrag", e); }
  void OnDrag(UIPointerEvent& e) override { Log("Drag", e); }
  void OnEndDrag(UIPointerEvent& e) override { Log("EndDrag", e); }
  UIPointerEvent last;

 private:
  void Log(const char* what, UIPointerEvent& e) {
    last = e;
    EventLog().push_back(sceneObject->name + "." + what + "(" + std::to_string(e.pointerId) + ")");
  }
};

class UITest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    Screen::Set(1080, 1920, 160, 60);
    EventLog().clear();
    canvasObject = SceneObject::Create("Canvas");
    canvas = canvasObject->AddComponent<Canvas>();
    SceneObject::Create("PointerRouter")->AddComponent<PointerRouter>();
  }
  void TearDown() override {
    Engine::Reset();
    Screen::Set(1080, 1920, 160, 60);
  }

  // An image laid out by anchors in canvas units.
  Image* Box(const std::string& name, Transform* parent, Vector2 aMin, Vector2 aMax, Vector2 pos, Vector2 size,
             Vector2 pivot = {0.5f, 0.5f}) {
    SceneObject* go = SceneObject::Create(name, parent ? parent : canvasObject->transform());
    auto* rt = go->AddComponent<UIRect>();
    rt->SetAnchors(aMin, aMax);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return go->AddComponent<Image>();
  }
  // A centred box: centre (cx, cy) in canvas units from the bottom-left.
  Image* BoxAt(const std::string& name, float cx, float cy, float w, float h, Transform* parent = nullptr) {
    return Box(name, parent, {0, 0}, {0, 0}, {cx, cy}, {w, h});
  }

  void Frame() { Engine::Get().Frame(1.0f / 60.0f); }
  void Pointer(int id, PointerAction action, float x, float y) { InputModule::Get().QueuePointer(id, action, {x, y}); }
  // Queues the events and runs one frame.
  void Down(int id, float x, float y) { Pointer(id, PointerAction::Down, x, y), Frame(); }
  void Move(int id, float x, float y) { Pointer(id, PointerAction::Move, x, y), Frame(); }
  void Up(int id, float x, float y) { Pointer(id, PointerAction::Up, x, y), Frame(); }
  std::vector<std::string> TakeLog() {
    std::vector<std::string> out;
    out.swap(EventLog());
    return out;
  }

  SceneObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};
