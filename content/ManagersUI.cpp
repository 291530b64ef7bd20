// The managers' scene's canvas. Back to front:
//   in-game panel   top bar (fps button with the frame-rate labels, level
//                   label, restart button) and the control band along the
//                   bottom: the wheel with the thumb-stick above it in the
//                   lower-left corner, the boom and reach sliders in the
//                   lower-right corner with the grab and drop buttons beside
//                   them; nothing of the band reaches above kControlBandTop
//                   (large controls: see kNarrowLargePlaces; the control
//                   layout mirrors the band for left hands)
//   win, lose panels  a dimmed backdrop and a card with the buttons
//   spotlight       a dark cover beside and below an opening sized to the
//                   control it shows (never takes hits); the view above
//                   stays bright
//   tutorial hand   the pointing hand the walkthroughs put on a control
//   tutorial panel  a message banner below the top bar, readable over the
//                   spotlight
//   fade image      full-screen black for the level changes
// Canvas units: the whole 1080 x 1920 design always fits in the window
// (the canvas grows wider on tablets and landscape windows, taller on long
// phones); every element is anchored to the edge or corner it belongs to,
// so no two controls meet whatever the window's shape.
#include "content/ManagersUI.h"

#include <memory>
#include <string>

#include "content/MyLevelsMenu.h"
#include "content/SliderBuilder.h"
#include "content/UIElement.h"
#include "content/UINames.h"
#include "game/controls/CustomSlider.h"
#include "game/controls/Joystick.h"
#include "game/controls/SteeringWheel.h"
#include "game/tutorial/ScriptedTutorials.h"
#include "game/ui/ButtonAnimator.h"
#include "game/ui/ControlLayout.h"
#include "game/ui/FPSText.h"
#include "game/ui/LevelNumberText.h"
#include "game/ui/PlayerMenus.h"
#include "game/ui/UIAnimationAction.h"
#include "game/ui/UIAnimationSeqeunce.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIPanel.h"
#include "platform/core/Core.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace {
using Dir = UIPanel::Direction;

// A bright, friendly palette.
const Color kInk(0.13f, 0.17f, 0.30f, 1.f);      // dark blue text
const Color kBar(0.10f, 0.16f, 0.32f, 0.78f);    // top-bar pills
const Color kTrack(0.16f, 0.24f, 0.45f, 0.88f);  // slider tracks, wheel pad
const Color kYellow(1.f, 0.80f, 0.18f, 1.f);
const Color kOrange(1.f, 0.55f, 0.16f, 1.f);
const Color kGreen(0.22f, 0.76f, 0.38f, 1.f);
const Color kBlue(0.20f, 0.56f, 0.98f, 1.f);
const Color kCard(1.f, 0.98f, 0.93f, 1.f);
const Color kDisabledText(0.22f, 0.24f, 0.30f, 1.f);

// Everything of the control band lies below this many canvas units from
// the bottom edge; the level cameras keep the truck above it.
constexpr float kControlBandTop = 840;

using content::Element;
using content::Picture;

// Fills the parent: anchors (0, 0)-(1, 1), no offsets.
UIRect* Stretch(const std::string& name, Transform* parent) {
  SceneObject* go = SceneObject::Create(name, parent);
  UIRect* rt = go->AddComponent<UIRect>();
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  rt->SetAnchoredPosition({0, 0});
  return rt;
}

Image* Fill(const std::string& name, Transform* parent, const Color& color, bool takesHits) {
  UIRect* rt = Stretch(name, parent);
  return rt->sceneObject->AddComponent<Image>([&](Image& i) {
    i.color = color;
    i.sprite = Sprite::White();
    i.raycastTarget = takesHits;
  });
}

struct TextStyle {
  float size = 48;
  Color color = Color::white();
  bool bold = true;
  TextAnchor alignment = TextAnchor::MiddleCenter;
};

Text* Label(const std::string& name, Transform* parent, const Vector2& anchor, const Vector2& position,
            const Vector2& size, const std::string& text, const TextStyle& style) {
  UIRect* rt = Element(name, parent, anchor, position, size);
  return rt->sceneObject->AddComponent<Text>([&](Text& t) {
    t.text = text;
    t.fontSize = style.size;
    t.color = style.color;
    t.fontStyle = style.bold ? FontStyle::Bold : FontStyle::Normal;
    t.alignment = style.alignment;
    t.raycastTarget = false;
  });
}

