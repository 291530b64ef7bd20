/*
 * Turns queued input into one steady snapshot per frame. The Queue functions only append; Gather
 * then clears last frame's edges, adds the script's events that are due, applies the queue in
 * order and builds the touch list from the result. Pointer events go through Apply, which also
 * chooses the primary pointer and keeps the frame's merged event list. While a sink is set,
 * applied events are also recorded as text lines with a frame number.
 */
#include "platform/input/InputModule.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Report.h"
#include "platform/core/Time.h"

InputModule& InputModule::Get() { return Engine::Get().Module<InputModule>(); }

void InputModule::QueuePointer(int pointerId, PointerAction action, Vector2 screenPosition) {
  Queued q;
  q.kind = Queued::Kind::Pointer;
  q.pointer = {pointerId, action, screenPosition};
  queue_.push_back(q);
}

void InputModule::QueueText(std::string_view utf8) {
  if (utf8.empty()) return;
  Queued q;
  q.kind = Queued::Kind::Text;
  q.text = std::string(utf8);
  queue_.push_back(std::move(q));
}

void InputModule::QueueScroll(float steps) {
  Queued q;
  q.kind = Queued::Kind::Scroll;
  q.steps = steps;
  queue_.push_back(q);
}

void InputModule::QueueMouseButton(int button, bool down) {
  if (button == 0) {
    // The left button is the mouse pointer itself.
    QueuePointer(0, down ? PointerAction::Down : PointerAction::Up, Slot(0).position);
    return;
  }
  // Gather uses the number as an index into mouseButtons_ without checking it again.
  if (button < 0 || button > 2) return;
  Queued q;
  q.kind = Queued::Kind::MouseButton;
  q.button = button;
  q.down = down;
  queue_.push_back(q);
}

void InputModule::QueueKey(KeyCode key, bool down) {
  // Neither value is a real key, and Gather indexes keys_ by the value without a check.
  if (key == KeyCode::None || key == KeyCode::Count) return;
  Queued q;
  q.kind = Queued::Kind::Key;
  q.key = key;
  q.down = down;
  queue_.push_back(q);
}

// Queues ordinary releases instead of clearing the state, so the game sees the up edges at the
// next Gather. The button loop starts at 1 because button 0 is a pointer, covered by the first
// loop.
void InputModule::ReleaseAll() {
  for (auto& [id, p] : pointers_)
    if (p.held) QueuePointer(id, PointerAction::Up, p.position);
  for (int b = 1; b < 3; ++b)
    if (mouseButtons_[b].held) QueueMouseButton(b, false);
  for (size_t k = 0; k < keys_.size(); ++k)
    if (keys_[k].held) QueueKey(static_cast<KeyCode>(k), false);
}

void InputModule::OnAppPause(bool paused) {
  // A release made while the app is paused may not reach it, which would leave the key or finger
  // held on return.
  if (paused) ReleaseAll();
}

// Replaces a script that is still playing; its frame 0 is the next Gather.
void InputModule::PlayScript(InputScript script) {
  script_ = std::move(script);
  scriptNext_ = 0;
  scriptFrame_ = 0;
}

void InputModule::StartRecording(RecordSink sink) {
  recordSink_ = std::move(sink);
  recordFrame_ = 0;
}

namespace {
// Nine significant digits bring a float back exactly.
std::string Number(float v) {
  // The longest results, such as -1.17549435e-38, take 15 characters, so the buffer has room to
  // spare.
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  return text;
}
}  // namespace

void InputModule::Record(const std::string& what) {
  if (recordSink_) recordSink_(std::to_string(recordFrame_) + " " + what);
}

void InputModule::RecordTimeStep(float dt) { Record("dt " + Number(dt)); }

// Finds the pointer's entry or makes one. Entries of lifted fingers are kept as map nodes and used
// again, so a new touch usually needs no allocation.
InputModule::Pointer& InputModule::Slot(int id) {
  if (auto it = pointers_.find(id); it != pointers_.end()) return it->second;
  if (sparePointers_.empty()) return pointers_[id];
  Pointers::node_type node = std::move(sparePointers_.back());
  sparePointers_.pop_back();
  node.key() = id;
  // Wipes what the previous finger left in the node, above all its edges and position.
  node.mapped() = Pointer{};
  return pointers_.insert(std::move(node)).position->second;
}

// Unlike Slot, adds no entry for an unknown id, so queries leave the map as it is.
const InputModule::Pointer* InputModule::pointer(int id) const {
  auto it = pointers_.find(id);
  return it == pointers_.end() ? nullptr : &it->second;
}

bool InputModule::MouseButton(int button, int which) const {
  // Button 0 is answered from the primary pointer, so the left mouse button and a first finger
  // look the same to the game.
  if (button == 0) {
    switch (which) {
      case 0: {
        const Pointer* p = pointer(primary_);
        return p && p->held;
      }
      case 1: return primaryDown_;
      default: return primaryUp_;
    }
  }
  if (button < 0 || button > 2) return false;
  const ButtonState& s = mouseButtons_[button];
  return which == 0 ? s.held : which == 1 ? s.down : s.up;
}

