#include "content/Content.h"

#include "content/Scenes.h"

void RegisterContent(const ContentOptions& options) {
  content::RegisterBootScene();
  content::RegisterManagersScene(options);
  content::RegisterLevelScenes();
}
