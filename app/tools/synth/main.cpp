// verbora-synth OUTDIR: renders every clip of the sound kit to OUTDIR/NAME.wav.
// The build runs it, so the clips are made on the machine, never downloaded.

#include "app/theme/SoundKit.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: verbora-synth OUTDIR\n");
    return 2;
  }
  std::filesystem::path out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "verbora-synth: cannot create %s: %s\n", out.string().c_str(),
                 ec.message().c_str());
    return 1;
  }
  for (const auto& recipe : verbora::theme::soundKit()) {
    std::string error;
    if (!verbora::audio::writeWav(out / (std::string(recipe.name) + ".wav"), recipe.render(),
                                  &error)) {
      std::fprintf(stderr, "verbora-synth: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