// A control's caption on a dark plate, readable on light ground and sky.
void Caption(const std::string& name, Transform* parent, const Vector2& anchor, const Vector2& position,
             const std::string& text) {
  Image* plate = Picture(name, parent, anchor, position, {150, 44}, kBar, Sprite::RoundedRect(22));
  Label(name + "Text", plate->transform, {0.5f, 0.5f}, {0, 0}, {150, 44}, text, {36, Color::white()});
}

// A rounded button with a centred label; the image takes the presses and
// is the tint target, so a switched-off button shows dimmed.
Button* MakeButton(const std::string& name, Transform* parent, const Vector2& anchor, const Vector2& position,
                   const Vector2& size, const Color& color, const std::string& text, float textSize) {
  Image* face = Picture(name, parent, anchor, position, size, color, Sprite::RoundedRect(size.y * 0.3f), true);
  if (!text.empty()) {
    UIRect* labelRect = Stretch(name + "Label", face->transform);
    labelRect->sceneObject->AddComponent<Text>([&](Text& t) {
      t.text = text;
      t.fontSize = textSize;
      t.fontStyle = FontStyle::Bold;
      t.alignment = TextAnchor::MiddleCenter;
      t.raycastTarget = false;
    });
  }
  return face->sceneObject->AddComponent<Button>([&](Button& b) { b.targetGraphic = face; });
}

UIPanel* MakePanel(const std::string& name, Transform* parent, Dir origin, Dir moveTo, Dir hide, float time) {
  UIRect* rt = Stretch(name, parent);
  return rt->sceneObject->AddComponent<UIPanel>([&](UIPanel& p) {
    p.showMovementDirection = {origin, moveTo};
    p.hideDirection = hide;
    p.transitionTime = time;
  });
}

UIAnimationAction* Entrance(Component* element, UIActionType type, float time) {
  return element->sceneObject->AddComponent<UIAnimationAction>([&](UIAnimationAction& a) {
    a.animationAction = UIAnimationAction::AnimationAction::ScaleUp;
    a.actionType = type;
    a.transitionTime = time;
    a.branchTime = 0.08f;
  });
}

// ---- The crane controls -----------------------------------------------------

// The band's lever: a groove down the track, a yellow knob.
SceneObject* BuildBandSlider(Transform* parent) {
  content::SliderLook look;
  look.trackColor = kTrack;
  look.grooveSize = {22, 470};
  look.grooveColor = Color(1, 1, 1, 0.35f);
  look.grooveCorner = 11;
  look.selectedHandleSprite = Sprite::RoundedRect(30);
  look.knobColor = kYellow;
  return content::BuildSlider(parent, look)->sceneObject;
}

SceneObject* BuildToggleButton(Transform* parent) {
  Button* b = MakeButton("ToggleButton", parent, {0.5f, 0.5f}, {0, 0}, {180, 180}, kBlue, "On", 52);
  return b->sceneObject;
}

// Anchored at the lower-right corner: position.x counts from the right edge.
CustomSlider* PlaceSlider(Transform* parent, const std::string& name, const Vector2& position,
                          const std::string& caption) {
  SceneObject* go = Templates::Spawn(content::kSliderTemplate, parent);
  go->name = name;
  auto* rt = go->GetComponent<UIRect>();
  rt->SetAnchors({1, 0}, {1, 0});
  rt->SetAnchoredPosition(position);
  Caption(ui_names::CaptionOf(name), parent, {1, 0}, position + Vector2(0, 312), caption);
  return go->GetComponent<CustomSlider>();
}

