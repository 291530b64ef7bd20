/*
 * Runs the level editor's screen: it draws the session's level as a plan seen from above, and
 * turns touches, keys and buttons into edits of it. The level, the pick, the armed palette entry
 * and the view live in the session from Editor(), which outlasts the scene, so the editor comes
 * back from a test-play as it was left. A frame applies the gesture and the keys, then compares
 * the document's revision and the pick with what was last drawn and last saved, so an edit needs
 * only to change the document. The view's methods share one mapping between pixels and metres,
 * which needs the bands Layout sets.
 */
#include "content/LevelEditor.h"

#include <algorithm>
#include <cmath>

#include "content/AutoplayBot.h"
#include "content/LevelEditorScene.h"
#include "content/PlayerLevels.h"
#include "game/flow/AudioManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Live.h"
#include "game/ui/LevelNumberText.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIPanel.h"
#include "platform/core/Application.h"
#include "platform/core/Core.h"
#include "platform/core/Log.h"
#include "platform/core/Report.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/render/Camera.h"
#include "platform/render/Clipboard.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIPointerEvent.h"
#include "platform/ui/UIRect.h"

namespace content {
namespace {
constexpr float kMinZoom = 3.0f;  // half the view's height, metres
constexpr float kMaxZoom = 80.0f;
// Measured in screen pixels, not metres, so the line between a tap and a drag is the same at any
// zoom.
constexpr float kDragPixels = 12.0f;    // a finger that moves less taps
constexpr float kFingerPixels = 30.0f;  // a finger's width, for picking
// Must fit the clip planes BuildEditor gives the camera: with near 1 and far 200, a camera at 90
// sees heights from 89 down to -110.
constexpr float kCameraHeight = 90.0f;
constexpr float kFlashSeconds = 4.0f;
// The map is seen as the levels' cameras see their yards: from the +z side,
// so -z is up the screen and -x to the right.
constexpr float kView = -1.0f;

const Color kPick{1.0f, 0.85f, 0.1f, 1};
const Color kArmed{1.0f, 0.62f, 0.16f, 1};
const Color kSlot{0.20f, 0.56f, 0.98f, 1};
const Color kTabOn{0.13f, 0.17f, 0.30f, 1};
const Color kTabOff{0.45f, 0.50f, 0.62f, 1};

// ---- The plan ----------------------------------------------------------------

SceneObject* Shape(const char* name, std::shared_ptr<Mesh> mesh, const Color& color, const Vector3& at,
                   Transform* parent, float yaw = 0, bool emissive = false, bool shadow = true) {
  // Each part hangs under the given parent, so destroying the plan's root in Redraw takes the
  // whole drawing with it.
  SceneObject* go = SceneObject::Create(name, parent);
  go->transform()->SetPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
  go->AddComponent<MeshFilter>([&](MeshFilter& f) { f.SetMesh(std::move(mesh)); });
  go->AddComponent<MeshRenderer>([&](MeshRenderer& r) {
    r.material.color = color;
    r.material.emissive = emissive;
    r.castShadows = shadow;
  });
  return go;
}

// Places a part given in its thing's own axes: the offset is turned about the anchor first, then
// added. With a yaw of 180, a part at {1.1, 0, 0} lands at -1.1 from the anchor.
Vector3 Turned(const Vector3& at, float yaw, const Vector3& local) { return at + Quaternion::Euler(0, yaw, 0) * local; }

void DrawPiece(const LevelPiece& p, Transform* root) {
  const float yaw = p.pose.rotation.y;
  const Vector3& at = p.pose.at;
  const std::string& k = p.kind;
  if (k == "ground") {
    // The anchor's height is the ground's upper face, so the box is centred half its thickness
    // lower.
    Shape("Ground", Meshes::Box({p.size.x, p.thickness, p.size.z}), p.color, at - Vector3(0, p.thickness * 0.5f, 0),
          root, yaw, false, false);
  } else if (k == "paint") {
    Shape("Paint", Meshes::Box({p.size.x, 0.02f, p.size.z}), p.color, at, root, yaw, p.emissive, false);
  } else if (k == "ramp") {
    // The anchor is the middle of the foot and the slab is the slope's hypotenuse: a rise of 3
    // over a run of 4 gives a length of 5 and a pitch of about 36.9 degrees.
    const float rise = p.size.y, run = p.size.z, length = std::sqrt(rise * rise + run * run);
    const float pitch = std::atan2(rise, run) * Scalar::Rad2Deg;
    // The centre sits half the run along and half the rise up, lowered by the upright part of half
    // the 0.4 m thickness, so that the upper face follows the slope. For 3 over 4 that is 1.5 -
    // 0.2 * 0.8 = 1.34 m up.
    SceneObject* go =
        Shape("Ramp", Meshes::Box({p.size.x, 0.4f, length}), p.color,
              Turned(at, yaw, {0, rise * 0.5f - 0.2f * std::cos(pitch * Scalar::Deg2Rad), run * 0.5f}), root, yaw);
    // The pitch is applied about the ramp's own side axis and then the yaw turns the result.
    // Swapped, a turned ramp would tip about the world's axis instead of rising along its run.
    go->transform()->SetRotation(Quaternion::Euler(0, yaw, 0) * Quaternion::Euler(-pitch, 0, 0));
  } else if (k == "pit" || k == "river") {
    // Seen from above: the water (or the dry floor) in the hole.
    const Color water{0.22f, 0.55f, 0.95f, 1};
    // A river counts as wet whatever its water value; a pit is wet only with water above 0.
    const bool dry = k == "pit" && p.water <= 0;
    // The thin layers are stacked by height so that none fights another: this top is at 0.05 over
    // the anchor, the rim's at 0.025, while the grid's lines end at 0.016. The rim is 0.3 m
    // larger, so 0.15 m of it shows on each side.
    Shape("Hole", Meshes::Box({p.size.x, 0.04f, p.size.z}), dry ? Color(0.30f, 0.27f, 0.25f, 1) : water,
          at + Vector3(0, 0.03f, 0), root, yaw, false, false);
    Shape("Rim", Meshes::Box({p.size.x + 0.3f, 0.02f, p.size.z + 0.3f}), Color(0.35f, 0.33f, 0.30f, 1),
          at + Vector3(0, 0.015f, 0), root, yaw, false, false);
  } else if (k == "tree") {
    // Trunk and crown are round about the upright axis, so the piece's yaw is left out. The anchor
    // is the tree's foot: a 1.2 m trunk is centred 0.6 m up.
    Shape("Trunk", Meshes::Cylinder(0.25f, 1.2f, 6), Color(0.78f, 0.52f, 0.28f, 1), at + Vector3(0, 0.6f, 0), root);
    Shape("Crown", Meshes::Cone(1.3f, 2.6f, 7), p.color, at + Vector3(0, 1.2f, 0), root);
  } else if (k == "look") {
    // The meaning of size depends on the shape: a box takes it as its three sides, the others read
    // x and, but for the sphere, y. A shape not named here is drawn as a cylinder.
    std::shared_ptr<Mesh> mesh = p.shape == "box"      ? Meshes::Box(p.size)
                                 : p.shape == "sphere" ? Meshes::Sphere(p.size.x, 12, 8)
                                 : p.shape == "cone"   ? Meshes::Cone(p.size.x, p.size.y, 10)
                                 : p.shape == "torus"  ? Meshes::Torus(p.size.x, p.size.y, 16, 6)
                                                       : Meshes::Cylinder(p.size.x, p.size.y, 10);
    SceneObject* go = Shape("Look", mesh, p.color, at, root, 0, p.emissive, p.castShadows);
    go->transform()->SetRotation(Quaternion::Euler(p.pose.rotation));
  } else {
    // The solid boxes: wall, kerb, fence, ledge, box.
    SceneObject* go = Shape("Solid", Meshes::Box(p.size), p.color, at, root, yaw);
    // Shape sets the yaw alone; this replaces it with all three angles, so a tilted box is drawn
    // tilted. The branch also takes a kind that no earlier test names.
    go->transform()->SetRotation(Quaternion::Euler(p.pose.rotation));
  }
}

// The halo is drawn before the kind is looked at, so an item of an unknown kind still shows as a
// disc. The disc lies 0.3 m under the item's anchor but not below 0.03, which keeps it above the
// ground's lines: an anchor at 0.2 gives 0.03, one at 1.5 gives 1.2.
void DrawItem(const LevelItem& i, Transform* root) {
  const Vector3& at = i.pose.at;
  const float yaw = i.pose.rotation.y;
  // A light disc round it, so a small item shows on a zoomed-out map.
  Shape("ItemHalo", Meshes::Cylinder(0.75f, 0.02f, 16), Color(1, 1, 1, 0.55f),
        {at.x, std::max(0.03f, at.y - 0.3f), at.z}, root, 0, true, false);
  if (i.kind == "gem") {
    Shape("Gem", Meshes::Cone(0.34f, 0.3f, 6), {0.30f, 0.95f, 0.95f, 1}, at + Vector3(0, 0.06f, 0), root, yaw, true);
  } else if (i.kind == "barrel") {
    // The anchor is the barrel's middle, so the dark lid at 0.51 lies just above the upper end at
    // 0.5.
    Shape("Barrel", Meshes::Cylinder(0.4f, 1.0f, 10), {0.98f, 0.80f, 0.10f, 1}, at, root, yaw);
    Shape("BarrelTop", Meshes::Cylinder(0.28f, 0.02f, 10), {0.2f, 0.2f, 0.22f, 1}, at + Vector3(0, 0.51f, 0), root);
  } else if (i.kind == "ball") {
    Shape("Ball", Meshes::Sphere(0.33f, 12, 8), {1.0f, 0.50f, 0.10f, 1}, at, root);
  } else if (i.kind == "block") {
    Shape("Block", Meshes::Box(i.size), {0.92f, 0.62f, 0.30f, 1}, at, root, yaw);
  } else if (i.kind == "screw") {
    Shape("Screw", Meshes::Cylinder(0.12f, 0.9f, 8), {0.80f, 0.82f, 0.86f, 1}, at, root);
    Shape("ScrewHead", Meshes::Cylinder(0.3f, 0.18f, 6), {1.0f, 0.85f, 0.15f, 1}, at + Vector3(0, 0.36f, 0), root);
  }
}

// Draws the goal by its kind, then the finish if there is one. A new level's empty kind matches no
// branch, so nothing is drawn for it. The finish is tested on its own because it is a separate
// optional part of the objective.
void DrawGoal(const LevelObjective& o, Transform* root) {
  const Vector3& at = o.place.at;
  const float yaw = o.place.rotation.y;
  const Color yellow{1.0f, 0.85f, 0.15f, 1};
  if (o.kind == "park") {
    // The bay is drawn in its own axes: x across, z along. The white line lies at the -z end and
    // sets that end apart from the three yellow ones, so the drawing shows which way the bay is
    // turned.
    const float hw = o.size.x * 0.5f, hl = o.size.z * 0.5f;
    Shape("BayLeft", Meshes::Box({0.25f, 0.03f, o.size.z}), yellow, Turned(at, yaw, {-hw, 0.02f, 0}), root, yaw, true,
          false);
    Shape("BayRight", Meshes::Box({0.25f, 0.03f, o.size.z}), yellow, Turned(at, yaw, {hw, 0.02f, 0}), root, yaw, true,
          false);
    Shape("BayEnd", Meshes::Box({o.size.x, 0.03f, 0.25f}), yellow, Turned(at, yaw, {0, 0.02f, hl}), root, yaw, true,
          false);
    Shape("BayMouth", Meshes::Box({o.size.x, 0.03f, 0.25f}), Color::white(), Turned(at, yaw, {0, 0.02f, -hl}), root,
          yaw, true, false);
  } else if (o.kind == "cart") {
    Shape("Cart", Meshes::Box({2.2f, 0.8f, 2.2f}), {0.95f, 0.35f, 0.30f, 1}, at + Vector3(0, 0.8f, 0), root, yaw);
    Shape("CartInside", Meshes::Box({1.9f, 0.02f, 1.9f}), {0.55f, 0.18f, 0.16f, 1}, at + Vector3(0, 1.21f, 0), root,
          yaw);
  } else if (o.kind == "container") {
    // The container is square: only size.x is read, for both sides. The darker inside is 0.4 m
    // smaller, which leaves a 0.2 m wall showing, and lies 0.01 m above the box's top at 1.1.
    const float side = o.size.x;
    Shape("Container", Meshes::Box({side, 1.1f, side}), {0.20f, 0.45f, 0.85f, 1}, at + Vector3(0, 0.55f, 0), root, yaw);
    Shape("ContainerInside", Meshes::Box({side - 0.4f, 0.02f, side - 0.4f}), {0.10f, 0.22f, 0.45f, 1},
          at + Vector3(0, 1.11f, 0), root, yaw);
  } else if (o.kind == "hoop") {
    // The pole and the board follow the rim's height so that their tops meet. With a rim at 3 the
    // pole is 4.2 tall and centred at 2.1; the 1.2 m board is centred at 3.6 and also ends at 4.2.
    const float rim = o.rim;
    Shape("Pole", Meshes::Box({0.25f, rim + 1.2f, 0.25f}), {0.85f, 0.87f, 0.90f, 1},
          Turned(at, yaw, {1.1f, (rim + 1.2f) * 0.5f, 0}), root, yaw);
    Shape("Rim", Meshes::Torus(0.6f, 0.05f, 20, 6), {0.95f, 0.25f, 0.15f, 1}, at + Vector3(0, rim, 0), root, yaw);
    Shape("Backboard", Meshes::Box({0.12f, 1.2f, 1.8f}), Color::white(), Turned(at, yaw, {0.95f, rim + 0.6f, 0}), root,
          yaw);
  } else if (o.kind == "bridge") {
    // The slots are in the goal's own axes, so they turn with the bridge. Their own height is not
    // used: 0.08 puts the strip's underside at 0.055, just clear of the water's top at 0.05.
    for (const Vector3& s : o.slots)
      // Over the river's water, where a block lies once in its slot.
      Shape("Slot", Meshes::Box({2.3f, 0.05f, o.gap}), {0.92f, 0.62f, 0.30f, 0.6f}, Turned(at, yaw, {s.x, 0.08f, s.z}),
            root, yaw);
  } else if (o.kind == "screws") {
    SceneObject* gate = Shape("Gate", Meshes::Box(o.size), {0.55f, 0.35f, 0.75f, 1}, at, root);
    gate->transform()->SetRotation(Quaternion::Euler(o.place.rotation));
  }
  if (o.finish) {
    // The finish's size has two parts, so its y is the depth along the map's z. It is drawn
    // unturned, with a pole at each end of its x side.
    const LevelFinish& f = *o.finish;
    Shape("Finish", Meshes::Box({f.size.x, 0.03f, f.size.y}), {0.20f, 0.90f, 0.40f, 1}, f.at + Vector3(0, 0.02f, 0),
          root, 0, true, false);
    for (float x : {-0.5f, 0.5f})
      Shape("FinishPole", Meshes::Cylinder(0.08f, 3.0f, 6), {0.85f, 0.87f, 0.90f, 1},
            f.at + Vector3(x * f.size.x, 1.5f, 0), root);
  }
}

// The truck's height is replaced by 0, so the start is drawn on the ground whatever height the
// pose holds. The nose is at +z: the 6 m chassis ends at 3 and the arrow starts from 3.4, ahead of
// it.
void DrawStart(const LevelPose& truck, Transform* root) {
  const float yaw = truck.rotation.y;
  const Vector3 at{truck.at.x, 0, truck.at.z};
  Shape("StartChassis", Meshes::Box({2.4f, 0.6f, 6}), {0.22f, 0.22f, 0.25f, 1}, Turned(at, yaw, {0, 0.7f, 0}), root,
        yaw);
  Shape("StartCab", Meshes::Box({2.3f, 1.3f, 1.7f}), {0.86f, 0.16f, 0.14f, 1}, Turned(at, yaw, {0, 1.6f, 2.0f}), root,
        yaw);
  Shape("StartDeck", Meshes::Box({2.2f, 0.1f, 3.6f}), {0.58f, 0.60f, 0.63f, 1}, Turned(at, yaw, {0, 1.05f, -1.0f}),
        root, yaw);
  Shape("StartCrane", Meshes::Cylinder(0.7f, 0.5f, 12), {1.0f, 0.78f, 0.10f, 1}, Turned(at, yaw, {0, 1.35f, -1.6f}),
        root);
  // Which way it faces, on the ground ahead of it.
  SceneObject* arrow = Shape("StartArrow", Meshes::Arrow(2.0f, 0.18f, 0.5f, 0.8f, 8), Color::white(),
                             Turned(at, yaw, {0, 0.05f, 3.4f}), root, yaw, true, false);
  (void)arrow;
}

// Faint lines every metre over the play area, stronger every four.
void DrawGrid(const Level& level, Transform* root) {
  const Vector2 half = level.playAreaSize * 0.5f;
  const Vector3 c = level.playAreaAt;
  // Lines are kept to whole metres inside the play area, not counted from its edge, so they match
  // the grid things snap to. An area 33 m wide about 0 runs from -16.5 to 16.5 and gets lines from
  // -16 to 16.
  const float x0 = std::ceil(c.x - half.x), x1 = std::floor(c.x + half.x);
  const float z0 = std::ceil(c.z - half.y), z1 = std::floor(c.z + half.y);
  for (float x = x0; x <= x1; x += 1) {
    // fmod keeps the sign of its first argument, so fabs is needed: without it a line at -3 would
    // give -3, which is under 0.01, and the lines at negative places would be drawn as strong
    // ones.
    const bool major = std::fmod(std::fabs(x), 4.0f) < 0.01f;
    Shape("GridLine", Meshes::Box({major ? 0.08f : 0.04f, 0.01f, level.playAreaSize.y}),
          Color(1, 1, 1, major ? 0.45f : 0.22f), {x, 0.011f, c.z}, root, 0, true, false);
  }
  for (float z = z0; z <= z1; z += 1) {
    const bool major = std::fmod(std::fabs(z), 4.0f) < 0.01f;
    Shape("GridLine", Meshes::Box({level.playAreaSize.x, 0.01f, major ? 0.08f : 0.04f}),
          Color(1, 1, 1, major ? 0.45f : 0.22f), {c.x, 0.011f, z}, root, 0, true, false);
  }
}

void TapSound() {
  if (AudioManager* audio = Live(AudioManager::i); audio && audio->buttonTapAudio.clip) audio->buttonTapAudio.Play();
}
}  // namespace

void DrawLevelPlan(const Level& level, Transform* parent) {
  for (const LevelPiece& p : level.yard) DrawPiece(p, parent);
  DrawGrid(level, parent);
  for (const LevelItem& i : level.items) DrawItem(i, parent);
  DrawGoal(level.objective, parent);
  if (level.hasTruck) DrawStart(level.truck, parent);
}

// ---- The map surface --------------------------------------------------------------

void EditorMapSurface::OnPointerDown(UIPointerEvent& e) {
  if (LevelEditor* ed = Live(editor)) ed->PointerDown(e.pointerId, e.position);
}

void EditorMapSurface::OnPointerUp(UIPointerEvent& e) {
  if (LevelEditor* ed = Live(editor)) ed->PointerUp(e.pointerId, e.position);
}

// ---- The editor ---------------------------------------------------------------------

void LevelEditor::OnFirstFrame() {
  // The order matters here: a level must be in the session before a button can reach it, and
  // Layout must set the bands before FitView measures the space between them. OpenNewLevelInEditor
  // leaves a level in the session even when its file cannot be written, so the handlers below use
  // it without a check.
  EditorSession& session = Editor();
  // Back from a bot test: its bot goes.
  if (SceneObject* bot = session.bot.Get()) Object::Destroy(bot);
  session.bot = nullptr;
  if (!session.level) OpenNewLevelInEditor();
  // The pack's in-game panel and its messages stay away while editing.
  if (UIManager* ui = Live(UIManager::Instance)) {
    // TogglePanel is called only for a panel that is open, since the aim is to put it away, not to
    // switch it.
    if (UIPanel* p = ui->ingamePanel.Get(); p && p->isOpen) p->TogglePanel(0, false);
    if (UIPanel* p = ui->tutorialPanel.Get(); p && p->isOpen) p->TogglePanel(0, false);
  }
  // Ties a button to its action with the tap's sound first. A button that is not set is skipped,
  // so a canvas without it still works.
  auto on = [](const Ref<Button>& button, std::function<void()> action) {
    if (Button* b = button.Get())
      b->onClick.AddListener([action = std::move(action)] {
        TapSound();
        action();
      });
  };
  on(backButton, [this] { Back(); });
  on(undoButton, [this] {
    // After an undo or a redo the pick's index may belong to another thing, so the pick is
    // dropped, not kept.
    if (Editor().level->Undo()) Select({});
  });
  on(redoButton, [this] {
    if (Editor().level->Redo()) Select({});
  });
  on(saveButton, [this] { Save(); });
  on(titleButton, [this] {
    if (typing_)
      EndTitle(true);
    else
      BeginTitle();
  });
  on(shareButton, [this] { Share(); });
  on(playButton, [this] { TestPlay(); });
  on(botButton, [this] { TestWithBot(); });
  // No redraw is asked for here, nor by the count's buttons: the changed revision is found by the
  // next OnFrame, which redraws, refreshes and saves.
  on(turnButton, [] { Editor().level->Rotate(Editor().selected); });
  on(deleteButton, [this] {
    if (Editor().level->Delete(Editor().selected)) Select({});
  });
  on(lessButton, [] { Editor().level->SetCount(Editor().level->level().objective.count - 1); });
  on(moreButton, [] { Editor().level->SetCount(Editor().level->level().objective.count + 1); });
  on(shareCloseButton, [this] {
    if (SceneObject* p = sharePanel.Get()) p->SetActive(false);
  });
  for (const Tab& t : tabs) {
    const EditorGroup group = t.group;
    on(t.button, [this, group] { ShowGroup(group); });
  }
  // The slot's number is captured, not its id: Refresh gives the slots new ids when the group
  // changes, so the id has to be read at the press.
  for (size_t i = 0; i < slots.size(); ++i) on(slots[i].button, [this, i] { Arm(slots[i].id); });
  if (SceneObject* p = sharePanel.Get()) p->SetActive(false);
  Layout();
  // A zoom of 0 means a view not fitted yet. Coming back from a test-play it is above 0, and the
  // player finds the map where it was.
  if (session.zoom <= 0) FitView();
  PlaceCamera();
  // The level as it is on arrival counts as saved, so nothing is written until a change moves the
  // revision.
  savedRevision_ = session.level->revision();
  if (!session.message.empty()) {
    Flash(session.message);
    session.message.clear();
  }
  Redraw();
  Refresh();
}

// Fingers are read before the gestures that use them, and the edits come before the checks on the
// revision, so a change is drawn in the frame that makes it. Drawing, saving and the flash's end
// all wait while a title is typed, because that branch returns early; otherwise Backspace in a
// title would also delete the pick.
void LevelEditor::OnFrame() {
  EditorSession& session = Editor();
  if (!session.level) return;
  EditorLevel& doc = *session.level;
  Layout();
  ReadFingers();
  Gestures();
  // The wheel scales the view by powers of 0.85 about the pointer: one notch up takes a zoom of 20
  // to 17, one notch down to about 23.5.
  if (const float wheel = Input::mouseScrollDelta(); wheel != 0)
    Zoom(std::pow(0.85f, wheel), InputModule::Get().primaryPosition());
  if (typing_) {
    // The keys type the title: none of them edits the map.
    TypeTitle();
    return;
  }
  const bool ctrl = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
  if (ctrl && Input::GetKeyDown(KeyCode::Z) && doc.Undo()) Select({});
  if (ctrl && Input::GetKeyDown(KeyCode::Y) && doc.Redo()) Select({});
  if ((Input::GetKeyDown(KeyCode::Delete) || Input::GetKeyDown(KeyCode::Backspace)) && doc.Delete(session.selected))
    Select({});
  // A pick the undo took away is no pick.
  if (session.selected && !doc.Exists(session.selected)) session.selected = {};
  if (doc.revision() != drawnRevision_ || !(session.selected == drawnPick_)) {
    Redraw();
    Refresh();
  }
  // Saved as it goes: every change once it is made (not while dragging).
  if (doc.revision() != savedRevision_ && !doc.dragging()) SaveNow();
  if (!flash_.empty() && Time::unscaledTime() > flashUntil_) {
    flash_.clear();
    Refresh();
  }
}

// ---- The title -----------------------------------------------------------------------

void LevelEditor::BeginTitle() {
  // Two ways to a title: where the clipboard can ask, the answer is cleaned and set at once;
  // elsewhere the keys are handed to TypeTitle until EndTitle. A dismissed prompt changes nothing,
  // and a title with nothing left after cleaning is refused.
  EditorSession& session = Editor();
  if (!session.level || closed_) return;
  const std::string title = session.level->level().title;
  if (Clipboard::Asks()) {
    // In a page (a phone has no keyboard of the game's own): its prompt.
    std::optional<std::string> answer = Clipboard::Ask("The level's title (at most 32 letters)", title);
    if (!answer) return;
    int leftOut = 0;
    const std::string clean = CleanTitle(*answer, &leftOut);
    if (clean.empty()) {
      Flash("A level needs a title: it stays \"" + title + "\"");
      return;
    }
    session.level->SetTitle(clean);
    Flash(leftOut > 0 ? "Titled \"" + clean + "\" (" + std::to_string(leftOut) + " characters left out)"
                      : "Titled \"" + clean + "\"");
    return;
  }
  // The typed text is kept apart from the level, so Escape has nothing to put back.
  typing_ = true;
  typed_ = title;
  InputModule::Get().SetTyping(true);
  Flash("Type the title, then Return (Escape: as it was)");
  flashUntil_ = 1e30f;  // for as long as it is typed
}

void LevelEditor::TypeTitle() {
  bool changed = false;
  if (const std::string_view text = Input::inputString(); !text.empty()) {
    int leftOut = 0;
    // The whole text is cleaned again with the new letters at its end, so the limits hold for the
    // title as a whole and not just for what was added.
    const std::string raw = typed_ + std::string(text);
    typed_ = CleanTitle(raw, &leftOut);
    // A space typed last waits for the next word.
    size_t characters = 0;
    // Counts characters, not bytes: in UTF-8 a byte whose top bits are 10 continues a character.
    // An accented letter stored as C3 A9 counts once.
    for (const char c : typed_) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    if (!typed_.empty() && raw.back() == ' ' && characters < kTitleLength) typed_ += ' ';
    if (leftOut > 0)
      Flash(characters >= kTitleLength ? "A title has at most 32 letters: Return keeps it"
                                       : "Left out what the game cannot show: Return keeps the title");
    // Flash has just set its usual few seconds; the notice has to stay as long as the typing does,
    // as the first prompt did.
    if (leftOut > 0) flashUntil_ = 1e30f;
    changed = true;
  }
  if (Input::GetKeyDown(KeyCode::Backspace) && !typed_.empty()) {
    // The last character, however many bytes it is.
    size_t cut = typed_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(typed_[cut]) & 0xC0) == 0x80) --cut;
    // The cut has moved back over continuation bytes to the character's first one: for the bytes
    // 6E C3 A9 it goes from 2 to 1, and the letter 6E is left.
    typed_.erase(cut);
    changed = true;
  }
  if (Input::GetKeyDown(KeyCode::Return)) return EndTitle(true);
  if (Input::GetKeyDown(KeyCode::Escape)) return EndTitle(false);
  if (changed) Refresh();
}

