#pragma once
// The one sensor of the objectives and the hook: a trigger volume that lets
// through colliders on the layers of its mask and reports each accepted
// entry and exit. It keeps no count; listeners that need one count reports.
//
// What a detector reports is the set of accepted colliders inside it: every
// collider inside is remembered with whether it was accepted, and judged
// again every physics step by the layer it has now. A collider let go inside
// (moved back onto an accepted layer) reports an entry there; one taken up
// inside (moved onto a layer the mask leaves out) reports its exit there, and
// its later crossing of the boundary reports nothing more. So an item
// carried in and let go counts once, an item lifted out no longer counts, and
// an item carried through never counts.
//
// Its box is one of the level's view targets (ViewTargets): the level's
// camera keeps the goals' volumes in view.
#include <functional>
#include <vector>

#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/physics/Layers.h"

class Collider;

class CraneTriggerDetector : public Component {
 public:
  // True after an accepted entry, false after an accepted exit.
  bool triggered = false;
  // Raised on every accepted event: true on entry, false on exit.
  Callback<bool> OnTriggerStatusChanged;
  // Raised on accepted entries only, after the status.
  Callback<Collider*> OnTriggerEnterEvent;
  LayerMask detectionLayermask;
  // Where set, a collider on the mask's layers counts only when this holds
  // for it too (a parking bay's corners: the truck's chassis, not its crane).
  std::function<bool(const Collider*)> alsoRequires;

  // Whether bit (layerNumberToMatch mod 32) is set in the mask.
  static bool LayerMaskContainsLayer(LayerMask mask, int layerNumberToMatch);

  void OnCreate() override;
  void OnDestroyed() override;
  void OnTriggerEntered(Collider* other) override;
  void OnTriggerExited(Collider* other) override;
  // Judges the colliders inside again by their layers now.
  void OnPhysicsStep() override;

  // How many colliders inside are accepted now (after the last judgement).
  int AcceptedInside() const;
  // The accepted colliders inside now (after the last judgement).
  std::vector<Collider*> AcceptedColliders() const;
  // The same, into a kept list (cleared first).
  void AcceptedColliders(std::vector<Collider*>& out) const;

 private:
  struct Occupant {
    Ref<Collider> collider;
    bool accepted = false;
  };
  void Accept(Collider* other);
  void Release();
  void Rejudge();
  bool Accepts(const Collider* other) const;
  std::vector<Occupant> inside_;
};
