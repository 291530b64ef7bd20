#include "game/ui/FPSText.h"

#include <string>

#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"

void FPSText::OnFirstFrame() { sampling = StartRoutine(CalcFPS()); }

void FPSText::OnEnabled() {
  // Deactivating the object stops the routine; sampling resumes when it is
  // shown again (OnFirstFrame runs only once).
  if (started() && !Routines::IsRunning(sampling)) sampling = StartRoutine(CalcFPS());
}

Routine FPSText::CalcFPS() {
  for (;;) {
    const float frameTime = Time::unscaledDeltaTime();
    fps = frameTime > 0 ? 1.0f / frameTime : 0.0f;
    if (Text* label = fpsText.Get()) {
      // Clamped first: a float far out of range does not convert to an int.
      const float shown = fps < 1e9f ? fps : 1e9f;
      label->text = "FPS : " + std::to_string(static_cast<long long>(shown));
    } else {
      reported_.Error("FPSText on '" + sceneObject->name + "' has no text label (fpsText)");
    }
    co_await WaitRealSeconds{1};
  }
}
