#include "game/vehicle/CMFreeLookHelper.h"

#include "game/vehicle/PointerExtensions.h"
#include "platform/camera/CameraRigInput.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"

float CMFreeLookHelper::ReadAxis(std::string_view axisName, bool startedWithUI) {
  if (axisName == "Mouse X" || axisName == "Mouse Y") {
    if (startedWithUI || !Input::GetMouseButton(0)) return 0.0f;
  }
  return Input::GetAxis(axisName);
}

float CMFreeLookHelper::GetAxisCustom(std::string_view axisName) const {
  return ReadAxis(axisName, startedMouseDownWithUI);
}

void CMFreeLookHelper::OnFirstFrame() {
  // Held by a checked reference: once the helper is destroyed the reader
  // keeps the held-pointer rule instead of reading a dead component.
  Ref<CMFreeLookHelper> self = this;
  CameraRig::SetAxisReader([self](std::string_view axisName) {
    const CMFreeLookHelper* helper = self.Get();
    return helper ? helper->GetAxisCustom(axisName) : ReadAxis(axisName, false);
  });
}

void CMFreeLookHelper::OnFrame() {
  if (Input::GetMouseButtonDown(0) && ExtensionMethods::IsPointerOverUIObject()) startedMouseDownWithUI = true;
  if (Input::GetMouseButtonUp(0)) startedMouseDownWithUI = false;
}
