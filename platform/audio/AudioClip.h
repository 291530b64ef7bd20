#pragma once
// A sound loaded from a WAV file under assets/ ("sounds/button_tap.wav").
// Every clip is converted once, at load, to the mixer's format: mono 32-bit
// float at AudioClip::SampleRate. Clips live for the whole run; the same
// name loads once.
#include <string>
#include <string_view>
#include <vector>

class AudioClip {
 public:
  static constexpr int SampleRate = 44100;

  // Loads (or returns the already loaded) clip; null with one error line
  // naming the file when it is missing or not a WAV SDL can read.
  static AudioClip* Load(std::string_view assetPath);
  // A clip made in code from mono samples at `sampleRate` (converted).
  static AudioClip* Create(std::string name, const std::vector<float>& samples, int sampleRate = SampleRate);

  const std::string& name() const { return name_; }
  const std::vector<float>& samples() const { return samples_; }
  size_t frameCount() const { return samples_.size(); }
  float length() const { return static_cast<float>(samples_.size()) / SampleRate; }

 private:
  AudioClip(std::string name, std::vector<float> samples) : name_(std::move(name)), samples_(std::move(samples)) {}
  std::string name_;
  std::vector<float> samples_;
};
