#pragma once
// The shell every installable service of this folder shares (the analytics
// SDK, the social-network SDK, the haptic device): the one implementation in
// use, which Install replaces as a whole and Uninstall removes. A service
// class derives from InstalledService<itself, its interface> and may define
// two hooks, found by name: Retire(Interface&), run on the one in use before
// it is replaced or removed, and Adopt(Interface&), run on a new one once it
// is in use. It makes the friend declaration below so the hooks can stay
// private. Main thread only.
#include <memory>
#include <utility>

template <class Service, class Interface>
class InstalledService {
 public:
  // Puts `service` in use (the one before is retired and destroyed) and
  // returns it as its own type.
  template <class T>
  static T& Install(std::unique_ptr<T> service) {
    T& ref = *service;
    Replace(std::move(service));
    return ref;
  }
  // Retires and destroys the one in use; there is none afterwards.
  static void Uninstall() { Replace(nullptr); }
  // The one in use, or null.
  static Interface* Installed() { return Slot().get(); }

 protected:
  static void Replace(std::unique_ptr<Interface> next) {
    std::unique_ptr<Interface>& slot = Slot();
    if (slot) Service::Retire(*slot);
    slot = std::move(next);
    if (slot) Service::Adopt(*slot);
  }
  static std::unique_ptr<Interface>& Slot() {
    static std::unique_ptr<Interface> slot;
    return slot;
  }
  // The hooks a service leaves out do nothing.
  static void Retire(Interface&) {}
  static void Adopt(Interface&) {}
};
