// verbora: the game.
//
//   verbora [play] [--measure SECONDS]               the window: splash, start-up chain, Home,
//   play;
//                                                    --measure runs 2 s, then SECONDS more,
//                                                    prints the CPU share and memory, and exits
//   verbora snapshot TARGET OUT.png [--after SECONDS] [--size WxH]
//                                                    renders TARGET headless to a PNG, once it
//                                                    shows what it is for (plus SECONDS)
//   verbora autoplay (--levels N | --event ID | --daily) [--server URL] [--data DIR] [--device ID]
//   [--from-level L]
//                                                    plays N levels (or the event ID, or today's
//                                                    daily challenge, to its result) headless
//                                                    against the server, bonus crosswords included;
//                                                    --data and
//                                                    --device continue an account, --from-level
//                                                    first places a fresh account at level L
//   verbora play (--match-host N | --match-join CODE) [--name NAME] [--frames-per-action K]
//                                                    the window, played by the scripted player
//                                                    in an online match: the host creates a room,
//                                                    prints "room CODE" and starts once N are in;
//                                                    a joiner enters CODE; stages and the result
//                                                    go to stdout and the window stays open
//   verbora match --players N [--server URL]        N headless games (2 to 4, one process each)
//   meet in
//                                                    one room by its code through the Vs Friend
//                                                    tab, race the same puzzle at different speeds
//                                                    and print the room's result as each device saw
//                                                    it
//   verbora notify                                   shows the pending daily reminder when it is
//   due
//                                                    (run by the per-user reminder timer)
//   verbora help | -h | --help                       the verbs, on stdout
//
// The server is --server, else $VERBORA_SERVER_URL, else the loopback default.
// Assets (sound clips, fixtures) are found in <executable dir>/../assets, or
// in $VERBORA_ASSETS_DIR when set.

#include "app/review/MatchDevice.h"
#include "app/review/ScriptedPlayer.h"
#include "app/review/Targets.h"
#include "app/scenes/AccountPlacement.h"
#include "app/scenes/AppServices.h"
#include "app/scenes/SceneRegistry.h"
#include "app/theme/ArtKit.h"
#include "app/theme/Fonts.h"
#include "backend/APIManager.h"
#include "backend/ServerAddress.h"
#include "core/Scenes.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/gfx/ControllerRumble.h"
#include "engine/gfx/SdlClipboard.h"
#include "engine/gfx/Snapshot.h"
#include "engine/gfx/Window.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Prefs.h"
#include "engine/io/WebClient.h"
#include "services/LocalNotificationStore.h"
#include "services/Vibration.h"

#include <SDL.h>

#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace verbora;

void printUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: verbora [play] [--measure SECONDS]\n"
               "       verbora play (--match-host N | --match-join CODE) [--name NAME] "
               "[--frames-per-action K]\n"
               "       verbora snapshot TARGET OUT.png [--after SECONDS] [--size WxH]\n"
               "       verbora autoplay (--levels N | --event ID | --daily) [--server URL] [--data "
               "DIR] [--device ID] [--from-level L]\n"
               "       verbora match --players N [--server URL]\n"
               "       verbora notify\n"
               "targets:");
  for (const auto& name : review::targetNames()) std::fprintf(out, " %s", name.c_str());
  std::fprintf(out, "\n");
}

int usage() {
  printUsage(stderr);
  return 2;
}

bool parseSize(std::string_view text, int& width, int& height) {
  auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  auto number = [](std::string_view s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size() && out > 0 && out <= 8192;
  };
  return number(text.substr(0, x), width) && number(text.substr(x + 1), height);
}

bool parseSeconds(std::string_view text, double& seconds) {
  std::string copy(text);
  char* end = nullptr;
  seconds = std::strtod(copy.c_str(), &end);
  return end && *end == '\0' && seconds >= 0 && seconds <= 3600;
}

