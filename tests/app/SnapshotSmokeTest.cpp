// Runs the real program's snapshot verb and checks the pictures it writes.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Runs `args` and waits at most `seconds`; a hang is killed and fails.
int runWithWatchdog(std::vector<std::string> args, double seconds) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  ADD_FAILURE() << "timed out: " << args[0];
  return -1;
}

struct Case {
  const char* target;
  const char* size;
  int width;
  int height;
};

TEST(Snapshot, WritesANonBlankPictureOfTheRequestedSize) {
  std::string program = std::string(VERBORA_BIN_DIR) + "/verbora";
  ASSERT_TRUE(std::filesystem::exists(program));
  auto folder = std::filesystem::temp_directory_path() / ("verbora-snapshot-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  for (const Case& c : {Case{"board", "540x960", 540, 960}, Case{"theme", "1080x1920", 1080, 1920},
                        Case{"board_play", "600x900", 600, 900}}) {
    std::string out = (folder / (std::string(c.target) + ".png")).string();
    ASSERT_EQ(runWithWatchdog({program, "snapshot", c.target, out, "--after", "4", "--size", c.size}, 120), 0)
        << c.target;
    SDL_Surface* loaded = IMG_Load(out.c_str());
    ASSERT_NE(loaded, nullptr) << c.target;
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->w, c.width);
    EXPECT_EQ(image->h, c.height);
    std::set<std::uint32_t> colours;
    const auto* pixels = static_cast<const std::uint32_t*>(image->pixels);
    for (int y = 0; y < image->h; y += 3) {
      for (int x = 0; x < image->w; x += 3) colours.insert(pixels[y * image->pitch / 4 + x] & 0xF0F0F0u);
    }
    SDL_FreeSurface(image);
    EXPECT_GT(colours.size(), 40u) << c.target << ": a blank or flat picture";
  }
  std::filesystem::remove_all(folder);
}

TEST(Snapshot, RejectsBadArguments) {
  std::string program = std::string(VERBORA_BIN_DIR) + "/verbora";
  auto out = (std::filesystem::temp_directory_path() / "verbora-never-written.png").string();
  EXPECT_EQ(runWithWatchdog({program, "snapshot", "no_such_target", out}, 60), 2);
  EXPECT_EQ(runWithWatchdog({program, "snapshot", "board", out, "--size", "0x10"}, 60), 2);
  EXPECT_EQ(runWithWatchdog({program, "snapshot", "board", out, "--after", "-1"}, 60), 2);
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
