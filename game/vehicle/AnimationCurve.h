#pragma once
// A curve of keyframes set in a scene: a value as a function of time (or of
// any other parameter, such as a speed fraction). Between two keys the value
// follows a cubic Hermite segment shaped by the keys' tangents; before the
// first key and after the last it holds their values. A curve without keys
// reads 0 everywhere.
#include <initializer_list>
#include <vector>

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  // Slopes (value per unit of time) arriving at and leaving the key. A
  // non-finite tangent makes the segment a step: it holds the earlier key's
  // value until the later key.
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys in any order; they are kept sorted by time.
  AnimationCurve(std::initializer_list<Keyframe> keys);

  // A straight line between two keys (tangents along it).
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // One value between two times.
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);
  // Flat at both ends, S-shaped between.
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

  float Evaluate(float time) const;

  // Adds a key in time order; a key at the time of an existing key replaces it.
  void AddKey(const Keyframe& key);
  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }

 private:
  std::vector<Keyframe> keys_;
};
