/*
 * Runs coroutines as timed routines from one scheduler. Start takes over a coroutine's frame, puts
 * it in an entry and runs it to its first wait; a co_await calls Suspend, which notes in the
 * promise what is being waited for, and Tick later resumes the entries whose wait is over. An
 * ended routine resumes those waiting on it, and its entry and frame are kept for reuse. Entries
 * may be removed only while no loop is walking them, which the ticking counter guards, and a
 * routine's frame is destroyed only when it is not running.
 */
#include "platform/core/Routine.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ROUTINE_FRAME_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ROUTINE_FRAME_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ROUTINE_FRAME_POISON(p, n) ((void)(p), (void)(n))
#define ROUTINE_FRAME_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {
// Ended routines' frames by size, in 64-byte steps up to 4 KB (larger ones
// go back to the heap). Never destroyed, so a frame freed during exit still
// has somewhere to go; a kept frame is poisoned for the address checker
// until it is handed out again.
struct FramePool {
  static constexpr std::size_t kStep = 64, kClasses = 64;
  std::vector<void*> kept[kClasses];
  // Rounds up: 1 to 64 bytes give class 1, 65 gives 2 and 4032 gives 63, the last one kept; 4033
  // gives 64, which goes to the heap.
  static std::size_t ClassOf(std::size_t size) { return (size + kStep - 1) / kStep; }
};
FramePool& Frames() {
  static FramePool* pool = [] {
    auto* p = new FramePool;
    // Room for the frames a game keeps, so keeping one makes no allocation.
    for (std::vector<void*>& kept : p->kept) kept.reserve(32);
    return p;
  }();
  return *pool;
}

struct Entry {
  uint64_t id = 0;
  Routine::Handle handle;
  Component* owner = nullptr;
  // Tells whether the raw owner pointer may still be followed; test it first.
  Ref<Component> ownerRef;
  bool finished = false;
  bool running = false;        // inside resume(): cannot be destroyed yet
  bool stopRequested = false;  // stopped from inside itself
};

struct Scheduler {
  std::vector<std::unique_ptr<Entry>> entries;
  std::vector<std::unique_ptr<Entry>> spare;  // ended entries, for reuse
  uint64_t nextId = 1;
  uint64_t current = 0;
  // Above 0 while entries are being walked or first run; Compact then leaves the list alone.
  int ticking = 0;
  // Conditions of WaitUntil waits not yet awaited, by number.
  using Conditions = std::unordered_map<uint64_t, std::function<bool()>>;
  Conditions conditions;
  std::vector<Conditions::node_type> spareConditions;  // taken conditions' entries, for reuse
  uint64_t nextConditionId = 1;

  // A routine asked to stop counts as gone even while it is still on the stack, so IsRunning is
  // false for it at once.
  Entry* Find(uint64_t id) {
    for (auto& e : entries)
      if (e->id == id && !e->finished && !e->stopRequested) return e.get();
    return nullptr;
  }

  // Destroying a coroutine that is executing is undefined, so a running one is only marked and
  // Resume finishes it once control comes back.
  void Finish(Entry& e) {
    if (e.finished) return;
    if (e.running) {
      e.stopRequested = true;
      return;
    }
    // Set before destroy(), which runs the destructors of the routine's locals: one that stops
    // this routine again then finds nothing to do.
    e.finished = true;
    if (e.handle) e.handle.destroy();
    e.handle = {};
  }

  void Resume(Entry& e) {
    if (e.finished || e.running) return;
    {
      // Resumes nest, as a routine can start another, so the outer id is put back afterwards.
      uint64_t previous = current;
      current = e.id;
      auto& promise = e.handle.promise();
      // The old wait must go before the body runs, or a finished wait on another routine could
      // still match in ResumeWaitersOf.
      promise.wait = {};
      e.running = true;
      e.handle.resume();
      e.running = false;
      current = previous;
      // Waiters are not resumed on this path; a later Ready check finds the id gone and lets them
      // go on.
      if (e.stopRequested) {
        Finish(e);
        return;
      }
      if (e.handle.done()) {
        // An exception that escaped the body is rethrown here just to read its text. It ends this
        // routine alone, and its waiters still go on.
        if (promise.error) {
          try {
            std::rethrow_exception(promise.error);
          } catch (const std::exception& ex) {
            Report::Error(ex.what());
          } catch (...) {
            Report::Error("A routine on '" + OwnerName(e) + "' ended with an unknown error");
          }
        }
        uint64_t id = e.id;
        Finish(e);
        ResumeWaitersOf(id);
      }
    }
  }