// Ends the typing once: a second call returns at once, so the buttons, the map and the scene's end
// can all call it without asking. The prompt is cleared before a new message may be flashed, as it
// was set to stay. A title equal to the old one is not set, so the revision does not move for it.
void LevelEditor::EndTitle(bool keep) {
  if (!typing_) return;
  typing_ = false;
  InputModule::Get().SetTyping(false);
  flash_.clear();
  EditorSession& session = Editor();
  const std::string clean = CleanTitle(typed_);
  typed_.clear();
  if (keep && session.level) {
    if (clean.empty())
      Flash("A level needs a title: it stays \"" + session.level->level().title + "\"");
    else if (clean != session.level->level().title)
      session.level->SetTitle(clean);
  }
  Refresh();
}

void LevelEditor::OnAppPause(bool paused) {
  // A paused app may be ended without another call, so changes not yet written are saved now.
  if (paused && Editor().level && Editor().level->revision() != savedRevision_) SaveNow();
}

void LevelEditor::OnAppQuit() {
  EndTitle(true);
  if (Editor().level && Editor().level->revision() != savedRevision_) SaveNow();
}

void LevelEditor::OnDestroyed() {
  EndTitle(true);
  if (Editor().level) {
    // A drag in hand is ended before the revisions are compared, so that what its end changes is
    // saved too.
    if (Editor().level->dragging()) Editor().level->EndDrag();
    if (Editor().level->revision() != savedRevision_) SaveNow();
  }
}

