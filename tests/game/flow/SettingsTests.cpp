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
