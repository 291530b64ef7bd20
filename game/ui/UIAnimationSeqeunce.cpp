#include "game/ui/UIAnimationSeqeunce.h"

#include <algorithm>
#include <string>
#include <utility>

#include "game/ui/UIAnimationAction.h"
#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tween.h"

namespace {

SceneObject* EntryObject(const Ref<Component>& entry) {
  Component* c = entry.Get();
  return c ? c->sceneObject : nullptr;
}

// Nested sequences reachable from `from`, depth first; stops at ones seen.
void CollectNested(const UIAnimationSeqeunce* from, std::vector<const UIAnimationSeqeunce*>& seen) {
  for (const Ref<Component>& entry : from->animationSequence) {
    SceneObject* go = EntryObject(entry);
    if (!go || go->GetComponent<UIAnimationAction>()) continue;
    const auto* nested = go->GetComponent<UIAnimationSeqeunce>();
    if (!nested || std::find(seen.begin(), seen.end(), nested) != seen.end()) continue;
    seen.push_back(nested);
    CollectNested(nested, seen);
  }
}

// In entry order: actions are hidden, nested sequences descended into, each
// sequence once, so a cycle cannot recurse for ever.
void ResetEntries(const UIAnimationSeqeunce* sequence, std::vector<const UIAnimationSeqeunce*>& seen) {
  for (const Ref<Component>& entry : sequence->animationSequence) {
    SceneObject* go = EntryObject(entry);
    if (!go) continue;
    if (go->GetComponent<UIAnimationAction>()) {
      go->SetActive(false);
    } else if (const auto* nested = go->GetComponent<UIAnimationSeqeunce>()) {
      if (std::find(seen.begin(), seen.end(), nested) != seen.end()) continue;
      seen.push_back(nested);
      ResetEntries(nested, seen);
    }
  }
}

}  // namespace

void UIAnimationSeqeunce::OnCreate() { OnValidate(); }

void UIAnimationSeqeunce::OnValidate() {
  if (branchTime < 0) branchTime = 0;
}

bool UIAnimationSeqeunce::ContainsItself() const {
  std::vector<const UIAnimationSeqeunce*> seen;
  CollectNested(this, seen);
  return std::find(seen.begin(), seen.end(), this) != seen.end();
}

void UIAnimationSeqeunce::PlayAction(InlineFunction<void()> callback) {
  if (actionType == UIActionType::Branch && callback) {
    Tweens::DelayedCall(sceneObject, branchTime, std::move(callback));
    callback = nullptr;
  }
  // A scene mistake must not hang the caller: release it and play nothing.
  if (ContainsItself()) {
    Report::Error({"UIAnimationSeqeunce", sceneObject}, "", "contains itself (animationSequence); not played");
    if (callback) callback();
    return;
  }
  if (!sceneObject->activeInHierarchy()) {
    Report::Error({"UIAnimationSeqeunce", sceneObject}, "", "cannot play while its object is inactive");
    if (callback) callback();
    return;
  }
  StartRoutine(PlaySequence(std::move(callback)));
}

Routine UIAnimationSeqeunce::PlaySequence(InlineFunction<void()> callback) {
  // The length is read on every step: entries added while playing are played.
  for (size_t i = 0; i < animationSequence.size(); ++i) {
    SceneObject* go = EntryObject(animationSequence[i]);
    IUIAnimation* animation = go ? go->GetComponent<IUIAnimation>() : nullptr;
    if (!animation) {
      Report::Error({"UIAnimationSeqeunce", sceneObject}, "",
                    "entry " + std::to_string(i) +
                        " of animationSequence has no UIAnimationAction or UIAnimationSeqeunce; skipped");
      continue;
    }
    // By number, not a flag in the routine's frame: a release may arrive
    // after this routine has been stopped and its frame destroyed.
    const int entry = ++entriesPlayed_;
    animation->PlayAction([self = Ref<UIAnimationSeqeunce>(this), entry] {
      if (UIAnimationSeqeunce* s = self.Get()) s->entriesReleased_ = std::max(s->entriesReleased_, entry);
    });
    while (entriesReleased_ < entry) co_await NextFrame{};
  }
  if (callback) callback();
}

void UIAnimationSeqeunce::ResetObjects() {
  // The sequences met are listed in a list that keeps its room; a reset
  // reached from inside this one (an element's deactivation) lists its own.
  if (!resetSeen_.empty()) {
    std::vector<const UIAnimationSeqeunce*> seen{this};
    ResetEntries(this, seen);
    return;
  }
  resetSeen_.push_back(this);
  ResetEntries(this, resetSeen_);
  resetSeen_.clear();
}
