#include "content/Generator.h"

#include "core/records/EventSchedule.h"

#include "content/Parallel.h"
#include "content/Pictures.h"
#include "content/WordSearch.h"
#include "core/records/ContentValidator.h"
#include "core/records/GridFormat.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace verbora::content {
namespace {

#ifndef VERBORA_CONTENT_DATA_DIR
#define VERBORA_CONTENT_DATA_DIR "content/data"
#endif

#ifndef VERBORA_CONTENT_NPM_DIR
#define VERBORA_CONTENT_NPM_DIR ".deps/npm/node_modules"
#endif

constexpr int kLevelsPerBonus = 10;
constexpr int kCrosswordTier = 35;  // crossword wheels use only common words
constexpr double kCrosswordZipf = 2.8;
// Levels are made in chunks of this many, in parallel within a chunk; a
// chunk avoids the answers of the chunks before it within kAnswerDistance.
constexpr int kChunk = 20;
constexpr int kCrosswordCategorySize = 50;
constexpr int kFirstEventId = 1001;
constexpr int kFirstChallengeId = 5001;
constexpr const char* kRewardKinds[] = {"coins", "lens", "bullseye", "compass"};

// Seeds of the independent streams, so that e.g. more levels never change
// the events.
enum Stream : std::uint64_t {
  kLevelStream = 1,
  kEventStream,
  kChallengeStream,
  kCrosswordStream,
  kThemeOrderStream
};

std::string backgroundPath(const Theme& theme) { return "images/bg_" + theme.id + ".png"; }

std::string galleryPath(const Theme& theme, int variant) {
  return "images/gallery_" + theme.id + "_" + std::to_string(variant) + ".png";
}

struct Puzzle {
  const ThemePool* pool = nullptr;
  int columns = 0;
  int rows = 0;
  std::vector<WordDetails> words;
  GateStats stats;
};

// One puzzle of the given size, trying the preferred theme first (at its
// familiarity floor, then a little below) and then the others in turn, so
// that a small pool never stops the run; the answers to avoid are dropped
// last of all.
bool makePuzzle(const std::vector<ThemePool>& pools, std::size_t preferred, int columns, int rows,
                double minZipf, const TraceBlocklist& blocklist, Random random, Puzzle& out,
                AnswerUse use = {}, const std::unordered_set<std::string>* usedUp = nullptr) {
  auto attempt = [&](const ThemePool& pool, double floor, AnswerUse answers) {
    auto words = buildPuzzle(pool, {columns, rows, kTargetTier, floor}, blocklist, random,
                             out.stats, answers);
    if (!words) return false;
    out = Puzzle{&pool, columns, rows, std::move(*words), out.stats};
    return true;
  };
  // A failing pool costs every attempt of buildPuzzle: the preferred theme
  // and a few after it at the floor, then a little below it, then every pool
  // at no floor at all, which always fills a grid.
  // The scheduled theme may go a little below the floor before another
  // theme takes its turn (a small pool has few words at the highest floors).
  if (attempt(pools[preferred % pools.size()], minZipf, use) ||
      attempt(pools[preferred % pools.size()], minZipf - 0.3, use))
    return true;
  for (double floor : {minZipf, minZipf - 0.4, minZipf - 0.8}) {
    for (std::size_t k = 1; k < std::min<std::size_t>(pools.size(), 6); ++k) {
      if (attempt(pools[(preferred + k) % pools.size()], floor, use)) return true;
    }
  }
  // Last, an answer may come back sooner than kAnswerDistance (but not from
  // the chunk just before); one used up may not.
  for (AnswerUse answers : {use, AnswerUse{usedUp, use.uses}, AnswerUse{nullptr, use.uses}}) {
    for (std::size_t k = 0; k < pools.size(); ++k) {
      if (attempt(pools[(preferred + k) % pools.size()], 0.0, answers)) return true;
    }
  }
  return false;
}

// The answers of a puzzle, sorted and joined: two puzzles with the same key
// ask for the same words.
// A reviewed list of lower-case words, one a line, '#' starting a comment;
// empty with a reason when the file is missing or a line is no word.
std::optional<std::set<std::string>> readReviewedWords(const std::string& path,
                                                       std::string* error) {
  std::ifstream file(path);
  if (!file) {
    if (error) *error = "cannot read reviewed list " + path;
    return std::nullopt;
  }
  std::set<std::string> words;
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream fields(line);
    std::string word, rest;
    if (!(fields >> word)) continue;
    if (!isLowerAlpha(word) || fields >> rest) {
      if (error) *error = path + ":" + std::to_string(number) + ": want one lower-case word";
      return std::nullopt;
    }
    words.insert(word);
  }
  return words;
}

