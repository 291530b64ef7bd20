// Scene 100, "ControlTest" (development builds, --control-test): the four
// touch controls on a portrait canvas, each driving something you can see.
//   slider      -> the boom's bend (clamped rotational joint, every frame)
//   wheel       -> the turntable (unclamped rotational joint, every step)
//   lever       -> sideways: the telescopic reach; up and down: the hook's
//                  descent with its cable stretched in step (every step)
//   stick       -> a marker block driving on the ground (every step)
// Labels at the top show each control's value as it is reported.
#include <cstdio>
#include <string>

#include "content/Scenes.h"
#include "content/SliderBuilder.h"
#include "content/UIElement.h"
#include "game/controls/CustomJoystick.h"
#include "game/controls/CustomSlider.h"
#include "game/controls/Joystick.h"
#include "game/controls/SteeringWheel.h"
#include "game/crane/ControllableJoint.h"
#include "game/flow/AudioManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace {
using Motion = ConfigurableJointMotion;

// Holds the joint drivers, links them to the controls and shows the values.
class ControlTestRig : public Component {
 public:
  // Handles filled in while the scene is built. Each is tested before use, so a missing control or
  // label only drops its own link or text row.
  Ref<CustomSlider> slider;
  Ref<SteeringWheel> wheel;
  Ref<CustomJoystick> lever;
  Ref<Joystick> stick;
  Ref<Rigidbody> marker;
  Ref<Text> sliderLabel, wheelLabel, leverLabel, stickLabel;

  // The drivers are held by value, and Link() hands the controls the addresses of boom and base,
  // so these members have to stay where they are while the controls can still report. BuildCrane()
  // sets their joints, ranges and speeds.
  ControllableRotationalJoint boom;
  ControllableUnClampedRotationalJoint base;
  ControllablePositionalJoint reach;
  ControllablePositionalJoint descent;
  ControllableScalableModel cable;
  // Units per second at full stick.
  float markerSpeed = 3.0f;

  // Sending zero asks for no change, but makes the driver apply the value it already holds. That
  // puts the boom, the hook and the cable in their starting poses before any control has been
  // touched.
  void OnFirstFrame() override {
    boom.HandleSlidervalue(0);  // the boom's starting pose
    descent.HandleSlidervalue(0);
    cable.HandleSlidervalue(0);
  }

  // Links the controls on the first call, then rewrites the labels each frame from the controls'
  // current values and the last values the lever and stick reported.
  void OnFrame() override {
    // The slider clears its listeners before its first frame, so the links
    // are made once every control has had its first frame.
    if (!linked_) Link();
    char line[96];
    if (slider && sliderLabel) {
      std::snprintf(line, sizeof line, "Slider (boom): %+.2f   bend %.2f", slider->currentValue, boom.normalizedValue);
      sliderLabel->SetText(line);
    }
    if (wheel && wheelLabel) {
      std::snprintf(line, sizeof line, "Wheel (turntable): %+.2f", wheel->currentValue);
      wheelLabel->SetText(line);
    }
    if (lever && leverLabel) {
      // The first pair is what the lever reports, the pair in brackets is where the two joints
      // have got to. The hook's two numbers run opposite ways, because HandleVertical() negates
      // the lever.
      std::snprintf(line, sizeof line, "Lever: reach %+.2f  hook %+.2f   (%.2f / %.2f)", horizontal_, vertical_,
                    reach.normalizedValue, descent.normalizedValue);
      leverLabel->SetText(line);
    }
    if (stick && stickLabel) {
      std::snprintf(line, sizeof line, "Stick (marker): (%+.2f, %+.2f)", stickInput_.x, stickInput_.y);
      stickLabel->SetText(line);
    }
  }

  // Moves the marker by the last stick input times speed and step time: full right for a 0.02 s
  // step is 3 * 0.02 = 0.06 units along x. The stick's y becomes z on the ground, and the height
  // is left as it was.
  void OnPhysicsStep() override {
    if (Rigidbody* body = marker.Get()) {
      Vector3 p = body->position() + Vector3(stickInput_.x, 0, stickInput_.y) * (markerSpeed * Time::deltaTime());
      // Keeps the marker well inside the ground, which reaches 15 units each way from the origin.
      // Clamping each axis by itself lets the marker slide along a border when pushed into it at
      // an angle.
      p.x = Scalar::Clamp(p.x, -6.f, 6.f);
      p.z = Scalar::Clamp(p.z, -4.f, 6.f);
      body->transform->SetPosition(p);
    }
  }

