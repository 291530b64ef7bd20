#pragma once
// The root of a UI: the rectangle every element lays out in, sized from the
// screen and a reference resolution.
//
// ScreenSpaceOverlay: the canvas covers the screen in pixels; its world
// space is screen pixels (origin bottom-left), so its rectangle sits at the
// screen centre with a scale of scaleFactor(). ScreenSpaceCamera: the same
// rectangle placed planeDistance in front of worldCamera, facing it, scaled
// to fill its view; without a camera it behaves as an overlay.
//
// Only a root canvas (no canvas above it) drives its rectangle; a nested
// canvas is laid out like any element. A canvas adds its UIRect when
// its object has none.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector2.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIRect.h"

class Graphic;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

// How the canvas unit relates to screen pixels.
struct CanvasFit {
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  // ScaleWithScreenSize: how the screen's shape is met.
  //   MatchWidthOrHeight: by matchWidthOrHeight below.
  //   Expand: the whole reference fits on the screen; the canvas is the
  //     reference grown in width or height (a layout anchored to the edges
  //     never overlaps itself, whatever the window's shape).
  //   Shrink: the screen fits inside the reference; the canvas is the
  //     reference cut down in width or height.
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  // ScaleWithScreenSize: the layout's design size (portrait phone).
  Vector2 referenceResolution{1080.0f, 1920.0f};
  // 0 matches the width, 1 the height, between blends them (logarithmically).
  float matchWidthOrHeight = 0.0f;
  // ConstantPixelSize: canvas units per pixel.
  float scaleFactor = 1.0f;
};

class Canvas : public Component, public UIRectDriver {
 public:
  Canvas();
  ~Canvas() override;

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  float planeDistance = 100.0f;
  // Among root canvases a higher order draws later (on top) and is hit first.
  int sortingOrder = 0;
  CanvasFit scaler;

  // Pixels per canvas unit, from the screen size and the scaler (the root
  // canvas's value for a nested canvas).
  float scaleFactor() const;
  // The camera pointer events on this canvas are seen through: none for an
  // overlay (or a camera canvas without a camera).
  Camera* eventCamera() const;
  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  UIRect* uiRect() const;

  // The nearest enabled canvas on the component's object or above it.
  static Canvas* FindNearest(const Component* c);
  static Canvas* FindNearest(const SceneObject* go);
  // Every live canvas, in creation order.
  static const std::vector<Canvas*>& all();
  // Lays out every root canvas and element now.
  static void ForceUpdateCanvases();
  // Active, enabled root canvases, back to front: camera canvases (by their
  // camera's depth, then sortingOrder), then overlays (by sortingOrder); equal
  // ones in creation order.
  static std::vector<Canvas*> RootsInDrawOrder();
  // The same into a list the caller keeps (no allocation once it has grown).
  static void RootsInDrawOrder(std::vector<Canvas*>& out);
  // The active, enabled graphics this canvas draws, back to front (a parent
  // before its children, siblings in order); a disabled nested canvas hides
  // its part.
  void GetGraphicsInDrawOrder(std::vector<Graphic*>& out) const;

  void OnCreate() override;
  void OnEnabled() override;
  void RefreshDrivenRect(UIRect& rt) override;

  // Creation order, for a stable draw order among equal sorting orders.
  uint64_t creationIndex() const { return creationIndex_; }

 private:
  UIRect* EnsureRect();
  Ref<UIRect> rect_;
  uint64_t creationIndex_ = 0;
};
