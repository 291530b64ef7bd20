#pragma once
// A push button: a press released over the same button is a click, which
// calls the click list, while the button is interactable and enabled.
#include <cstdint>
#include <functional>

#include "platform/core/Callback.h"
#include "platform/ui/Selectable.h"

// The click list: listeners added and removed by identity (an object and
// its member function, or the token returned for a callable).
class ButtonClickedEvent {
 public:
  uint64_t AddListener(std::function<void()> fn) { return calls_.Add(std::move(fn)); }
  template <class T>
  void AddListener(T* target, void (T::*method)()) {
    calls_.Add(target, method);
  }
  template <class T>
  void RemoveListener(T* target, void (T::*method)()) {
    calls_.Remove(target, method);
  }
  void RemoveListener(uint64_t token) { calls_.Remove(token); }
  void RemoveAllListeners() { calls_.Clear(); }
  int GetListenerCount() const { return calls_.Count(); }
  void Invoke() { calls_.Invoke(); }

 private:
  Callback<> calls_;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  ButtonClickedEvent onClick;

  void OnPointerClick(UIPointerEvent& eventData) override;
  // Clicks the button as a pointer would (tests, keyboard shortcuts).
  void Press();
};
