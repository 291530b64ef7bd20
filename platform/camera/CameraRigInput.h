#pragma once
// The one axis reader every orbit camera rig reads its axes through. It
// starts as the platform's Input::GetAxis; a game may install its own (to
// gate the orbit on its own rules) and every rig in the scene then reads
// through that. The reader stays installed until something else replaces it
// or the engine is reset.
#include <functional>
#include <string_view>

namespace CameraRig {
using AxisReader = std::function<float(std::string_view axisName)>;

// Installs reader for every rig; an empty reader restores Input::GetAxis.
void SetAxisReader(AxisReader reader);
// Whether a reader other than Input::GetAxis is installed.
bool HasCustomAxisReader();
// The named axis through the installed reader.
float GetInputAxis(std::string_view axisName);
}  // namespace CameraRig