  // The lever goes through the rig, not straight to the joints, so that its values can be kept for
  // the label and its vertical one can be turned round.
  void HandleHorizontal(float v) {
    horizontal_ = v;
    reach.HandleSlidervalue(v);
  }
  void HandleVertical(float v) {
    vertical_ = v;
    // Lever up lifts the hook: the descent runs the other way.
    descent.HandleSlidervalue(-v);
    // The cable gets the same value as the descent, and both have changeSpeed 0.5. If either
    // differed, the cable's end would drift away from the hook.
    cable.HandleSlidervalue(-v);
  }
  // Only stores the input; OnPhysicsStep() uses it until the next report. The marker therefore
  // stops when the stick reports zero, not when reports cease.
  void HandleInput(Vector2 v) { stickInput_ = v; }

 private:
  // Runs once, since linked_ is set at the start; a second run would add each listener again and
  // apply every value twice. The slider and wheel drive their joints directly, while the lever and
  // stick go through handlers of the rig.
  void Link() {
    linked_ = true;
    if (CustomSlider* s = slider.Get()) s->OnValueChanged.Add(&boom, &ControllableRotationalJoint::HandleSlidervalue);
    if (SteeringWheel* w = wheel.Get())
      w->OnValueChanged.Add(&base, &ControllableUnClampedRotationalJoint::HandleSlidervalue);
    if (CustomJoystick* l = lever.Get()) {
      l->OnHorizontalValueChanged.Add(this, &ControlTestRig::HandleHorizontal);
      l->OnVerticalValueChanged.Add(this, &ControlTestRig::HandleVertical);
    }
    if (Joystick* j = stick.Get()) j->OnInputChanged.Add(this, &ControlTestRig::HandleInput);
  }

  bool linked_ = false;
  // The lever's last reported values, before any change of sign, kept for its label.
  float horizontal_ = 0, vertical_ = 0;
  Vector2 stickInput_;
};

const Color kPanel(0.10f, 0.13f, 0.20f, 0.85f);
const Color kTrack(0.22f, 0.27f, 0.38f, 1.f);
const Color kAccent(1.f, 0.78f, 0.2f, 1.f);

// ---- 3D: a small crane on real joints -------------------------------------

SceneObject* Block(const char* name, const Vector3& position, const Vector3& size, const Color& color, float mass) {
  // Makes a box with matching mesh and collider. The sign of the mass chooses the kind of body:
  // positive is a dynamic body of that mass, negative a kinematic one, and zero no Rigidbody at
  // all. The size goes into the mesh and collider, not the transform's scale, so children such as
  // CablePivot are not stretched.
  SceneObject* go = SceneObject::Create(name);
  go->transform()->SetPosition(position);
  go->AddComponent<MeshFilter>([&](MeshFilter& f) { f.SetMesh(Meshes::Box(size)); });
  go->AddComponent<MeshRenderer>([&](MeshRenderer& r) { r.material.color = color; });
  go->AddComponent<BoxCollider>([&](BoxCollider& b) { b.SetSize(size); });
  if (mass != 0)
    go->AddComponent<Rigidbody>([&](Rigidbody& rb) {
      if (mass > 0) rb.SetMass(mass);
      rb.SetIsKinematic(mass < 0);
      rb.SetSleepThreshold(0);  // driven by joint targets: never asleep
    });
  return go;
}

JointDrive Servo() {
  // Spring and damper shared by all the joints' drives. An error of one unit pulls with 1e4, a
  // hundredth of the 1e6 cap, so the cap does not come into play in ordinary movement.
  JointDrive d;
  d.positionSpring = 1e4f;
  d.positionDamper = 100.0f;
  d.maximumForce = 1e6f;
  return d;
}

