/*
 * Turns WAV files and raw samples into mono float clips at the mix rate and keeps them in one
 * process-wide registry. Load looks a path up there first, then finds, decodes and converts the
 * file, and stores the outcome under that path. Create converts samples it is given and hands the
 * clip to the registry for ownership alone, so Load does not find it by name. Both reach the
 * registry under its mutex.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/core/Assets.h"
#include "platform/core/Report.h"

namespace fs = std::filesystem;

namespace {
struct ClipRegistry {
  std::mutex mutex;
  // Borrowed pointers into owned; the unique_ptrs there keep clip addresses fixed while the vector
  // grows.
  std::unordered_map<std::string, AudioClip*> byPath;  // null: failed once, already reported
  std::vector<std::unique_ptr<AudioClip>> owned;
};
// Never destroyed: the audio thread may still read a clip while the process exits.
ClipRegistry& Registry() {
  static auto* registry = new ClipRegistry;
  return *registry;
}

// Converts interleaved samples of any SDL format to mono float at the mix rate.
bool Convert(SDL_AudioFormat format, int channels, int rate, const Uint8* data, Uint32 bytes, std::vector<float>& out,
             std::string& error) {
  if (bytes == 0 || !data) {  // nothing to convert (and no buffer to copy from)
    out.clear();
    return true;
  }
  SDL_AudioCVT cvt;
  const int built =
      SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), rate, AUDIO_F32SYS, 1, AudioClip::SampleRate);
  if (built < 0) {
    error = SDL_GetError();
    return false;
  }
  // SDL converts in place, so the buffer needs room for the grown result: 1000 bytes of 16-bit
  // mono at 22050 Hz become about 4000 bytes of float at 44100 Hz. When built is 0 the format
  // already matches and the bytes pass through unchanged.
  std::vector<Uint8> buffer(static_cast<size_t>(bytes) * static_cast<size_t>(built > 0 ? cvt.len_mult : 1));
  std::memcpy(buffer.data(), data, bytes);
  size_t converted = bytes;
  if (built > 0) {
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(bytes);
    if (SDL_ConvertAudio(&cvt) != 0) {
      error = SDL_GetError();
      return false;
    }
    converted = static_cast<size_t>(cvt.len_cvt);
  }
  out.resize(converted / sizeof(float));
  std::memcpy(out.data(), buffer.data(), out.size() * sizeof(float));
  return true;
}
}  // namespace

AudioClip* AudioClip::Load(std::string_view assetPath) {
  ClipRegistry& r = Registry();
  // Held through reading and converting, so two threads asking for one path cannot both load it.
  std::lock_guard lock(r.mutex);
  const std::string key(assetPath);
  if (auto it = r.byPath.find(key); it != r.byPath.end()) return it->second;

  AudioClip* clip = nullptr;
  const std::string path = FindAsset(assetPath);
  std::string error;
  if (path.empty()) {
    // The last place looked is the installed layout's (or the source
    // tree's), the one a player or a packager checks.
    error = "not found under assets/; last looked for " + AssetPath(assetPath);
  } else {
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &data, &bytes)) {
      error = SDL_GetError();
    } else if (bytes == 0 || !data) {
      error = "its data chunk holds no samples";
      SDL_FreeWAV(data);
    } else {
      std::vector<float> samples;
      if (Convert(spec.format, spec.channels, spec.freq, data, bytes, samples, error)) {
        fs::path p(key);
        // Plain new because the constructor is private and make_unique cannot call it. The name is
        // the file's stem, so "sounds/button_tap.wav" becomes "button_tap".
        r.owned.push_back(std::unique_ptr<AudioClip>(new AudioClip(p.stem().string(), std::move(samples))));
        clip = r.owned.back().get();
      }
      SDL_FreeWAV(data);
    }
  }
  if (!clip) Report::Error("Could not load audio clip " + key + " (" + error + ")");
  r.byPath[key] = clip;
  return clip;
}

AudioClip* AudioClip::Create(std::string name, const std::vector<float>& samples, int sampleRate) {
  std::vector<float> converted;
  std::string error;
  if (sampleRate == SampleRate) {
    converted = samples;
  } else if (!Convert(AUDIO_F32SYS, 1, sampleRate, reinterpret_cast<const Uint8*>(samples.data()),
                      static_cast<Uint32>(samples.size() * sizeof(float)), converted, error)) {
    Report::Error("Could not convert audio clip " + name + " (" + error + ")");
    return nullptr;
  }
  // Locked after the conversion, which touches no shared state.
  ClipRegistry& r = Registry();
  std::lock_guard lock(r.mutex);
  r.owned.push_back(std::unique_ptr<AudioClip>(new AudioClip(std::move(name), std::move(converted))));
  return r.owned.back().get();
}