// ---- Views ----------------------------------------------------------------------------

void LevelEditor::Layout() {
  // Does its work only when the shape flips between tall and wide, so a call each frame costs
  // little. Wide means more than 1.2 times the height: 1920 by 1080 is wide, 1100 by 1000 is still
  // tall.
  const UIRect* canvas = canvasRect.Get();
  if (!canvas) return;
  const Rect r = canvas->rect();
  const int wide = r.width > r.height * 1.2f ? 1 : 0;
  if (wide == wide_) return;
  wide_ = wide;
  for (const Place& p : places)
    if (UIRect* rt = p.rect.Get()) rt->SetAnchoredPosition(wide ? p.wide : p.tall);
  const Vector2 bands = wide ? wideBands : tallBands;
  topBand = bands.x;
  bottomBand = bands.y;
  if (UIRect* rt = topBandRect.Get()) {
    rt->SetSizeDelta({8000, topBand - 120});
    rt->SetAnchoredPosition({0, -(topBand - 120) * 0.5f});
  }
  if (UIRect* rt = bottomBandRect.Get()) {
    rt->SetSizeDelta({8000, bottomBand - 160});
    rt->SetAnchoredPosition({0, (bottomBand - 160) * 0.5f});
  }
  // The map keeps its middle; a view not yet fitted fits the new shape.
  if (Editor().zoom > 0) PlaceCamera();
}

