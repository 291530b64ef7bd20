/*
 * Turns window system events into queued calls on the input module. The constructor registers
 * Handle as the listener and the destructor removes it, so the InputModule passed in must outlive
 * this object. Handle reports the mouse as pointer 0 and touches as pointers from 1 up,
 * remembering in fingers_ which platform finger holds which number until it lifts. Losing focus
 * empties that table and releases all input together, so the two never disagree.
 */
#include "platform/input/PlatformInput.h"

#include <algorithm>
#include <optional>

#include "platform/core/Application.h"
#include "platform/core/PlatformEvents.h"
#include "platform/input/InputModule.h"

namespace {
// Letters and digits map by offset, which relies on A to Z and Alpha0 to Alpha9 being consecutive
// in KeyCode: 'c' is 'a' + 2 and gives KeyCode::C. A key without a counterpart gives nothing, and
// Handle then drops the event.
std::optional<KeyCode> MapKey(int key) {
  if (key >= 'a' && key <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - 'a'));
  if (key >= '0' && key <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - '0'));
  switch (key) {
    case PlatformKey::Space: return KeyCode::Space;
    case PlatformKey::Escape: return KeyCode::Escape;
    case PlatformKey::Return: return KeyCode::Return;
    case PlatformKey::Backspace: return KeyCode::Backspace;
    case PlatformKey::Tab: return KeyCode::Tab;
    case PlatformKey::Delete: return KeyCode::Delete;
    case PlatformKey::Up: return KeyCode::UpArrow;
    case PlatformKey::Down: return KeyCode::DownArrow;
    case PlatformKey::Left: return KeyCode::LeftArrow;
    case PlatformKey::Right: return KeyCode::RightArrow;
    case PlatformKey::LeftShift: return KeyCode::LeftShift;
    case PlatformKey::RightShift: return KeyCode::RightShift;
    case PlatformKey::LeftControl: return KeyCode::LeftControl;
    case PlatformKey::RightControl: return KeyCode::RightControl;
    case PlatformKey::LeftAlt: return KeyCode::LeftAlt;
    case PlatformKey::RightAlt: return KeyCode::RightAlt;
    default: break;
  }
  if (key >= PlatformKey::F1 && key <= PlatformKey::F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - PlatformKey::F1));
  return std::nullopt;
}
}  // namespace

PlatformInput::PlatformInput(InputModule& input) : input_(input) {
  // The callback captures this, so the object must stay at one address while subscribed; the
  // deleted copy operations help keep that true.
  subscription_ = PlatformEvents::Subscribe([this](const PlatformEvent& e) { Handle(e); });
}

PlatformInput::~PlatformInput() { PlatformEvents::Unsubscribe(subscription_); }

void PlatformInput::Handle(const PlatformEvent& e) {
  using T = PlatformEvent::Type;
  // Window pixels count from the top; ours from the bottom.
  const Vector2 at{e.x, static_cast<float>(Screen::height()) - e.y};
  switch (e.type) {
    case T::MouseDown:
    case T::MouseUp: {
      // A touch already arrives as finger events; letting its made-up mouse event through would
      // press pointer 0 as well.
      if (e.fromTouch) return;
      const bool down = e.type == T::MouseDown;
      // Button 1 acts as pointer 0 and so shares the path of touches; buttons 3 and 2 are queued
      // as mouse buttons 1 and 2.
      if (e.button == 1)
        input_.QueuePointer(0, down ? PointerAction::Down : PointerAction::Up, at);
      else if (e.button == 3)
        input_.QueueMouseButton(1, down);
      else if (e.button == 2)
        input_.QueueMouseButton(2, down);
      return;
    }
    case T::MouseMove:
      if (!e.fromTouch) input_.QueuePointer(0, PointerAction::Move, at);
      return;
    case T::FingerDown: {
      // With the table full a new touch is ignored, and its later motion and up events find no
      // entry and are ignored too.
      if (fingerCount_ >= 32) return;
      int id = 1;
      while (std::any_of(fingers_, fingers_ + fingerCount_, [id](const Finger& f) { return f.id == id; })) ++id;
      fingers_[fingerCount_++] = {static_cast<long long>(e.fingerId), id};
      input_.QueuePointer(id, PointerAction::Down, at);
      return;
    }
    case T::FingerMotion:
    case T::FingerUp: {
      for (int i = 0; i < fingerCount_; ++i) {
        if (fingers_[i].platformId != e.fingerId) continue;
        const int id = fingers_[i].id;
        if (e.type == T::FingerUp) {
          // The last entry fills the gap, since order in the table has no meaning. With fingers 1,
          // 2 and 3 down, lifting 1 leaves 3 and 2, and the next touch gets 1 again.
          fingers_[i] = fingers_[--fingerCount_];
          input_.QueuePointer(id, PointerAction::Up, at);
        } else {
          input_.QueuePointer(id, PointerAction::Move, at);
        }
        return;
      }
      return;
    }
    case T::MouseWheel:
      if (!e.fromTouch) input_.QueueScroll(e.dy);
      return;
    case T::KeyDown:
    case T::KeyUp:
      // Auto-repeat would otherwise look like fresh presses of a key that is still held.
      if (e.repeat) return;
      if (auto key = MapKey(e.key)) input_.QueueKey(*key, e.type == T::KeyDown);
      return;
    case T::TextInput:
      if (input_.typing()) input_.QueueText(e.text);
      return;
    case T::FocusLost:
    case T::Minimized:
    case T::Hidden:
      // Fingers still on the glass are forgotten here, so their later motion and up events do
      // nothing until they touch again.
      fingerCount_ = 0;
      input_.ReleaseAll();
      return;
    default: return;
  }
}
