/*
 * Keeps one process-wide list of subscribers and passes a delivered event along it in order of
 * subscription; a quit event then also quits the application.
 */
#include "platform/core/PlatformEvents.h"

#include <vector>

#include "platform/core/Application.h"

namespace {
struct Subscriber {
  int id;
  PlatformEvents::Sink sink;
};
std::vector<Subscriber>& Subscribers() {
  static std::vector<Subscriber> subs;
  return subs;
}
}  // namespace

int PlatformEvents::Subscribe(Sink sink) {
  static int next = 0;
  Subscribers().push_back({++next, std::move(sink)});
  return next;
}

void PlatformEvents::Unsubscribe(int id) {
  std::erase_if(Subscribers(), [id](const Subscriber& s) { return s.id == id; });
}

void PlatformEvents::Deliver(const PlatformEvent& event) {
  // By index: a subscriber may subscribe or leave while being called.
  auto& subs = Subscribers();
  for (size_t i = 0; i < subs.size(); ++i) {
    // Called through a copy, since a subscription made during the call can reallocate the vector
    // and destroy the function being run.
    PlatformEvents::Sink sink = subs[i].sink;
    sink(event);
  }
  if (event.type == PlatformEvent::Type::Quit) Application::Quit();
}
