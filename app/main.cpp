// verbora: the game.
//
//   verbora [play] [--measure SECONDS]               the window: splash, start-up chain, Home, play;
//                                                    --measure runs 2 s, then SECONDS more,
//                                                    prints the CPU share and memory, and exits
//   verbora snapshot TARGET OUT.png [--after SECONDS] [--size WxH]
//                                                    renders TARGET headless to a PNG, once it
//                                                    shows what it is for (plus SECONDS)
//   verbora autoplay --levels N [--server URL] [--data DIR] [--device ID]
//                                                    plays N levels headless against the server
//
// The server is --server, else $VERBORA_SERVER_URL, else the loopback default.
// Assets (sound clips, fixtures) are found in <executable dir>/../assets, or
// in $VERBORA_ASSETS_DIR when set.

#include "app/scenes/AppServices.h"
#include "app/scenes/SceneRegistry.h"
#include "app/scenes/ScriptedPlayer.h"
#include "app/scenes/Targets.h"
#include "app/theme/ArtKit.h"
#include "app/theme/Fonts.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/gfx/SdlClipboard.h"
#include "engine/gfx/Snapshot.h"
#include "engine/gfx/Window.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Prefs.h"
#include "engine/io/WebClient.h"
#include "core/Scenes.h"

#include <SDL.h>

#include <unistd.h>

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

int usage() {
  std::fprintf(stderr,
               "usage: verbora [play] [--measure SECONDS]\n"
               "       verbora snapshot TARGET OUT.png [--after SECONDS] [--size WxH]\n"
               "       verbora autoplay --levels N [--server URL] [--data DIR] [--device ID]\n"
               "targets:");
  for (const auto& name : scenes::targetNames()) std::fprintf(stderr, " %s", name.c_str());
  std::fprintf(stderr, "\n");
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
  scenes::TargetWorld world(base);
  engine::Engine engine;
  if (!scenes::buildTarget(target, engine, world)) {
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
  while (!scenes::isTargetReady(engine, &failure) && frames++ < kMaxFrames) frame();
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
  std::sscanf(buffer + close + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime);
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

int play(double measureSeconds) {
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
  theme::registerFontKeys(window->renderer());
  audio::AudioSystem sound(audio::AudioSystem::openDefaultBackend());
  {
    engine::Engine engine;
    scenes::AppServices services;
    services.audio = &sound;
    services.pictures = &pictures;
    scenes::registerGameScenes(engine, services);
    engine.scenes().loadScene(Scenes::kStartupIndex);
    gfx::LoopOptions options;
    options.afterFrame = [&](double dt) {
      // Web requests complete here, on the main thread, once per frame.
      io::WebClient::instance().poll();
      sound.tick(dt);
    };
    if (measureSeconds > 0) {
      options.maxSeconds = 2.0;
      window->run(engine, options);
      double cpuBefore = cpuSeconds();
      auto wallBefore = std::chrono::steady_clock::now();
      options.maxSeconds = measureSeconds;
      gfx::LoopStats stats = window->run(engine, options);
      double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
      double cpu = cpuSeconds() - cpuBefore;
      std::printf("frames=%ld presented=%ld wall_s=%.2f cpu_s=%.3f cpu_share=%.1f%% fps=%.1f peak_rss_mib=%.1f\n",
                  stats.frames, stats.presented, wall, cpu, 100.0 * cpu / wall, stats.frames / wall,
                  peakResidentMiB());
    } else {
      window->run(engine, options);
    }
    // A change sent just before the window closed (a won level's new map
    // position) gets a moment to reach the server.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (io::WebClient::instance().activeCount() > 0 && std::chrono::steady_clock::now() < deadline) {
      io::WebClient::instance().pollFor(std::chrono::milliseconds(10));
    }
  }
  io::Clipboard::install(nullptr);
  return 0;
}

bool parseCount(std::string_view text, int& count) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
  return ec == std::errc{} && end == text.data() + text.size() && count > 0 && count <= 10000;
}

// The scripted player on the headless game: scene 0, the start-up chain
// against the server, then level after level through pointer events only.
int autoplay(int argc, char** argv) {
  int levels = 0;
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
    } else {
      std::fprintf(stderr, "verbora: bad argument %s\n", argv[i]);
      return usage();
    }
  }
  if (levels == 0) {
    std::fprintf(stderr, "verbora: autoplay needs --levels N\n");
    return usage();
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
  scenes::ScriptedPlayer player(engine, services.settings(), scenes::ScriptedPlayer::Goal::Levels, levels);
  player.onLevel = [](const scenes::LevelReport& line) {
    if (line.skipped) {
      std::printf("level %d: bonus level (crossword) skipped: the scripted player plays word searches only, so the run stops here\n",
                  line.level);
    } else {
      std::printf("level %d: words %d, wrong attempts %d, stars %d, coins after %d\n", line.level, line.words,
                  line.wrongAttempts, line.stars, line.coinsAfter);
    }
    std::fflush(stdout);
  };
  while (!player.isFinished()) {
    // Frames run on a virtual clock; the short wait lets the network move.
    io::WebClient::instance().pollFor(std::chrono::milliseconds(1));
    engine.frame(1.0 / 60.0);
    player.tick();
  }
  // What the last level sent (the new map position, the coins) must reach
  // the server before the process ends, or the next run would replay it.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  double settled = 0;
  while (std::chrono::steady_clock::now() < deadline &&
         (settled < 1.0 || io::WebClient::instance().activeCount() > 0)) {
    io::WebClient::instance().pollFor(std::chrono::milliseconds(1));
    engine.frame(1.0 / 60.0);
    settled += 1.0 / 60.0;
  }
  if (io::WebClient::instance().activeCount() > 0) {
    std::fprintf(stderr, "verbora: autoplay: requests still unanswered at exit\n");
  }
  if (!player.failure().empty()) {
    std::fprintf(stderr, "verbora: autoplay stopped: %s\n", player.failure().c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // glibc's own memory policy, on purpose (no mallopt): a fixed 64 KiB mmap
  // threshold kept the peak about 6 MiB lower, but every presented frame
  // then mapped and unmapped its frame-sized buffers, and the main thread
  // spent 26-32% of a core instead of 6.5-10% while anything animates
  // (bench/gfx/window.sh; docs/PERFORMANCE.md has the figures).
  std::string_view verb = argc > 1 ? argv[1] : "play";
  if (verb == "play") {
    double measure = 0;
    if (argc == 4 && std::string_view(argv[2]) == "--measure" && parseSeconds(argv[3], measure)) return play(measure);
    if (argc > 2) return usage();
    return play(0);
  }
  if (verb == "snapshot") return snapshot(argc, argv);
  if (verb == "autoplay") return autoplay(argc, argv);
  return usage();
}
