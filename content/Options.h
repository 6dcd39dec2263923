#pragma once
// The command line of verbora-content.

#include "content/Generator.h"

#include <string>
#include <vector>

namespace verbora::content {

struct ParsedOptions {
  GeneratorOptions options;
  bool showHelp = false;
  bool report = false;      // print the editorial figures instead of writing
  bool themeWords = false;  // print every theme's words and clues, for review

  std::string error;  // one line; empty when the arguments are sound
};

// Reads the arguments after the program name. `today` is the default --date.
ParsedOptions parseOptions(const std::vector<std::string>& arguments, CivilDate today);

// The usage text.
std::string usageText();

}  // namespace verbora::content
