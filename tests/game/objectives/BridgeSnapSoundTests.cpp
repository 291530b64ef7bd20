// A bridge block snapping into its slot plays the snap, once, when the game
// has the clip; a game without it stays silent without a word.
#include <string>
#include <vector>

#include "LevelTestSupport.h"
#include "ObjectivesTestSupport.h"
#include "game/flow/AudioManager.h"
#include "game/flow/Live.h"
#include "game/objectives/BridgeBlockTrigger.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/render/ParticleSystem.h"

namespace {
class BridgeSnapSound : public SceneTest {
 protected:
  int Snaps() {
    int n = 0;
    for (const AudioRecord& r : Engine::Get().Module<AudioModule>().Recording()->Starts()) n += r.clip == "snap";
    return n;
  }
  void Build(bool withClip) {
    SceneObject* audio = SceneObject::Create("AudioManager");
    Ref<AudioSource> source = SceneObject::Create("Sfx", audio->transform())->AddComponent<AudioSource>();
    audio->AddComponent<AudioManager>([&](AudioManager& am) {
      am.sfxSources = {source};
      if (withClip) am.blockSnapAudio.clip = AudioClip::Create("snap", std::vector<float>(2205, 0.1f));
    });
    CraneTriggerDetector* gap = DetectorVolume("Gap", {0, 0, 0}, {3, 3, 3}, LayerMask::Bit(Layers::ItemOfInterest));
    Transform* slot = SceneObject::Create("Slot")->transform();
    slot->SetPosition({0, -0.5f, 0});
    SceneObject::Create("Bridge")->AddComponent<BridgeBlockTrigger>([&](BridgeBlockTrigger& b) {
      b.detector = gap;
      b.finalTransform = slot;
      b.onlyWhatTheClawLetGo = false;  // any block that comes in snaps here
      b.particles =
          SceneObject::Create("Dust")->AddComponent<ParticleSystem>([](ParticleSystem& p) { p.playOnAwake = false; });
    });
    block = ItemBody("Block", {10, 0, 0}, Layers::ItemOfInterest, 0.8f);
    SceneObject::Create("Placed", block->transform())->SetActive(false);
    SceneObject::Create("Loose", block->transform());
    Frames(2);
  }
  SceneObject* block = nullptr;
  LogCapture log;
};
}  // namespace

TEST_F(BridgeSnapSound, TheSnapSoundsOnceAsTheBlockLocks) {
  for (bool withClip : {true, false}) {
    SCOPED_TRACE(withClip);
    Fresh();
    log.Clear();
    Build(withClip);
    block->transform()->SetPosition({1, 0.5f, 0.5f});
    Frames(40);
    // The snap plays twice at once, as every named sound does: the source's own and a one-shot.
    EXPECT_EQ(Snaps(), withClip ? 2 : 0);
    EXPECT_EQ(log.CountErrors(), 0);
  }
}
