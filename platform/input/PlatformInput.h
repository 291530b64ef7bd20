#pragma once
// Feeds the window system's events (mouse, fingers, keys) into the input
// module: y flipped to the bottom-left origin, fingers numbered 1, 2, ...
// (the lowest free number at each touch), mouse events made up from touches
// skipped, everything held let go when the window loses focus.
//
// The app creates one for the run, after the render backend and before the
// first frame; it subscribes on creation and unsubscribes when destroyed.
struct PlatformEvent;
class InputModule;

class PlatformInput {
 public:
  explicit PlatformInput(InputModule& input);
  ~PlatformInput();
  PlatformInput(const PlatformInput&) = delete;
  PlatformInput& operator=(const PlatformInput&) = delete;

  void Handle(const PlatformEvent& event);

 private:
  InputModule& input_;
  int subscription_ = 0;
  struct Finger {
    long long platformId;
    int id;
  };
  Finger fingers_[32] = {};
  int fingerCount_ = 0;
};
