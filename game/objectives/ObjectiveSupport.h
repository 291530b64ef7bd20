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
// GameOver(true) on the live game manager; without one, nothing.
void DeclareWin();
// "Pop" at the world position of the object of the entering collider's
// rigid body. A collider without a body gives an error line naming the
// objective (of class `type`) and the collider, and no pop.
void PopAtItem(const Component& objective, const char* type, Collider* other);
// "Pop" at a world position.
void PopAt(const Vector3& position);
// "2/3".
std::string Progress(int count, int required);
// Adds each frame's time step (the first at once, at the call) until
// `limit` seconds have accumulated, then runs action.
Routine HoldTimer(float limit, std::function<void()> action);
}  // namespace objectives
