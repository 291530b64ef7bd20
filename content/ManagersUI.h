#pragma once
// The managers' scene's canvas (portrait, 1080 x 1920 reference): the UI
// manager with its panels, overlays and touch controls, and the event
// system. Kept alive with the UI manager for the whole run.
class UIManager;

namespace content {
// Template names of the controls handed out at run time.
inline constexpr const char* kSliderTemplate = "CustomSlider";
inline constexpr const char* kToggleButtonTemplate = "ToggleButton";

// Registers the two templates above (the scene's own sliders are built from
// the same builder).
void RegisterUITemplates();
// Builds the canvas in the scene being built and returns its UI manager.
UIManager* BuildManagersUI();
}  // namespace content