ConfigurableJoint* LockedJoint(SceneObject* go, Rigidbody* to, const Vector3& anchor, const Vector3& axis) {
  // Locks all six motions and gives every one a drive; the caller then opens just the motion it
  // wants to move. The axis given becomes the joint's x, so it decides what xMotion and
  // angularXMotion mean. It must not be parallel to the up vector used as secondary axis. A null
  // body joins the object to the world.
  return go->AddComponent<ConfigurableJoint>([&](ConfigurableJoint& j) {
    if (to) j.SetConnectedBody(to);
    j.anchor = anchor;
    j.axis = axis;
    j.secondaryAxis = Vector3::up();
    j.xMotion = j.yMotion = j.zMotion = Motion::Locked;
    j.angularXMotion = j.angularYMotion = j.angularZMotion = Motion::Locked;
    j.xDrive = j.yDrive = j.zDrive = Servo();
    j.angularXDrive = j.angularYZDrive = Servo();
  });
}

void BuildCrane(ControlTestRig& rig) {
  Physics::SetDefaultSolverIterations(30);  // a four-body chain stays steady

  SceneObject* ground = SceneObject::Create("Ground");
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<MeshFilter>([](MeshFilter& f) { f.SetMesh(Meshes::Box({30, 1, 30})); });
  ground->AddComponent<MeshRenderer>([](MeshRenderer& r) { r.material.color = Color(0.38f, 0.62f, 0.34f, 1.f); });
  ground->AddComponent<BoxCollider>([](BoxCollider& b) { b.SetSize({30, 1, 30}); });

  // Turntable on the world, free about y only.
  SceneObject* turntable = Block("Turntable", {0, 0.6f, 0}, {2.2f, 0.8f, 2.2f}, Color(0.95f, 0.6f, 0.15f, 1.f), 100);
  // The axis is the world's right and the secondary axis is up, so the joint's y is the vertical
  // and angularYMotion is the slew.
  ConfigurableJoint* slew = LockedJoint(turntable, nullptr, {0, 0, 0}, Vector3::right());
  slew->angularYMotion = Motion::Free;
  rig.base.joint = slew;
  rig.base.changeSpeed = 60.0f;  // degrees per second at full lock

  // Boom hinged at its back end on top of the turntable, bent about x.
  SceneObject* boomBody = Block("Boom", {0, 1.3f, 1.5f}, {0.45f, 0.45f, 3.0f}, Color(0.95f, 0.8f, 0.2f, 1.f), 40);
  // The boom is 3 long and centred at z 1.5, so an anchor at local z -1.5 puts the hinge at z 0,
  // over the turntable's centre. Its underside is at 1.3 - 0.225 = 1.075, just clear of the
  // turntable's top at 1.0.
  ConfigurableJoint* bend =
      LockedJoint(boomBody, turntable->GetComponent<Rigidbody>(), {0, 0, -1.5f}, Vector3::right());
  bend->angularXMotion = Motion::Limited;
  // The limits are wider than the driven range of -10 to 50 set below, so the boom follows its
  // target without pressing against a stop.
  bend->lowAngularXLimit.limit = -60;
  bend->highAngularXLimit.limit = 60;
  rig.boom.joint = bend;
  // The body turns to the inverse of the target: +x targets raise the tip.
  rig.boom.minRotation = {-10, 0, 0};
  rig.boom.maxRotation = {50, 0, 0};
  // Three tenths of the way from -10 to 50 is 8 degrees, so the boom starts slightly raised.
  rig.boom.normalizedValue = 0.3f;
  rig.boom.changeSpeed = 0.5f;

  // Telescope sliding out of the boom along its length.
  SceneObject* tele = Block("Telescope", {0, 1.3f, 2.2f}, {0.3f, 0.3f, 2.6f}, Color(0.85f, 0.85f, 0.88f, 1.f), 16);
  // With forward as the axis, the joint's x runs along the boom, so the xMotion opened below is
  // the sliding one. The limit of 2.0 leaves room beyond the 1.8 of travel.
  ConfigurableJoint* slide = LockedJoint(tele, boomBody->GetComponent<Rigidbody>(), {0, 0, 0}, Vector3::forward());
  slide->xMotion = Motion::Limited;
  slide->linearLimit.limit = 2.0f;
  rig.reach.joint = slide;
  rig.reach.minPosition = {0, 0, 0};
  // At rest the telescope spans z 0.9 to 3.5 with the boom level, 0.5 past the boom's end at 3.0.
  // Fully out it spans 2.7 to 5.3, which still leaves 0.3 inside the boom. A longer travel would
  // soon pull it free.
  rig.reach.maxPosition = {-1.8f, 0, 0};  // the body goes to -target: out along the boom
  rig.reach.changeSpeed = 0.6f;

  // Hook hanging under the telescope's tip, lowered along y.
  SceneObject* hook = Block("Hook", {0, 0.7f, 3.4f}, {0.5f, 0.4f, 0.5f}, Color(0.25f, 0.25f, 0.3f, 1.f), 5);
  // Joined to the telescope with its rotation locked, so the hook keeps square to the telescope
  // and tilts with the boom. Only the joint's y is opened, and 1.5 of travel stays within the
  // limit of 3.0.
  ConfigurableJoint* drop = LockedJoint(hook, tele->GetComponent<Rigidbody>(), {0, 0, 0}, Vector3::right());
  drop->yMotion = Motion::Limited;
  drop->linearLimit.limit = 3.0f;
  rig.descent.joint = drop;
  rig.descent.minPosition = {0, 0, 0};
  rig.descent.maxPosition = {0, 1.5f, 0};  // the body goes to -target: down
  rig.descent.changeSpeed = 0.5f;

  // The cable: a pivot at the telescope's tip whose y scale is the length.
  SceneObject* cablePivot = SceneObject::Create("CablePivot", tele->transform());
  // The telescope's centre is at z 2.2, so 1.2 along it is z 3.4, right above the hook.
  cablePivot->transform()->SetLocalPosition({0, 0, 1.2f});
  SceneObject* cableMesh = SceneObject::Create("Cable", cablePivot->transform());
  // The mesh is one unit tall and hangs half a unit below the pivot, so its top sits on the pivot.
  // Scaling the pivot's y then lengthens the cable downwards only, and the scale equals the
  // length.
  cableMesh->transform()->SetLocalPosition({0, -0.5f, 0});
  cableMesh->AddComponent<MeshFilter>([](MeshFilter& f) { f.SetMesh(Meshes::Box({0.06f, 1.0f, 0.06f})); });
  cableMesh->AddComponent<MeshRenderer>([](MeshRenderer& r) { r.material.color = Color(0.1f, 0.1f, 0.1f, 1.f); });
  rig.cable.model = cablePivot->transform();
  // The pivot is at height 1.3 and the hook's top at 0.9, so 0.45 of cable ends just inside the
  // hook. The maximum adds 1.5, the same as the descent's travel; change the two together.
  rig.cable.minScale = {1, 0.45f, 1};
  rig.cable.maxScale = {1, 1.95f, 1};
  rig.cable.changeSpeed = 0.5f;

  // The mass of -1 makes the marker kinematic: OnPhysicsStep() sets its position, and gravity does
  // not move it. At height 0.3, half its size, it rests on the ground's top at 0.
  SceneObject* marker = Block("Marker", {-3, 0.3f, 2}, {0.6f, 0.6f, 0.6f}, Color(0.3f, 0.55f, 1.f, 1.f), -1);
  rig.marker = marker->GetComponent<Rigidbody>();
}

