#pragma once
// What the level objectives share: the win, the pop at an arriving item,
// the progress text and the hold timer.
#include <functional>
#include <string>

#include "platform/core/Routine.h"

class Collider;
class Component;
struct Vector3;

namespace objectives {
// An objective's win: GameOver(true) on the live game manager (without one,
// nothing); where the level's goals are a set (GoalSet), the set's to judge
// instead. True when the level is won by it (or has no game manager to
// tell), false when the set has goals still to meet.
bool DeclareWin(const Component& by);
// "Pop" at the world position of the object of the entering collider's
// rigid body. A collider without a body gives an error line naming the
// objective (of class `type`) and the collider, and no pop.
void PopAtItem(const Component& objective, const char* type, Collider* other);
// "Pop" at a world position.
void PopAt(const Vector3& position);
// "2/3".
std::string Progress(int count, int required);
// The counting rule of the item objectives (gems into a cart, barrels into a
// container): an item in (`add`) or out moves `count` by one; the count
// landing on `required` wins the level (the game manager acts on the first
// win only), any other count shows "count/required" through the tutorial
// arrow. Without an arrow manager the progress goes unshown, silently unless
// `arrowRequired`, then with an error line naming the objective (of class
// `type`).
void CountItem(const Component& objective, const char* type, int& count, bool add, int required, bool arrowRequired);
// Adds each frame's time step (the first at once, at the call) until
// `limit` seconds have accumulated, then runs action.
Routine HoldTimer(float limit, std::function<void()> action);
}  // namespace objectives
