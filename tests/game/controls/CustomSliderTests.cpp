/*
 * Drives a CustomSlider with finger steps and checks its value, the handle and lever poses, the
 * sprites, the press sound and both kinds of listener. MakeSlider builds the objects, lets the
 * first frame reset the slider and only then attaches the listeners, since that reset clears the
 * value listeners. Run plays the steps, and ExpectPose and ExpectSprites compare the visible parts
 * with a height fraction t and a pressed state. An enabled slider reports its value once per
 * frame, changed or not.
 */
#include "ControlsTest.h"
#include "game/controls/CustomSlider.h"
#include "platform/render/Sprite.h"

namespace {
// The touch image at (540, 600), 200 x 400, with the track (the measuring
// rectangle) over it, the handle on the track and the lever on the handle.
// A press at y = 600 is local y 0 of the track; 100 units are t + 0.25.
class CustomSliderTest : public ControlsTest {
 protected:
  // The frame has to stay between adding the component and adding the listeners, or the value
  // listener would be lost. The list and the press count are cleared here because the table test
  // builds one slider per case on the same fixture.
  CustomSlider* MakeSlider(float minValue = -1, float maxValue = 1, bool link = true) {
    Image* touch = Touch("Slider", 540, 600, 200, 400);
    track = Rect("Track", 0, 0, 200, 400, touch->transform);
    Image* handleImage = Touch("Handle", 0, 0, 0, 60, track->transform);
    handle = handleImage->sceneObject->GetComponent<UIRect>();
    handle->SetAnchoredPosition({7, 0});  // the horizontal offset is kept
    lever = SceneObject::Create("Lever", handle->transform)->transform();
    slider = touch->sceneObject->AddComponent<CustomSlider>([&](CustomSlider& s) {
      s.handle = handle;
      s.visualHandle = lever;
      s.sliderImage = touch;
      s.buttonImage = handleImage;
      s.slider = track;
      s.buttonSelectedSprite = buttonSelected;
      s.normalButtonSprite = buttonNormal;
      s.sliderSelectedSprite = trackSelected;
      s.normalSliderSprite = trackNormal;
      s.minValue = minValue;
      s.maxValue = maxValue;
    });
    Frame();  // the first frame resets the slider and its listeners
    reports.clear();
    presses = 0;
    if (link) {
      slider->OnValueChanged.Add([this](float v) { reports.push_back(v); });
      slider->OnMouseDownTouched.Add([this] { ++presses; });
    }
    return slider;
  }

  // The handle at height fraction t, the lever at -60° + 120° t about x.
  void ExpectPose(float t, const char* what) {
    // Both anchors sit at height t, so the handle is moved by its anchors and not by a distance in
    // units.
    EXPECT_EQ(handle->anchorMin(), Vector2(0, t)) << what;
    EXPECT_EQ(handle->anchorMax(), Vector2(1, t)) << what;
    // The anchored y equals t as well and so stays between 0 and 1, while x keeps the 7 set in
    // MakeSlider.
    EXPECT_EQ(handle->anchoredPosition(), Vector2(7, t)) << what;
    // At t = 0.75 the lever stands at -60 + 90 = 30°.
    EXPECT_TRUE(SameRotation(lever->localRotation(), Quaternion::AngleAxis(-60 + 120 * t, Vector3::right())))
        << what << ": lever at " << lever->localEulerAngles().x;
  }
  // Track and button must change together. The comparison is between pointers, so the selected and
  // the normal sprite have to be different objects for the check to tell anything.
  void ExpectSprites(bool pressed, const char* what) {
    EXPECT_EQ(slider->sliderImage->sprite, pressed ? trackSelected : trackNormal) << what;
    EXPECT_EQ(slider->buttonImage->sprite, pressed ? buttonSelected : buttonNormal) << what;
  }

  std::shared_ptr<Sprite> buttonSelected = Sprite::Circle(), buttonNormal = Sprite::White();
  std::shared_ptr<Sprite> trackSelected = Sprite::RoundedRect(8), trackNormal = Sprite::RoundedRect(4);
  CustomSlider* slider = nullptr;
  UIRect* track = nullptr;
  UIRect* handle = nullptr;
  Transform* lever = nullptr;
  std::vector<float> reports;
  int presses = 0;
};
}  // namespace

