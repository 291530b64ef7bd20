// The truck's working sounds: the engine follows the speed, the motor hums
// while the crane moves, and a falling body knocks as hard as it lands.
#include "game/crane/CraneMotorSound.h"
#include "game/crane/ImpactSound.h"
#include "game/flow/AudioManager.h"
#include "game/vehicle/EngineSound.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "tests/game/crane/TruckTestSupport.h"

namespace {
// Builds an AudioManager with a pool of two sources parented under it. The impact clip's name,
// "knock", is what Knocks() filters on, so the two must change together.
AudioManager* SoundPlayer() {
  SceneObject* go = SceneObject::Create("AudioManager");
  std::vector<Ref<AudioSource>> pool;
  for (int i = 0; i < 2; ++i)
    pool.push_back(SceneObject::Create("Sfx" + std::to_string(i), go->transform())->AddComponent<AudioSource>());
  return go->AddComponent<AudioManager>([&](AudioManager& am) {
    am.sfxSources = pool;
    am.impactAudio.clip = AudioClip::Create("knock", std::vector<float>(2205, 0.1f));
  });
}

// Picks the impact clip out of the recorded starts. The result covers whatever has been recorded
// since the last Clear(), not just the latest fall.
std::vector<AudioRecord> Knocks() {
  std::vector<AudioRecord> knocks;
  for (const AudioRecord& r : Engine::Get().Module<AudioModule>().Recording()->Starts())
    if (r.clip == "knock") knocks.push_back(r);
  return knocks;
}
}  // namespace

TEST_F(TruckTest, TheEngineRisesWithTheSpeedAndTheMotorHumsOnlyWhileTheCraneMoves) {
  AudioManager* audio = SoundPlayer();
  Ground();
  Manager();
  TestControls c = Controls();
  TruckController* tc = Truck();
  EngineSound* engine = tc->GetComponent<EngineSound>();
  CraneMotorSound* motor = tc->GetComponent<CraneMotorSound>();
  ASSERT_TRUE(engine && motor);
  AudioSource* engineSource = engine->source.Get();
  AudioSource* motorSource = motor->source.Get();
  // One second with the sliders at 0 and the driver reporting zero throttle, so the values below
  // are those of an idle truck.
  Frames(60);
  ASSERT_TRUE(engineSource->IsPlaying() && motorSource->IsPlaying());  // both loop from the start
  EXPECT_NEAR(engineSource->pitch, engine->idlePitch, 0.02f);
  EXPECT_NEAR(engineSource->volume, engine->idleVolume, 0.02f);
  EXPECT_FLOAT_EQ(motorSource->volume, 0.0f);

  // The slider runs from -1 to 1, so this is full deflection.
  c.slider2->currentValue = 1.0f;  // the boom bends
  Frames(20);
  EXPECT_GT(motor->activity(), 0.9f);
  EXPECT_GT(motorSource->volume, 0.9f * motor->volume);
  EXPECT_GT(motorSource->pitch, motor->restPitch);
  c.slider2->currentValue = 0.0f;
  Frames(40);
  EXPECT_FLOAT_EQ(motor->activity(), 0.0f);
  EXPECT_FLOAT_EQ(motorSource->volume, 0.0f);

  CarController* car = tc->GetComponent<CarController>();
  // Replaces the zero-throttle hook that Truck() installed; full throttle then stays on until the
  // test ends.
  DriverOf(tc)->perStep = [car] { car->HandleAccelInput(1.0f); };
  Frames(150);
  const float fraction = std::fabs(car->currentCarSpeed) / car->carTopSpeed;
  // Guards the last pitch check: it asks for more than 0.4 of the idle-to-top range, which means
  // little unless the car has passed 0.4 of its top speed.
  ASSERT_GT(fraction, 0.4f);
  EXPECT_NEAR(engineSource->pitch, engine->PitchFor(fraction), 0.05f);
  EXPECT_GT(engineSource->pitch, engine->idlePitch + 0.4f * (engine->topPitch - engine->idlePitch));

  // Sound off: both fall silent at once, and play on where they were.
  audio->muted = true;
  Frames(1);
  EXPECT_FLOAT_EQ(engineSource->volume, 0.0f);
  EXPECT_TRUE(engineSource->IsPlaying());
}

TEST_F(TruckTest, ABodyKnocksOnceAsHardAsItLandsAndNotWhileItRests) {
  SoundPlayer();
  Ground();
  // Belongs to no scene object; it serves only to read the speed-to-volume curve with its default
  // settings.
  ImpactSound table;
  EXPECT_EQ(table.VolumeFor(1.0f), 0.0f);
  EXPECT_FLOAT_EQ(table.VolumeFor(table.minSpeed), table.minVolume);
  EXPECT_FLOAT_EQ(table.VolumeFor(table.fullSpeed), 1.0f);
  EXPECT_FLOAT_EQ(table.VolumeFor(100.0f), 1.0f);
  EXPECT_EQ(table.VolumeFor(NAN), 0.0f);

  for (float height : {1.0f, 4.0f}) {
    SCOPED_TRACE(height);
    // Drops the previous height's knocks, which would otherwise be counted again.
    Engine::Get().Module<AudioModule>().Recording()->Clear();
    SceneObject* box = SceneObject::Create("Crate");
    // The ground's top is at y = 0 and the box is 0.25 from centre to face, so its underside falls
    // exactly height metres.
    box->transform()->SetPosition({0, 0.25f + height, 0});
    box->AddComponent<BoxCollider>([](BoxCollider& b) { b.SetSize({0.5f, 0.5f, 0.5f}); });
    box->AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetMass(20); });
    ImpactSound* knock = box->AddComponent<ImpactSound>();
    // Three seconds: the 4 m fall takes about 0.9 s, leaving some two seconds in which a resting
    // crate could wrongly knock.
    Frames(180);
    std::vector<AudioRecord> knocks = Knocks();
    ASSERT_GE(knocks.size(), 1u);
    EXPECT_LE(knocks.size(), 2u);  // the landing, perhaps one small bounce; not the rest
    // Free-fall speed, v = sqrt(2gh): about 4.43 m/s from 1 m and 8.86 m/s from 4 m.
    const float landing = std::sqrt(2 * 9.81f * height);
    EXPECT_NEAR(knocks[0].volume, knock->VolumeFor(landing), 0.1f);
    // The next crate drops at the same x and z, so this one has to be gone first.
    Object::Destroy(box);
    Frames(1);
  }
}