// Turns the canvas's units, in which the bands are given, into pixels: a screen 2400 pixels high
// over a canvas of 1920 units gives 1.25. Without a canvas, or with one of no height yet, it is 1,
// so nothing divides by 0.
float LevelEditor::PixelsPerUnit() const {
  const UIRect* rt = canvasRect.Get();
  const float units = rt ? rt->rect().height : 0;
  return units > 0 ? static_cast<float>(Screen::height()) / units : 1.0f;
}

Vector2 LevelEditor::MapMiddleOnScreen() const {
  const float ppu = PixelsPerUnit();
  // The map's middle is the middle of the space between the bands. At 1 pixel a unit on a 1920
  // high screen, a bottom band of 600 and a top one of 400 give (600 + 1520) / 2 = 1060, which is
  // 100 above the screen's middle.
  const float bottom = bottomBand * ppu, top = static_cast<float>(Screen::height()) - topBand * ppu;
  return {static_cast<float>(Screen::width()) * 0.5f, (bottom + top) * 0.5f};
}

float LevelEditor::MetresPerPixel() const {
  // The zoom is half the view's height, hence the 2: a zoom of 20 on 2000 pixels is 0.02 m a
  // pixel. The two lower limits keep the result above 0 before a view is fitted, as ScreenPoint
  // divides by it.
  return 2.0f * std::max(Editor().zoom, kMinZoom) / static_cast<float>(std::max(1, Screen::height()));
}