Vector2 InputModule::primaryDelta() const {
  const Pointer* p = pointer(primary_);
  return p ? p->delta : Vector2{};
}

bool InputModule::Key(KeyCode key, int which) const {
  auto i = static_cast<size_t>(key);
  if (i >= keys_.size()) return false;
  const ButtonState& s = keys_[i];
  return which == 0 ? s.held : which == 1 ? s.down : s.up;
}

bool InputModule::AnyKey(int which) const {
  for (size_t i = 1; i < keys_.size(); ++i)
    if (Key(static_cast<KeyCode>(i), which)) return true;
  return false;
}

void InputModule::Gather() {
  const int64_t frame = Time::frameCount();
  // A second pass in the same frame would wipe edges the game has yet to read.
  if (frame == gatheredFrame_) return;
  gatheredFrame_ = frame;

  // Fingers lifted last frame are gone now; the mouse pointer stays.
  std::erase_if(fingerOrder_, [&](int id) {
    if (const Pointer* p = pointer(id); p && p->held) return false;
    // A lifted finger stays for the frame of its lift, so that its Ended touch can be read; now
    // its node goes to the spares for Slot.
    if (Pointers::node_type node = pointers_.extract(id)) sparePointers_.push_back(std::move(node));
    return true;
  });
  // Only the facts of a single frame are reset; held and position carry over.
  for (auto& [id, p] : pointers_) {
    p.wentDown = p.wentUp = p.moved = false;
    p.delta = {};
  }
  for (auto& b : mouseButtons_) b.down = b.up = false;
  for (auto& k : keys_) k.down = k.up = false;
  primaryDown_ = primaryUp_ = false;
  scroll_ = 0;
  text_.clear();
  frameEvents_.clear();

  // Has to come before the swap, so that the script's events are applied in this frame. They join
  // the queue behind events already waiting there.
  ApplyScriptFrame();
  // The two lists trade places, so both keep their memory from frame to frame.
  std::vector<Queued>& queue = applying_;
  queue.clear();
  // Events queued while the loop below runs land in the other list and wait for the next Gather,
  // leaving the iteration undisturbed.
  queue.swap(queue_);
  for (const Queued& q : queue) {
    switch (q.kind) {
      case Queued::Kind::Pointer: Apply(q.pointer); break;
      case Queued::Kind::Scroll: scroll_ += q.steps; break;
      case Queued::Kind::Text:
        text_ += q.text;
        Record("text " + InputScript::QuotedText(q.text));
        break;
      case Queued::Kind::MouseButton: {
        ButtonState& s = mouseButtons_[q.button];
        // Edges are set only when the state changes, so a repeated down is ignored. A press and
        // release within one frame leaves held false but both down and up true, so a quick click
        // isn't lost. Keys below work the same way.
        if (q.down && !s.held) s.held = s.down = true;
        if (!q.down && s.held) {
          s.held = false;
          s.up = true;
        }
        break;
      }
      case Queued::Kind::Key: {
        ButtonState& s = keys_[static_cast<size_t>(q.key)];
        const bool wasHeld = s.held;
        if (q.down && !s.held) s.held = s.down = true;
        if (!q.down && s.held) {
          s.held = false;
          s.up = true;
        }
        if (s.held != wasHeld) Record(std::string(q.down ? "keydown " : "keyup ") + std::string(KeyCodeName(q.key)));
        break;
      }
    }
  }

  queue.clear();
  // Raised after the queue is applied, so everything applied in one Gather carries the same frame
  // number.
  if (recordSink_) ++recordFrame_;

  touches_.clear();
  // Built from the final state, so a finger with several events this frame still gives one touch.
  for (int id : fingerOrder_) {
    const Pointer& p = Slot(id);
    Touch t;
    t.fingerId = id;
    t.position = p.position;
    t.deltaPosition = p.delta;
    // The order of the tests decides when several hold: a finger that landed and moved reads
    // Began, one that landed and lifted reads Ended.
    t.phase = p.wentUp     ? TouchPhase::Ended
              : p.wentDown ? TouchPhase::Began
              : p.moved    ? TouchPhase::Moved
                           : TouchPhase::Stationary;
    touches_.push_back(t);
  }
}