  static std::string OwnerName(const Entry& e) {
    return e.ownerRef ? e.owner->sceneObject->name : std::string("<destroyed>");
  }

  // Waiters continue in the same frame, without waiting for Tick. The loop goes by index because a
  // resumed waiter may start routines and grow the list; the entries themselves are on the heap
  // and do not move.
  void ResumeWaitersOf(uint64_t id) {
    for (size_t i = 0; i < entries.size(); ++i) {
      Entry& w = *entries[i];
      if (w.finished || !w.handle) continue;
      auto& wait = w.handle.promise().wait;
      if (wait.kind == RoutineWait::Other && wait.other == id) {
        if (!w.ownerRef) {
          Finish(w);
          continue;
        }
        Resume(w);
      }
    }
  }

  bool Ready(Entry& e) {
    auto& wait = e.handle.promise().wait;
    // A wait begun in frame 10 ends in frame 11 at the earliest, even WaitSeconds{0}. Waits on
    // another routine are exempt.
    const bool laterFrame = Time::frameCount() > wait.yieldFrame;
    switch (wait.kind) {
      case RoutineWait::None:
      case RoutineWait::Frame: return laterFrame;
      case RoutineWait::Seconds: return laterFrame && Time::preciseTime() >= wait.until;
      case RoutineWait::Realtime: return laterFrame && Time::realtimeSinceStartup() >= wait.until;
      case RoutineWait::Until: return laterFrame && (!wait.condition || wait.condition());
      case RoutineWait::Other: return Find(wait.other) == nullptr;  // stopped elsewhere: go on
    }
    return false;
  }

  void Compact() {
    if (ticking != 0) return;
    std::erase_if(entries, [this](std::unique_ptr<Entry>& e) {
      if (!e->finished) return false;
      spare.push_back(std::move(e));
      return true;
    });
  }
  std::unique_ptr<Entry> NewEntry() {
    if (spare.empty()) return std::make_unique<Entry>();
    std::unique_ptr<Entry> e = std::move(spare.back());
    spare.pop_back();
    *e = Entry{};
    return e;
  }
};

Scheduler& S() {
  static Scheduler s;
  return s;
}

// Replaces the whole wait, so nothing of an earlier kind is left, and stamps the frame that Ready
// compares with.
RoutineWait& WaitOf(Routine::promise_type& p, RoutineWait::Kind kind) {
  p.wait = {};
  p.wait.kind = kind;
  p.wait.yieldFrame = Time::frameCount();
  return p.wait;
}
}  // namespace

