#include "content/Content.h"

#include "content/Scenes.h"
#include "content/Templates.h"

void RegisterContent(const ContentOptions& options) {
  content::RegisterBootScene();
  content::RegisterManagersScene(options);
  content::RegisterLevelScenes();
  RegisterParticleTemplates();
}