void InputModule::Apply(const PointerEvent& e) {
  // The mouse is exempt because it also moves with no button held. Checking through pointer()
  // keeps a stray finger event from creating an entry in Slot.
  if (e.action != PointerAction::Down && e.pointerId != 0) {
    // A finger moves and lifts only while down.
    const Pointer* finger = pointer(e.pointerId);
    if (!finger || !finger->held) return;
  }
  Pointer& p = Slot(e.pointerId);
  switch (e.action) {
    case PointerAction::Down: {
      if (p.held) return;  // a repeated down changes nothing
      p.held = p.wentDown = true;
      // Set without adding to delta, so landing in a new place doesn't read as a drag.
      p.position = e.position;
      // A finger lifted and put down again within one frame is still in the list and must not
      // appear twice.
      if (e.pointerId != 0 && std::find(fingerOrder_.begin(), fingerOrder_.end(), e.pointerId) == fingerOrder_.end())
        fingerOrder_.push_back(e.pointerId);
      const Pointer* current = pointer(primary_);
      // A second finger doesn't take the role while the primary is held: with finger 1 down,
      // finger 2 stays secondary, even after finger 1 lifts, until it goes down anew. The
      // pointer's own id needs a separate test because its held flag was set just above.
      if (primary_ == e.pointerId || !current || !current->held) {
        primary_ = e.pointerId;
        primaryDown_ = true;
      }
      break;
    }
    case PointerAction::Move: {
      // Several moves in a frame add up: from x 10 to 14 and then to 20 gives a delta of 10.
      p.delta += e.position - p.position;
      p.position = e.position;
      p.moved = true;
      // The mouse hovering while no finger is down takes the primary role back.
      if (e.pointerId == 0 && primary_ != 0) {
        const Pointer* current = pointer(primary_);
        if (!current || !current->held) primary_ = 0;
      }
      break;
    }
    case PointerAction::Up: {
      if (!p.held) return;
      p.held = false;
      p.wentUp = true;
      p.position = e.position;
      if (primary_ == e.pointerId) primaryUp_ = true;
      break;
    }
  }
  // Kept apart from the pointer's entry, which is removed after a finger lifts, so the last place
  // can still be read.
  if (primary_ == e.pointerId) primaryPosition_ = p.position;
  // Events that change nothing have returned by now, so repeated downs and stray lifts stay out of
  // the recording.
  if (recordSink_ && e.pointerId <= InputScript::kMaxPointerId) {
    const char* verb = e.action == PointerAction::Down ? "down " : e.action == PointerAction::Up ? "up " : "move ";
    Record(verb + std::to_string(e.pointerId) + " " + Number(e.position.x) + " " + Number(e.position.y));
  }

  if (e.action == PointerAction::Move) {
    // Merge with this pointer's previous event when that was a move too.
    for (auto it = frameEvents_.rbegin(); it != frameEvents_.rend(); ++it) {
      // Skipping other pointers lets the alternating moves of two fingers shrink to one each. A
      // down or up of the same pointer ends the search, so a drag isn't merged across a press or
      // release.
      if (it->pointerId != e.pointerId) continue;
      if (it->action == PointerAction::Move) {
        it->position = e.position;
        return;
      }
      break;
    }
  }
  frameEvents_.push_back({e.pointerId, e.action, p.position});
}

void InputModule::ApplyScriptFrame() {
  if (!script_) return;
  const auto& events = script_->events();
  // Stops at the first event of a later frame, so the events have to be in frame order.
  while (scriptNext_ < events.size() && events[scriptNext_].frame <= scriptFrame_) {
    const ScriptEvent& e = events[scriptNext_++];
    switch (e.action) {
      case ScriptEvent::Action::KeyDown:
      case ScriptEvent::Action::KeyUp: QueueKey(e.key, e.action == ScriptEvent::Action::KeyDown); continue;
      case ScriptEvent::Action::Text: QueueText(e.text); continue;
      default: break;
    }
    Vector2 position = e.position;
    if (!e.target.empty()) {
      // Looked up when the event is due, so the pointer goes to where the object is at that
      // moment. Without a resolver, a named target counts as not found.
      std::optional<Vector2> found = resolver_ ? resolver_(e.target) : std::nullopt;
      if (!found) {
        const std::string where = script_->source() + ":" + std::to_string(e.line) + ": no active UI object named '" +
                                  InputScript::Excerpt(e.target) + "' at frame " + std::to_string(e.frame);
        const Pointer* held = pointer(e.pointerId);
        if (e.action == ScriptEvent::Action::Up && held && held->held) {
          // Skipping the lift would leave the finger down for the rest of the run.
          Report::Error(where + "; the pointer is lifted where it is");
          QueuePointer(e.pointerId, PointerAction::Up, held->position);
        } else {
          Report::Error(where + "; event skipped");
        }
        continue;
      }
      position = *found;
    }
    PointerAction action = e.action == ScriptEvent::Action::Down ? PointerAction::Down
                           : e.action == ScriptEvent::Action::Up ? PointerAction::Up
                                                                 : PointerAction::Move;
    QueuePointer(e.pointerId, action, position);
  }
  // Counts gathers since PlayScript, not engine frames, so a script can start at any point of a
  // run.
  ++scriptFrame_;
  // The events reference points into the script, so nothing may use it after this.
  if (scriptNext_ >= events.size()) script_.reset();
}
