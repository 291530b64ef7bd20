/*
 * Registers the game's scenes and particle and crane truck templates, and picks the build index to
 * open first: 0, the boot, unless the control test is asked for in a development build; elsewhere
 * that request only logs a warning.
 */
#include "content/Content.h"

#include "content/LevelEditorScene.h"
#include "content/Scenes.h"
#include "content/Templates.h"
#include "platform/core/Application.h"
#include "platform/core/Report.h"

void RegisterContent(const ContentOptions& options) {
  content::RegisterBootScene();
  content::RegisterManagersScene(options);
  content::RegisterLevelScenes(options);
  content::RegisterControlTestScene();
  content::RegisterEditorScenes();
  RegisterParticleTemplates();
  RegisterCraneTruckTemplate();
}

int StartScene(const ContentOptions& options) {
  if (!options.controlTest) return 0;
  if (Application::isDevelopmentBuild()) return content::kControlTestScene;
  Report::Warning("--control-test is honoured only in development builds; starting the game");
  return 0;
}
