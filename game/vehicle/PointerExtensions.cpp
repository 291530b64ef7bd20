#include "game/vehicle/PointerExtensions.h"

#include <vector>

#include "platform/core/Report.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PointerEventData.h"

namespace ExtensionMethods {
bool IsPointerOverUIObject() {
  EventSystem* eventSystem = EventSystem::current();
  const Vector3 mouse = Input::mousePosition();
  PointerEventData eventData(eventSystem);
  eventData.position = {mouse.x, mouse.y};
  static std::vector<RaycastResult> results;  // kept between calls
  if (eventSystem) {
    eventSystem->RaycastAll(eventData, results);
  } else {
    // A scene that asks this keeps an event system; without one, still
    // answer from the bare hit test so drags on the controls stay theirs.
    Report::Error({"ExtensionMethods.IsPointerOverUIObject"}, "", "no EventSystem in the scene (EventSystem.current)");
    UIRaycastAll(eventData.position, results);
  }
  return !results.empty();
}
}  // namespace ExtensionMethods
