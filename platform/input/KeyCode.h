#pragma once
// Keyboard keys by name: a letter or F-key by itself ("R", "F1"), the
// digits of the top row as "Alpha0" to "Alpha9", the others spelled out
// ("Space", "Escape", "LeftArrow" ...).
#include <optional>
#include <string_view>

// clang-format off
enum class KeyCode {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Escape, Return, Backspace, Tab, Delete,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};
// clang-format on

// Case-insensitive; also accepts single letters and digits ("r", "1") and
// "Enter" for Return, "Esc" for Escape. Nothing for an unknown name.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
std::string_view KeyCodeName(KeyCode key);
