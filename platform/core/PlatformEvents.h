#pragma once
// Window and input events from the window system, in our own terms: the
// window backend (platform/render) delivers them and the input layer (and the
// app) subscribe, so neither knows the other and no one above sees SDL. Positions are in drawable pixels with the
// origin at the top-left of the window (the input layer flips y once).
#include <cstdint>
#include <functional>

struct PlatformEvent {
  enum class Type : uint8_t {
    Quit,  // the window was closed
    MouseDown,
    MouseUp,
    MouseMove,
    MouseWheel,
    FingerDown,
    FingerUp,
    FingerMotion,
    KeyDown,
    KeyUp,
    WindowResized,  // width, height: new drawable size
    FocusLost,
    FocusGained,
    Minimized,
    Restored,
    // Nothing of the window can be seen although it is neither minimised nor
    // out of focus (a page hidden, or a phone turned sideways to a portrait
    // page), and seen again.
    Hidden,
    Shown,
    // Text typed (the window system's text input: a character, or what an
    // input method composed), UTF-8 in `text`.
    TextInput,
  };
  Type type = Type::Quit;
  float x = 0, y = 0;    // pointer position, pixels
  float dx = 0, dy = 0;  // motion (pixels) or wheel steps
  int button = 0;        // 1 left, 2 middle, 3 right
  int64_t fingerId = 0;  // touch events
  float pressure = 0;
  // Mouse events the window system made up from touches (skip them when the
  // finger events are handled).
  bool fromTouch = false;
  int key = 0;  // a PlatformKey value or a lower-case ASCII character
  bool repeat = false;
  int width = 0, height = 0;
  char text[32] = {};  // TextInput, NUL-terminated
};

// Key values of PlatformEvent::key. Printable keys are their lower-case
// ASCII character ('r', ' ', '1').
namespace PlatformKey {
inline constexpr int Return = '\r';
inline constexpr int Escape = 27;
inline constexpr int Backspace = 8;
inline constexpr int Tab = '\t';
inline constexpr int Space = ' ';
inline constexpr int Delete = 127;
inline constexpr int F1 = 0x4000003A;
inline constexpr int F2 = 0x4000003B;
inline constexpr int F3 = 0x4000003C;
inline constexpr int F4 = 0x4000003D;
inline constexpr int F5 = 0x4000003E;
inline constexpr int F6 = 0x4000003F;
inline constexpr int F7 = 0x40000040;
inline constexpr int F8 = 0x40000041;
inline constexpr int F9 = 0x40000042;
inline constexpr int F10 = 0x40000043;
inline constexpr int F11 = 0x40000044;
inline constexpr int F12 = 0x40000045;
inline constexpr int Right = 0x4000004F;
inline constexpr int Left = 0x40000050;
inline constexpr int Down = 0x40000051;
inline constexpr int Up = 0x40000052;
inline constexpr int LeftControl = 0x400000E0;
inline constexpr int LeftShift = 0x400000E1;
inline constexpr int LeftAlt = 0x400000E2;
inline constexpr int RightControl = 0x400000E4;
inline constexpr int RightShift = 0x400000E5;
inline constexpr int RightAlt = 0x400000E6;
}  // namespace PlatformKey

namespace PlatformEvents {
using Sink = std::function<void(const PlatformEvent&)>;
// Where the backend delivers events (the input layer installs itself here).
// Several listeners may subscribe; each gets every event in order.
int Subscribe(Sink sink);
void Unsubscribe(int id);
void Deliver(const PlatformEvent& event);
}  // namespace PlatformEvents
