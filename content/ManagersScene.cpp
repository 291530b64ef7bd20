// Scene 1: the managers, kept alive for the whole run: the level manager,
// the sound-effect player with its pool of sources, the UI manager with its
// canvas, panels and controls, and the particle effects' pools.
#include <algorithm>
#include <string>

#include "content/LevelScenes.h"
#include "content/ManagersUI.h"
#include "content/Scenes.h"
#include "game/flow/AudioManager.h"
#include "game/flow/LevelManager.h"
#include "game/objectives/ParticlesManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/core/Report.h"

namespace {
// Registers scene 1 with a builder that fills it when run. The builder creates the level manager,
// then the audio manager with its sources, then the canvas. Start options reach it through the
// copy stored in the registered lambda.
constexpr int kSfxPoolSize = 4;

void BuildManagers(const ContentOptions& options) {
  SceneObject* levels = SceneObject::Create("LevelManager");
  levels->AddComponent<LevelManager>([&](LevelManager& lm) {
    // As many levels as the pack holds good files (with none, the level
    // scene's absence says so).
    lm.totalLevels = std::max(1, content::RegisteredLevelCount());
    lm.loopFromLevel = std::min(content::kLoopFromLevel, lm.totalLevels);
    if (options.levelOverride) {
      lm.canOverrideLevel = true;
      lm.overrideLevel = *options.levelOverride;
    }
    if (options.playLevel) {
      lm.playLevel = *options.playLevel;
      lm.playReached = options.playReached;
    }
    if (options.sceneOutsidePack) lm.PlayOutsidePack(options.sceneOutsidePack, 0, options.titleOutsidePack);
  });

  SceneObject* audio = SceneObject::Create("AudioManager");
  std::vector<Ref<AudioSource>> pool;
  for (int i = 0; i < kSfxPoolSize; ++i) {
    SceneObject* go = SceneObject::Create("SfxSource " + std::to_string(i), audio->transform());
    pool.push_back(go->AddComponent<AudioSource>());
  }
  audio->AddComponent<AudioManager>([&](AudioManager& am) {
    am.sfxSources = pool;
    am.buttonTapAudio.clip = AudioClip::Load("sounds/button_tap.wav");
    am.mechanicalTapAudio.clip = AudioClip::Load("sounds/mechanical_click.wav");
    am.joystickTapAudio.clip = AudioClip::Load("sounds/lever_tap.wav");
    am.rotationWheelTapAudio.clip = AudioClip::Load("sounds/wheel_tap.wav");
    am.winAudio.clip = AudioClip::Load("sounds/win.wav");
    am.loseAudio.clip = AudioClip::Load("sounds/lose.wav");
    am.impactAudio.clip = AudioClip::Load("sounds/impact.wav");
    am.blockSnapAudio.clip = AudioClip::Load("sounds/block_snap.wav");
  });

  content::BuildManagersUI();

  // The particle effects' pools (confetti, pops) are filled here, with the
  // managers, so that a level's first pop builds nothing in play.
  ParticlesManager::Instance();
}
}  // namespace

namespace content {
void RegisterManagersScene(const ContentOptions& options) {
  if (options.levelOverride && !Application::isDevelopmentBuild())
    Report::Warning("--level is honoured only in development builds; playing the saved level");
  RegisterUITemplates();
  SceneLoader::RegisterScene(1, "Managers", [options] { BuildManagers(options); });
}
}  // namespace content
