// The Crane Truck executable: flags, then the frame loop until the player
// quits or the requested number of frames has run.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/BackgroundPause.h"
#include "app/Flags.h"
#include "content/AutoplayBot.h"
#include "content/Content.h"
#include "content/LevelEditorScene.h"
#include "content/LevelFile.h"
#include "content/PlayerLevels.h"
#include "game/flow/GameSettings.h"
#include "game/flow/HapticFeedback.h"
#include "game/flow/LevelManager.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Core.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/FramePacer.h"
#include "platform/core/Report.h"
#include "platform/input/InputModule.h"
#include "platform/input/InputScript.h"
#include "platform/input/PlatformInput.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/QualityGovernor.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/services/Haptics.h"
#include "platform/services/SocialSdk.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/Preferences.h"

namespace {
// The render quality the game chose on this machine (0 low, 1 high), and
// the render scale (percent of the window's sides the 3D scene is drawn at).
constexpr const char* kRenderQualityKey = "renderQuality";
constexpr const char* kRenderScaleKey = "renderScale";

// --check-level: the level file the bot plays, its time limit, the bot, the
// run's own data directory (removed afterwards) and every line the run logs
// (kept from the output: the run says one line).
struct LevelCheck {
  std::string file;
  long limit = 0;
  Ref<AutoplayBot> bot;
  std::filesystem::path dataDir;
  std::unique_ptr<LogCapture> log;
};

// What the running game holds between frames. In a browser it outlives main
// (the page's animation frames drive the loop), so it lives on the heap.
struct Run {
  Flags flags;
  std::unique_ptr<RenderBackend> backend;
  std::unique_ptr<PlatformInput> platformInput;
  std::optional<InputScript> timeSteps;
  std::unique_ptr<std::ofstream> record;
  // Minimised or out of focus, the game is paused as a phone app is.
  std::unique_ptr<BackgroundPause> background;
  long frame = 0;
  std::chrono::steady_clock::time_point origin = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point last = origin;
  // When the last frame began, and whether a frame ran just before this one
  // (not the first frame, none skipped while in the background).
  std::chrono::steady_clock::time_point lastBegin = origin;
  bool frameBefore = false;
  FramePacer pacer;
  // Judges every level's frames; lowers the quality or the scale, never
  // raises them.
  QualityGovernor governor;
  std::unique_ptr<LevelCheck> check;
};

// One frame; false once the player quits or the frame budget is spent.
// Headless runs (and --fixed-step ones) use a fixed frame time so a run is
// exactly reproducible; a window uses the real time between frames, holds
// every frame from the first to the game's target frame rate (vsync does
// where the display gives it, a page's animation frames do in a browser;
// otherwise the loop waits) and, where a level's frames are too slow, lowers
// the render quality or the render scale (QualityGovernor) and keeps the
// choice (in a page, a frame lasts at least the time between its displayed
// frames).
// A script's recorded time steps replace both (frame 0 of the script is the
// run's first frame), so a replay steps time as the recorded run did.
bool Frame(Run& run) {
  using Clock = std::chrono::steady_clock;
  const float fixedFrame = 1.f / 60.f;
  InputModule& input = InputModule::Get();
  if (run.flags.frames >= 0 && run.frame >= run.flags.frames) return false;
  if (run.check && run.check->bot.Get() && run.check->bot.Get()->outcomes() > 0) return false;
  run.backend->PumpEvents();
  if (Application::quitRequested()) return false;
  auto seconds = [&run](Clock::time_point t) { return std::chrono::duration<double>(t - run.origin).count(); };
  if (run.background && run.background->minimised()) {
    // Nothing shows: no frame runs, and the time away is not played later.
    // (A hidden page gets no animation frames anyway; a page turned
    // sideways on a phone still does.)
    if (!FrameLoopReturnsEarly()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    run.last = Clock::now();
    run.frameBefore = false;
    return true;
  }
  float dt = fixedFrame;
  const auto begin = Clock::now();
  // The time since the last frame began (none on the first frame, or the
  // first after the background).
  const bool followsAFrame = run.frameBefore;
  const double sinceLastFrame = std::chrono::duration<double>(begin - run.lastBegin).count();
  run.lastBegin = begin;
  run.frameBefore = true;
  if (!run.backend->isHeadless() && !run.flags.fixedStep) {
    dt = run.frame == 0 ? fixedFrame : std::chrono::duration<float>(begin - run.last).count();
    run.last = begin;
  }
  std::optional<float> recordedStep = run.timeSteps ? run.timeSteps->TimeStepAt(run.frame) : std::nullopt;
  if (recordedStep) dt = *recordedStep;
  // A window's steps are its own; a headless run's are the fixed one.
  if (input.recording() && (!run.backend->isHeadless() || recordedStep)) input.RecordTimeStep(dt);
  Engine::Get().Frame(dt);
  ++run.frame;
  if (Application::quitRequested()) return false;
  if (run.backend->isHeadless()) return true;
  const auto end = Clock::now();
  // A page's frame is drawn after this returns, by the browser: the CPU
  // work timed here is only part of it, and the time between the page's
  // frames (displayed at the pace its drawing allows) counts too.
  if (FrameLoopReturnsEarly() && followsAFrame) run.governor.ReportDisplayedInterval(sinceLastFrame);
  const bool drewWorld = RenderSystem::Install().frame().hasCamera;
  if (run.governor.Observe(seconds(end) - seconds(begin), Application::targetFrameRate(), drewWorld) !=
      QualityGovernor::Change::None) {
    if (!run.flags.renderQuality) Preferences::SetInt(kRenderQualityKey, RenderQuality::level());
    if (!run.flags.renderScale) Preferences::SetInt(kRenderScaleKey, RenderQuality::scalePercent());
    Preferences::Save();
  }
  if (FrameLoopReturnsEarly()) return true;  // the page paces the frames
  const double wait = run.pacer.WaitAfterFrame(seconds(end), Application::targetFrameRate());
  if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  return true;
}

bool WriteDump(const std::string& path);

// The verdict of --check-level, in one line: 0 won, 1 not.
int CheckVerdict(Run& run) {
  LevelCheck& check = *run.check;
  const AutoplayBot* bot = check.bot.Get();
  std::vector<std::string> errors = check.log->Errors();
  check.log.reset();
  for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
  std::string verdict;
  bool won = false;
  if (bot && bot->outcomes() > 0) {
    won = bot->lastOutcome().won;
    verdict =
        won ? "won in " + std::to_string(bot->lastOutcome().frames) + " frames" : "not won: " + bot->lastOutcome().why;
  } else {
    verdict = "not won: timed out after " + std::to_string(run.frame) + " frames";
  }
  if (won && !errors.empty()) {
    verdict += ", but with " + std::to_string(errors.size()) + " error line" + (errors.size() > 1 ? "s" : "");
    won = false;
  }
  // A draft from the editor that the bot won is cleared: its file says so.
  std::string error;
  if (won && !content::PlayerLevels::MarkCleared(check.file, content::kClearedByBot, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    won = false;
  }
  std::printf("%s: %s\n", check.file.c_str(), verdict.c_str());
  std::fflush(stdout);
  return won ? 0 : 1;
}

// After the last frame: leaving the game.
int Finish(Run& run) {
  int status = 0;
  if (run.check) status = CheckVerdict(run);
  if (!run.flags.dump.empty() && !WriteDump(run.flags.dump)) status = 1;
  // The app goes to the background (unless it is there already), then quits.
  if (!run.background || !run.background->paused()) Engine::Get().DeliverApplicationPause(true);
  run.background.reset();
  Engine& engine = Engine::Get();
  engine.DeliverApplicationQuit();
  // The analytics writer ends here, saying what did not reach the disk.
  AnalyticsSdk::Shutdown();
  if (!run.flags.screenshot.empty() && !run.backend->SaveScreenshot(run.flags.screenshot)) status = 1;
  if (run.record) {
    InputModule::Get().StopRecording();
    run.record->flush();
    if (!*run.record) {
      std::fprintf(stderr, "cranetruck: %s: the recording could not be written in full\n", run.flags.record.c_str());
      status = 1;
    }
  }
  run.platformInput.reset();
  Engine::Reset();
  HapticFeedback::vibrator.reset();
  Haptics::Uninstall();
  if (run.check && !run.check->dataDir.empty()) {
    Preferences::Close();
    std::error_code ec;
    std::filesystem::remove_all(run.check->dataDir, ec);
  }
  return status;
}

// Opens the recording and starts it; a file that cannot be written stops the
// run before anything starts (one line).
// `played`: the level and the reach a script (a recording replayed) plays with.
bool StartRecording(const Flags& flags, std::optional<std::pair<int, int>> played,
                    std::unique_ptr<std::ofstream>& out) {
  out = std::make_unique<std::ofstream>(flags.record, std::ios::binary | std::ios::trunc);
  if (!*out) {
    std::fprintf(stderr, "cranetruck: --record: cannot write '%s'\n", flags.record.c_str());
    return false;
  }
  std::string replay = "# replay: cranetruck --headless --screen " + std::to_string(Screen::width()) + "x" +
                       std::to_string(Screen::height());
  if (flags.level) replay += " --level " + std::to_string(*flags.level);
  *out << "# input recorded by cranetruck\n" << replay << " --script FILE\n";
  // The player's settings as the run begins: the replay plays with them.
  for (const auto& [key, on] : GameSettings::All()) *out << "0 setting " << key << (on ? " 1\n" : " 0\n");
  // Where the run begins, so that its replay begins there too, whatever the
  // replaying player has reached: the level played first and the furthest
  // reached (what the level select offers).
  int level = 1, reached = 1;
  if (played) {
    level = played->first;
    reached = std::max(played->second, level);
  } else {
    level = flags.level && Application::isDevelopmentBuild() ? *flags.level
                                                             : Preferences::GetInt(LevelManager::LevelKey, 1);
    level = std::max(level, 1);
    reached = std::max(Preferences::GetInt(LevelManager::HighestLevelKey, 1), level);
  }
  *out << "0 level " << level << "\n0 reached " << reached << "\n";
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
  out << "scene " << SceneLoader::ActiveScene().buildIndex << " frame " << Time::frameCount() << "\n";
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

// Set once the frame loop starts; a return before it is the program's end.
bool loopStarted = false;

int StartGame(int argc, char** argv) {
  // A reader that goes away (cranetruck --autoplay | head -1) must not end
  // the game: writes to a closed pipe then fail, and a failed log line is
  // simply lost.
  std::signal(SIGPIPE, SIG_IGN);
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

  // --check-level: a bad file stops here with its one line; a good one is
  // played headless by the bot, from an empty store of its own (the
  // player's saved game is never touched), within twice the level's par
  // time (at least 90 s) unless --frames says otherwise.
  std::unique_ptr<LevelCheck> check;
  if (!flags->checkLevel.empty()) {
    std::optional<content::Level> level = content::ReadLevelFile(flags->checkLevel, error);
    if (level) error = content::UnplayableReason(*level);
    if (!level || !error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
    check = std::make_unique<LevelCheck>();
    check->file = flags->checkLevel;
    flags->headless = true;
    flags->autoplay = true;
    if (flags->frames < 0) flags->frames = 600 + static_cast<long>(60 * std::max(90.0f, 2 * level->parTime));
    if (flags->dataDir.empty()) {
      std::string pattern = (std::filesystem::temp_directory_path() / "cranetruck-check-XXXXXX").string();
      if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "cranetruck: --check-level: cannot make a data directory in %s\n",
                     std::filesystem::temp_directory_path().string().c_str());
        return 2;
      }
      check->dataDir = pattern;
      flags->dataDir = pattern;
    }
    check->log = std::make_unique<LogCapture>();
  }

  Application::SetPersistentDataPath(flags->dataDir.empty() ? DataDirectory::Default().string() : flags->dataDir);
  if (Preferences::HasKey(kRenderQualityKey))
    RenderQuality::SetLevel(RenderQuality::FromInt(Preferences::GetInt(kRenderQualityKey)));
  if (Preferences::HasKey(kRenderScaleKey)) RenderQuality::SetScalePercent(Preferences::GetInt(kRenderScaleKey, 100));
  // A quality or a scale asked for holds for this run only.
  if (flags->renderQuality) RenderQuality::SetLevel(RenderQuality::FromInt(*flags->renderQuality));
  if (flags->renderScale) RenderQuality::SetScalePercent(*flags->renderScale);

  // A script's settings (a recording's) hold for this run only.
  if (script)
    for (const auto& [key, on] : script->settings())
      if (!GameSettings::PlayWith(key, on)) {
        std::string known;
        for (const auto& [name, value] : GameSettings::All()) known += (known.empty() ? "" : ", ") + std::string(name);
        std::fprintf(stderr, "%s:%d: unknown setting '%s' (the settings are %s)\n", script->source().c_str(),
                     script->LineOfSetting(key), InputScript::Excerpt(key).c_str(), known.c_str());
        return 2;
      }

  auto run = std::make_unique<Run>();
  run->flags = *flags;
  run->check = std::move(check);
  if (flags->renderScale) run->governor.HoldScale();
  if (flags->renderQuality) run->governor.HoldQuality();
  std::unique_ptr<RenderBackend>& backend = run->backend;
  // A page draws the game in its canvas or says why it cannot: no game runs
  // unseen behind a dark page.
  if (!flags->headless && FrameLoopInPage()) {
    std::string why;
    backend = RenderBackend::CreateWindowed(flags->windowWidth, flags->windowHeight, &why);
    if (!backend) {
      std::fprintf(stderr, "cranetruck: the page cannot draw the game: %s\n", why.c_str());
      return 3;
    }
  }
  if (!backend)
    backend = flags->headless ? RenderBackend::CreateHeadless(flags->screenWidth, flags->screenHeight)
                              : RenderBackend::Create(false, flags->windowWidth, flags->windowHeight);
  if (backend->isHeadless() && !flags->headless) {
    // No display: the null backend's virtual screen is the headless one.
    backend = RenderBackend::CreateHeadless(flags->screenWidth, flags->screenHeight);
  }
  const bool windowed = !backend->isHeadless();
  // The loading screen is held to the display's rate too, until the game
  // names its own target.
  if (windowed && Application::targetFrameRate() <= 0) Application::SetTargetFrameRate(Screen::refreshRate());
  // A window turns SIGINT and SIGTERM into a close; headless, they end the
  // run the same way, through the quit path that saves.
  if (!windowed) Application::QuitOnSignals();
  // Headless, the social SDK answers after game time, not wall-clock time
  // (a page, with no threads to spare, always does).
  if (!windowed) LocalSocialSdk::followGameTimeByDefault = true;
  AudioModule::defaultOutput = windowed ? AudioOutput::Device : AudioOutput::Recording;
  if (windowed) Haptics::Install(Haptics::CreateDeviceHaptics());
  // The game's pulses reach the device haptics (dropped when there is none).
  HapticFeedback::vibrator = std::make_unique<DeviceVibrator>();

  RenderSystem::Install();
  run->platformInput = std::make_unique<PlatformInput>(InputModule::Get());
  // A recording's replay plays from where the recording began.
  std::optional<std::pair<int, int>> played;
  if (script && script->startLevel()) played = {{*script->startLevel(), script->reachedLevel().value_or(0)}};
  if (script && script->hasTimeSteps()) run->timeSteps = *script;
  if (script) InputModule::Get().PlayScript(std::move(*script));
  if (!flags->record.empty() && !StartRecording(*flags, played, run->record)) return 2;

  // Every level is judged afresh once its load settles.
  QualityGovernor* governor = &run->governor;
  SceneLoader::sceneLoaded().Add([governor](int) { governor->SceneLoaded(); });

  ContentOptions options;
  options.levelOverride = flags->level;
  options.controlTest = flags->controlTest;
  if (played) {
    options.playLevel = played->first;
    options.playReached = played->second;
  }
  if (run->check) options.levelFiles = {run->check->file};
  // A level to edit, or one from a code: the game starts there. A file that
  // is no level stops the run (it is left as it is); a code that is none
  // says so and the game starts as it would have, with nothing changed.
  if (!flags->edit.empty()) {
    if (!content::OpenInEditor(flags->edit, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
    options.sceneOutsidePack = content::kEditorScene;
  } else if (!flags->levelCode.empty()) {
    if (std::optional<std::string> path = content::PlayerLevels::Import(flags->levelCode, error);
        path && content::StagePlayerLevel(*path, error)) {
      options.sceneOutsidePack = content::kPlayerLevelScene;
      options.titleOutsidePack = content::PlayerLevel().level.title;
      Log::Line("Playing \"" + options.titleOutsidePack + "\" from its code (kept in My levels: " + *path + ")");
    } else {
      Report::Error(error);
    }
  }
  RegisterContent(options);
  SceneLoader::LoadScene(StartScene(options));
  if (flags->autoplay) {
    AutoplayBot* bot = content::StartAutoplay();
    if (run->check) run->check->bot = bot;
  }

  if (windowed) run->background = std::make_unique<BackgroundPause>();
  // The finish step owns the run: it ends (window closed) after the last frame.
  std::shared_ptr<Run> shared = std::move(run);
  Run* running = shared.get();
  loopStarted = true;
  return RunFrameLoop([running] { return Frame(*running); }, [shared] { return Finish(*shared); });
}
}  // namespace

int main(int argc, char** argv) {
  const int status = StartGame(argc, argv);
  return loopStarted ? status : EndBeforeFrameLoop(status);
}
