#pragma once
// Plays a list of entrances in order. Each entry decides how long the
// sequence waits for it: an Append entry until its entrance has finished, a
// Branch entry for its head start only, so entrances may overlap. Entries
// may be other sequences.
#include <vector>

#include "game/ui/IUIAnimation.h"
#include "platform/core/Component.h"
#include "platform/core/InlineFunction.h"

class UIAnimationSeqeunce : public Component, public IUIAnimation {
 public:
  // The entries in playing order; each one's object carries a
  // UIAnimationAction or another UIAnimationSeqeunce.
  std::vector<Ref<Component>> animationSequence;
  // How this sequence releases its own caller.
  UIActionType actionType = UIActionType::Append;
  // Head start, in seconds, when actionType is Branch.
  float branchTime = 0.1f;

  UIActionType ActionType() const { return actionType; }

  // Runs the playing routine on this component; the object must be active.
  void PlayAction(InlineFunction<void()> callback) override;
  // Hides every action's element, descending into nested sequences. Nested
  // sequences' own objects stay active; anchors, scale and alpha are set
  // again by the next play.
  void ResetObjects();
  // Scene-edit correction: a negative branchTime becomes 0.
  void OnValidate();

  void OnCreate() override;

 private:
  Routine PlaySequence(InlineFunction<void()> callback);
  bool ContainsItself() const;
  // The entries played and released, by number: a step waits for its own
  // release, which may come after its routine was stopped (the object
  // deactivated) and is then only counted.
  int entriesPlayed_ = 0, entriesReleased_ = 0;
  std::vector<const UIAnimationSeqeunce*> resetSeen_;  // ResetObjects' sequences met
};
