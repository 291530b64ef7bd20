#include "game/ui/DebugKeys.h"

#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Live.h"
#include "game/ui/UIManager.h"
#include "platform/core/Application.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"

void DebugKeys::OnFrame() {
  if (!Application::isDevelopmentBuild() || Input::typing()) return;
  UIManager* ui = manager.Get();
  if (!ui) return;
  if (Input::GetKeyDown(KeyCode::R)) {
    // Full restart: back through the boot, which loads the managers' scene
    // again with a new level manager and a new UI manager.
    Object::Destroy(ui->sceneObject);
    if (LevelManager* lm = ui->RequireLevelManager()) {
      lm->LoadLevel(0);
      Object::Destroy(lm->sceneObject);
    } else {
      SceneLoader::LoadScene(0);
    }
  }
  if (Input::GetKeyDown(KeyCode::Space))
    if (GameManager* gm = Live(GameManager::Instance)) gm->GameOver(true);
}
