#pragma once
// What the self-centring controls share: the normalised position of a value
// in its range, the check of required scene settings, and which finger
// holds a control.
#include <string>

#include "platform/core/Component.h"

struct UIPointerEvent;

namespace controls {
// 0 when the range is empty; otherwise where the value lies in it, clamped
// to [0, 1].
inline float NormalizedPosition(float value, float minValue, float maxValue) {
  if (minValue == maxValue) return 0.0f;
  const float t = (value - minValue) / (maxValue - minValue);
  return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}
inline float Clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

// One error line "<Type> on '<object>': <field> is not set" when the
// setting is missing; returns whether it is present.
bool RequireSetting(const Component& owner, const char* typeName, const char* field, bool present);
// One error line "<Type> on '<object>': <message>".
void ReportSetting(const Component& owner, const char* typeName, const std::string& message);
}  // namespace controls

// The finger working a control. A control keeps one previous point, so a
// second finger pressing the same control while the first still holds it
// is ignored (its drags and release too) instead of making the value jump.
// A holder whose press the event system no longer knows counts as gone.
class PointerHolder {
 public:
  // Nobody else holds the control: a press from this pointer may take it.
  bool FreeFor(const UIPointerEvent& e, const Component& control) const;
  bool HeldBy(const UIPointerEvent& e) const;
  bool held() const { return pointerId_ >= 0; }
  void Take(const UIPointerEvent& e);
  void Release() { pointerId_ = -1; }

 private:
  int pointerId_ = -1;
};