std::string answerKey(const std::vector<WordDetails>& words) {
  std::vector<std::string> answers;
  for (const WordDetails& word : words) answers.push_back(word.word);
  std::sort(answers.begin(), answers.end());
  std::string key;
  for (const std::string& answer : answers) key += answer + ",";
  return key;
}

struct EventPlan {
  long startOffset, endOffset;
  const char* startTime;
  const char* endTime;
  EventPhase intended;
};

// Schedules relative to the generation day: most running, several to come,
// one already over; times vary. Checked against the game's own rule
// (core/records/EventSchedule), the one the event list classifies with.
constexpr EventPlan kEventPlans[] = {
    {-2, 4, "0000", "2359", EventPhase::Running},  {-1, 2, "0000", "2359", EventPhase::Running},
    {3, 8, "0930", "1830", EventPhase::UpComing},  {-4, 9, "0000", "2100", EventPhase::Running},
    {6, 13, "0800", "2200", EventPhase::UpComing}, {-3, 12, "0000", "2359", EventPhase::Running},
    {9, 16, "1000", "2000", EventPhase::UpComing}, {-9, -3, "0000", "2359", EventPhase::Ended},
    {-6, 6, "0000", "2359", EventPhase::Running},  {12, 19, "0900", "2100", EventPhase::UpComing},
};

// Start and end of event k: plan k (cycled, shifted a day further per cycle
// until the game's rule reads it as intended); event 2 spans a month end.
std::pair<CivilDate, CivilDate> scheduleEvent(int k, CivilDate today, const EventPlan& plan,
                                              GameEvents& event) {
  auto tryDates = [&](CivilDate start, CivilDate end) {
    event.start_date = eventDate(start);
    event.end_date = eventDate(end);
    event.start_time = plan.startTime;
    event.end_time = plan.endTime;
    return classifyEvent(event, atTime(today, 12, 0)) == plan.intended;
  };
  if (k == 2) {
    // Across the end of this month (of November in December, so that the
    // range stays inside one year as the game's rule needs).
    int month = today.month == 12 ? 11 : today.month;
    CivilDate last{today.year, month, daysInMonth(today.year, month)};
    CivilDate start = addDays(last, -2), end = addDays(last, 3);
    tryDates(start, end);
    return {start, end};
  }
  long shift = k / static_cast<int>(std::size(kEventPlans));
  for (long nudge = 0; nudge < 6; ++nudge) {
    CivilDate start = addDays(today, plan.startOffset + shift + nudge);
    CivilDate end = addDays(today, plan.endOffset + shift + nudge);
    if (start.year == end.year && tryDates(start, end)) return {start, end};
  }
  CivilDate start = addDays(today, plan.startOffset), end = addDays(today, plan.endOffset);
  tryDates(start, end);
  return {start, end};
}

void rewardFor(int k, std::string& kind, int& value) {
  kind = kRewardKinds[k % 4];
  value = kind == std::string("coins") ? 100 + 50 * (k % 5) : 1 + k % 3;
}

}  // namespace

std::string defaultDataPath(const std::string& file) {
  return std::string(VERBORA_CONTENT_DATA_DIR) + "/" + file;
}

std::string defaultBlocklistPath() { return defaultDataPath("blocklist.txt"); }

std::string defaultNpmDirectory() { return VERBORA_CONTENT_NPM_DIR; }

