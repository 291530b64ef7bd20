/*
 * Checks three small UI effects by stepping frames of known length and reading what is on show: a
 * button that pulses in scale, an image that cycles through sprites, and a frame rate label. The
 * fixture's builders fill in the settings inside the AddComponent callback. Besides the visible
 * result, the tests count live tweens and routines, because a restart that left the old one
 * running could still look right for a few frames.
 */
#include <memory>
#include <string>
#include <vector>

#include "UITestSupport.h"
#include "game/ui/ButtonAnimator.h"
#include "game/ui/FPSText.h"
#include "game/ui/GIFPlayer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

class EffectsTest : public UITest {
 protected:
  // One whole pulse in 1 s: 0.5 s (32 frames) down to 0.8, 0.5 s back up.
  ButtonAnimator* PulsingButton() {
    return Element("button")->sceneObject->AddComponent<ButtonAnimator>([](ButtonAnimator& b) {
      b.scale = 0.8f;
      b.transitionTime = 1.0f;
      b.tweenType = Ease::Linear;
    });
  }
  static float ScaleOf(Component* c) { return c->transform->localScale().x; }

  // Names each sprite after its index so that Shown can read back which one is up. The list lives
  // in the fixture and is appended to, so a second player in the same test needs it cleared first.
  GIFPlayer* Player(float speed, int spriteCount) {
    SceneObject* go = Element("gif")->sceneObject;
    Image* image = go->AddComponent<Image>();
    for (int i = 0; i < spriteCount; ++i) {
      sprites.push_back(std::make_shared<Sprite>());
      sprites.back()->name = std::to_string(i);
    }
    return go->AddComponent<GIFPlayer>([&](GIFPlayer& g) {
      g.playbackSpeed = speed;
      g.sprites = sprites;
      g.image = image;
    });
  }
  // Needs a player made by Player: the name of its current sprite has to be a number.
  static int Shown(GIFPlayer* g) { return std::stoi(g->image->sprite->name); }

  std::vector<std::shared_ptr<Sprite>> sprites;
};

}  // namespace

TEST_F(EffectsTest, ButtonPulsesWhileEnabled) {
  ButtonAnimator* button = PulsingButton();
  EXPECT_FLOAT_EQ(ScaleOf(button), 1);
  // 16 frames are 0.25 s, a quarter of the pulse. Six samples cover one and a half pulses and so
  // show that it repeats.
  const float expected[] = {0.9f, 0.8f, 0.9f, 1.0f, 0.9f, 0.8f};  // every 16 frames
  for (float want : expected) {
    Frames(16);
    EXPECT_NEAR(ScaleOf(button), want, 1e-4f);
  }
  EXPECT_TRUE(Tweens::IsTweening(button->sceneObject));
}

TEST_F(EffectsTest, DisablingMidPulseRestoresFullSizeAndEnablingRestartsFromIt) {
  ButtonAnimator* button = PulsingButton();
  // Another tween of the object is replaced by the pulse.
  Tweens::Value(button->sceneObject, 0, 1, 10);
  button->SetEnabled(false);
  button->SetEnabled(true);
  // 0.3125 s into the way down, where the scale is 0.875; the restored 1 below is therefore a real
  // change, made without a frame.
  Frames(20);
  button->SetEnabled(false);
  EXPECT_FLOAT_EQ(ScaleOf(button), 1);
  EXPECT_FALSE(Tweens::IsTweening(button->sceneObject));
  // A tween left behind would move the scale during these frames.
  Frames(10);
  EXPECT_FLOAT_EQ(ScaleOf(button), 1);

  // A scale written while the pulse is off is not taken as the new full size: enabling sets 1
  // first, and 16 frames later the value is 0.9, as on a first start.
  button->transform->SetLocalScale({0.5f, 0.5f, 0.5f});
  button->SetEnabled(true);
  EXPECT_FLOAT_EQ(ScaleOf(button), 1);
  EXPECT_EQ(Tweens::Count(), 1);
  Frames(16);
  EXPECT_NEAR(ScaleOf(button), 0.9f, 1e-4f);
}

