#include "game/controls/ControlSupport.h"

#include "platform/core/GameObject.h"
#include "platform/core/Report.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PointerEventData.h"

namespace controls {
bool RequireSetting(const Component& owner, const char* typeName, const char* field, bool present) {
  if (!present) Report::Missing({typeName, owner.gameObject}, field);
  return present;
}

void ReportSetting(const Component& owner, const char* typeName, const std::string& message) {
  Report::Error({typeName, owner.gameObject}, "", message);
}
}  // namespace controls

bool PointerHolder::FreeFor(const PointerEventData& e, const Component& control) const {
  if (pointerId_ < 0 || pointerId_ == e.pointerId) return true;
  // The holder's press may have been let go without its release reaching us
  // (the event system went away): then the control is free again.
  const EventSystem* system = e.eventSystem ? e.eventSystem : EventSystem::current();
  const PointerEventData* holder = system ? system->GetPointerEventData(pointerId_) : nullptr;
  return !holder || holder->pointerPress != control.gameObject;
}

bool PointerHolder::HeldBy(const PointerEventData& e) const { return pointerId_ >= 0 && pointerId_ == e.pointerId; }

void PointerHolder::Take(const PointerEventData& e) { pointerId_ = e.pointerId; }
