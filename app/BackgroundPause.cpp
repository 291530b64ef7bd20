/*
 * Folds window events into three independent flags and has the engine pause while at least one is
 * set, so the game resumes only when all three are clear.
 */
#include "app/BackgroundPause.h"

#include "platform/core/Engine.h"

BackgroundPause::BackgroundPause() {
  subscription_ = PlatformEvents::Subscribe([this](const PlatformEvent& e) { OnEvent(e); });
}

// The subscribed callback holds this, so it is removed before the object goes away.
BackgroundPause::~BackgroundPause() { PlatformEvents::Unsubscribe(subscription_); }

void BackgroundPause::OnEvent(const PlatformEvent& event) {
  using T = PlatformEvent::Type;
  switch (event.type) {
    case T::Minimized: minimised_ = true; break;
    case T::Restored: minimised_ = false; break;
    case T::Hidden: hidden_ = true; break;
    case T::Shown: hidden_ = false; break;
    case T::FocusLost: unfocused_ = true; break;
    case T::FocusGained:
      // Focus comes back with the window: a restore event may not follow.
      unfocused_ = false;
      minimised_ = false;
      break;
    default: return;
  }
  Set(minimised_ || hidden_ || unfocused_);
}

void BackgroundPause::Set(bool paused) {
  if (paused == paused_) return;
  // Stored before the engine is told, so paused() already gives the new state during the delivery.
  paused_ = paused;
  Engine::Get().DeliverApplicationPause(paused);
}