SteeringWheel* BuildWheel(Transform* parent) {
  Image* area =
      Picture(ui_names::kRotatingWheel, parent, {0, 0}, {235, 255}, {420, 420}, kTrack, Sprite::Circle(), true);
  Image* rim =
      Picture("WheelImage", area->transform, {0.5f, 0.5f}, {0, 0}, {360, 360}, Color::white(), Sprite::Ring(0.2f));
  Picture("WheelSpoke", rim->transform, {0.5f, 0.5f}, {0, 0}, {320, 44}, Color::white(), Sprite::RoundedRect(18));
  Picture("WheelHub", rim->transform, {0.5f, 0.5f}, {0, 0}, {110, 110}, kOrange, Sprite::Circle());
  Picture("WheelMark", rim->transform, {0.5f, 0.5f}, {0, 144}, {56, 56}, kYellow, Sprite::Circle());
  Caption("WheelCaption", parent, {0, 0}, {235, 492}, "Turn");
  return area->sceneObject->AddComponent<SteeringWheel>([&](SteeringWheel& w) {
    w.touchArea = area->sceneObject->GetComponent<UIRect>();
    w.visualImageRT = rim->sceneObject->GetComponent<UIRect>();
    w.minValue = -1;
    w.maxValue = 1;
    w.currentValue = 0;
    w.leftRotationAngle = 90;
    w.rightRotationAngle = -90;
  });
}

// The thumb-stick, above the wheel. The widget spans the canvas and the
// disc is anchored at its lower-left corner, so the disc's anchored position
// is a canvas point: the walkthroughs place it by one.
Joystick* BuildJoystick(Transform* parent) {
  UIRect* root = Stretch("Joystick", parent);
  Image* disc = Picture(ui_names::kJoystickBackground, root->transform, {0, 0}, {235, kControlBandTop - 160},
                        {320, 320}, Color(1, 1, 1, 0.32f), Sprite::Circle(), true);
  // A thin dark edge round the white ring, so the stick reads on a white yard too.
  Picture("JoystickEdge", disc->transform, {0.5f, 0.5f}, {0, 0}, {334, 334}, Color(0.13f, 0.17f, 0.30f, 0.55f),
          Sprite::Ring(0.05f));
  Picture("JoystickRing", disc->transform, {0.5f, 0.5f}, {0, 0}, {320, 320}, Color(1, 1, 1, 0.8f), Sprite::Ring(0.06f));
  Image* thumb = Picture("JoystickHandle", disc->transform, {0.5f, 0.5f}, {0, 0}, {140, 140}, kBlue, Sprite::Circle());
  Picture("JoystickHandleShine", thumb->transform, {0.5f, 0.5f}, {0, 0}, {90, 90}, Color(1, 1, 1, 0.35f),
          Sprite::Circle());

  return root->sceneObject->AddComponent<FixedJoystick>([&](FixedJoystick& j) {
    j.background = disc->sceneObject->GetComponent<UIRect>();
    j.handle = thumb->sceneObject->GetComponent<UIRect>();
    j.deadZone = 0.1f;
  });
}

// A pointing finger: palm and raised index, pulsing. The pivot is the
// fingertip, so the walkthroughs put the pivot on the control to press.
UIRect* BuildTutorialHand(Transform* canvas) {
  UIRect* hand = Element("JoystickTutorialHand", canvas, {0.5f, 0.5f}, {0, 0}, {150, 200});
  hand->SetPivot({0.38f, 0.91f});
  // A soft shadow keeps the white hand readable on light controls.
  Picture("HandFingerShadow", hand->transform, {0.5f, 0.5f}, {-12, 29}, {50, 130}, Color(0.05f, 0.1f, 0.25f, 0.35f),
          Sprite::RoundedRect(25));
  Picture("HandPalmShadow", hand->transform, {0.5f, 0.5f}, {16, -46}, {120, 110}, Color(0.05f, 0.1f, 0.25f, 0.35f),
          Sprite::RoundedRect(46));
  Picture("HandFinger", hand->transform, {0.5f, 0.5f}, {-18, 35}, {50, 130}, Color::white(), Sprite::RoundedRect(25));
  Picture("HandPalm", hand->transform, {0.5f, 0.5f}, {10, -40}, {120, 110}, Color::white(), Sprite::RoundedRect(46));
  Picture("HandTip", hand->transform, {0.5f, 0.5f}, {-18, 82}, {28, 28}, kOrange, Sprite::Circle());
  hand->sceneObject->AddComponent<ButtonAnimator>([](ButtonAnimator& a) {
    a.scale = 0.82f;
    a.transitionTime = 1.0f;
    a.tweenType = Ease::InOutSine;
  });
  hand->sceneObject->SetActive(false);  // the walkthroughs show it
  return hand;
}

