#include "content/UIElement.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/UIRect.h"

namespace content {
UIRect* Element(const std::string& name, Transform* parent, const Vector2& anchor, const Vector2& position,
                const Vector2& size) {
  SceneObject* go = SceneObject::Create(name, parent);
  UIRect* rt = go->AddComponent<UIRect>();
  rt->SetAnchors(anchor, anchor);
  rt->SetAnchoredPosition(position);
  rt->SetSizeDelta(size);
  return rt;
}
}  // namespace content
