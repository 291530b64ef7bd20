#pragma once
// The arrow's look, built under a TutorialArrow's object: a turning part
// ("LookAt", the arrow's lookAtModel) carrying the bobbing model ("Model"),
// whose bright arrow mesh points along +z with its tip at the model's
// origin, so the tip rests on the place the arrow flies to.
class TutorialArrow;
class Transform;

namespace TutorialArrowModel {
// Builds the parts under root (the arrow's own object) and sets the arrow's
// model and lookAtModel. Usable from the arrow's AddComponent set-up, before
// the component knows its object.
void Build(Transform* root, TutorialArrow& arrow);
}  // namespace TutorialArrowModel