// The button pulses by its own scale, so it sits in a place of its own that
// the control layout moves and scales.
Button* BuildCraneButton(const std::string& name, Transform* parent, const Vector2& position, const Color& color,
                         const std::string& text) {
  UIRect* place = Element(ui_names::PlaceOf(name), parent, {1, 0}, position, {230, 180});
  Button* b = MakeButton(name, place->transform, {0.5f, 0.5f}, {0, 0}, {230, 180}, color, text, 54);
  // Unusable: dimmed and greyed, besides the darker text.
  b->colors.disabledColor = Color(0.58f, 0.58f, 0.64f, 0.72f);
  b->sceneObject->AddComponent<ButtonAnimator>([](ButtonAnimator& a) {
    a.scale = 0.9f;
    a.transitionTime = 1.2f;
    a.tweenType = Ease::InOutSine;
  });
  return b;
}

// ---- Panels -----------------------------------------------------------------

void BuildIngamePanel(UIManager& ui, Transform* canvas) {
  UIPanel* panel = MakePanel("IngamePanel", canvas, Dir::Down, Dir::Up, Dir::Down, 0.35f);
  Transform* p = panel->transform;
  ui.ingamePanel = panel;

  // Top bar. The fps button: the measured rate over the target rate.
  // Left to right: fps, level, coins, options, restart; the left pair and the
  // right pair keep to their edges on a wider screen.
  ui.fpsButton = MakeButton(ui_names::kFpsButton, p, {0, 1}, {150, -120}, {240, 170}, kBar, "", 10);
  Transform* fps = ui.fpsButton->transform;
  Text* fpsLabel = Label("FpsLabel", fps, {0.5f, 0.5f}, {0, 30}, {230, 60}, "FPS : 60", {42, Color::white()});
  fps->sceneObject->AddComponent<FPSText>([&](FPSText& f) { f.fpsText = fpsLabel; });
  Label("TargetFrameRateCaption", fps, {0.5f, 0.5f}, {-50, -35}, {150, 50}, "target", {32, kYellow, false});
  ui.targetFrameRateText = Label("TargetFrameRateText", fps, {0.5f, 0.5f}, {65, -35}, {100, 50}, "60",
                                 {38, kYellow, true, TextAnchor::MiddleLeft});

  Image* levelPill =
      Picture(ui_names::kLevelPill, p, {0.5f, 1}, {-95, -120}, {290, 130}, kBar, Sprite::RoundedRect(65));
  Text* levelLabel =
      Label(ui_names::kLevelLabel, levelPill->transform, {0.5f, 0.5f}, {0, 0}, {270, 110}, "Level 1", {56});
  levelPill->sceneObject->AddComponent<LevelNumberText>([&](LevelNumberText& l) { l.levelText = levelLabel; });

  // U+21BB, the clockwise open circle arrow.
  ui.ingameRestartButton =
      MakeButton(ui_names::kIngameRestartButton, p, {1, 1}, {-110, -120}, {160, 170}, kOrange, "\xE2\x86\xBB", 100);

  // The thumb-stick sits outside the crane controls: level 1 shows it alone.
  ui.joystick = BuildJoystick(p);

  UIRect* controls = Stretch("ControlsContainer", p);
  ui.controlsContainer = controls->sceneObject;
  Transform* c = controls->transform;
  ui.slidersContainer = Stretch("HandedOutControls", c);
  ui.rotatingWheel = BuildWheel(c);
  ui.sliderjoystick2 = PlaceSlider(c, ui_names::kBoomSlider, {-285, 330}, "Boom");
  ui.sliderjoystick1 = PlaceSlider(c, ui_names::kReachSlider, {-100, 330}, "Reach");
  ui.grabButton = BuildCraneButton(ui_names::kGrabButton, c, {-505, 560}, kGreen, "Grab");
  ui.dropButton = BuildCraneButton(ui_names::kDropButton, c, {-505, 345}, kOrange, "Drop");
  ui.enabledButtonColor = Color::white();
  ui.disabledButtonColor = kDisabledText;
}

