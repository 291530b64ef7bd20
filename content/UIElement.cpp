/*
 * Makes scene objects with a UI rectangle: Element gives the bare rectangle, and Picture calls it
 * and adds an Image to the same object.
 */
#include "content/UIElement.h"

#include "platform/core/SceneObject.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"

namespace content {
UIRect* Element(const std::string& name, Transform* parent, const Vector2& anchor, const Vector2& position,
                const Vector2& size) {
  SceneObject* go = SceneObject::Create(name, parent);
  UIRect* rt = go->AddComponent<UIRect>();
  // Both anchors are one point, so the rectangle has the given size and does not stretch with its
  // parent.
  rt->SetAnchors(anchor, anchor);
  rt->SetAnchoredPosition(position);
  rt->SetSizeDelta(size);
  return rt;
}

Image* Picture(const std::string& name, Transform* parent, const Vector2& anchor, const Vector2& position,
               const Vector2& size, const Color& color, std::shared_ptr<Sprite> sprite, bool takesHits) {
  UIRect* rt = Element(name, parent, anchor, position, size);
  // `sprite` is this call's own copy, so moving it leaves the caller's pointer alone.
  return rt->sceneObject->AddComponent<Image>([&](Image& i) {
    i.color = color;
    i.sprite = std::move(sprite);
    i.raycastTarget = takesHits;
  });
}
}  // namespace content