// ---- UI -------------------------------------------------------------------

using content::Element;

Image* Picture(const char* name, Transform* parent, const Vector2& anchor, const Vector2& position, const Vector2& size,
               const Color& color, std::shared_ptr<Sprite> sprite, bool takesHits = true) {
  // A picture that is only decoration passes false for takesHits, so that a press on it goes
  // through to the control behind.
  UIRect* rt = Element(name, parent, anchor, position, size);
  return rt->sceneObject->AddComponent<Image>([&](Image& i) {
    i.color = color;
    i.sprite = std::move(sprite);
    i.raycastTarget = takesHits;
  });
}

Text* Label(const char* name, Transform* parent, float y, const std::string& text) {
  // Anchored to the top edge, so y is negative and runs down the screen. The text is aligned left
  // in a fixed width, which keeps a row's start in place while its numbers change.
  UIRect* rt = Element(name, parent, {0.5f, 1}, {0, y}, {1000, 56});
  return rt->sceneObject->AddComponent<Text>([&](Text& t) {
    t.text = text;
    t.fontSize = 36;
    t.alignment = TextAnchor::MiddleLeft;
    t.raycastTarget = false;
  });
}

// The boom's lever, in the lower-left corner.
CustomSlider* BuildBoomSlider(Transform* canvas) {
  content::SliderLook look;
  look.name = "BoomSlider";
  look.anchor = {0, 0};
  look.position = {150, 600};
  look.size = {150, 600};
  look.trackColor = kTrack;
  look.trackCorner = 30;
  look.selectedTrackCorner = 10;
  look.handleHeight = 110;
  look.handleCorner = 24;
  look.handleTakesHits = true;
  look.knobSize = {60, 90};
  look.knobColor = kAccent;
  look.knobCorner = 12;
  return content::BuildSlider(canvas, look);
}