// A dimmed backdrop (it takes the presses meant for what lies under it) and
// a card whose title and buttons pop in one after another.
Transform* BuildOutcomeCard(UIPanel* panel, const std::string& title, const Color& titleColor,
                            std::vector<Ref<Component>>& entrances) {
  Fill(panel->sceneObject->name + "Backdrop", panel->transform, Color(0.05f, 0.09f, 0.22f, 0.55f), true);
  Image* card = Picture(panel->sceneObject->name + "Card", panel->transform, {0.5f, 0.5f}, {0, 60}, {900, 900}, kCard,
                        Sprite::RoundedRect(70));
  Picture("CardBand", card->transform, {0.5f, 1}, {0, -90}, {900, 180}, titleColor, Sprite::RoundedRect(70));
  // Squares off the band's lower corners against the card.
  Picture("CardBandBase", card->transform, {0.5f, 1}, {0, -150}, {900, 60}, titleColor, Sprite::White());
  Text* heading = Label("Title", card->transform, {0.5f, 1}, {0, -90}, {860, 150}, title, {88});
  entrances.push_back(Entrance(heading, UIActionType::Branch, 0.35f));
  return card->transform;
}

Text* BuildWinPanel(UIManager& ui, Transform* canvas) {
  UIPanel* panel = MakePanel("LevelWinPanel", canvas, Dir::Up, Dir::Down, Dir::Up, 0.45f);
  ui.levelWinPanel = panel;
  std::vector<Ref<Component>> entrances;
  Transform* card = BuildOutcomeCard(panel, "Level complete", kGreen, entrances);
  Text* stars =
      Label("Stars", card, {0.5f, 1}, {0, -280}, {700, 150}, "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85", {130, kYellow});
  entrances.push_back(Entrance(stars, UIActionType::Branch, 0.35f));
  ui.nextLevelButton =
      MakeButton(ui_names::kNextLevelButton, card, {0.5f, 0}, {0, 330}, {640, 180}, kGreen, "Next level", 72);
  ui.retryButton = MakeButton("RetryButton", card, {0.5f, 0}, {0, 130}, {640, 170}, kBlue, "Retry", 64);
  entrances.push_back(Entrance(ui.nextLevelButton.Get(), UIActionType::Branch, 0.35f));
  entrances.push_back(Entrance(ui.retryButton.Get(), UIActionType::Append, 0.35f));
  panel->animationSeqeunce = panel->sceneObject->AddComponent<UIAnimationSeqeunce>(
      [&](UIAnimationSeqeunce& s) { s.animationSequence = entrances; });
  return stars;
}

Text* BuildLosePanel(UIManager& ui, Transform* canvas) {
  UIPanel* panel = MakePanel("LevelLosePanel", canvas, Dir::Up, Dir::Down, Dir::Up, 0.45f);
  ui.levelLosePanel = panel;
  std::vector<Ref<Component>> entrances;
  Transform* card = BuildOutcomeCard(panel, "Oops!", kOrange, entrances);
  Text* note = Label("Message", card, {0.5f, 1}, {0, -340}, {820, 240}, "That did not go to plan.\nHave another go!",
                     {54, kInk, false});
  entrances.push_back(Entrance(note, UIActionType::Branch, 0.35f));
  ui.loseRetryButton = MakeButton("LoseRetryButton", card, {0.5f, 0}, {0, 180}, {640, 190}, kBlue, "Retry", 76);
  entrances.push_back(Entrance(ui.loseRetryButton.Get(), UIActionType::Append, 0.35f));
  // After a test-play only: back to the editor (its own "◀ Edit" lies
  // under the card).
  ui.loseBackButton =
      MakeButton("LoseBackButton", card, {0.5f, 0}, {0, 350}, {480, 110}, kOrange, "\xE2\x97\x80 Edit", 52);
  ui.loseBackButton->sceneObject->SetActive(false);
  panel->animationSeqeunce = panel->sceneObject->AddComponent<UIAnimationSeqeunce>(
      [&](UIAnimationSeqeunce& s) { s.animationSequence = entrances; });
  return note;
}

void BuildTutorialPanel(UIManager& ui, Transform* canvas) {
  UIPanel* panel = MakePanel("TutorialPanel", canvas, Dir::Up, Dir::Down, Dir::Up, 0.35f);
  ui.tutorialPanel = panel;
  // The banner lets presses through: the player acts while reading it.
  Image* banner = Picture(ui_names::kTutorialBanner, panel->transform, {0.5f, 1}, {0, -340}, {980, 210}, kCard,
                          Sprite::RoundedRect(60));
  Picture("TutorialBannerEdge", banner->transform, {0, 0.5f}, {30, 0}, {24, 150}, kYellow, Sprite::RoundedRect(12));
  ui.tutorialText = Label("TutorialText", banner->transform, {0.5f, 0.5f}, {15, 0}, {880, 190}, "", {50, kInk, true});
}

