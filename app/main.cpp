// The Crane Truck executable: flags, then the frame loop until the player
// quits or the requested number of frames has run.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/BackgroundPause.h"
#include "app/Flags.h"
#include "content/AutoplayBot.h"
#include "content/Content.h"
#include "game/flow/HapticFeedback.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Core.h"
#include "platform/input/InputModule.h"
#include "platform/input/InputScript.h"
#include "platform/input/PlatformInput.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Haptics.h"
#include "platform/storage/DataDirectory.h"

namespace {
// Runs frames until the player quits or the frame budget is spent. Headless
// runs use a fixed frame time so a run is exactly reproducible; a window uses
// the real time between frames.
void RunFrames(RenderBackend& backend, long frames) {
  using Clock = std::chrono::steady_clock;
  const float fixedFrame = 1.f / 60.f;
  Engine& engine = Engine::Get();
  auto last = Clock::now();
  for (long frame = 0; frames < 0 || frame < frames; ++frame) {
    backend.PumpEvents();
    if (Application::quitRequested()) break;
    float dt = fixedFrame;
    if (!backend.isHeadless()) {
      auto now = Clock::now();
      dt = frame == 0 ? fixedFrame : std::chrono::duration<float>(now - last).count();
      last = now;
    }
    engine.Frame(dt);
    if (Application::quitRequested()) break;
  }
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

  std::unique_ptr<RenderBackend> backend =
      flags->headless ? RenderBackend::CreateHeadless(flags->screenWidth, flags->screenHeight)
                      : RenderBackend::Create(false, flags->windowWidth, flags->windowHeight);
  if (backend->isHeadless() && !flags->headless) {
    // No display: the null backend's virtual screen is the headless one.
    backend = RenderBackend::CreateHeadless(flags->screenWidth, flags->screenHeight);
  }
  const bool windowed = !backend->isHeadless();
  AudioModule::defaultOutput = windowed ? AudioOutput::Device : AudioOutput::Recording;
  if (windowed) Haptics::Install(std::make_unique<GamepadRumble>());
  // The game's pulses reach the device haptics (dropped when there is none).
  HapticFeedback::vibrator = std::make_unique<DeviceVibrator>();

  RenderSystem::Install();
  auto platformInput = std::make_unique<PlatformInput>(InputModule::Get());
  if (script) InputModule::Get().PlayScript(std::move(*script));

  ContentOptions options;
  options.levelOverride = flags->level;
  options.controlTest = flags->controlTest;
  RegisterContent(options);
  SceneManager::LoadScene(StartScene(options));
  if (flags->autoplay) content::StartAutoplay();

  {
    // Minimised or out of focus, the game is paused as a phone app is.
    std::unique_ptr<BackgroundPause> background;
    if (windowed) background = std::make_unique<BackgroundPause>();
    RunFrames(*backend, flags->frames);
    // Leaving the game: the app goes to the background (unless it is there
    // already), then quits.
    if (!background || !background->paused()) Engine::Get().DeliverApplicationPause(true);
  }
  Engine& engine = Engine::Get();
  engine.DeliverApplicationQuit();
  int status = 0;
  if (!flags->screenshot.empty() && !backend->SaveScreenshot(flags->screenshot)) status = 1;
  platformInput.reset();
  Engine::Reset();
  HapticFeedback::vibrator.reset();
  Haptics::Uninstall();
  return status;
}
