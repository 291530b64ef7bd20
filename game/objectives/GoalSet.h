#pragma once
// A level of several goals (two targets in one yard, a bridge and then a
// bay): the level is won once every goal is met at the same time. While a
// set is live its goals' own wins are claims the set judges:
//  - a goal with a `holds` test is met while that holds (a cart's count, a
//    bridge's slots, a released gate);
//  - one without (a hoop, a bay, a finish) is met once it has claimed it;
//  - a closing goal (a bay, a finish) opens only once every other goal is
//    met (opens() tells its objective), and its claim counts only then: the
//    truck drives home last.
// The arrow's steps are the goals' own business; the set only ends the level.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class GoalSet : public Component {
 public:
  // The set of the loaded level; test it with Live(...).
  static Ref<GoalSet> Instance;

  struct Goal {
    // The objective component whose win is this goal's claim.
    Ref<Component> by;
    // Where set: the goal is met while this holds (claims are not needed).
    std::function<bool()> holds;
    bool closing = false;
  };
  std::vector<Goal> goals;

  // Whether the goal of `by` is met now.
  bool Met(const Component* by) const;
  // Whether every goal but the closing ones is met: a closing goal is open.
  bool ClosingOpen() const;
  // Every goal met.
  bool AllMet() const;
  // An objective's win: recorded for its goal (a closing one's only while
  // open), and the level won when every goal is met. False when `by` is no
  // goal of the set.
  bool Claim(const Component& by);
  // The number of goals met now.
  int MetCount() const;

  void OnCreate() override;
  void OnPhysicsStep() override;

 private:
  bool MetAt(size_t i) const;
  void WinWhenAllMet();
  std::vector<bool> claimed_;
  bool won_ = false;
};