int snapshot(int argc, char** argv) {
  if (argc < 4) return usage();
  std::string target = argv[2];
  std::string out = argv[3];
  double after = 0.0;
  int width = 1080, height = 1920;
  for (int i = 4; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--after" && i + 1 < argc && parseSeconds(argv[i + 1], after)) {
      ++i;
    } else if (arg == "--size" && i + 1 < argc && parseSize(argv[i + 1], width, height)) {
      ++i;
    } else {
      std::fprintf(stderr, "verbora: bad argument %s\n", argv[i]);
      return usage();
    }
  }
  // Snapshots need neither a display nor a sound card.
  audio::AudioSystem sound(std::make_unique<audio::NullAudioBackend>());
  gfx::PictureLibrary pictures;
  theme::installArtKit(pictures, theme::defaultAssetsFolder());
  theme::missingFonts();
  scenes::AppServices base;
  base.audio = &sound;
  base.pictures = &pictures;
  review::TargetWorld world(base);
  engine::Engine engine;
  if (!review::buildTarget(target, engine, world)) {
    std::fprintf(stderr, "verbora: unknown target %s\n", target.c_str());
    return usage();
  }
  // The virtual clock runs until the target shows what it is for; the cap
  // is a watchdog against a script that never gets there.
  constexpr long kMaxFrames = 60L * 600;
  std::string failure;
  long frames = 0;
  auto frame = [&] {
    io::WebClient::instance().poll();
    engine.frame(1.0 / 60.0);
    sound.tick(1.0 / 60.0);
  };
  while (!review::isTargetReady(engine, &failure) && frames++ < kMaxFrames) frame();
  if (!failure.empty() || frames >= kMaxFrames) {
    std::fprintf(stderr, "verbora: target %s never got ready: %s\n", target.c_str(),
                 failure.empty() ? "time ran out" : failure.c_str());
    return 1;
  }
  for (double t = 0; t < after; t += 1.0 / 60.0) frame();
  std::string error;
  auto offscreen = gfx::OffscreenTarget::create(width, height, pictures, &error);
  if (!offscreen) {
    std::fprintf(stderr, "verbora: %s\n", error.c_str());
    return 1;
  }
  theme::registerFontKeys(offscreen->renderer());
  offscreen->render(engine);
  if (!offscreen->savePng(out, &error)) {
    std::fprintf(stderr, "verbora: cannot write %s: %s\n", out.c_str(), error.c_str());
    return 1;
  }
  return 0;
}

// User plus system CPU seconds of this process, from /proc/self/stat.
double cpuSeconds() {
  std::FILE* file = std::fopen("/proc/self/stat", "r");
  if (!file) return 0;
  char buffer[1024] = {};
  std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, file);
  std::fclose(file);
  std::string_view text(buffer, n);
  auto close = text.rfind(')');
  if (close == std::string_view::npos) return 0;
  // Fields after the command: state is field 3; utime and stime are 14 and 15.
  unsigned long utime = 0, stime = 0;
  std::sscanf(buffer + close + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime,
              &stime);
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// Peak resident memory in MiB, from /proc/self/status.
double peakResidentMiB() {
  std::FILE* file = std::fopen("/proc/self/status", "r");
  if (!file) return 0;
  char line[256];
  double kib = 0;
  while (std::fgets(line, sizeof line, file)) {
    if (std::sscanf(line, "VmHWM: %lf kB", &kib) == 1) break;
  }
  std::fclose(file);
  return kib / 1024.0;
}

// The board's vibration on a controller's rumble: a pattern rumbles for its
// first vibrating span (controllers have no pattern player).
class RumbleVibration : public VibrationDevice {
 public:
  explicit RumbleVibration(gfx::ControllerRumble* rumble) : m_rumble(rumble) {}
  void vibrate(std::int64_t milliseconds) override {
    if (m_rumble) m_rumble->rumble(milliseconds);
  }
  void vibratePattern(const std::vector<std::int64_t>& pattern, int) override {
    if (m_rumble && pattern.size() > 1) m_rumble->rumble(pattern[1]);
  }
  void cancel() override {
    if (m_rumble) m_rumble->stop();
  }

