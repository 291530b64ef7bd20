#pragma once
// The UI's share of the frame: before OnFrame it gathers the frame's input,
// lays out every rectangle and has the current event system route the
// pointer events; when the frame is drawn it lays out again and paints every
// canvas into the 2D layer, back to front. Created by the first canvas,
// graphic or event system.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/core/Report.h"
#include "platform/math/Vector2.h"
#include "platform/render/UIDrawList.h"

class Canvas;
class Graphic;

class UIModule : public EngineModule, public UIPainter {
 public:
  UIModule();
  ~UIModule() override;

  void OnInput() override;
  void PaintUI(UIDrawList& list) override;

  // The screen point at the centre of the active UI object with this name
  // (how input scripts press '@name'); nothing when there is none.
  static std::optional<Vector2> ScreenCenterOf(std::string_view name);

 private:
  ReportOnce once_;             // the missing event system, said once
  std::vector<Canvas*> roots_;  // kept between frames
  std::vector<Graphic*> graphics_;
};
