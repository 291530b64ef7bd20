#pragma once
// Interfaces a component implements to receive pointer events. The event
// system finds them by type on the components of the element hit, or of the
// nearest parent that has one; only active, enabled components are called.
struct UIPointerEvent;

class IUIEventHandler {
 public:
  virtual ~IUIEventHandler() = default;
};

class IPointerDownHandler : public virtual IUIEventHandler {
 public:
  virtual void OnPointerDown(UIPointerEvent& eventData) = 0;
};
class IPointerUpHandler : public virtual IUIEventHandler {
 public:
  virtual void OnPointerUp(UIPointerEvent& eventData) = 0;
};
class IPointerClickHandler : public virtual IUIEventHandler {
 public:
  virtual void OnPointerClick(UIPointerEvent& eventData) = 0;
};
// Told at the press when the element also takes drags (before any movement).
class IInitializePotentialDragHandler : public virtual IUIEventHandler {
 public:
  virtual void OnInitializePotentialDrag(UIPointerEvent& eventData) = 0;
};
class IBeginDragHandler : public virtual IUIEventHandler {
 public:
  virtual void OnBeginDrag(UIPointerEvent& eventData) = 0;
};
class IDragHandler : public virtual IUIEventHandler {
 public:
  virtual void OnDrag(UIPointerEvent& eventData) = 0;
};
class IEndDragHandler : public virtual IUIEventHandler {
 public:
  virtual void OnEndDrag(UIPointerEvent& eventData) = 0;
};
