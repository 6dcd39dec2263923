// verbora: the game.
//
//   verbora [play] [--measure SECONDS]               the window, on the fixture board;
//                                                    --measure runs 2 s, then SECONDS more,
//                                                    prints the CPU share and memory, and exits
//   verbora snapshot TARGET OUT.png [--after SECONDS] [--size WxH]
//                                                    renders TARGET headless to a PNG
//
// Assets (sound clips, fixtures) are found in <executable dir>/../assets, or
// in $VERBORA_ASSETS_DIR when set.

#include "app/scenes/Targets.h"
#include "app/theme/ArtKit.h"
#include "app/theme/Fonts.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/gfx/SdlClipboard.h"
#include "engine/gfx/Snapshot.h"
#include "engine/gfx/Window.h"

#include <SDL.h>

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace verbora;

int usage() {
  std::fprintf(stderr,
               "usage: verbora [play] [--measure SECONDS]\n"
               "       verbora snapshot TARGET OUT.png [--after SECONDS] [--size WxH]\n"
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
  double after = 1.0;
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
  engine::Engine engine;
  if (!scenes::buildTarget(target, engine, {&sound})) {
    std::fprintf(stderr, "verbora: unknown target %s\n", target.c_str());
    return usage();
  }
  gfx::runVirtualTime(engine, after, [&](double dt) { sound.tick(dt); });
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
    scenes::AudioSourcePlayer music(sound, "music_calm", true);
    music.setVolume(0.6f);
    music.source().playDelayed(1.0);
    scenes::buildTarget("board", engine, {&sound});
    gfx::LoopOptions options;
    options.afterFrame = [&](double dt) { sound.tick(dt); };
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
  }
  io::Clipboard::install(nullptr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view verb = argc > 1 ? argv[1] : "play";
  if (verb == "play") {
    double measure = 0;
    if (argc == 4 && std::string_view(argv[2]) == "--measure" && parseSeconds(argv[3], measure)) return play(measure);
    if (argc > 2) return usage();
    return play(0);
  }
  if (verb == "snapshot") return snapshot(argc, argv);
  return usage();
}
