#include "game/vehicle/PointerExtensions.h"

#include <vector>

#include "platform/core/Report.h"
#include "platform/input/Input.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/UIPointerEvent.h"

namespace ExtensionMethods {
bool IsPointerOverUIObject() {
  PointerRouter* pointerRouter = PointerRouter::current();
  const Vector3 mouse = Input::mousePosition();
  UIPointerEvent eventData(pointerRouter);
  eventData.position = {mouse.x, mouse.y};
  static std::vector<RaycastResult> results;  // kept between calls
  if (pointerRouter) {
    pointerRouter->RaycastAll(eventData, results);
  } else {
    // A scene that asks this keeps an event system; without one, still
    // answer from the bare hit test so drags on the controls stay theirs.
    Report::Error({"ExtensionMethods.IsPointerOverUIObject"}, "",
                  "no PointerRouter in the scene (PointerRouter.current)");
    UIRaycastAll(eventData.position, results);
  }
  return !results.empty();
}
}  // namespace ExtensionMethods
