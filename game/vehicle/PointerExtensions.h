#pragma once
// Pointer helpers of the game's ExtensionMethods (other members live in
// their own folders' headers).
namespace ExtensionMethods {
// Whether any UI element lies under the primary pointer's current screen
// position, as the current event system's hit test reports it (elements
// that do not react to input count too).
bool IsPointerOverUIObject();
}  // namespace ExtensionMethods