 private:
  gfx::ControllerRumble* m_rumble;
};

// A scripted online match in the window: the device's role and pace.
struct WindowMatch {
  int players = 0;   // 0: no match; the host waits for this many players
  std::string code;  // the room to join; empty for the host
  std::string name;
  int framesPerAction = 4;
};

int play(double measureSeconds, const WindowMatch& match = {}) {
  gfx::PictureLibrary pictures;
  theme::installArtKit(pictures, theme::defaultAssetsFolder());
  theme::missingFonts();
  std::string error;
  auto window = gfx::Window::open({}, pictures, &error);
  if (!window) {
    std::fprintf(stderr, "verbora: cannot open the window: %s\n", error.c_str());
    return 1;
  }
  gfx::installSdlClipboard();
  // Vibration rumbles a connected game controller where one can; without
  // one the board's vibration does nothing, as on a phone without a motor.
  std::unique_ptr<gfx::ControllerRumble> rumble = gfx::ControllerRumble::open();
  RumbleVibration vibration(rumble.get());
  if (rumble) Vibration::setDevice(&vibration);
  theme::registerFontKeys(window->renderer());
  audio::AudioSystem sound(audio::AudioSystem::openDefaultBackend());
  {
    engine::Engine engine;
    scenes::AppServices services;
    services.audio = &sound;
    services.pictures = &pictures;
    scenes::registerGameScenes(engine, services);
    engine.scenes().loadScene(Scenes::kStartupIndex);
    // With a match, the scripted player plays this window through the
    // screens' own operations; each stage and the outcome go to stdout, for
    // the script that watches two windows. The window stays open after.
    std::unique_ptr<review::MatchDevice> device;
    std::string stage;
    if (match.players > 0) {
      device = std::make_unique<review::MatchDevice>(engine, services.settings(), match.players,
                                                     match.code, match.framesPerAction);
      device->name = match.name;
      device->onRoomCode = [](const std::string& room) {
        std::printf("room %s\n", room.c_str());
        std::fflush(stdout);
      };
    }
    // The frame that loads a scene frees the old one (its nodes, and through
    // the window its textures); the heap keeps those pages resident unless
    // asked. Handing them back before the new scene's first raster keeps the
    // peak at what the new scene needs rather than the old plus the new.
    bool sceneLoaded = false;
    engine::Subscription trimAfterLoad =
        engine.scenes().onSceneLoaded().subscribe([&sceneLoaded](int) { sceneLoaded = true; });
    gfx::LoopOptions options;
    options.afterFrame = [&](double dt) {
      // Web requests complete here, on the main thread, once per frame.
      io::WebClient::instance().poll();
      sound.tick(dt);
      if (sceneLoaded) {
        sceneLoaded = false;
        ::malloc_trim(0);
      }
      if (!device || stage == "done") return;
      device->tick();
      if (device->isFinished()) {
        if (device->failure().empty())
          std::printf("result %s\n", device->result().c_str());
        else
          std::printf("failed %s\n", device->failure().c_str());
        std::fflush(stdout);
        stage = "done";
      } else if (stage != device->stageName()) {
        stage = device->stageName();
        std::printf("stage %s\n", stage.c_str());
        std::fflush(stdout);
      }
    };
    if (measureSeconds > 0) {
      options.maxSeconds = 2.0;
      window->run(engine, options);
      double cpuBefore = cpuSeconds();
      auto wallBefore = std::chrono::steady_clock::now();
      options.maxSeconds = measureSeconds;
      gfx::LoopStats stats = window->run(engine, options);
      double wall =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
      double cpu = cpuSeconds() - cpuBefore;
      std::printf(
          "frames=%ld presented=%ld wall_s=%.2f cpu_s=%.3f cpu_share=%.1f%% fps=%.1f "
          "peak_rss_mib=%.1f\n",
          stats.frames, stats.presented, wall, cpu, 100.0 * cpu / wall, stats.frames / wall,
          peakResidentMiB());
    } else {
      window->run(engine, options);
    }
    // Closing never waits for the network: what the server has not answered
    // is on disk in the outbox and goes out on the next launch.
    if (APIManager* api = APIManager::Instance()) api->flushOutbox();
  }
  io::Clipboard::install(nullptr);
  Vibration::setDevice(nullptr);
  return 0;
}

