#include "platform/camera/CameraRigInput.h"

#include <memory>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/EngineModule.h"
#include "platform/input/Input.h"

namespace {
// Held by the engine so a reset (a new run, the next test) starts again
// from the platform's reader instead of one left by an old scene.
struct CameraRigInputModule : EngineModule {
  // Shared so a reader that replaces itself while it runs stays alive until
  // it returns.
  std::shared_ptr<const CameraRig::AxisReader> reader;
};
CameraRigInputModule& M() { return Engine::Get().Module<CameraRigInputModule>(); }
}  // namespace

namespace CameraRig {
void SetAxisReader(AxisReader reader) {
  M().reader = reader ? std::make_shared<const AxisReader>(std::move(reader)) : nullptr;
}

bool HasCustomAxisReader() {
  auto* m = Engine::Get().FindModule<CameraRigInputModule>();
  return m && m->reader;
}

float GetInputAxis(std::string_view axisName) {
  std::shared_ptr<const AxisReader> reader = M().reader;
  return reader ? (*reader)(axisName) : Input::GetAxis(axisName);
}
}  // namespace CameraRig
