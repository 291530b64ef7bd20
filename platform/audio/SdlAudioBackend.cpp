#include "platform/audio/SdlAudioBackend.h"

#include <SDL.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <algorithm>

#include "platform/audio/AudioClip.h"

namespace {
// Holds the device lock for one scope: the audio thread never sees a half-made change.
class DeviceLock {
 public:
  explicit DeviceLock(uint32_t device) : device_(device) { SDL_LockAudioDevice(device_); }
  ~DeviceLock() { SDL_UnlockAudioDevice(device_); }

 private:
  uint32_t device_;
};
// ALSA prints its own errors to stderr (a machine without a sound card gets
// a screenful before the game's one line). SDL loads the same library, so a
// silent handler set here holds for its calls too. Without ALSA: nothing to do.
#ifndef __EMSCRIPTEN__
void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}
#endif

void SilenceAlsa() {
#ifdef __EMSCRIPTEN__
  // A page plays through Web Audio: no ALSA, and no libraries to load.
#else
  static bool done = false;
  if (done) return;
  done = true;
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;  // kept loaded: the handler lives in it
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (setHandler) setHandler(&QuietAlsaErrors);
#endif
}
}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& error) {
  SilenceAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = AudioClip::SampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;  // about 12 ms: taps feel immediate
  want.callback = &SdlAudioBackend::Callback;
  want.userdata = backend.get();
  SDL_AudioSpec have;
  backend->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (backend->device_ == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  if (const char* driver = SDL_GetCurrentAudioDriver()) backend->driver_ = driver;
  backend->scratch_.resize(have.samples);
  SDL_PauseAudioDevice(backend->device_, 0);
  return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlAudioBackend::Callback(void* self, uint8_t* stream, int bytes) {
  auto* backend = static_cast<SdlAudioBackend*>(self);
  auto* out = reinterpret_cast<float*>(stream);
  const size_t frames = static_cast<size_t>(bytes) / (2 * sizeof(float));
  if (backend->scratch_.size() < frames) backend->scratch_.resize(frames);  // only if SDL asks for more than agreed
  float* mono = backend->scratch_.data();
  std::fill(mono, mono + frames, 0.0f);
  backend->mixer_.Mix(mono, frames);
  const float master = backend->master_;
  for (size_t i = 0; i < frames; ++i) {
    const float s = std::clamp(mono[i] * master, -1.0f, 1.0f);
    out[2 * i] = s;
    out[2 * i + 1] = s;
  }
}

uint64_t SdlAudioBackend::Start(const VoiceStart& start) {
  DeviceLock lock(device_);
  return mixer_.Start(start.clip, start.volume, start.loop, start.pitch);
}

void SdlAudioBackend::Stop(uint64_t voice) {
  DeviceLock lock(device_);
  mixer_.Stop(voice);
}

bool SdlAudioBackend::IsPlaying(uint64_t voice) const {
  DeviceLock lock(device_);
  return mixer_.IsPlaying(voice);
}

void SdlAudioBackend::SetVolume(uint64_t voice, float volume) {
  DeviceLock lock(device_);
  mixer_.SetVolume(voice, volume);
}

void SdlAudioBackend::SetPitch(uint64_t voice, float pitch) {
  DeviceLock lock(device_);
  mixer_.SetPitch(voice, pitch);
}

void SdlAudioBackend::SetPaused(bool paused) { SDL_PauseAudioDevice(device_, paused ? 1 : 0); }

int SdlAudioBackend::ActiveVoiceCount() const {
  DeviceLock lock(device_);
  return mixer_.ActiveCount();
}

void SdlAudioBackend::SetMasterVolume(float volume) {
  DeviceLock lock(device_);
  master_ = std::clamp(volume, 0.0f, 1.0f);
}
