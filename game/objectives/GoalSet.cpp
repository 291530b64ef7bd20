/*
 * Judges a level's goals together and ends the level once. Objectives hand in their wins through
 * Claim, which latches them, while goals with a holds test are asked afresh at each query. Claim
 * and the physics step both end in the same check, so a win that rests on holds tests needs no
 * claim.
 */
#include "game/objectives/GoalSet.h"

#include "game/flow/GameManager.h"
#include "game/flow/Live.h"

Ref<GoalSet> GoalSet::Instance;

void GoalSet::OnCreate() { Instance = this; }

bool GoalSet::MetAt(size_t i) const {
  const Goal& g = goals[i];
  // The test outranks a recorded claim, so such a goal can become unmet again.
  if (g.holds) return g.holds();
  return i < claimed_.size() && claimed_[i];
}

bool GoalSet::Met(const Component* by) const {
  for (size_t i = 0; i < goals.size(); ++i)
    if (goals[i].by.Get() == by) return MetAt(i);
  return false;
}

bool GoalSet::ClosingOpen() const {
  for (size_t i = 0; i < goals.size(); ++i)
    if (!goals[i].closing && !MetAt(i)) return false;
  return true;
}

bool GoalSet::AllMet() const {
  for (size_t i = 0; i < goals.size(); ++i)
    if (!MetAt(i)) return false;
  return !goals.empty();
}

int GoalSet::MetCount() const {
  int n = 0;
  for (size_t i = 0; i < goals.size(); ++i) n += MetAt(i) ? 1 : 0;
  return n;
}

bool GoalSet::Claim(const Component& by) {
  // Claims are kept by index, so goals must not be reordered once one is recorded.
  claimed_.resize(goals.size(), false);
  bool mine = false;
  for (size_t i = 0; i < goals.size(); ++i) {
    if (goals[i].by.Get() != &by) continue;
    mine = true;
    if (!goals[i].closing || ClosingOpen()) claimed_[i] = true;
  }
  if (mine) WinWhenAllMet();
  return mine;
}

void GoalSet::OnPhysicsStep() { WinWhenAllMet(); }

void GoalSet::WinWhenAllMet() {
  if (won_ || !AllMet()) return;
  // Latched before the call, so GameOver is sent at most once.
  won_ = true;
  if (GameManager* gm = Live(GameManager::Instance)) gm->GameOver(true);
}