Vector2 LevelEditor::MapPoint(Vector2 screen) const {
  // The sign turns both axes: at 0.02 m a pixel, a point 100 pixels right of the map's middle is 2
  // m less in x, and one 100 pixels above it is 2 m less in z.
  return Editor().cameraAt + (screen - MapMiddleOnScreen()) * (kView * MetresPerPixel());
}

Vector2 LevelEditor::ScreenPoint(Vector2 map) const {
  // The inverse of MapPoint. Dividing kView instead of dividing by it works because kView is 1 or
  // -1.
  return MapMiddleOnScreen() + (map - Editor().cameraAt) * (kView / MetresPerPixel());
}

void LevelEditor::FitView() {
  EditorSession& session = Editor();
  const Level& level = session.level->level();
  const float ppu = PixelsPerUnit();
  const float width = static_cast<float>(Screen::width());
  // The floor of 50 pixels keeps the division below sound when the bands fill a small window.
  const float height = std::max(50.0f, static_cast<float>(Screen::height()) - (topBand + bottomBand) * ppu);
  // The tighter direction decides, with 8 % to spare. A 32 m square on 1080 pixels across needs
  // 0.032 m a pixel; with 1100 pixels free in height it needs about 0.0314, so the width wins, and
  // a 1920 high screen gets a zoom of 30.72.
  const float metresPerPixel = std::max(level.playAreaSize.x * 1.08f / width, level.playAreaSize.y * 1.08f / height);
  session.zoom = std::clamp(metresPerPixel * static_cast<float>(Screen::height()) * 0.5f, kMinZoom, kMaxZoom);
  session.cameraAt = {level.playAreaAt.x, level.playAreaAt.z};
}