// Six digits: what a room code looks like (the service checks the rest).
bool isRoomCodeText(std::string_view text) {
  return text.size() == 6 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool parseCount(std::string_view text, int& count) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
  return ec == std::errc{} && end == text.data() + text.size() && count > 0 && count <= 10000;
}

// The scripted player on the headless game: scene 0, the start-up chain
// against the server, then level after level through pointer events only.
int autoplay(int argc, char** argv) {
  int levels = 0;
  int fromLevel = 0;
  int eventId = 0;
  bool daily = false;
  scenes::AppServices services;
  std::string dataDir;
  for (int i = 2; i < argc; ++i) {
    std::string_view arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--levels" && hasValue && parseCount(argv[i + 1], levels)) {
      ++i;
    } else if (arg == "--server" && hasValue) {
      services.serverUrl = argv[++i];
    } else if (arg == "--data" && hasValue) {
      dataDir = argv[++i];
    } else if (arg == "--device" && hasValue) {
      services.deviceId = argv[++i];
    } else if (arg == "--from-level" && hasValue && parseCount(argv[i + 1], fromLevel)) {
      ++i;
    } else if (arg == "--event" && hasValue && parseCount(argv[i + 1], eventId)) {
      ++i;
    } else if (arg == "--daily") {
      daily = true;
    } else {
      std::fprintf(stderr, "verbora: bad argument %s\n", argv[i]);
      return usage();
    }
  }
  const bool timed = daily || eventId > 0;
  if (daily && eventId > 0) {
    std::fprintf(stderr, "verbora: autoplay takes --event or --daily, not both\n");
    return usage();
  }
  if (levels == 0 && !timed) {
    std::fprintf(stderr, "verbora: autoplay needs --levels N, --event ID or --daily\n");
    return usage();
  }
  if (fromLevel > 0) {
    // A fresh account: a new device (unless named) and, unless named, a
    // private data folder, so that the player's own game is left alone. The
    // line printed says how to continue the same account later.
    if (services.deviceId.empty()) {
      const auto now = std::chrono::system_clock::now().time_since_epoch();
      services.deviceId =
          "autoplay-" +
          std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) + "-" +
          std::to_string(::getpid());
    }
    if (dataDir.empty()) {
      dataDir =
          (std::filesystem::temp_directory_path() / ("verbora-" + services.deviceId)).string();
    }
    std::string server =
        services.serverUrl.empty() ? ServerAddress::serverUrl() : services.serverUrl;
    if (server.back() != '/') server += '/';
    const std::string refused = scenes::placeNewAccount(server, services.deviceId, fromLevel);
    if (!refused.empty()) {
      std::fprintf(stderr, "verbora: autoplay: %s\n", refused.c_str());
      return 1;
    }
    std::printf("placed device %s at level %d (continue with --device %s --data %s)\n",
                services.deviceId.c_str(), fromLevel, services.deviceId.c_str(), dataDir.c_str());
    std::fflush(stdout);
  }
  // A private data folder keeps the run's settings and player file apart
  // from the player's own; without one the run continues the player's game.
  std::unique_ptr<io::DataFolder> folder;
  std::unique_ptr<io::Prefs> prefs;
  if (!dataDir.empty()) {
    folder = std::make_unique<io::DataFolder>(dataDir);
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    prefs = std::make_unique<io::Prefs>(std::filesystem::path(dataDir) / "prefs.sqlite");
    services.folder = folder.get();
    services.prefs = prefs.get();
  }
  engine::Engine engine;
  scenes::registerGameScenes(engine, services);
  engine.scenes().loadScene(Scenes::kStartupIndex);
  using Goal = review::ScriptedPlayer::Goal;
  review::ScriptedPlayer player(engine, services.settings(),
                                daily         ? Goal::DailyResult
                                : eventId > 0 ? Goal::EventResult
                                              : Goal::Levels,
                                levels);
  player.eventId = eventId;
  player.onLevel = [](const review::LevelReport& line) {
    if (line.skipped) {
      std::printf(
          "level %d: bonus level (crossword) skipped: no crossword could be opened, so the run "
          "stops here\n",
          line.level);
    } else if (line.level == 0) {
      // A timed level (an event or the daily challenge) has no map level.
      std::printf("timed level: words %d, wrong attempts %d, coins after %d\n", line.words,
                  line.wrongAttempts, line.coinsAfter);
    } else if (line.bonus) {
      std::printf(
          "level %d: bonus level (crossword), words %d, wrong attempts %d, coins after %d\n",
          line.level, line.words, line.wrongAttempts, line.coinsAfter);
    } else {
      std::printf("level %d: words %d, wrong attempts %d, stars %d, coins after %d\n", line.level,
                  line.words, line.wrongAttempts, line.stars, line.coinsAfter);
    }
    std::fflush(stdout);
  };
  while (!player.isFinished()) {
    // Frames run on a virtual clock; the short wait lets the network move.
    io::WebClient::instance().pollFor(std::chrono::milliseconds(1));
    engine.frame(1.0 / 60.0);
    player.tick();
  }
  // The scripted run is checked against the server as soon as it ends, so it
  // gives what the last level sent a bounded moment to be answered; whatever
  // is still pending stays in the outbox for the next run either way.
  auto pending = [] {
    APIManager* api = APIManager::Instance();
    return (api && !api->outbox().empty()) || io::WebClient::instance().activeCount() > 0;
  };
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  double settled = 0;
  while (std::chrono::steady_clock::now() < deadline && (settled < 1.0 || pending())) {
    io::WebClient::instance().pollFor(std::chrono::milliseconds(1));
    engine.frame(1.0 / 60.0);
    settled += 1.0 / 60.0;
  }
  if (pending()) {
    std::fprintf(stderr,
                 "verbora: autoplay: updates still unanswered at exit (kept in the outbox)\n");
  }
  if (APIManager* api = APIManager::Instance()) api->flushOutbox();
  if (!player.failure().empty()) {
    std::fprintf(stderr, "verbora: autoplay stopped: %s\n", player.failure().c_str());
    return 1;
  }
  if (timed) {
    const std::string what = daily ? "daily challenge" : "event " + std::to_string(eventId);
    std::printf("%s: %s\n", what.c_str(), player.eventOutcome().c_str());
  }
  if (player.reachedContentEnd() && !player.reports().empty()) {
    std::printf("every level of the content is played (the last is level %d); the run stops here\n",
                player.reports().back().level);
  }
  return 0;
}

