#pragma once
// The rectangle of a UI element, laid out in its parent's rectangle.
//
// Anchors (anchorMin, anchorMax) are fractions of the parent's rectangle;
// the element's size is the anchor box plus sizeDelta, and anchoredPosition
// places the pivot relative to the anchor reference point (the anchor box
// lerped by the pivot). The component drives its object's Transform
// localPosition (x, y from the layout, z from anchoredPosition3D); rotation
// and scale stay on the Transform.
//
// The layout follows every change: a setter lays out the element and its
// descendants at once, and every getter first catches up with what may have
// changed around it (the parent's size, a canvas scale, a new parent). A
// localPosition written straight to the Transform (a tween of the object, a
// reparent) is taken back into anchoredPosition, so the Transform stays the
// truth for whoever moved it last. Reparenting that keeps the world place
// keeps it (the anchored position follows); reparenting that keeps the local
// values keeps the layout values, laid out in the new parent.
//
// An element whose parent has no UIRect (a canvas root) sees a parent
// rectangle of zero size at the parent's origin: its localPosition is its
// anchoredPosition.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/ui/Rect.h"

class UIRect;

// Something that owns an element's placement (a canvas sizes its own
// rectangle from the screen). Asked to refresh before the element is read.
class UIRectDriver {
 public:
  virtual ~UIRectDriver() = default;
  virtual void RefreshDrivenRect(UIRect& rt) = 0;
};

class UIRect : public Component {
 public:
  UIRect();
  ~UIRect() override;

  Vector2 anchorMin() const;
  Vector2 anchorMax() const;
  Vector2 pivot() const;
  Vector2 anchoredPosition() const;
  Vector3 anchoredPosition3D() const;
  Vector2 sizeDelta() const;
  // Lower-left and upper-right corners relative to the anchor corners.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;

  void SetAnchorMin(const Vector2& v);
  void SetAnchorMax(const Vector2& v);
  void SetAnchors(const Vector2& min, const Vector2& max);
  void SetPivot(const Vector2& v);
  void SetAnchoredPosition(const Vector2& v);
  void SetAnchoredPosition3D(const Vector3& v);
  void SetSizeDelta(const Vector2& v);
  void SetOffsetMin(const Vector2& v);
  void SetOffsetMax(const Vector2& v);
  enum class Axis { Horizontal, Vertical };
  // Makes the rectangle this wide (or high) with the anchors as they are.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // The rectangle in local coordinates (origin at the pivot).
  Rect rect() const;
  // Corners in local / world space: bottom-left, top-left, top-right, bottom-right.
  void GetLocalCorners(Vector3 corners[4]) const;
  void GetWorldCorners(Vector3 corners[4]) const;
  // The world position of the pivot (the Transform's position, laid out).
  Vector3 position() const;
  // The world position of the rectangle's centre.
  Vector3 worldCenter() const;

  // Lays out this element and every element below it now.
  void ForceUpdateUIRects();
  // Lays out every live element (the UI pass does this once per frame, so
  // whoever reads Transforms directly sees the current layout).
  static void UpdateAll();

  // The parent's UIRect, or nullptr.
  UIRect* parentRect() const;

  void SetDriver(UIRectDriver* driver) { driver_ = driver; }
  UIRectDriver* driver() const { return driver_; }

  void OnCreate() override;

 private:
  void Sync() const;
  // Whether the last layout still holds: nothing it used has changed since.
  bool LaidOut() const;
  void Changed();
  void SyncTree();
  Vector2 AnchorReference(const Rect& parent) const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  // Catch-up state: what the element last wrote into its Transform.
  mutable Vector2 anchoredPosition_;
  mutable float anchoredZ_ = 0.0f;
  mutable bool applied_ = false;
  mutable uint32_t appliedVersion_ = 0;
  mutable Vector3 appliedLocal_;
  mutable const UIRect* appliedParent_ = nullptr;
  mutable const void* appliedParentTransform_ = nullptr;
  mutable Rect appliedParentRect_;
  mutable uint64_t appliedLayout_ = 0;
  // The size values as of the last count in layoutChanges.
  Vector2 laidAnchorMin_{0.5f, 0.5f}, laidAnchorMax_{0.5f, 0.5f}, laidPivot_{0.5f, 0.5f},
      laidSizeDelta_{100.0f, 100.0f};
  mutable bool syncing_ = false;
  mutable bool driverRefreshing_ = false;
  UIRectDriver* driver_ = nullptr;
  mutable const Transform* cachedParentTransform_ = nullptr;
  mutable Ref<UIRect> cachedParentRect_;
  mutable uint64_t cachedCreation_ = 0;
  static uint64_t creations;
};