// A sprite lasts 1 / speed seconds, but a frame moves on by one at most. At 30 sprites a second a
// 1/20 s frame is worth 1.5 sprites, and still a single step is taken, so playback slows down
// rather than skipping.
TEST_F(EffectsTest, GifAdvancesAtMostOneSpritePerFrameAtItsRate) {
  struct Case {
    float speed, frameTime;
    std::vector<int> shown;  // sprite after each of the first frames
    int changesIn60Frames;
  } cases[] = {
      // 30 sprites a second on a 60 Hz display: every second frame.
      {30, 1.0f / 60, {0, 1, 1, 2, 2, 0, 0, 1}, 30},
      // On a 20 Hz display: every frame, never skipping one.
      {30, 1.0f / 20, {1, 2, 0, 1, 2, 0, 1, 2}, 60},
      {32, 1.0f / 64, {0, 1, 1, 2, 2, 0, 0, 1}, 30},
  };
  for (const Case& c : cases) {
    // Labels a failure with speed and display rate in one number: 30060, 30020 or 32064.
    SCOPED_TRACE(c.speed * 1000 + 1 / c.frameTime);
    Engine::Reset();
    // Player appends; without this the second case would cycle through six sprites instead of
    // three.
    sprites.clear();
    Frames(1, c.frameTime);  // the frame time is the display's from the start
    GIFPlayer* gif = Player(c.speed, 3);
    EXPECT_EQ(Shown(gif), 0);
    std::vector<int> shown;
    for (size_t i = 0; i < c.shown.size(); ++i) {
      Frames(1, c.frameTime);
      shown.push_back(Shown(gif));
    }
    EXPECT_EQ(shown, c.shown);
    int changes = 0, last = Shown(gif);
    for (int i = 0; i < 60; ++i) {
      Frames(1, c.frameTime);
      if (Shown(gif) != last) ++changes;
      last = Shown(gif);
      EXPECT_EQ(gif->currSpriteIdx, last);
    }
    EXPECT_EQ(changes, c.changesIn60Frames);
  }
}

// At 32 sprites a second and 64 frames a second the sprites after successive frames are 0, 1, 1,
// 2: three frames show 1, four show 2. A second routine still alive would advance the sprite too
// early.
TEST_F(EffectsTest, GifStartsAgainFromTheFirstSpriteOnEveryEnabling) {
  Frames(1);
  GIFPlayer* gif = Player(32, 3);
  Frames(3);
  EXPECT_EQ(Shown(gif), 1);
  gif->sceneObject->SetActive(false);
  gif->sceneObject->SetActive(true);
  EXPECT_EQ(Shown(gif), 0);
  // Re-enabling the component alone does not leave two players running.
  gif->SetEnabled(false);
  gif->SetEnabled(true);
  EXPECT_EQ(Routines::Count(), 1);
  Frames(4);
  EXPECT_EQ(Shown(gif), 2);
}

// The first player lacks both image and sprites but logs one error, for the image; the second has
// an image and reports the sprites. Neither starts a routine.
TEST_F(EffectsTest, GifWithoutFramesOrImageSaysSo) {
  LogCapture log;
  SceneObject::Create("a")->AddComponent<GIFPlayer>();
  SceneObject* go = Element("b")->sceneObject;
  Image* image = go->AddComponent<Image>();
  go->AddComponent<GIFPlayer>([&](GIFPlayer& g) { g.image = image; });
  ASSERT_EQ(log.CountErrors(), 2);
  EXPECT_TRUE(log.Contains("(image)"));
  EXPECT_TRUE(log.Contains("(sprites)"));
  Frames(5);
  EXPECT_EQ(Routines::Count(), 0);
}

// The rate is truncated for display, so 59.5 reads 59 rather than 60. After the first sample, 30
// frames of 1/32 s are 0.94 s and change nothing, while 34 are 1.06 s and bring the next one. On
// game time that would be about 0.27 s and no refresh would be due.
TEST_F(EffectsTest, FpsLabelShowsTheSampledFrameOncePerRealSecond) {
  Text* label = Element("label")->sceneObject->AddComponent<Text>();
  auto* fps = SceneObject::Create("fps")->AddComponent<FPSText>([&](FPSText& f) { f.fpsText = label; });
  Time::SetTimeScale(0.25f);  // the refresh follows real time, not game time
  Frames(1, 1.0f / 59.5f);
  EXPECT_EQ(label->text, "FPS : 59");
  EXPECT_FLOAT_EQ(fps->fps, 59.5f);
  Frames(30, 1.0f / 32);  // under a real second: unchanged
  EXPECT_EQ(label->text, "FPS : 59");
  Frames(4, 1.0f / 32);
  EXPECT_EQ(label->text, "FPS : 32");

  // Shown again after being hidden, it keeps sampling.
  fps->sceneObject->SetActive(false);
  fps->sceneObject->SetActive(true);
  Frames(20, 1.0f / 16);
  EXPECT_EQ(label->text, "FPS : 16");
}

// 6.25 s hold several refreshes, yet the missing label is logged once and the rate is still
// measured.
TEST_F(EffectsTest, FpsWithoutLabelReportsOnce) {
  LogCapture log;
  auto* fps = SceneObject::Create("fps")->AddComponent<FPSText>();
  Frames(200, 1.0f / 32);
  EXPECT_EQ(log.CountErrors(), 1);
  EXPECT_TRUE(log.Contains("(fpsText)"));
  EXPECT_FLOAT_EQ(fps->fps, 32);
}
