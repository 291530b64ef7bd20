#include "game/objectives/CraneTriggerDetector.h"

#include <algorithm>

#include "game/flow/ViewTargets.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

void CraneTriggerDetector::OnCreate() {
  // Room for a goal's items from the start: an item entering makes no allocation.
  inside_.reserve(16);
  if (const auto* box = GetComponent<BoxCollider>()) ViewTargets::Add(transform, box->center(), box->size() * 0.5f);
}

void CraneTriggerDetector::OnDestroyed() { ViewTargets::Remove(transform); }

bool CraneTriggerDetector::LayerMaskContainsLayer(LayerMask mask, int layerNumberToMatch) {
  return mask.value == (mask.value | LayerMask::Bit(layerNumberToMatch));
}

// The layer is that of the collider's own object, not its body's, read at
// the moment of the judgement.
bool CraneTriggerDetector::Accepts(const Collider* other) const {
  return LayerMaskContainsLayer(detectionLayermask, other->sceneObject->layer) &&
         (!alsoRequires || alsoRequires(other));
}

void CraneTriggerDetector::Accept(Collider* other) {
  triggered = true;
  // Status first: a listener that ends the level acts before one that pops an effect.
  OnTriggerStatusChanged.Invoke(true);
  OnTriggerEnterEvent.Invoke(other);
}

void CraneTriggerDetector::Release() {
  triggered = false;
  OnTriggerStatusChanged.Invoke(false);
}

// Neither handler looks at `enabled`: a disabled detector still reports
// (and judges layer changes again on its next report).
void CraneTriggerDetector::OnTriggerEntered(Collider* other) {
  if (!other) return;
  Rejudge();
  // A collider the physics forgot (switched off and on inside) enters afresh.
  std::erase_if(inside_, [other](const Occupant& o) { return o.collider.Get() == other; });
  const bool accepted = Accepts(other);
  inside_.push_back({other, accepted});
  if (accepted) Accept(other);
}

void CraneTriggerDetector::OnTriggerExited(Collider* other) {
  if (!other) return;
  Rejudge();
  auto it =
      std::find_if(inside_.begin(), inside_.end(), [other](const Occupant& o) { return o.collider.Get() == other; });
  if (it == inside_.end()) {
    // Not seen entering (the detector came after it): judged by its layer now.
    if (Accepts(other)) Release();
    return;
  }
  const bool accepted = it->accepted;
  inside_.erase(it);
  // Counted while inside: its leaving is reported, whatever its layer now.
  if (accepted) Release();
}

void CraneTriggerDetector::OnPhysicsStep() { Rejudge(); }

void CraneTriggerDetector::Rejudge() {
  // Colliders that went away inside (destroyed, switched off) are forgotten
  // without a report, as the physics forgets them; switched on again they
  // enter afresh.
  std::erase_if(inside_, [](const Occupant& o) {
    const Collider* c = o.collider.Get();
    return !c || c->IsDestroyed() || !c->isActiveAndEnabled();
  });
  // By index: a listener may add colliders (never remove them) while we walk.
  for (size_t i = 0; i < inside_.size(); ++i) {
    Collider* c = inside_[i].collider.Get();
    if (!c) continue;
    const bool accepted = Accepts(c);
    if (accepted == inside_[i].accepted) continue;
    inside_[i].accepted = accepted;
    if (accepted)
      Accept(c);
    else
      Release();
  }
}

int CraneTriggerDetector::AcceptedInside() const {
  int n = 0;
  for (const Occupant& o : inside_)
    if (o.accepted && o.collider.Get()) ++n;
  return n;
}

std::vector<Collider*> CraneTriggerDetector::AcceptedColliders() const {
  std::vector<Collider*> out;
  AcceptedColliders(out);
  return out;
}

void CraneTriggerDetector::AcceptedColliders(std::vector<Collider*>& out) const {
  out.clear();
  for (const Occupant& o : inside_)
    if (Collider* c = o.collider.Get(); o.accepted && c) out.push_back(c);
}
