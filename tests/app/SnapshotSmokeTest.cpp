// Runs the real program's snapshot verb on every target and checks the
// pictures it writes.

#include "app/review/Targets.h"
#include "tests/support/RunProgram.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using verbora::testsupport::runProgram;

// A picture read back as ARGB pixels; empty when unreadable.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

Picture load(const std::string& path) {
  Picture picture;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return picture;
  SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!image) return picture;
  picture.width = image->w;
  picture.height = image->h;
  const auto* pixels = static_cast<const std::uint32_t*>(image->pixels);
  for (int y = 0; y < image->h; ++y) {
    for (int x = 0; x < image->w; ++x) picture.pixels.push_back(pixels[y * image->pitch / 4 + x]);
  }
  SDL_FreeSurface(image);
  return picture;
}

// Distinct colours (to 4 bits a channel) on a 3-pixel lattice.
std::size_t colourCount(const Picture& picture) {
  std::set<std::uint32_t> colours;
  for (int y = 0; y < picture.height; y += 3) {
    for (int x = 0; x < picture.width; x += 3) {
      colours.insert(picture.pixels[static_cast<std::size_t>(y * picture.width + x)] & 0xF0F0F0u);
    }
  }
  return colours.size();
}

// Share of pixels that differ between two pictures of the same size.
double differingShare(const Picture& a, const Picture& b) {
  if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 1.0;
  std::size_t differing = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i)
    differing += (a.pixels[i] & 0xF0F0F0u) != (b.pixels[i] & 0xF0F0F0u);
  return double(differing) / double(a.pixels.size());
}

class SnapshotTest : public ::testing::Test {
 protected:
  SnapshotTest() {
    folder = std::filesystem::temp_directory_path() /
             ("verbora-snapshot-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
  }
  ~SnapshotTest() override { std::filesystem::remove_all(folder); }

  // Snapshots `target` at `size`; the exit status, and the log on failure.
  int snapshot(const std::string& target, const std::string& size, const std::string& out) {
    auto log = folder / (target + ".log");
    int status = runProgram({program, "snapshot", target, out, "--size", size}, 150, log);
    if (status != 0) {
      std::ifstream in(log);
      std::string text(std::istreambuf_iterator<char>(in), {});
      ADD_FAILURE() << target << " exited with " << status << ":\n"
                    << text.substr(text.size() > 2000 ? text.size() - 2000 : 0);
    }
    return status;
  }

  std::string program = std::string(VERBORA_BIN_DIR) + "/verbora";
  std::filesystem::path folder;
};

TEST_F(SnapshotTest, EveryTargetWritesANonBlankPictureOfTheRequestedSize) {
  ASSERT_TRUE(std::filesystem::exists(program));
  std::map<std::string, Picture> pictures;
  for (const std::string& target : verbora::review::targetNames()) {
    std::string out = (folder / (target + ".png")).string();
    if (snapshot(target, "540x960", out) != 0) continue;
    Picture picture = load(out);
    EXPECT_EQ(picture.width, 540) << target;
    EXPECT_EQ(picture.height, 960) << target;
    EXPECT_GT(colourCount(picture), 40u) << target << ": a blank or flat picture";
    pictures[target] = std::move(picture);
  }
  // Each scripted board shows something the board as dealt does not: a
  // script that touched nothing would leave the picture unchanged.
  for (const char* scripted : {"board-trace", "board-lens", "board-found", "board-reward"}) {
    if (!pictures.count(scripted) || !pictures.count("board")) continue;
    EXPECT_GT(differingShare(pictures[scripted], pictures["board"]), 0.002) << scripted;
  }
  // The scenes of the start-up chain are different screens.
  for (auto [a, b] : {std::pair{"splash", "home"},
                      {"home", "ranking"},
                      {"game", "levelcomplete"},
                      {"levelcomplete", "leaguefinish"}}) {
    if (!pictures.count(a) || !pictures.count(b)) continue;
    EXPECT_GT(differingShare(pictures[a], pictures[b]), 0.1) << a << " and " << b;
  }
}

TEST_F(SnapshotTest, FullSizeIsTheCanvas) {
  std::string out = (folder / "theme-full.png").string();
  ASSERT_EQ(snapshot("theme", "1080x1920", out), 0);
  Picture picture = load(out);
  EXPECT_EQ(picture.width, 1080);
  EXPECT_EQ(picture.height, 1920);
}

TEST_F(SnapshotTest, RejectsBadArguments) {
  auto out = (folder / "never-written.png").string();
  EXPECT_EQ(runProgram({program, "snapshot", "no_such_target", out}, 60), 2);
  EXPECT_EQ(runProgram({program, "snapshot", "board", out, "--size", "0x10"}, 60), 2);
  EXPECT_EQ(runProgram({program, "snapshot", "board", out, "--after", "-1"}, 60), 2);
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