// A dark cover with an opening at the rectangle's centre, sized by the UI
// manager to the control it shows: bands reach from the opening past the
// sides and the bottom edge wherever it is moved, but not above it, so the
// view above the controls (the truck, the goal) stays bright.
void BuildSpotlight(UIManager& ui, Transform* canvas) {
  constexpr float kHole = 460;
  constexpr float kFar = 6000;
  UIRect* spot = Element("TutorialSpotlight", canvas, {0.5f, 0.5f}, {0, 0}, {kHole, kHole});
  ui.tutorialSpotLightRt = spot;
  ui.tutorialSpotLightFocusScale = 1.42f;  // the control's corners inside the oval opening
  auto cover = [&](const char* name, const Vector2& anchorMin, const Vector2& anchorMax, const Vector2& pivot,
                   const Vector2& size) {
    Image* image = Picture(name, spot->transform, anchorMin, {0, 0}, size, Color(0, 0, 0, 0), Sprite::White());
    UIRect* rt = image->sceneObject->GetComponent<UIRect>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    ui.tutorialSpotLightImages.push_back(image);
  };
  UIRect* hole = Stretch("SpotlightHole", spot->transform);
  ui.tutorialSpotLightImages.push_back(hole->sceneObject->AddComponent<Image>([](Image& i) {
    i.color = Color(0, 0, 0, 0);
    i.sprite = Sprite::CircleHole();
    i.raycastTarget = false;
  }));
  cover("SpotlightBottom", {0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {kFar * 2, kFar});
  cover("SpotlightLeft", {0, 0}, {0, 1}, {1, 0.5f}, {kFar, 0});
  cover("SpotlightRight", {1, 0}, {1, 1}, {0, 0.5f}, {kFar, 0});
}

// Where the band's controls go with large controls on a portrait phone,
// where the band grown as a whole would not fit across: the wheel in the
// lower-left corner with its caption, grab and drop side by side above it,
// the sliders in the lower-right corner with the thumb-stick above them.
// Each: the corner kept to (0 left, 1 right) and the centre's offset, for
// controls drawn 1.3 times their size on a canvas 1080 units across.
struct LargePlace {
  std::string name;
  ControlLayout::Place place;
};
const LargePlace kNarrowLargePlaces[] = {
    {ui_names::kRotatingWheel, {0, {283, 283}}},
    {"WheelCaption", {0, {283, 592}}},
    {ui_names::PlaceOf(ui_names::kGrabButton), {0, {160, 749}}},
    {ui_names::PlaceOf(ui_names::kDropButton), {0, {474, 749}}},
    {ui_names::kBoomSlider, {1, {-337, 374}}},
    {ui_names::CaptionOf(ui_names::kBoomSlider), {1, {-337, 780}}},
    {ui_names::kReachSlider, {1, {-114, 374}}},
    {ui_names::CaptionOf(ui_names::kReachSlider), {1, {-114, 780}}},
};
const ControlLayout::Place kNarrowLargeStick{1, {-223, 1031}};

ControlLayout* BuildControlLayout(UIManager& ui, Transform* canvas) {
  ControlLayout* layout = canvas->sceneObject->AddComponent<ControlLayout>();
  if (Canvas* c = canvas->sceneObject->GetComponent<Canvas>()) layout->canvas = c->uiRect();
  layout->ui = &ui;
  if (SceneObject* band = ui.controlsContainer.Get())
    for (const LargePlace& large : kNarrowLargePlaces)
      for (int i = 0; i < band->transform()->childCount(); ++i) {
        SceneObject* control = band->transform()->GetChild(i)->sceneObject;
        if (control->name != large.name) continue;
        UIRect* rt = control->GetComponent<UIRect>();
        layout->items.push_back({rt, {rt->anchorMin().x, rt->anchoredPosition()}, large.place});
      }
  if (Joystick* stick = ui.joystick.Get())
    if (UIRect* disc = stick->background.Get()) {
      layout->stick = disc;
      layout->stickNormal = {0, disc->anchoredPosition()};
      layout->stickNarrowLarge = kNarrowLargeStick;
    }
  return layout;
}

// The coins in the in-game bar, the win card's earnings, and the level
// select and settings panels with the in-game buttons that open them. Built
// before the fade image, so a fade still covers them.
void BuildPlayerMenus(UIManager& ui, Transform* canvas, Text* winStars, Text* loseMessage) {
  Transform* p = ui.ingamePanel->transform;
  // The coins sit in the top bar between the level and the restart button.
  Image* coinPill = Picture(ui_names::kCoinsPill, p, {0.5f, 1}, {125, -120}, {124, 100}, kBar, Sprite::RoundedRect(40));
  Picture("CoinIcon", coinPill->transform, {0.5f, 1}, {0, -26}, {34, 34}, kYellow, Sprite::Circle());
  Text* coins = Label("CoinsText", coinPill->transform, {0.5f, 0}, {0, 30}, {120, 50}, "0", {38});
  // The level label opens the level select.
  Button* levels = nullptr;
  for (int i = 0; i < p->childCount(); ++i)
    if (SceneObject* pill = p->GetChild(i)->sceneObject; pill->name == ui_names::kLevelPill)
      levels = pill->AddComponent<Button>([pill](Button& b) { b.targetGraphic = pill->GetComponent<Image>(); });
  if (Image* pillImage = levels ? levels->GetComponent<Image>() : nullptr) pillImage->raycastTarget = true;
  // Options: a gear (U+2699) in the top bar, beside the restart button, so
  // it never lies over the truck, whichever controls a level shows.
  Button* options =
      MakeButton(ui_names::kSettingsButton, p, {1, 1}, {-275, -120}, {120, 130}, kBar, "\xE2\x9A\x99", 84);

  Text* earned = nullptr;
  Text* par = nullptr;
  if (UIPanel* win = ui.levelWinPanel.Get())
    for (int i = 0; i < win->transform->childCount(); ++i)
      if (Transform* card = win->transform->GetChild(i); card->sceneObject->name == "LevelWinPanelCard") {
        earned = Label("Earned", card, {0.5f, 1}, {0, -385}, {840, 60}, "", {44, kInk});
        par = Label("Par", card, {0.5f, 1}, {0, -445}, {860, 56}, "", {36, kInk, false});
      }

  // An overlay that dims the game and takes its presses, with a card on it.
  auto overlay = [&](const std::string& name, const std::string& title, float height) {
    Image* dim = Fill(name, canvas, Color(0.02f, 0.04f, 0.1f, 0.6f), true);
    Image* card = Picture(name + "Card", dim->transform, {0.5f, 0.5f}, {0, 0}, {900, height}, kCard,
                          Sprite::RoundedRect(70), true);
    Label(name + "Title", card->transform, {0.5f, 1}, {0, -90}, {860, 140}, title, {80, kInk});
    return card->transform;
  };
  auto titleOf = [](Transform* card) -> Text* {
    for (int i = 0; i < card->childCount(); ++i)
      if (Text* t = card->GetChild(i)->sceneObject->GetComponent<Text>()) return t;
    return nullptr;
  };

  Transform* levelCard = overlay("LevelSelect", "Levels", 1300);
  LevelSelectMenu* select = canvas->sceneObject->AddComponent<LevelSelectMenu>();
  select->panel = levelCard->parent()->sceneObject;
  select->openButton = levels;
  for (int i = 0; i < 12; ++i) {
    const std::string name = "LevelButton" + std::to_string(i + 1);
    const Vector2 at{-270.f + 270.f * static_cast<float>(i % 3), -300.f - 210.f * static_cast<float>(i / 3)};
    Button* b = MakeButton(name, levelCard, {0.5f, 1}, at, {240, 190}, kBlue, "", 10);
    select->buttons.push_back(b);
    select->numbers.push_back(Label(name + "Number", b->transform, {0.5f, 0.5f}, {0, 25}, {220, 100}, "1", {72}));
    select->starTexts.push_back(Label(name + "Stars", b->transform, {0.5f, 0}, {0, 40}, {220, 60}, "", {44, kYellow}));
  }
  // Below the levels: the player's own ("My levels", "Make a level"), then
  // back with the pages either side of it: U+25C0 and U+25B6.
  select->closeButton = MakeButton("LevelSelectBack", levelCard, {0.5f, 0}, {0, 75}, {460, 110}, kOrange, "Back", 58);
  select->previousPageButton =
      MakeButton("LevelSelectPrevious", levelCard, {0.5f, 0}, {-345, 75}, {150, 110}, kBlue, "\xE2\x97\x80", 58);
  select->nextPageButton =
      MakeButton("LevelSelectNext", levelCard, {0.5f, 0}, {345, 75}, {150, 110}, kBlue, "\xE2\x96\xB6", 58);
  select->titleText = titleOf(levelCard);
  content::BuildMyLevels(canvas, levelCard, *select);

  Transform* settingsCard = overlay("Settings", "Options", 1460);
  SettingsMenu* settings = canvas->sceneObject->AddComponent<SettingsMenu>();
  settings->panel = settingsCard->parent()->sceneObject;
  settings->openButton = options;
  const std::pair<SettingsMenu::Setting, const char*> rows[] = {
      {SettingsMenu::Setting::Sound, "Sound"},
      {SettingsMenu::Setting::Vibration, "Vibration"},
      {SettingsMenu::Setting::TouchDrive, "Touch drive"},
      {SettingsMenu::Setting::Mirrored, "Left-handed"},
      {SettingsMenu::Setting::LargeControls, "Large controls"},
      {SettingsMenu::Setting::ReducedMotion, "Calm camera"},
  };
  float y = -290;
  for (const auto& [setting, text] : rows) {
    const std::string name = std::string("Setting") + text;
    Label(name + "Name", settingsCard, {0.5f, 1}, {-150, y}, {520, 160}, text,
          {60, kInk, true, TextAnchor::MiddleLeft});
    Button* b = MakeButton(name + "Toggle", settingsCard, {0.5f, 1}, {260, y}, {260, 160}, kGreen, "", 10);
    Text* state = Label(name + "State", b->transform, {0.5f, 0.5f}, {0, 0}, {240, 150}, "On", {60});
    settings->toggles.push_back({setting, b, state});
    y -= 175;
  }
  settings->closeButton =
      MakeButton("SettingsDone", settingsCard, {0.5f, 0}, {0, 110}, {500, 150}, kOrange, "Done", 64);
  settings->layout = BuildControlLayout(ui, canvas);

  RewardsDisplay* rewards = canvas->sceneObject->AddComponent<RewardsDisplay>();
  rewards->coinsText = coins;
  rewards->starsText = winStars;
  rewards->earnedText = earned;
  rewards->parText = par;
  rewards->lossText = loseMessage;
}
}  // namespace