std::pair<int, int> gridSizeForLevel(int number) {
  struct Step {
    int upTo, columns, rows;
  };
  static constexpr Step kSteps[] = {{10, 4, 4},  {30, 4, 5},  {60, 5, 5},  {120, 5, 6}, {200, 6, 6},
                                    {320, 6, 7}, {480, 7, 7}, {640, 7, 8}, {820, 8, 8}};
  for (const Step& step : kSteps) {
    if (number <= step.upTo) return {step.columns, step.rows};
  }
  return {9, 8};
}

double zipfFloorForLevel(int number) {
  // 3.4 to level 100 (everyday words), then down by 0.00175 a level to 2.0
  // at level 900, where it stays; grids keep growing past that.
  if (number <= 100) return 3.4;
  return std::max(2.0, 3.4 - 0.00175 * (number - 100));
}

std::optional<Sources> loadSources(const GeneratorOptions& options, std::string* error) {
  auto wordNet = WordNet::load(options.wordnetDirectory, error);
  if (!wordNet) return std::nullopt;
  auto orDefault = [](const std::string& path, const char* file) {
    return path.empty() ? defaultDataPath(file) : path;
  };
  LexiconPaths paths{options.scowlDirectory, options.americanEnglish,
                     orDefault(options.blocklist, "blocklist.txt"),
                     orDefault(options.darkWords, "dark.txt"),
                     options.npmDirectory.empty() ? defaultNpmDirectory() : options.npmDirectory};
  auto lexicon = Lexicon::load(paths, error);
  if (!lexicon) return std::nullopt;
  lexicon->blockAsTarget(wordNet->markedOffensive());
  lexicon->blockAsTarget(adultOnlyWords(*wordNet));
  auto handClues = loadHandClues(orDefault(options.handClues, "clues.txt"), error);
  if (!handClues) return std::nullopt;
  auto minorSenses = readReviewedWords(defaultDataPath("senses.txt"), error);
  if (!minorSenses) return std::nullopt;
  Sources sources{std::move(*wordNet), std::move(*lexicon), std::move(*handClues), {}, {}};
  sources.themes = buildThemePools(sources.wordNet, sources.lexicon, sources.handClues,
                                   sources.themeStats, *minorSenses);
  if (sources.themes.empty()) {
    if (error) *error = "no theme has enough common words in " + options.wordnetDirectory;
    return std::nullopt;
  }
  return sources;
}