void LevelEditor::Zoom(float factor, Vector2 aboutScreen) {
  EditorSession& session = Editor();
  // The map point has to be read before the zoom changes, as MapPoint uses the zoom; the camera is
  // then solved backwards from it.
  const Vector2 about = MapPoint(aboutScreen);
  session.zoom = std::clamp(session.zoom * factor, kMinZoom, kMaxZoom);
  // The point under the pointer stays under it.
  session.cameraAt = about - (aboutScreen - MapMiddleOnScreen()) * (kView * MetresPerPixel());
  PlaceCamera();
}

void LevelEditor::PlaceCamera() {
  Camera* cam = camera.Get();
  if (!cam) return;
  const EditorSession& session = Editor();
  cam->orthographic = true;
  cam->orthographicSize = session.zoom;
  // The camera's middle is the screen's; the map's middle sits above it.
  const Vector2 screenMiddle{static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.5f};
  const Vector2 at = session.cameraAt + (screenMiddle - MapMiddleOnScreen()) * (kView * MetresPerPixel());
  // Looking straight down, the half turn puts -z up the screen. It goes with the sign in MapPoint:
  // changed apart, touches would land mirrored from what is drawn.
  cam->transform->SetPositionAndRotation({at.x, kCameraHeight, at.y}, Quaternion::Euler(90, kView < 0 ? 180 : 0, 0));
}

// ---- Touches ----------------------------------------------------------------------------

void LevelEditor::PointerDown(int pointerId, Vector2 screen) {
  EditorSession& session = Editor();
  // Leaving for the test-play or the pack: the map takes no more presses.
  if (!session.level || closed_) return;
  // A tap on the map keeps the title being typed.
  if (typing_) EndTitle(true);
  // A pointer already known is not added twice; the first two entries of the list are taken to be
  // different fingers.
  for (const Finger& f : fingers_)
    if (f.id == pointerId) return;
  fingers_.push_back({pointerId, screen, screen});
  if (fingers_.size() == 1) {
    gesture_ = Gesture::Pending;
    // The finger's width is turned into metres at the present zoom: 30 pixels at 0.02 m a pixel
    // widen small things by 0.6 m, and less when zoomed in.
    const EditorPick under = session.level->PickAt(MapPoint(screen), kFingerPixels * MetresPerPixel());
    pressed_ = under;
    anchorAtPress_ = session.level->AnchorOf(under);
    cameraAtPress_ = session.cameraAt;
    return;
  }
  // A second finger: a drag in hand stays where it got to, and both
  // fingers pinch.
  if (session.level->dragging()) session.level->EndDrag();
  if (fingers_.size() >= 2) {
    gesture_ = Gesture::Pinching;
    // The distance, the zoom and the map point are all taken afresh, so the pinch starts from the
    // view as it is and does not jump. The lower limit of 1 pixel keeps two fingers on one spot
    // from scaling the zoom to 0.
    pinchDistance_ = std::max(1.0f, (fingers_[0].now - fingers_[1].now).magnitude());
    zoomAtPinch_ = session.zoom;
    pinchMap_ = MapPoint((fingers_[0].now + fingers_[1].now) * 0.5f);
  }
}

void LevelEditor::PointerUp(int pointerId, Vector2 screen) {
  EditorSession& session = Editor();
  auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == pointerId; });
  if (it == fingers_.end()) return;
  it->now = screen;
  const bool first = it == fingers_.begin();
  // A tap is a lone finger whose gesture is still pending. A second finger or a longer move has
  // changed the gesture by then, so a pinch or a pan places nothing. The point of the press is
  // used, not that of the release.
  if (gesture_ == Gesture::Pending && first && fingers_.size() == 1) Tap(it->start);
  if (gesture_ == Gesture::Dragging && session.level) session.level->EndDrag();
  fingers_.erase(it);
  if (fingers_.empty()) {
    gesture_ = Gesture::None;
  } else if (gesture_ == Gesture::Pinching && fingers_.size() == 1) {
    // The finger left pans on from where it is.
    gesture_ = Gesture::Panning;
    // Pan offsets are measured from a start, so the start and the camera are both reset; kept from
    // before the pinch, they would make the map jump.
    fingers_[0].start = fingers_[0].now;
    cameraAtPress_ = session.cameraAt;
  }
}

void LevelEditor::ReadFingers() {
  InputModule& input = InputModule::Get();
  for (Finger& f : fingers_)
    if (const InputModule::Pointer* p = input.pointer(f.id); p && (p->held || p->wentUp)) f.now = p->position;
}

