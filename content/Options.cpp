/*
 * Turns the command-line arguments into a ParsedOptions in one pass from left to right, and holds
 * the usage text. Switches take effect at once; an option with a value also uses up the next
 * argument, which is converted and, for most numbers, checked against a range. The first bad
 * argument ends the pass with a one-line reason in error. The options may then be half filled in,
 * so a caller must look at error before using them.
 */
#include "content/Options.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace verbora::content {
namespace {

// Every opening of a bonus level draws a crossword numbered 200 to 599, so a
// catalogue of fewer levels leaves some openings without a puzzle.
constexpr int kMinimumCrosswords = 599;

// Succeeds only when from_chars uses up the whole text: "12" passes, while "12x" stops at the x
// and fails, as do an empty text, a leading space and a plus sign. A failed call may still have
// changed out, since "12x" stores 12 before the end is compared.
template <class T>
bool readNumber(const std::string& text, T& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string usageText() {
  return "usage: verbora-content [--out DIR] [--seed N] [--date YYYY-MM-DD] [--levels N]\n"
         "                       [--crosswords N] [--challenges N] [--events N]\n"
         "                       [--no-pictures] [--picture-scale X] [--threads N]\n"
         "                       [--wordnet DIR] [--scowl DIR] [--american FILE] [--blocklist "
         "FILE]\n"
         "                       [--word-lists DIR] [--report] [--theme-words]\n"
         "Writes the content directory (default out/content). --levels counts word-search\n"
         "levels (a bonus entry follows every ten); --crosswords must be at least 599 so that\n"
         "the bonus levels always find one (default 700). The same seed, date and lexicon\n"
         "give identical bytes. --word-lists names the node_modules folder of the npm\n"
         "word lists (default: .deps/npm/node_modules, as scripts/install-deps installs\n"
         "them); without them the reviewed lists and SCOWL tiers stand in. --report builds\n"
         "the set in memory and prints its editorial figures instead of writing it;\n"
         "--theme-words prints every theme's words with their familiarity and clues.\n";
}

ParsedOptions parseOptions(const std::vector<std::string>& arguments, CivilDate today) {
  ParsedOptions parsed;
  GeneratorOptions& o = parsed.options;
  o.date = today;
  auto fail = [&](std::string reason) {
    parsed.error = std::move(reason);
    return parsed;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& flag = arguments[i];
    // Parsing goes on after --help, so a bad argument behind it still sets error beside showHelp.
    if (flag == "--help" || flag == "-h") {
      parsed.showHelp = true;
      continue;
    }
    if (flag == "--report") {
      parsed.report = true;
      continue;
    }
    if (flag == "--theme-words") {
      parsed.themeWords = true;
      continue;
    }
    if (flag == "--no-pictures") {
      o.pictures = false;
      continue;
    }
    static const char* const kValued[] = {
        "--out",        "--seed",     "--date",      "--levels",        "--crosswords",
        "--challenges", "--events",   "--threads",   "--picture-scale", "--wordnet",
        "--scowl",      "--american", "--blocklist", "--word-lists"};
    // Checked before a value is asked for, so that a mistyped flag at the end of the line is
    // reported as unknown and not as lacking a value. A new option with a value needs an entry
    // here and a branch below.
    if (std::find(std::begin(kValued), std::end(kValued), flag) == std::end(kValued)) {
      return fail("unknown option " + flag + " (see --help)");
    }
    if (i + 1 >= arguments.size()) return fail("option " + flag + " needs a value (see --help)");
    const std::string& value = arguments[++i];
    auto count = [&](int& out, int low, int high) {
      // Reports through parsed.error, since a return would leave only the lambda; the check that
      // ends the loop body then stops the parse. A number out of range is stored all the same:
      // --levels 0 leaves 0 in o.levels beside the error.
      if (!readNumber(value, out) || out < low || out > high) {
        parsed.error = "option " + flag + " wants a whole number from " + std::to_string(low) +
                       " to " + std::to_string(high) + ", not \"" + value + "\"";
      }
    };
    if (flag == "--out") {
      if (value.empty()) return fail("option --out needs a directory");
      o.outDirectory = value;
    } else if (flag == "--seed") {
      if (!readNumber(value, o.seed))
        return fail("option --seed wants a whole number, not \"" + value + "\"");
    } else if (flag == "--date") {
      auto date = parseIsoDate(value);
      if (!date) return fail("option --date wants a date YYYY-MM-DD, not \"" + value + "\"");
      o.date = *date;
    } else if (flag == "--levels") {
      count(o.levels, 1, 20000);
    } else if (flag == "--crosswords") {
      count(o.crosswords, kMinimumCrosswords, 20000);
    } else if (flag == "--challenges") {
      count(o.dailyChallenges, 0, 5000);
    } else if (flag == "--events") {
      count(o.events, 0, 500);
    } else if (flag == "--threads") {
      count(o.threads, 0, 256);
    } else if (flag == "--picture-scale") {
      std::size_t used = 0;
      double scale = 0;
      try {
        scale = std::stod(value, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      // stod stops at the first character it cannot use, so used must reach the end: for "0.5x" it
      // is 3 of 4. An empty value passes that test with 0 of 0, but scale is still 0 and fails the
      // range. The negated range test also turns away NaN, for which both comparisons are false.
      if (used != value.size() || !(scale >= 0.05 && scale <= 2.0)) {
        return fail("option --picture-scale wants a number from 0.05 to 2, not \"" + value + "\"");
      }
      o.pictureScale = scale;
    } else if (flag == "--wordnet") {
      o.wordnetDirectory = value;
    } else if (flag == "--scowl") {
      o.scowlDirectory = value;
    } else if (flag == "--american") {
      o.americanEnglish = value;
    } else if (flag == "--blocklist") {
      o.blocklist = value;
    } else if (flag == "--word-lists") {
      o.npmDirectory = value;
    } else {
      return fail("unknown option " + flag + " (see --help)");
    }
    if (!parsed.error.empty()) return parsed;
  }
  return parsed;
}

}  // namespace verbora::content