std::optional<ContentSet> buildContent(const Sources& sources, const GeneratorOptions& options,
                                       std::string* error) {
  const Random root(options.seed);
  const TraceBlocklist blocklist(sources.lexicon.gridBlocklist(),
                                 sources.lexicon.straightBlocklist());
  const std::vector<ThemePool>& pools = sources.themes;
  ContentSet content;
  content.stats = sources.themeStats;

  // Themes take turns by weight (smooth weighted round robin): a theme's
  // weight is the number of its words familiar enough for the level, so a
  // large pool comes back often and a small one still comes round, and every
  // pool's words are used about evenly. A theme sits out while it lacks fresh
  // words for the grid or was shown within the last few levels.
  std::vector<long> themeCredit(pools.size(), 0);
  std::vector<int> themeLastEntry(pools.size(), 0);
  // A seeded tie-break order, so that equal credits do not favour the first
  // themes of the list.
  std::vector<std::size_t> themeOrder(pools.size());
  for (std::size_t i = 0; i < themeOrder.size(); ++i) themeOrder[i] = i;
  Random orderRandom = root.fork(kThemeOrderStream);
  orderRandom.shuffle(themeOrder);

  // Word-search levels and the bonus entries between them, made chunk by
  // chunk so that every level knows the answers used before it: none more
  // than kAnswerCap times, none twice within kAnswerDistance levels, the
  // least used preferred.
  const int bonusCount = options.levels / kLevelsPerBonus;
  const int entryCount = options.levels + bonusCount;
  std::vector<Puzzle> puzzles(static_cast<std::size_t>(entryCount));
  std::vector<char> made(puzzles.size(), 0);  // not vector<bool>: written from several threads
  std::unordered_map<std::string, int> uses;
  std::unordered_map<std::string, int> lastUse;  // entry index of the latest use
  std::unordered_set<std::string> levelSets;     // answerKey of every level made
  const Random levelRoot = root.fork(kLevelStream);
  auto entryShape = [&](int entry) {
    // Entries 11, 22, ... (1-based) are bonus levels; they are played as
    // crosswords, so their word search is the smallest grid.
    const bool bonus = (entry + 1) % (kLevelsPerBonus + 1) == 0;
    const int number = entry + 1 - (entry + 1) / (kLevelsPerBonus + 1);
    auto [columns, rows] = bonus ? std::pair{4, 4} : gridSizeForLevel(number);
    return std::tuple{number, columns, rows};
  };
  std::unordered_set<std::string> usedUp;  // answers at kAnswerCap or of the last chunk
  std::vector<std::size_t> themeOf(puzzles.size(), 0);
  constexpr int kThemeDue = 250;
  // Words of a pool that a grid of this shape may take at this floor.
  auto fitting = [&](const ThemePool& pool, int columns, int rows, double floor,
                     const std::unordered_set<std::string>* avoid) {
    int count = 0;
    for (const ThemeWord& word : pool.words) {
      const int length = static_cast<int>(word.word.size());
      count += word.zipf >= floor && length <= std::max(columns, rows) + 2 &&
                       (columns * rows < 42 || length >= 4) && (!avoid || !avoid->count(word.word))
                   ? 1
                   : 0;
    }
    return count;
  };
  auto chooseTheme = [&](int entry, const std::unordered_set<std::string>& avoid) {
    auto [number, columns, rows] = entryShape(entry);
    const double floor = zipfFloorForLevel(number);
    // A few more fresh words than a grid of this size takes (about one per
    // six cells), so that the word choice has room.
    const int needed = columns * rows / 6 + 3;
    constexpr int kThemeGap = 4;
    std::vector<long> weight(pools.size(), 0);
    long total = 0;
    for (std::size_t t = 0; t < pools.size(); ++t) {
      if (entry - themeLastEntry[t] <= kThemeGap) continue;
      if (fitting(pools[t], columns, rows, floor - 0.3, &avoid) < needed) continue;
      weight[t] = fitting(pools[t], columns, rows, floor, nullptr);
      total += weight[t];
    }
    // A theme not shown for a long stretch (a small pool whose turn keeps
    // passing) takes this level when its words can fill the grid at all.
    std::size_t due = pools.size();
    for (std::size_t k = 0; k < themeOrder.size(); ++k) {
      const std::size_t t = themeOrder[k];
      if (entry - themeLastEntry[t] <= kThemeDue) continue;
      if (due != pools.size() && themeLastEntry[t] >= themeLastEntry[due]) continue;
      if (fitting(pools[t], columns, rows, floor - 0.3, &avoid) < columns * rows / 7 + 2) continue;
      due = t;
    }
    if (due != pools.size()) {
      themeLastEntry[due] = entry;
      return due;
    }
    std::size_t best = themeOrder[static_cast<std::size_t>(entry) % themeOrder.size()];
    if (total == 0) return best;
    bool found = false;
    for (std::size_t k = 0; k < themeOrder.size(); ++k) {
      const std::size_t t = themeOrder[k];
      if (weight[t] == 0) continue;
      themeCredit[t] += weight[t];
      if (!found || themeCredit[t] > themeCredit[best]) best = t;
      found = true;
    }
    themeCredit[best] -= total;
    themeLastEntry[best] = entry;
    return best;
  };
  auto makeEntry = [&](int entry, const std::unordered_set<std::string>& avoid,
                       std::uint64_t salt) {
    auto [number, columns, rows] = entryShape(entry);
    const std::size_t theme = themeOf[static_cast<std::size_t>(entry)];
    Puzzle& puzzle = puzzles[static_cast<std::size_t>(entry)];
    made[static_cast<std::size_t>(entry)] =
        makePuzzle(pools, theme, columns, rows, zipfFloorForLevel(number), blocklist,
                   levelRoot.fork(static_cast<std::uint64_t>(entry) + salt), puzzle,
                   AnswerUse{&avoid, &uses}, &usedUp);
  };
  for (int begin = 0; begin < entryCount; begin += kChunk) {
    const int end = std::min(entryCount, begin + kChunk);
    std::unordered_set<std::string> avoid;
    usedUp.clear();
    for (const auto& [answer, count] : uses) {
      if (count >= kAnswerCap || lastUse[answer] >= begin - kChunk) usedUp.insert(answer);
      if (count >= kAnswerCap || lastUse[answer] > begin - kAnswerDistance) avoid.insert(answer);
    }
    for (int entry = begin; entry < end; ++entry)
      themeOf[static_cast<std::size_t>(entry)] = chooseTheme(entry, avoid);
    parallelFor(end - begin, options.threads, [&](int i) { makeEntry(begin + i, avoid, 0); });
    // A theme whose turn another theme had to fill is due again soon.
    for (int entry = begin; entry < end; ++entry) {
      const std::size_t wanted = themeOf[static_cast<std::size_t>(entry)];
      const Puzzle& puzzle = puzzles[static_cast<std::size_t>(entry)];
      if (puzzle.pool != &pools[wanted] && themeLastEntry[wanted] == entry)
        themeLastEntry[wanted] = entry - kThemeDue + kChunk;
    }
    // Levels of one chunk were made side by side; a later one that repeats
    // an earlier one's answer is made again, knowing it.
    std::unordered_set<std::string> chunkAnswers;
    for (int entry = begin; entry < end; ++entry) {
      auto clashes = [&] {
        for (const WordDetails& word : puzzles[static_cast<std::size_t>(entry)].words) {
          if (chunkAnswers.count(word.word)) return true;
        }
        return false;
      };
      // The same answer set as an earlier level (a small theme run dry) is
      // made again too, with those answers avoided.
      auto repeatsSet = [&] {
        return levelSets.count(answerKey(puzzles[static_cast<std::size_t>(entry)].words)) > 0;
      };
      for (std::uint64_t retry = 1;
           retry <= 3 && made[static_cast<std::size_t>(entry)] && (clashes() || repeatsSet());
           ++retry) {
        std::unordered_set<std::string> more = avoid;
        more.insert(chunkAnswers.begin(), chunkAnswers.end());
        if (repeatsSet()) {
          for (const WordDetails& word : puzzles[static_cast<std::size_t>(entry)].words)
            more.insert(word.word);
          // A theme that gives a small grid the same words again has no
          // others left for it: the next theme in the order takes the level.
          if (retry > 1) {
            std::size_t& theme = themeOf[static_cast<std::size_t>(entry)];
            theme = themeOrder[(static_cast<std::size_t>(
                                    std::find(themeOrder.begin(), themeOrder.end(), theme) -
                                    themeOrder.begin()) +
                                retry) %
                               themeOrder.size()];
          }
        }
        GateStats kept = puzzles[static_cast<std::size_t>(entry)].stats;
        puzzles[static_cast<std::size_t>(entry)] = Puzzle{};
        puzzles[static_cast<std::size_t>(entry)].stats = kept;
        makeEntry(entry, more, 0x9E3779B9ull * retry);
      }
      levelSets.insert(answerKey(puzzles[static_cast<std::size_t>(entry)].words));
      // An answer that comes back shows its other second clue, so that it
      // never has the same clue pair twice in a row.
      // (The other clue must not name another target of the level either.)
      auto& levelWords = puzzles[static_cast<std::size_t>(entry)].words;
      for (WordDetails& word : levelWords) {
        if (uses[word.word] % 2 == 0 || word.hint.size() != 2) continue;
        const ThemeWord* source = puzzles[static_cast<std::size_t>(entry)].pool->find(word.word);
        if (!source || source->alternativeClue.empty()) continue;
        const std::vector<std::string> words = clueWords(source->alternativeClue);
        bool names = false;
        for (const WordDetails& other : levelWords) {
          std::string lower = other.word;
          for (char& c : lower) c = static_cast<char>(c | 0x20);
          names = names || (&other != &word && givesAway(words, lower));
        }
        if (!names) word.hint[1] = source->alternativeClue;
      }
      for (const WordDetails& word : puzzles[static_cast<std::size_t>(entry)].words) {
        chunkAnswers.insert(word.word);
        ++uses[word.word];
        lastUse[word.word] = entry;
      }
    }
  }
  for (int entry = 0; entry < entryCount; ++entry) {
    Puzzle& puzzle = puzzles[static_cast<std::size_t>(entry)];
    content.stats += puzzle.stats;
    if (!made[static_cast<std::size_t>(entry)]) {
      if (error)
        *error = "no theme could fill the grid of level entry " + std::to_string(entry + 1);
      return std::nullopt;
    }
    LevelData level;
    level.level = entry + 1;
    level.bonus_level = (entry + 1) % (kLevelsPerBonus + 1) == 0 ? 1 : 0;
    level.grid_type = formatGridType({puzzle.columns, puzzle.rows});
    level.image_url = backgroundPath(puzzle.pool->theme);
    level.image_download = galleryPath(puzzle.pool->theme, entry % kGalleryVariants);
    level.theme = puzzle.pool->theme.title;
    level.words = std::move(puzzle.words);
    content.document.levels_info.push_back(std::move(level));
  }
  std::unordered_set<std::string> answerSets;
  for (const LevelData& level : content.document.levels_info)
    answerSets.insert(answerKey(level.words));
  // An event or challenge never asks for the same words as a level or another one.
  auto makeUnique = [&](std::size_t preferred, int columns, int rows, Random random,
                        Puzzle& puzzle) {
    for (std::uint64_t retry = 0; retry < 8; ++retry) {
      Puzzle candidate;
      if (!makePuzzle(pools, preferred + retry, columns, rows, zipfFloorForLevel(300), blocklist,
                      random.fork(retry), candidate, AnswerUse{nullptr, &uses})) {
        continue;
      }
      if (answerSets.insert(answerKey(candidate.words)).second) {
        candidate.stats += puzzle.stats;
        puzzle = std::move(candidate);
        for (const WordDetails& word : puzzle.words) ++uses[word.word];
        return true;
      }
    }
    return false;
  };

  // Events and daily challenges: mid-sized puzzles of their own.
  const Random eventRoot = root.fork(kEventStream);
  for (int k = 0; k < options.events; ++k) {
    Random random = eventRoot.fork(static_cast<std::uint64_t>(k));
    Puzzle puzzle;
    auto [columns, rows] = k % 2 ? std::pair{6, 6} : std::pair{5, 6};
    if (!makeUnique(static_cast<std::size_t>(random.below(static_cast<int>(pools.size()))), columns,
                    rows, random, puzzle)) {
      if (error) *error = "no theme could fill the grid of event " + std::to_string(k + 1);
      return std::nullopt;
    }
    content.stats += puzzle.stats;
    GameEvents event;
    event.event_id = kFirstEventId + k;
    event.grid_type = formatGridType({columns, rows});
    rewardFor(k, event.event_reward_type, event.event_reward_value);
    event.time_given_minutes = 3 + k % 5;
    scheduleEvent(k, options.date,
                  kEventPlans[static_cast<std::size_t>(k) % std::size(kEventPlans)], event);
    event.gameplay_theme = puzzle.pool->theme.title;
    event.image_url = backgroundPath(puzzle.pool->theme);
    event.words = std::move(puzzle.words);
    content.document.events.push_back(std::move(event));
  }
  const Random challengeRoot = root.fork(kChallengeStream);
  for (int k = 0; k < options.dailyChallenges; ++k) {
    Random random = challengeRoot.fork(static_cast<std::uint64_t>(k));
    Puzzle puzzle;
    static constexpr std::pair<int, int> kSizes[] = {{5, 5}, {5, 6}, {6, 6}};
    auto [columns, rows] = kSizes[k % 3];
    if (!makeUnique(static_cast<std::size_t>(k) % pools.size(), columns, rows, random, puzzle)) {
      if (error)
        *error = "no theme could fill the grid of daily challenge " + std::to_string(k + 1);
      return std::nullopt;
    }
    content.stats += puzzle.stats;
    GameDailyChallenge challenge;
    challenge.event_id = kFirstChallengeId + k;
    challenge.grid_type = formatGridType({columns, rows});
    rewardFor(k, challenge.event_reward_type, challenge.event_reward_value);
    challenge.time_given_minutes = 5;
    challenge.gameplay_theme = puzzle.pool->theme.title;
    challenge.image_url = backgroundPath(puzzle.pool->theme);
    challenge.words = std::move(puzzle.words);
    content.document.dailychallenge.push_back(std::move(challenge));
  }

  // League prizes: growing coins, power-ups in turn, some slots empty.
  for (int k = 0; k < 12; ++k) {
    GameRewards reward{k + 1, 100 + 50 * k, k % 3 == 0 ? 0 : 1 + k / 4, k % 3 == 1 ? 0 : 1 + k / 5,
                       k % 4 == 3 ? 0 : 1 + k / 3};
    content.document.league_rewards.push_back(reward);
  }

  // Crosswords: wheels grow from 4 to 7 letters across the catalogue; every
  // fourth level is a word list.
  // Wheel words: common and familiar (no BURBLES or GEED), and mostly base forms.
  std::vector<std::string> dictionary, inflected;
  for (const std::string& word : sources.lexicon.wordsUpTo(kCrosswordTier)) {
    if (word.size() < 3 || word.size() > 7 || sources.lexicon.zipf(word) < kCrosswordZipf) continue;
    dictionary.push_back(word);
    if (sources.lexicon.isInflectedForm(word)) inflected.push_back(word);
  }
  const CrosswordMaker maker(dictionary, inflected);
  content.crosswords.resize(static_cast<std::size_t>(options.crosswords));
  std::vector<GateStats> crosswordStats(content.crosswords.size());
  std::vector<char> crosswordMade(content.crosswords.size(), 0);
  const Random crosswordRoot = root.fork(kCrosswordStream);
  parallelFor(options.crosswords, options.threads, [&](int k) {
    int wheel = 4 + std::min(3, k * 4 / std::max(1, options.crosswords));
    CrosswordType type = k % 4 == 3 ? CrosswordType::List : CrosswordType::Grid;
    Random random = crosswordRoot.fork(static_cast<std::uint64_t>(k));
    auto level = maker.make(wheel, type, random, crosswordStats[static_cast<std::size_t>(k)]);
    if (!level) return;
    int category = k / kCrosswordCategorySize;
    level->id =
        "c" + std::to_string(category + 1) + "-" + std::to_string(k % kCrosswordCategorySize + 1);
    content.crosswords[static_cast<std::size_t>(k)] = std::move(*level);
    crosswordMade[static_cast<std::size_t>(k)] = 1;
  });
  for (int k = 0; k < options.crosswords; ++k) {
    content.stats += crosswordStats[static_cast<std::size_t>(k)];
    if (!crosswordMade[static_cast<std::size_t>(k)]) {
      if (error) *error = "no wheel gave a crossword for level " + std::to_string(k + 1);
      return std::nullopt;
    }
  }

  for (const std::string& word : sources.lexicon.wordsUpTo(kExtraWordTier)) {
    if (word.size() >= 3) content.extraWords.push_back(word);
  }

  // Nothing leaves the generator that breaks a content rule.
  auto problems = validateGameJson(content.document);
  if (!problems.empty()) {
    if (error) *error = "generated content breaks a rule: " + problems.front().message;
    return std::nullopt;
  }
  return content;
}

}  // namespace verbora::content