void LevelEditor::Gestures() {
  EditorSession& session = Editor();
  if (fingers_.empty() || !session.level) return;
  EditorLevel& doc = *session.level;
  const Finger& f = fingers_[0];
  if (gesture_ == Gesture::Pending && (f.now - f.start).magnitude() >= kDragPixels) {
    // A thing under the finger moves (the ground only once picked); else
    // the map pans.
    const bool ground = pressed_.what == EditorPick::What::Piece &&
                        (doc.level().yard[static_cast<size_t>(pressed_.index)].kind == "ground" ||
                         doc.level().yard[static_cast<size_t>(pressed_.index)].kind == "paint");
    // Ground and paint cover much of the map, so dragging them unpicked pans instead; otherwise
    // panning would shift the yard. They move once a tap has picked them.
    if (pressed_ && (!ground || pressed_ == session.selected)) {
      gesture_ = Gesture::Dragging;
      Select(pressed_);
      doc.BeginDrag(pressed_);
    } else {
      gesture_ = Gesture::Panning;
    }
  }
  if (gesture_ == Gesture::Dragging) {
    // The goal is worked out from the anchor and the finger at the press, not added up frame by
    // frame, so rounding to the grid loses no small moves. At 0.02 m a pixel, 100 pixels to the
    // right ask for 2 m less in x.
    doc.DragTo(anchorAtPress_ + (f.now - f.start) * (kView * MetresPerPixel()));
  } else if (gesture_ == Gesture::Panning) {
    // The camera goes against the finger so that the ground follows it: 100 pixels to the right at
    // 0.02 m a pixel move the camera 2 m up in x, which is to the left on the screen.
    session.cameraAt = cameraAtPress_ - (f.now - f.start) * (kView * MetresPerPixel());
    PlaceCamera();
  } else if (gesture_ == Gesture::Pinching && fingers_.size() >= 2) {
    const Vector2 a = fingers_[0].now, b = fingers_[1].now;
    const float distance = std::max(1.0f, (a - b).magnitude());
    // Spreading the fingers from 200 to 400 pixels halves the zoom value, 20 to 10, which shows
    // things twice as large. The ratio is taken from the pinch's start, so it does not build up
    // errors.
    session.zoom = std::clamp(zoomAtPinch_ * pinchDistance_ / distance, kMinZoom, kMaxZoom);
    // The map point first between the fingers stays between them.
    session.cameraAt = pinchMap_ - ((a + b) * 0.5f - MapMiddleOnScreen()) * (kView * MetresPerPixel());
    PlaceCamera();
  }
}

void LevelEditor::Tap(Vector2 screen) {
  EditorSession& session = Editor();
  EditorLevel& doc = *session.level;
  const Vector2 at = MapPoint(screen);
  // With a palette entry armed the tap places it, even over another thing. A yard piece or an item
  // stays armed, so further taps place more of them. The entry is looked up without a check, so
  // armed must hold a palette id; Arm takes it from a slot that Refresh filled.
  if (!session.armed.empty()) {
    const std::string id = session.armed;
    const EditorPick placed = doc.Place(id, at);
    // The start and the goals are one of a kind: placed, the palette rests.
    if (id == "start" || FindPaletteEntry(id)->group == EditorGroup::Goals) session.armed.clear();
    Select(placed);
    TapSound();
    return;
  }
  const EditorPick pick = doc.PickAt(at, kFingerPixels * MetresPerPixel());
  // A second tap on the picked thing lets it go.
  Select(pick == session.selected ? EditorPick{} : pick);
}

void LevelEditor::Select(EditorPick pick) {
  Editor().selected = pick;
  // Updates the buttons and texts alone; the outline on the map follows when OnFrame finds the
  // pick different from the drawn one.
  Refresh();
}

// ---- Buttons -------------------------------------------------------------------------------

void LevelEditor::Arm(const std::string& id) {
  EditorSession& session = Editor();
  // Pressing the armed slot again disarms it.
  session.armed = session.armed == id ? "" : id;
  Refresh();
}

void LevelEditor::ShowGroup(EditorGroup group) {
  EditorSession& session = Editor();
  session.group = group;
  // An armed entry of another group would have no slot left on show to disarm it with, so it is
  // dropped.
  if (const EditorPaletteEntry* e = FindPaletteEntry(session.armed); e && e->group != group) session.armed.clear();
  Refresh();
}

void LevelEditor::TestPlay(bool byBot) {
  EndTitle(true);
  EditorSession& session = Editor();
  const std::string problem = session.level->Problem();
  if (!problem.empty()) {
    Flash(problem);
    return;
  }
  SaveNow();
  UIManager* ui = Live(UIManager::Instance);
  if (!ui) {
    Report::Error({"LevelEditor", sceneObject}, "UIManager.Instance", "is missing; the level is not played");
    return;
  }
  // The run is filled before the scene is asked for, because BuildPlayerLevel reads it. It holds a
  // copy of the level, and its path is what PlayerLevelWatch compares with the session's before a
  // win clears the document.
  PlayerLevelRun& run = PlayerLevel();
  run.level = session.level->level();
  run.path = session.path;
  run.testPlay = true;
  run.byBot = byBot;
  if (!ui->PlayOutsidePack(kPlayerLevelScene, kEditorScene, run.level.title)) return;
  // Set only once the change of scene is accepted, so a refused one leaves the editor taking
  // presses.
  closed_ = true;
  if (byBot) {
    // It waits for the level, plays it, and presses Done when it wins.
    if (AutoplayBot* bot = StartAutoplay()) session.bot = bot->sceneObject;
    Log::Line("Bot test of \"" + run.level.title + "\"");
  }
}

void LevelEditor::Save() {
  EndTitle(true);
  SaveNow();
  const Level& level = Editor().level->level();
  if (Editor().level->revision() == savedRevision_)
    Flash("Saved \"" + level.title + "\"" +
          (level.cleared == kDraft ? ": a draft until you win it in test-play" : ": cleared, ready to share"));
}

void LevelEditor::Share() {
  EndTitle(true);
  const Level& level = Editor().level->level();
  if (level.cleared.empty() || level.cleared == kDraft) {
    Flash("Win it in test-play first: only a cleared level is shared");
    return;
  }
  SaveNow();
  const std::string code = PlayerLevels::ShareCode(level);
  // In the page, the link that opens the level; elsewhere the code alone
  // (an import takes either).
  const std::string link = Clipboard::PageLink("level=" + code);
  Clipboard::SetText(link.empty() ? code : link);
  Log::Line("Level code of \"" + level.title + "\": " + code);
  if (Text* t = shareText.Get()) {
    // A code has no spaces to wrap at: shown in lines of equal length.
    std::string lines;
    // Breaks the code every 34 characters for the card alone; the clipboard already has it
    // unbroken. A code of 80 characters shows as lines of 34, 34 and 12.
    for (size_t i = 0; i < code.size(); i += 34) lines += (i ? "\n" : "") + code.substr(i, 34);
    t->SetText(lines);
  }
  if (SceneObject* p = sharePanel.Get()) p->SetActive(true);
  Flash("The code is copied: paste it to share the level");
}

void LevelEditor::Back() {
  EndTitle(true);
  SaveNow();
  UIManager* ui = Live(UIManager::Instance);
  LevelManager* lm = Live(LevelManager::Instance);
  if (!ui || !lm) {
    Report::Error({"LevelEditor", sceneObject}, ui ? "LevelManager.Instance" : "UIManager.Instance",
                  "is missing; the editor stays open");
    return;
  }
  // The return menu is set after this succeeds, so a refused change leaves it alone.
  if (!ui->PlaySelectedLevel(lm->CurrentLevel())) return;
  closed_ = true;
  // Opened from My levels: back to them.
  lm->menuOnReturn = Editor().returnMenu;
}