namespace content {
void RegisterUITemplates() {
  Templates::Register(kSliderTemplate, [](Transform* parent) { return BuildBandSlider(parent); });
  Templates::Register(kToggleButtonTemplate, [](Transform* parent) { return BuildToggleButton(parent); });
}

UIManager* BuildManagersUI() {
  SceneObject* root = SceneObject::Create("UICanvas");
  Canvas* canvas = root->AddComponent<Canvas>();
  canvas->scaler.screenMatchMode = CanvasFit::ScreenMatchMode::Expand;
  // The event system goes with the canvas: both are kept for the whole run.
  SceneObject::Create("PointerRouter", root->transform())->AddComponent<PointerRouter>();

  Text* winStars = nullptr;
  Text* loseMessage = nullptr;
  UIRect* hand = nullptr;
  UIManager* manager = root->AddComponent<UIManager>([&](UIManager& ui) {
    ui.uiCanvas = canvas;
    ui.slidersPrefab = kSliderTemplate;
    ui.toggleButtonPrefab = kToggleButtonTemplate;
    Transform* t = root->transform();
    BuildIngamePanel(ui, t);
    winStars = BuildWinPanel(ui, t);
    loseMessage = BuildLosePanel(ui, t);
    BuildSpotlight(ui, t);
    hand = BuildTutorialHand(t);
    BuildTutorialPanel(ui, t);
    ui.blackFadeImage = Fill("BlackFade", t, Color(0, 0, 0, 0), true);
  });
  // Beside the UI manager, starting right after it: the walkthroughs.
  root->AddComponent<ScriptedTutorials>([&](ScriptedTutorials& w) { w.joystickTutorialHand = hand; });
  BuildPlayerMenus(*manager, root->transform(), winStars, loseMessage);
  return manager;
}
}  // namespace content