// One device of a scripted match (run by `verbora match`, one per process,
// since every service keeps one instance per process): prints "room CODE"
// once a host's room exists and "result ..." with the room's result.
int matchDevice(int argc, char** argv) {
  scenes::AppServices services;
  std::string dataDir, code, name;
  int players = 2, framesPerAction = 1;
  for (int i = 2; i + 1 < argc; i += 2) {
    std::string_view arg = argv[i];
    if (arg == "--server")
      services.serverUrl = argv[i + 1];
    else if (arg == "--data")
      dataDir = argv[i + 1];
    else if (arg == "--device")
      services.deviceId = argv[i + 1];
    else if (arg == "--code")
      code = argv[i + 1];
    else if (arg == "--name")
      name = argv[i + 1];
    else if (arg == "--players" && parseCount(argv[i + 1], players)) {
    } else if (arg == "--frames-per-action" && parseCount(argv[i + 1], framesPerAction)) {
    } else
      return usage();
  }
  if (dataDir.empty() || services.deviceId.empty()) return usage();
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  io::DataFolder folder(dataDir);
  io::Prefs prefs(std::filesystem::path(dataDir) / "prefs.sqlite");
  services.folder = &folder;
  services.prefs = &prefs;
  engine::Engine engine;
  scenes::registerGameScenes(engine, services);
  engine.scenes().loadScene(Scenes::kStartupIndex);
  review::MatchDevice device(engine, prefs, players, code, framesPerAction);
  device.name = name;
  device.onRoomCode = [](const std::string& room) {
    std::printf("room %s\n", room.c_str());
    std::fflush(stdout);
  };
  // Frames follow the wall clock: the room's waiting window and the
  // watchdogs are real seconds on every device, whatever each one's speed.
  auto last = std::chrono::steady_clock::now();
  auto frame = [&] {
    io::WebClient::instance().pollFor(std::chrono::milliseconds(4));
    const auto now = std::chrono::steady_clock::now();
    const double delta = std::min(std::chrono::duration<double>(now - last).count(), 0.1);
    last = now;
    engine.frame(delta);
  };
  while (!device.isFinished()) {
    frame();
    device.tick();
  }
  if (!device.failure().empty()) {
    std::printf("failed %s\n", device.failure().c_str());
    return 1;
  }
  std::printf("result %s\n", device.result().c_str());
  std::fflush(stdout);
  // Stay a moment so the others' last calls are not cut by this departure.
  for (int i = 0; i < 200; ++i) frame();
  if (APIManager* api = APIManager::Instance()) api->flushOutbox();
  return 0;
}