namespace Routines {

RoutineHandle Start(Component* owner, Routine routine) {
  // From here the frame belongs to this function, so a refusal below has to destroy it by hand.
  Routine::Handle h = routine.Release();
  if (!h) {
    Report::Error({"StartRoutine"}, "", "was given an empty routine");
    return {};
  }
  if (!owner || owner->IsDestroyed() || !owner->sceneObject->activeInHierarchy()) {
    h.destroy();
    Report::Error(std::string("A routine couldn't be started because the scene object '") +
                  (owner ? owner->sceneObject->name : std::string("<none>")) + "' is inactive or destroyed");
    return {};
  }
  auto& s = S();
  auto e = s.NewEntry();
  e->id = s.nextId++;
  e->handle = h;
  e->owner = owner;
  e->ownerRef = owner;
  Entry* raw = e.get();
  s.entries.push_back(std::move(e));
  RoutineHandle handle{raw->id};
  // The body runs up to its first wait before Start returns, so the handle may already name an
  // ended routine.
  ++s.ticking;  // keep the entry in place while it first runs
  s.Resume(*raw);
  --s.ticking;
  s.Compact();
  return handle;
}

void Stop(RoutineHandle handle) {
  if (Entry* e = S().Find(handle.id)) S().Finish(*e);
  S().Compact();
}

// Compares addresses only and never follows the owner.
void StopAll(const Component* owner) {
  for (auto& e : S().entries)
    if (e->owner == owner) S().Finish(*e);
  S().Compact();
}

bool IsRunning(RoutineHandle handle) { return S().Find(handle.id) != nullptr; }
RoutineHandle Current() { return {S().current}; }
int Count() {
  int n = 0;
  for (auto& e : S().entries) n += e->finished ? 0 : 1;
  return n;
}

void Tick() {
  auto& s = S();
  ++s.ticking;
  // Routines started during this pass are added past count. They have already run to their first
  // wait in Start and get their first check in the next Tick.
  const size_t count = s.entries.size();
  for (size_t i = 0; i < count; ++i) {
    Entry& e = *s.entries[i];
    if (e.finished) continue;
    if (!e.ownerRef || e.owner->IsDestroyed()) {
      s.Finish(e);
      continue;
    }
    if (s.Ready(e)) s.Resume(e);
  }
  --s.ticking;
  s.Compact();
}

// The id counter is not reset, so a handle from before never names a routine started afterwards.
void Clear() {
  auto& s = S();
  for (auto& e : s.entries) s.Finish(*e);
  s.entries.clear();
  s.conditions.clear();
}

bool Suspend(Routine::promise_type& p, const NextFrame&) {
  WaitOf(p, RoutineWait::Frame);
  return true;
}
// The deadline is fixed when the wait begins: at time 12, WaitSeconds{1.5f} sets 13.5, and the
// first later frame at or past that resumes.
bool Suspend(Routine::promise_type& p, const WaitSeconds& w) {
  WaitOf(p, RoutineWait::Seconds).until = Time::preciseTime() + w.seconds;
  return true;
}
bool Suspend(Routine::promise_type& p, const WaitRealSeconds& w) {
  WaitOf(p, RoutineWait::Realtime).until = Time::realtimeSinceStartup() + w.seconds;
  return true;
}
uint64_t StoreCondition(std::function<bool()> condition) {
  auto& s = S();
  uint64_t id = s.nextConditionId++;
  if (s.spareConditions.empty()) {
    s.conditions.emplace(id, std::move(condition));
  } else {
    // Reuses a map node taken out by Suspend; a node's key may be changed while it is outside the
    // map, which saves an allocation.
    Scheduler::Conditions::node_type node = std::move(s.spareConditions.back());
    s.spareConditions.pop_back();
    node.key() = id;
    node.mapped() = std::move(condition);
    s.conditions.insert(std::move(node));
  }
  return id;
}

bool Suspend(Routine::promise_type& p, const WaitUntil& w) {
  auto& s = S();
  std::function<bool()> condition;
  if (auto it = s.conditions.find(w.id()); it != s.conditions.end()) {
    condition = std::move(it->second);
    s.spareConditions.push_back(s.conditions.extract(it));
  }
  // Tested once right away, so a condition that already holds costs no frame. The stored condition
  // is used up by the first co_await; awaiting the same WaitUntil again does not suspend.
  if (!condition || condition()) return false;
  WaitOf(p, RoutineWait::Until).condition = std::move(condition);
  return true;
}
bool Suspend(Routine::promise_type& p, const RoutineHandle& other) {
  auto& s = S();
  // A routine is still live while it runs, so a wait on its own id would never end.
  if (other.id != 0 && other.id == s.current) {
    Entry* self = s.Find(other.id);
    Report::Error("Routine " + std::to_string(other.id) + " on '" + (self ? Scheduler::OwnerName(*self) : "") +
                  "' waits on itself; the wait is skipped");
    return false;
  }
  if (!s.Find(other.id)) return false;
  WaitOf(p, RoutineWait::Other).other = other.id;
  return true;
}
bool Suspend(Routine::promise_type& p, Routine& child) {
  auto& s = S();
  Entry* self = s.Find(s.current);
  if (!self) return false;
  // The child runs on the parent's component and may end inside Start. The wait is therefore
  // recorded only after checking that it is still live; a refused child has id 0 and is not waited
  // for either.
  RoutineHandle h = Start(self->owner, std::move(child));
  if (!s.Find(h.id)) return false;  // finished at once
  WaitOf(p, RoutineWait::Other).other = h.id;
  return true;
}

}  // namespace Routines

void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t c = FramePool::ClassOf(size);
  if (c >= FramePool::kClasses) return ::operator new(size);
  std::vector<void*>& kept = Frames().kept[c];
  // Allocates the full class size, so the frame fits any later request of its class: 200 bytes is
  // class 4 and takes 256.
  if (kept.empty()) return ::operator new(c* FramePool::kStep);
  void* frame = kept.back();
  kept.pop_back();
  ROUTINE_FRAME_UNPOISON(frame, c * FramePool::kStep);
  return frame;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const std::size_t c = FramePool::ClassOf(size);
  if (c >= FramePool::kClasses) {
    ::operator delete(frame);
    return;
  }
  try {
    Frames().kept[c].push_back(frame);
  } catch (...) {  // no room to keep it: back to the heap
    ::operator delete(frame);
    return;
  }
  // Poisoned only once it is kept, so a frame handed back to the heap above is never poisoned.
  ROUTINE_FRAME_POISON(frame, c * FramePool::kStep);
}
