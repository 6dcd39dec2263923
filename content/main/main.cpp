// verbora-content: generates the game's content directory. Exit codes: 0 done,
// 1 generation failed, 2 bad arguments or a missing lexicon file.
#include "content/Generator.h"
#include "content/Options.h"
#include "content/Report.h"

#include <ctime>
#include <iostream>

namespace {

verbora::content::CivilDate localToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0, so both are shifted: tm_year 125 with tm_mon 0
  // becomes year 2025, month 1. The day already counts from 1.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace

int main(int argc, char** argv) {
  using namespace verbora::content;
  auto parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc), localToday());
  // Help is handled before the error check, so a command line that sets both prints the usage and
  // returns 0.
  if (parsed.showHelp) {
    std::cout << usageText();
    return 0;
  }
  if (!parsed.error.empty()) {
    std::cerr << "verbora-content: " << parsed.error << "\n";
    return 2;
  }
  std::string error;
  auto sources = loadSources(parsed.options, &error);
  if (!sources) {
    std::cerr << "verbora-content: " << error << "\n";
    return 2;
  }
  // The listing needs only the loaded sources, so it ends the run before the content is built.
  if (parsed.themeWords) {
    std::cout << themeWordListing(*sources);
    return 0;
  }
  auto content = buildContent(*sources, parsed.options, &error);
  if (!content) {
    std::cerr << "verbora-content: " << error << "\n";
    return 1;
  }
  // A report run returns before writeContent is called; it still needs a complete build, and a
  // failed build has already returned 1.
  if (parsed.report) {
    std::cout << editorialReport(*sources, *content);
    return 0;
  }
  // Either missing list is enough for the warning, and the run goes on to write the content. It
  // goes to stderr, apart from the summary on stdout.
  if (!sources->lexicon.offensive().maintainedLoaded() || !sources->lexicon.hasFrequencies()) {
    std::cerr << "verbora-content: warning: npm word lists missing in the word-lists folder "
                 "(run scripts/install-deps); using the reviewed lists and SCOWL tiers only\n";
  }
  if (!writeContent(*sources, *content, parsed.options, &error)) {
    std::cerr << "verbora-content: " << error << "\n";
    return 1;
  }
  std::cout << "verbora-content: wrote " << content->document.levels_info.size() << " levels, "
            << content->document.events.size() << " events, "
            << content->document.dailychallenge.size() << " daily challenges, "
            << content->crosswords.size() << " crosswords to " << parsed.options.outDirectory
            << "\n";
  return 0;
}