TEST_F(CustomSliderTest, DragSequencesGiveValuesAndPoses) {
  // clang-format off
  struct Case {
    const char* what;
    float minValue, maxValue;
    std::vector<Step> steps;
    // Each drag adds its distance from the previous point to t and clamps the sum. For 200 up, 100
    // up and 100 down on a track 400 high, t goes from 0.5 to 1, stays at 1 and falls to 0.75, so
    // the value is -1 + 2 * 0.75 = 0.5. Measured from the press, the last point would still be 200
    // up and give 1.
    float value, t;
    bool pressed;
    // Presses the slider accepts: one that does not convert counts 0, and a second finger adds
    // none.
    int taps;
  } cases[] = {
      {"a press alone keeps the rest value", -1, 1, {Down(540, 600)}, 0, 0.5f, true, 1},
      {"half the height up reaches the top, further changes nothing, a quarter down gives 0.75",
       -1, 1, {Down(540, 600), Move(540, 800), Move(540, 900), Move(540, 800)}, 0.5f, 0.75f, true, 1},
      {"an overshoot coming back moves at once", -1, 1, {Down(540, 600), Move(540, 900), Move(540, 850)},
       0.75f, 0.875f, true, 1},
      {"sideways movement counts for nothing", -1, 1, {Down(540, 600), Move(700, 600)}, 0, 0.5f, true, 1},
      {"down a quarter, in a range of 0 to 10", 0, 10, {Down(540, 600), Move(540, 500)}, 2.5f, 0.25f, true, 1},
      {"released outside the control", -1, 1, {Down(540, 600), Move(540, 700), Up(100, 1800)}, 0, 0.5f, false, 1},
      {"a press that does not convert is ignored, and so are its drags",
       -1, 1, {Break(), Down(540, 600), Mend(), Move(540, 700), Move(540, 800)}, 0, 0.5f, false, 0},
      {"a drag that does not convert keeps the previous point",
       -1, 1, {Down(540, 600), Move(540, 700), Break(), Move(540, 800), Mend(), Move(540, 750)}, 0.75f, 0.875f, true, 1},
      {"disabled mid-drag: back to rest, and that finger is let go",
       -1, 1, {Down(540, 600), Move(540, 700), Disable(), Move(540, 800), Enable(), Move(540, 900)}, 0, 0.5f, false, 1},
      {"equal min and max: t is 0", 2, 2, {Down(540, 600), Move(540, 700)}, 2, 0, true, 1},
      {"a second finger on the same slider is ignored",
       -1, 1, {Down(540, 600, 1), Down(540, 500, 2), Move(540, 300, 2), Up(540, 300, 2), Move(540, 700, 1)},
       0.5f, 0.75f, true, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    MakeSlider(c.minValue, c.maxValue);
    // The sound count is not reset between cases, so only the difference belongs to this one.
    const int tapsBefore = Taps("lever");
    Run(c.steps, track, slider);
    EXPECT_FLOAT_EQ(slider->currentValue, c.value) << c.what;
    ExpectPose(c.t, c.what);
    ExpectSprites(c.pressed, c.what);
    EXPECT_EQ(Taps("lever") - tapsBefore, c.taps) << c.what;
    EXPECT_EQ(presses, c.taps) << c.what;  // each accepted press is told once
    // Lift every finger before the next case.
    Run({Up(0, 0, 1), Up(0, 0, 2)}, track, slider);
    // A release returns the value to the middle of the range; for the range 2 to 2 that is 2
    // itself.
    EXPECT_FLOAT_EQ(slider->currentValue, (c.minValue + c.maxValue) * 0.5f) << c.what;
    Object::Destroy(slider->sceneObject);
    Frame();
  }
}

TEST_F(CustomSliderTest, ReportsEveryFrameWhileEnabled) {
  MakeSlider(0, 1);  // the defaults' range: rest 0.5
  Frames(3);
  EXPECT_EQ(reports, (std::vector<float>{0.5f, 0.5f, 0.5f}));
  // Held off centre, the value keeps coming, changed or not.
  reports.clear();
  Run({Down(540, 600), Move(540, 680), Idle(), Idle()}, track, slider);
  // Four steps give four reports. The press changes nothing, then 80 units up on a height of 400
  // add 0.2 to the rest value, and the finger stays down through the idle steps.
  EXPECT_EQ(reports, (std::vector<float>{0.5f, 0.7f, 0.7f, 0.7f}));
  // Disabled: back to rest at once, no report; the next report after
  // enabling is the rest value.
  reports.clear();
  // The finger is still held here, so the return to rest comes from disabling and not from a
  // release.
  slider->SetEnabled(false);
  EXPECT_FLOAT_EQ(slider->currentValue, 0.5f);
  Frames(3);
  EXPECT_TRUE(reports.empty());
  slider->SetEnabled(true);
  Frame();
  EXPECT_EQ(reports, std::vector<float>{0.5f});
}

TEST_F(CustomSliderTest, ResetClearsValueListenersOnly) {
  MakeSlider(-1, 1);
  Run({Down(540, 600), Move(540, 700)}, track, slider);
  slider->SetEnabled(false);
  // Disabling has already brought the value back to rest, so what the reset adds here is that it
  // enables the slider and empties the value listeners.
  slider->ResetSlider();
  EXPECT_TRUE(slider->enabled());
  EXPECT_EQ(slider->OnValueChanged.Count(), 0);
  EXPECT_EQ(slider->OnMouseDownTouched.Count(), 1);
  EXPECT_FLOAT_EQ(slider->currentValue, 0);
  ExpectPose(0.5f, "after reset");
  ExpectSprites(false, "after reset");
  reports.clear();
  Frame();
  EXPECT_TRUE(reports.empty());  // the next frame reports to nobody
  // The finger of the first gesture is still down and has to be lifted before it can press again.
  // The press listener survived the reset, so the count goes from 1 to 2.
  Run({Up(540, 700), Down(540, 600)}, track, slider);
  EXPECT_EQ(presses, 2);

  // A listener added before the first frame is cleared by the reset at start.
  Object::Destroy(slider->sceneObject);
  Frame();
  Image* touch = Touch("Late", 540, 600, 200, 400);
  int early = 0;
  // One image and its rectangle fill all the roles, since only the listener matters here. It is
  // added in the setup lambda, before the component has had a frame.
  auto* late = touch->sceneObject->AddComponent<CustomSlider>([&](CustomSlider& s) {
    s.handle = touch->sceneObject->GetComponent<UIRect>();
    s.visualHandle = touch->transform;
    s.sliderImage = s.buttonImage = touch;
    s.slider = touch->sceneObject->GetComponent<UIRect>();
    s.OnValueChanged.Add([&](float) { ++early; });
  });
  Frames(2);
  // Zero calls in two frames also shows that the reset comes before the first report.
  EXPECT_EQ(early, 0);
  EXPECT_EQ(late->OnValueChanged.Count(), 0);
}

TEST_F(CustomSliderTest, MissingSettingsAndPlayerAreReportedNotFollowed) {
  LogCapture log;
  Image* touch = Touch("Bare", 540, 600, 200, 400);
  CustomSlider* bare = touch->sceneObject->AddComponent<CustomSlider>();
  Frame();
  // The list is compared as a whole, so the order of the messages counts and a repeated one would
  // fail.
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                              "CustomSlider on 'Bare': handle is not set",
                              "CustomSlider on 'Bare': visualHandle is not set",
                              "CustomSlider on 'Bare': sliderImage is not set",
                              "CustomSlider on 'Bare': buttonImage is not set",
                              "CustomSlider on 'Bare': slider is not set",
                          }));
  log.Clear();
  Run({Down(540, 600), Move(540, 700), Up(540, 700)}, nullptr, bare);
  EXPECT_FLOAT_EQ(bare->currentValue, 0.5f);
  EXPECT_EQ(log.CountErrors(), 0);  // no track: the press does not convert
  Object::Destroy(touch->sceneObject);

  // A flat track has no drag scale.
  MakeSlider(-1, 1);
  Object::Destroy(slider->sceneObject);
  Frame();
  log.Clear();
  Image* flat = Touch("Flat", 540, 600, 200, 400);
  // With a height of 0 there is nothing to divide the upward movement by.
  UIRect* flatTrack = Rect("FlatTrack", 0, 0, 200, 0, flat->transform);
  auto* flatSlider = flat->sceneObject->AddComponent<CustomSlider>([&](CustomSlider& s) {
    s.handle = s.slider = flatTrack;
    s.visualHandle = flatTrack->transform;
    s.sliderImage = s.buttonImage = flat;
  });
  Frame();
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"CustomSlider on 'Flat': slider has no height; drags are ignored"});
  Run({Down(540, 600), Move(540, 700)}, flatTrack, flatSlider);
  // On the normal track 100 units up would add 0.25 to t; here the value stays at rest.
  EXPECT_FLOAT_EQ(flatSlider->currentValue, 0.5f);
  Run({Up(540, 700)}, flatTrack, flatSlider);
  Object::Destroy(flat->sceneObject);
  Frame();

  // Without the sound-effect player a press says so once and still counts.
  MakeSlider(-1, 1);
  // The player goes after the slider is built, and the log is cleared after one more frame, so the
  // error below comes from the gesture itself.
  Object::Destroy(AudioManager::i.Get()->sceneObject);
  Frame();
  log.Clear();
  Run({Down(540, 600), Move(540, 700)}, track, slider);
  EXPECT_EQ(log.Errors(),
            std::vector<std::string>{"CustomSlider.OnPointerDown: AudioManager.i is missing; the sound is not played"});
  EXPECT_EQ(presses, 1);
  // The drag works without the sound: 100 up gives t = 0.75, which is 0.5 in the range -1 to 1.
  EXPECT_FLOAT_EQ(slider->currentValue, 0.5f);
}
