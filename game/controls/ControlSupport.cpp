#include "game/controls/ControlSupport.h"

#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/UIPointerEvent.h"

namespace controls {
bool RequireSetting(const Component& owner, const char* typeName, const char* field, bool present) {
  if (!present) Report::Missing({typeName, owner.sceneObject}, field);
  return present;
}

void ReportSetting(const Component& owner, const char* typeName, const std::string& message) {
  Report::Error({typeName, owner.sceneObject}, "", message);
}
}  // namespace controls

bool PointerHolder::FreeFor(const UIPointerEvent& e, const Component& control) const {
  if (pointerId_ < 0 || pointerId_ == e.pointerId) return true;
  // The holder's press may have been let go without its release reaching us
  // (the event system went away): then the control is free again.
  const PointerRouter* system = e.pointerRouter ? e.pointerRouter : PointerRouter::current();
  const UIPointerEvent* holder = system ? system->GetUIPointerEvent(pointerId_) : nullptr;
  return !holder || holder->pointerPress != control.sceneObject;
}

bool PointerHolder::HeldBy(const UIPointerEvent& e) const { return pointerId_ >= 0 && pointerId_ == e.pointerId; }

void PointerHolder::Take(const UIPointerEvent& e) { pointerId_ = e.pointerId; }
