// The Crane Truck executable: flags, then the frame loop until the player
// quits or the requested number of frames has run.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/BackgroundPause.h"
#include "app/Flags.h"
#include "content/AutoplayBot.h"
#include "content/Content.h"
#include "game/flow/HapticFeedback.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Core.h"
#include "platform/core/FramePacer.h"
#include "platform/input/InputModule.h"
#include "platform/input/InputScript.h"
#include "platform/input/PlatformInput.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/QualityGovernor.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Haptics.h"
#include "platform/services/SocialSdk.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/PlayerPrefs.h"

namespace {
// The render quality the game chose on this machine (0 low, 1 high).
constexpr const char* kRenderQualityKey = "renderQuality";

// Runs frames until the player quits or the frame budget is spent. Headless
// runs use a fixed frame time so a run is exactly reproducible; a window uses
// the real time between frames, holds to the game's target frame rate (vsync
// does where the display gives it; otherwise the loop waits) and, at high
// quality, drops to low quality once if its frames are too slow.
// A script's recorded time steps replace both (frame 0 of the script is the
// run's first frame), so a replay steps time as the recorded run did.
void RunFrames(RenderBackend& backend, long frames, const InputScript* timeSteps) {
  using Clock = std::chrono::steady_clock;
  const float fixedFrame = 1.f / 60.f;
  Engine& engine = Engine::Get();
  InputModule& input = InputModule::Get();
  const auto origin = Clock::now();
  auto seconds = [origin](Clock::time_point t) { return std::chrono::duration<double>(t - origin).count(); };
  auto last = origin;
  FramePacer pacer;
  // Chosen once: a quality kept from an earlier run stays.
  QualityGovernor governor;
  const bool qualityKept = PlayerPrefs::HasKey(kRenderQualityKey);
  for (long frame = 0; frames < 0 || frame < frames; ++frame) {
    backend.PumpEvents();
    if (Application::quitRequested()) break;
    float dt = fixedFrame;
    const auto begin = Clock::now();
    if (!backend.isHeadless()) {
      dt = frame == 0 ? fixedFrame : std::chrono::duration<float>(begin - last).count();
      last = begin;
    }
    std::optional<float> recordedStep = timeSteps ? timeSteps->TimeStepAt(frame) : std::nullopt;
    if (recordedStep) dt = *recordedStep;
    // A window's steps are its own; a headless run's are the fixed one.
    if (input.recording() && (!backend.isHeadless() || recordedStep)) input.RecordTimeStep(dt);
    engine.Frame(dt);
    if (Application::quitRequested()) break;
    if (backend.isHeadless()) continue;
    const auto end = Clock::now();
    if (!qualityKept && RenderQuality::level() == RenderQuality::kHigh &&
        governor.Observe(seconds(end) - seconds(begin), Application::targetFrameRate())) {
      PlayerPrefs::SetInt(kRenderQualityKey, RenderQuality::level());
      PlayerPrefs::Save();
    }
    const double wait = pacer.WaitAfterFrame(seconds(end), Application::targetFrameRate());
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }
}
// Opens the recording and starts it; a file that cannot be written stops the
// run before anything starts (one line).
bool StartRecording(const Flags& flags, std::unique_ptr<std::ofstream>& out) {
  out = std::make_unique<std::ofstream>(flags.record, std::ios::binary | std::ios::trunc);
  if (!*out) {
    std::fprintf(stderr, "cranetruck: --record: cannot write '%s'\n", flags.record.c_str());
    return false;
  }
  std::string replay = "# replay: cranetruck --headless --screen " + std::to_string(Screen::width()) + "x" +
                       std::to_string(Screen::height());
  if (flags.level) replay += " --level " + std::to_string(*flags.level);
  *out << "# input recorded by cranetruck\n" << replay << " --script FILE\n";
  std::ofstream* file = out.get();
  // Line by line, flushed, so a run that dies still leaves its recording.
  InputModule::Get().StartRecording([file](const std::string& line) { *file << line << '\n' << std::flush; });
  return true;
}

// Development: the scene and the pose of every live rigid body at the end,
// one line each, so two runs can be compared with diff.
bool WriteDump(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    std::fprintf(stderr, "cranetruck: --dump: cannot write '%s'\n", path.c_str());
    return false;
  }
  auto number = [](float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return std::string(text);
  };
  out << "scene " << SceneManager::GetActiveScene().buildIndex << " frame " << Time::frameCount() << "\n";
  for (const auto& go : Engine::Get().objects()) {
    if (!go || go->IsDestroyed()) continue;
    for (Rigidbody* body : go->GetComponents<Rigidbody>()) {
      const Vector3 p = body->position();
      const Quaternion q = body->rotation();
      out << go->name << " " << number(p.x) << " " << number(p.y) << " " << number(p.z) << " " << number(q.x) << " "
          << number(q.y) << " " << number(q.z) << " " << number(q.w) << "\n";
    }
  }
  out.flush();
  if (!out) {
    std::fprintf(stderr, "cranetruck: --dump: '%s' could not be written in full\n", path.c_str());
    return false;
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto flags = ParseFlags(args, error);
  if (!flags) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  if (flags->help) {
    std::fputs(FlagsUsage().c_str(), stdout);
    return 0;
  }

  if (!flags->dump.empty() && !Application::isDevelopmentBuild()) {
    std::fprintf(stderr, "cranetruck: --dump is only in development builds\n");
    return 2;
  }

  // A bad script stops the run before anything starts.
  std::optional<InputScript> script;
  if (!flags->script.empty()) {
    script = InputScript::Load(flags->script, error);
    if (!script) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
  }

  Application::SetPersistentDataPath(flags->dataDir.empty() ? DataDirectory::Default().string() : flags->dataDir);
  if (PlayerPrefs::HasKey(kRenderQualityKey))
    RenderQuality::SetLevel(RenderQuality::FromInt(PlayerPrefs::GetInt(kRenderQualityKey)));

  std::unique_ptr<RenderBackend> backend =
      flags->headless ? RenderBackend::CreateHeadless(flags->screenWidth, flags->screenHeight)
                      : RenderBackend::Create(false, flags->windowWidth, flags->windowHeight);
  if (backend->isHeadless() && !flags->headless) {
    // No display: the null backend's virtual screen is the headless one.
    backend = RenderBackend::CreateHeadless(flags->screenWidth, flags->screenHeight);
  }
  const bool windowed = !backend->isHeadless();
  // A window turns SIGINT and SIGTERM into a close; headless, they end the
  // run the same way, through the quit path that saves.
  if (!windowed) Application::QuitOnSignals();
  // Headless, the social SDK answers after game time, not wall-clock time.
  LocalSocialSdk::followGameTimeByDefault = !windowed;
  AudioModule::defaultOutput = windowed ? AudioOutput::Device : AudioOutput::Recording;
  if (windowed) Haptics::Install(std::make_unique<GamepadRumble>());
  // The game's pulses reach the device haptics (dropped when there is none).
  HapticFeedback::vibrator = std::make_unique<DeviceVibrator>();

  RenderSystem::Install();
  auto platformInput = std::make_unique<PlatformInput>(InputModule::Get());
  std::optional<InputScript> timeSteps;
  if (script && script->hasTimeSteps()) timeSteps = *script;
  if (script) InputModule::Get().PlayScript(std::move(*script));
  std::unique_ptr<std::ofstream> record;
  if (!flags->record.empty() && !StartRecording(*flags, record)) return 2;

  ContentOptions options;
  options.levelOverride = flags->level;
  options.controlTest = flags->controlTest;
  RegisterContent(options);
  SceneManager::LoadScene(StartScene(options));
  if (flags->autoplay) content::StartAutoplay();

  int status = 0;
  {
    // Minimised or out of focus, the game is paused as a phone app is.
    std::unique_ptr<BackgroundPause> background;
    if (windowed) background = std::make_unique<BackgroundPause>();
    RunFrames(*backend, flags->frames, timeSteps ? &*timeSteps : nullptr);
    if (!flags->dump.empty() && !WriteDump(flags->dump)) status = 1;
    // Leaving the game: the app goes to the background (unless it is there
    // already), then quits.
    if (!background || !background->paused()) Engine::Get().DeliverApplicationPause(true);
  }
  Engine& engine = Engine::Get();
  engine.DeliverApplicationQuit();
  if (!flags->screenshot.empty() && !backend->SaveScreenshot(flags->screenshot)) status = 1;
  if (record) {
    InputModule::Get().StopRecording();
    record->flush();
    if (!*record) {
      std::fprintf(stderr, "cranetruck: %s: the recording could not be written in full\n", flags->record.c_str());
      status = 1;
    }
  }
  platformInput.reset();
  Engine::Reset();
  HapticFeedback::vibrator.reset();
  Haptics::Uninstall();
  return status;
}
