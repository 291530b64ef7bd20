// The player's settings: saved as they change, applied at once and on the
// next run.
#include "game/flow/GameSettings.h"
#include "tests/game/flow/FlowFixture.h"

TEST_F(FlowTest, SoundOffMutesAtOnceAndStaysOffOnTheNextRun) {
  RegisterGame();
  StartFromManagers();
  EXPECT_TRUE(GameSettings::Sound());
  EXPECT_FALSE(AudioManager::i->muted);
  GameSettings::SetSound(false);
  EXPECT_TRUE(AudioManager::i->muted);
  // The setting is stored as an integer, 0 or 1. The fallback of -1 is neither, so a missing key
  // cannot pass for off.
  EXPECT_EQ(PrefsOnDisk().value("soundOn", -1), 0);
  Audio().Clear();
  AudioManager::i->buttonTapAudio.Play();
  EXPECT_TRUE(AudioStarts().empty());

  NewRun();
  RegisterGame();
  StartFromManagers();
  EXPECT_TRUE(AudioManager::i->muted);
  GameSettings::SetSound(true);
  EXPECT_FALSE(AudioManager::i->muted);
  // The same sound now starts, which shows that the earlier silence came from muting and not from
  // a missing clip.
  AudioManager::i->buttonTapAudio.Play();
  EXPECT_FALSE(AudioStarts().empty());
  EXPECT_EQ(log.CountErrors(), 0);
}

TEST_F(FlowTest, TheTouchDriveIsOffUntilChosenAndSaved) {
  EXPECT_FALSE(GameSettings::TouchDrive());
  GameSettings::SetTouchDrive(true);
  EXPECT_EQ(PrefsOnDisk().value("touchDrive", -1), 1);
  NewRun();
  EXPECT_TRUE(GameSettings::TouchDrive());
}

// PlayWith lays a value over the saved one for this run only. While it is there, getters read it
// and setters change it without writing to disk, so the saved touchDrive 0 and mirroredControls 1
// stay put.
TEST_F(FlowTest, AReplaysSettingsHoldForItsRunAndLeaveThePlayersSavedOnesAsTheyAre) {
  GameSettings::SetTouchDrive(false);
  GameSettings::SetMirrored(true);
  EXPECT_TRUE(GameSettings::PlayWith(GameSettings::TouchDriveKey, true));
  EXPECT_TRUE(GameSettings::PlayWith(GameSettings::MirroredKey, false));
  EXPECT_FALSE(GameSettings::PlayWith("currentLevel", true));  // not a setting
  EXPECT_TRUE(GameSettings::TouchDrive());
  EXPECT_FALSE(GameSettings::Mirrored());
  GameSettings::SetMirrored(true);  // a toggle tapped in the replay
  EXPECT_TRUE(GameSettings::Mirrored());
  const auto all = GameSettings::All();
  // Adding or removing a setting changes this count.
  EXPECT_EQ(all.size(), 6u);
  for (const auto& [key, on] : all) {
    if (std::string(key) == GameSettings::TouchDriveKey) {
      EXPECT_TRUE(on);
    }
  }
  EXPECT_EQ(PrefsOnDisk().value("touchDrive", -1), 0);
  EXPECT_EQ(PrefsOnDisk().value("mirroredControls", -1), 1);
  GameSettings::SetMirrored(false);
  EXPECT_EQ(PrefsOnDisk().value("mirroredControls", -1), 1);

  // Dropping the run's values brings the saved ones back: touch drive off, mirrored on.
  GameSettings::ForgetRunOnlyValues();
  EXPECT_FALSE(GameSettings::TouchDrive());
  EXPECT_TRUE(GameSettings::Mirrored());
}
