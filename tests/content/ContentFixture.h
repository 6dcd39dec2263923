#pragma once
// Shared set-up of the generator tests: the installed lexicon (WordNet,
// SCOWL, wamerican, as scripts/install-deps installs them) loaded once for
// the whole test program, and small generation options.

#include "content/Generator.h"

#include <gtest/gtest.h>

#include <memory>

namespace verbora::content {

inline GeneratorOptions smallOptions() {
  GeneratorOptions options;
  options.seed = 11;
  options.levels = 30;
  options.crosswords = 24;
  options.dailyChallenges = 4;
  options.events = 12;
  options.pictures = false;
  options.date = {2025, 3, 29};
  options.blocklist = std::string(VERBORA_SOURCE_DIR) + "/content/data/blocklist.txt";
  options.threads = 2;
  return options;
}

class LexiconTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (s_sources) return;
    std::string error;
    auto loaded = loadSources(smallOptions(), &error);
    ASSERT_TRUE(loaded) << error;
    s_sources = std::make_unique<Sources>(std::move(*loaded));
  }
  static const Sources& sources() { return *s_sources; }

 private:
  static inline std::unique_ptr<Sources> s_sources;
};

}  // namespace verbora::content