// A child device with its stdout on a pipe.
struct Child {
  pid_t pid = -1;
  FILE* out = nullptr;
};

Child spawnDevice(const std::string& self, const std::vector<std::string>& args) {
  int pipeFds[2];
  Child child;
  if (::pipe(pipeFds) != 0) return child;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<std::string> all{self, "match-device"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  if (posix_spawn(&child.pid, self.c_str(), &actions, nullptr, argv.data(), environ) != 0)
    child.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  child.out = ::fdopen(pipeFds[0], "r");
  return child;
}

// The first line of `child` starting with one of `prefixes` (without the
// newline), or "" at its end.
std::string readLineStarting(Child& child, std::initializer_list<std::string_view> prefixes) {
  char buffer[4096];
  while (child.out && std::fgets(buffer, sizeof buffer, child.out)) {
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    for (std::string_view prefix : prefixes) {
      if (line.starts_with(prefix)) return line;
    }
  }
  return {};
}

// The scripted match: a host and N-1 joiners, each its own process.
int match(int argc, char** argv) {
  int players = 0;
  std::string server;
  for (int i = 2; i + 1 < argc; i += 2) {
    std::string_view arg = argv[i];
    if (arg == "--players" && parseCount(argv[i + 1], players)) {
    } else if (arg == "--server")
      server = argv[i + 1];
    else
      return usage();
  }
  if (players < 2 || players > 4) {
    std::fprintf(stderr, "verbora: match takes --players 2 to 4\n");
    return usage();
  }
  if (server.empty()) server = ServerAddress::serverUrl();
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  const std::string run = "match-" + std::to_string(stamp) + "-" + std::to_string(::getpid());
  const std::filesystem::path base = std::filesystem::temp_directory_path() / ("verbora-" + run);
  auto deviceArgs = [&](int i, const std::string& code) {
    // The host plays slowest here, so the race is not simply won by who starts it.
    std::vector<std::string> args{"--server",
                                  server,
                                  "--data",
                                  (base / ("device" + std::to_string(i + 1))).string(),
                                  "--device",
                                  run + "-" + std::to_string(i + 1),
                                  "--players",
                                  std::to_string(players),
                                  "--frames-per-action",
                                  std::to_string(1 + 2 * (players - 1 - i)),
                                  "--name",
                                  "Player " + std::to_string(i + 1)};
    if (!code.empty()) args.insert(args.end(), {"--code", code});
    return args;
  };
  std::vector<Child> children;
  children.push_back(spawnDevice(self, deviceArgs(0, {})));
  std::string first = readLineStarting(children[0], {"room ", "failed "});
  int status = 0;
  if (!first.starts_with("room ")) {
    std::fprintf(stderr, "verbora: match: the host made no room%s%s\n", first.empty() ? "" : ": ",
                 first.c_str());
    status = 1;
  } else {
    const std::string code = first.substr(5);
    std::printf("room %s\n", code.c_str());
    std::fflush(stdout);
    for (int i = 1; i < players; ++i) children.push_back(spawnDevice(self, deviceArgs(i, code)));
  }
  std::vector<std::string> results;
  for (std::size_t i = 0; i < children.size(); ++i) {
    std::string line =
        status == 0 ? readLineStarting(children[i], {"result ", "failed "}) : std::string();
    if (line.starts_with("result ")) {
      results.push_back(line.substr(7));
      std::printf("device %zu saw: %s\n", i + 1, results.back().c_str());
    } else {
      std::printf("device %zu: %s\n", i + 1, line.empty() ? "no result" : line.c_str());
      status = 1;
    }
    std::fflush(stdout);
  }
  for (Child& child : children) {
    if (child.out) std::fclose(child.out);
    int code = 0;
    if (child.pid > 0 && ::waitpid(child.pid, &code, 0) == child.pid &&
        (!WIFEXITED(code) || WEXITSTATUS(code) != 0)) {
      status = 1;
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(base, ignored);
  if (status == 0) {
    for (const std::string& result : results) {
      if (result != results.front()) {
        std::printf("the devices saw different results\n");
        return 1;
      }
    }
    std::printf("every device saw the same result\n");
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // glibc's own memory policy, on purpose (no mallopt): a fixed 64 KiB mmap
  // threshold kept the peak about 6 MiB lower, but every presented frame
  // then mapped and unmapped its frame-sized buffers, and the main thread
  // spent 26-32% of a core instead of 6.5-10% while anything animates
  // (bench/gfx/window.sh; docs/PERFORMANCE.md has the figures).
  std::string_view verb = argc > 1 ? argv[1] : "play";
  if (verb == "help" || verb == "-h" || verb == "--help") {
    printUsage(stdout);
    return 0;
  }
  if (verb == "play") {
    double measure = 0;
    if (argc == 4 && std::string_view(argv[2]) == "--measure" && parseSeconds(argv[3], measure))
      return play(measure);
    WindowMatch match;
    for (int i = 2; i < argc; i += 2) {
      std::string_view arg = argv[i];
      const bool known = arg == "--match-host" || arg == "--match-join" || arg == "--name" ||
                         arg == "--frames-per-action";
      if (!known) {
        std::fprintf(stderr, "verbora: unknown option %s\n", argv[i]);
        return usage();
      }
      if (i + 1 >= argc) {
        std::fprintf(stderr, "verbora: %s needs a value\n", argv[i]);
        return usage();
      }
      if (arg == "--match-host" && parseCount(argv[i + 1], match.players) && match.players >= 2 &&
          match.players <= 4) {
      } else if (arg == "--match-join" && isRoomCodeText(argv[i + 1])) {
        match.code = argv[i + 1];
        if (match.players == 0) match.players = 2;
      } else if (arg == "--name") {
        match.name = argv[i + 1];
      } else if (arg == "--frames-per-action" && parseCount(argv[i + 1], match.framesPerAction)) {
      } else {
        std::fprintf(stderr, "verbora: %s takes no \"%s\"\n", argv[i], argv[i + 1]);
        return usage();
      }
    }
    return play(0, match);
  }
  if (verb == "snapshot") return snapshot(argc, argv);
  if (verb == "autoplay") return autoplay(argc, argv);
  if (verb == "match") return match(argc, argv);
  if (verb == "match-device") return matchDevice(argc, argv);
  if (verb == "notify" && argc == 2) return notifications::runNotifyCommand();
  std::fprintf(stderr, "verbora: unknown %s %s\n", verb.starts_with("-") ? "option" : "verb",
               std::string(verb).c_str());
  return usage();
}