SteeringWheel* BuildWheel(Transform* canvas) {
  // The area takes the presses and is larger than the wheel drawn in it, 420 against 360, so a
  // press slightly off the rim still counts. It stays put while the rim turns.
  Image* area = Picture("TurntableWheel", canvas, {1, 0}, {-250, 450}, {420, 420}, Color(1, 1, 1, 0.06f),
                        Sprite::RoundedRect(40));
  Image* rim = Picture("WheelImage", area->transform, {0.5f, 0.5f}, {0, 0}, {360, 360}, Color(0.9f, 0.9f, 0.95f, 1),
                       Sprite::Ring(0.18f), false);
  Picture("WheelSpoke", rim->transform, {0.5f, 0.5f}, {0, 0}, {330, 34}, Color(0.9f, 0.9f, 0.95f, 1),
          Sprite::RoundedRect(12), false);
  // The spoke and the mark are children of the rim, so they turn with it; on a plain ring the turn
  // could not be seen.
  Picture("WheelMark", rim->transform, {0.5f, 0.5f}, {0, 150}, {40, 40}, kAccent, Sprite::Circle(), false);
  return area->sceneObject->AddComponent<SteeringWheel>([&](SteeringWheel& w) {
    w.touchArea = area->sceneObject->GetComponent<UIRect>();
    w.visualImageRT = rim->sceneObject->GetComponent<UIRect>();
    w.minValue = -1;
    w.maxValue = 1;
    w.currentValue = 0;  // centred from the start
    // A quarter turn each way for the value range of -1 to 1. Positive angles turn
    // counter-clockwise, hence the plus on the left.
    w.leftRotationAngle = 90;
    w.rightRotationAngle = -90;
  });
}

CustomJoystick* BuildLever(Transform* canvas) {
  // The fixed square takes the presses and serves as the lever's slider rect, while the stem is
  // the part that moves. The knob is the stem's child and goes along with it.
  Image* area = Picture("ReachHookLever", canvas, {0, 0}, {460, 420}, {260, 260}, kTrack, Sprite::RoundedRect(30));
  Image* stem =
      Picture("LeverStem", area->transform, {0.5f, 0.5f}, {0, 0}, {36, 200}, kAccent, Sprite::RoundedRect(14), false);
  Picture("LeverKnob", stem->transform, {0.5f, 0.5f}, {0, 90}, {70, 70}, Color::white(), Sprite::Circle(), false);
  return area->sceneObject->AddComponent<CustomJoystick>([&](CustomJoystick& j) {
    j.visualHandle = stem->transform;
    j.slider = area->sceneObject->GetComponent<UIRect>();
    j.minValue = -1;
    j.maxValue = 1;
  });
}