void LevelEditor::SaveNow() {
  EditorSession& session = Editor();
  if (!session.level) return;
  std::string error;
  if (PlayerLevels::Save(session.level->level(), session.path, error)) {
    savedRevision_ = session.level->revision();
  } else {
    // Said once for each new fault; the level stays in memory.
    if (error != flash_) Report::Error(error);
    // Counted as dealt with even on failure, or OnFrame would try the same write again each frame.
    // The next change tries once more.
    savedRevision_ = session.level->revision();
    Flash(error);
  }
}

void LevelEditor::Flash(const std::string& line) {
  flash_ = line;
  flashUntil_ = Time::unscaledTime() + kFlashSeconds;
  Refresh();
}

// ---- Drawing ---------------------------------------------------------------------------------

void LevelEditor::Redraw() {
  EditorSession& session = Editor();
  if (!session.level) return;
  // The plan is built anew for each change, not patched, so the drawing cannot drift from the
  // document.
  if (SceneObject* old = drawn_.Get()) Object::Destroy(old);
  SceneObject* root = SceneObject::Create("EditorPlan");
  drawn_ = root;
  const EditorLevel& doc = *session.level;
  DrawLevelPlan(doc.level(), root->transform());
  if (doc.Exists(session.selected)) {
    // The pick's outline in yellow, a little above its top.
    const EditorLevel::Outline o = doc.OutlineOf(session.selected);
    const float y = 5.0f;  // above everything of a yard
    // The frame is about 5 pixels wide but at least 0.12 m: at 0.02 m a pixel 0.12 is used, at
    // 0.08 it is 0.4.
    const float w = std::max(0.12f, MetresPerPixel() * 5);
    const Vector3 middle{o.middle.x, y, o.middle.y};
    // The strips are centred one width outside the outline, so they frame the thing without
    // covering it: a half size of 1 with a width of 0.12 puts the inner edge at 1.06.
    const Vector2 h = o.half + Vector2(w, w);
    Shape("PickLeft", Meshes::Box({w, 0.05f, h.y * 2}), kPick, Turned(middle, o.yaw, {-h.x, 0, 0}), root->transform(),
          o.yaw, true, false);
    Shape("PickRight", Meshes::Box({w, 0.05f, h.y * 2}), kPick, Turned(middle, o.yaw, {h.x, 0, 0}), root->transform(),
          o.yaw, true, false);
    Shape("PickTop", Meshes::Box({h.x * 2, 0.05f, w}), kPick, Turned(middle, o.yaw, {0, 0, h.y}), root->transform(),
          o.yaw, true, false);
    Shape("PickBottom", Meshes::Box({h.x * 2, 0.05f, w}), kPick, Turned(middle, o.yaw, {0, 0, -h.y}), root->transform(),
          o.yaw, true, false);
  }
  drawnRevision_ = doc.revision();
  drawnPick_ = session.selected;
}

// Brings every text and button in line with the session and the document, and changes neither, so
// it can be called after any change of state.
void LevelEditor::Refresh() {
  EditorSession& session = Editor();
  if (!session.level) return;
  const EditorLevel& doc = *session.level;
  const Level& level = doc.level();
  const bool cleared = !level.cleared.empty() && level.cleared != kDraft;
  if (Text* t = titleText.Get()) {
    // The size the text was built with is kept from the first call, so a short title after a long
    // one is fitted from the full size again.
    if (titleSize_ <= 0) titleSize_ = t->fontSize;
    // While typed: the text so far and the caret.
    LevelNumberText::SetFitted(*t, typing_ ? typed_ + "|" : level.title + (cleared ? "  \xE2\x9C\x93" : "  (draft)"),
                               titleSize_);
  }
  const std::string problem = doc.Problem();
  if (Text* t = statusText.Get()) {
    // One line serves four uses, in this order: a flashed message, what the next tap places, what
    // the layout lacks, and what to do when it lacks nothing.
    std::string line = flash_;
    if (line.empty() && !session.armed.empty())
      line = std::string("Tap the map to place: ") + FindPaletteEntry(session.armed)->label;
    if (line.empty()) line = problem;
    if (line.empty())
      line = cleared ? "Cleared: Share gives its code" : "Ready: press Play to test it (a win clears it)";
    t->SetText(line);
  }
  if (Button* b = undoButton.Get()) b->SetInteractable(doc.CanUndo());
  if (Button* b = redoButton.Get()) b->SetInteractable(doc.CanRedo());
  if (Button* b = shareButton.Get()) b->SetInteractable(cleared);
  const bool picked = doc.Exists(session.selected);
  if (SceneObject* bar = pickBar.Get()) bar->SetActive(picked);
  if (Text* t = pickText.Get()) t->SetText(picked ? doc.NameOf(session.selected) : "");
  // The count shows for a picked goal that gathers items, a cart or a container; the other goals
  // have no use for it here.
  const bool counted = picked && session.selected.what == EditorPick::What::Goal &&
                       (level.objective.kind == "cart" || level.objective.kind == "container");
  if (SceneObject* g = countGroup.Get()) g->SetActive(counted);
  if (Text* t = countText.Get(); t && counted) t->SetText(std::to_string(level.objective.count));
  for (const Tab& t : tabs)
    if (Button* b = t.button.Get())
      if (Image* face = b->GetComponent<Image>()) face->color = t.group == session.group ? kTabOn : kTabOff;
  // The palette's slots show the group's entries.
  size_t n = 0;
  for (const EditorPaletteEntry& e : EditorPalette()) {
    // Entries of the group fill the slots in the palette's order, and any beyond the last slot are
    // left out. The slots not reached are hidden below and their ids emptied, so an id from the
    // former group does not linger.
    if (e.group != session.group || n >= slots.size()) continue;
    Slot& s = slots[n++];
    s.id = e.id;
    if (Text* t = s.label.Get()) t->SetText(e.label);
    if (Button* b = s.button.Get()) {
      b->sceneObject->SetActive(true);
      if (Image* face = b->GetComponent<Image>()) face->color = session.armed == e.id ? kArmed : kSlot;
    }
  }
  for (; n < slots.size(); ++n) {
    slots[n].id.clear();
    if (Button* b = slots[n].button.Get()) b->sceneObject->SetActive(false);
  }
}
}  // namespace content
