#pragma once
// A singleton counts as present only while its component is live: created
// and not destroyed. A reference left over from an unloaded scene, or to a
// component already marked for destruction, reads as absent.
#include "platform/core/Object.h"

template <class T>
T* Live(const Ref<T>& ref) {
  T* p = ref.Get();
  return p && !p->IsDestroyed() ? p : nullptr;
}