Joystick* BuildStick(Transform* canvas) {
  // The root has no image of its own, so it is the disc that a press lands on, while the joystick
  // component sits on the root above it. The handle takes no hits and cannot block the disc.
  UIRect* root = Element("MarkerStick", canvas, {0, 0}, {460, 820}, {300, 300});
  Image* disc = Picture("StickBackground", root->transform, {0.5f, 0.5f}, {0, 0}, {260, 260}, Color(1, 1, 1, 0.25f),
                        Sprite::Circle());
  Image* thumb = Picture("StickHandle", disc->transform, {0.5f, 0.5f}, {0, 0}, {110, 110}, Color::white(),
                         Sprite::Circle(), false);
  return root->sceneObject->AddComponent<FixedJoystick>([&](FixedJoystick& j) {
    j.background = disc->sceneObject->GetComponent<UIRect>();
    j.handle = thumb->sceneObject->GetComponent<UIRect>();
    j.deadZone = 0.1f;
  });
}

void BuildSoundPlayer() {
  // The app can open this scene first, without the boot, so the scene brings its own AudioManager,
  // with just the two tap sounds for the lever and the wheel. The sources are children of the
  // manager's object and live as long as it does.
  SceneObject* audio = SceneObject::Create("AudioManager");
  std::vector<Ref<AudioSource>> pool;
  for (int i = 0; i < 2; ++i)
    pool.push_back(
        SceneObject::Create("SfxSource " + std::to_string(i), audio->transform())->AddComponent<AudioSource>());
  audio->AddComponent<AudioManager>([&](AudioManager& am) {
    am.sfxSources = pool;
    am.joystickTapAudio.clip = AudioClip::Load("sounds/lever_tap.wav");
    am.rotationWheelTapAudio.clip = AudioClip::Load("sounds/wheel_tap.wav");
  });
}

void BuildControlTest() {
  SceneObject* camera = SceneObject::Create("Main Camera");
  // Aimed below the crane so it shows in the upper half, above the controls.
  const Vector3 eye{9, 8, -12};
  // The view runs from the eye to a point under the ground, which lifts the crane in the picture.
  camera->transform()->SetPositionAndRotation(eye, Quaternion::LookRotation(Vector3(0, -4.5f, 2) - eye));
  camera->AddComponent<Camera>();
  SceneObject* sun = SceneObject::Create("Directional Light");
  sun->transform()->SetRotation(Quaternion::Euler(50, -30, 0));
  sun->AddComponent<Light>();

  BuildSoundPlayer();
  SceneObject::Create("PointerRouter")->AddComponent<PointerRouter>();
  SceneObject* canvasObject = SceneObject::Create("Canvas");
  canvasObject->AddComponent<Canvas>();
  Transform* canvas = canvasObject->transform();

  // A panel behind the controls and the labels.
  Picture("ControlsPanel", canvas, {0.5f, 0}, {0, 500}, {1080, 1000}, kPanel, Sprite::White(), false);
  // Centred 170 below the top edge and 340 tall, it covers the top 340 units. The last label, at
  // -300 and 56 tall, ends at 328, so another row would need a taller panel.
  Picture("LabelsPanel", canvas, {0.5f, 1}, {0, -170}, {1080, 340}, kPanel, Sprite::White(), false);
  Label("Title", canvas, -50, "Control test: slider, wheel, lever, stick");

  SceneObject* rigObject = SceneObject::Create("ControlTestRig");
  // The controls and labels are built inside the setup callback, so the rig's handles are filled
  // before its first frame.
  ControlTestRig* rig = rigObject->AddComponent<ControlTestRig>([&](ControlTestRig& r) {
    r.slider = BuildBoomSlider(canvas);
    r.wheel = BuildWheel(canvas);
    r.lever = BuildLever(canvas);
    r.stick = BuildStick(canvas);
    r.sliderLabel = Label("SliderLabel", canvas, -120, "");
    r.wheelLabel = Label("WheelLabel", canvas, -180, "");
    r.leverLabel = Label("LeverLabel", canvas, -240, "");
    r.stickLabel = Label("StickLabel", canvas, -300, "");
  });
  // Has to happen in the same build, because OnFirstFrame() already drives the joints and the
  // cable's model that are set here.
  BuildCrane(*rig);
}
}  // namespace

namespace content {
// Stores only the builder; the objects are made when the scene is loaded. The scene is registered
// in every build, and StartScene() decides whether the app opens in it.
void RegisterControlTestScene() {
  SceneLoader::RegisterScene(kControlTestScene, "ControlTest", [] { BuildControlTest(); });
}
}  // namespace content
