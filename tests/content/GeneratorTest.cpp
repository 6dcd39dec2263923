/*
 * Builds whole content sets from the installed lexicon and checks the finished levels, events,
 * daily challenges and crosswords against rules a player would notice, mostly by running the gate
 * functions again on the result. Other tests look straight at the loaded sources: theme pools,
 * clues, word senses and adult words. The fixtures share one Sources object, loaded once and read
 * through a const accessor, while each test that needs content builds its own from it. The last
 * tests write content to a temporary folder and compare the bytes, then run the command-line
 * program with bad arguments.
 */
#include "content/Generator.h"

#include "ContentFixture.h"
#include "content/Clues.h"
#include "content/TraceGate.h"
#include "content/WordSearch.h"
#include "core/records/ContentValidator.h"
#include "core/records/GridFormat.h"

#include "core/records/EventSchedule.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace verbora::content {
namespace {

namespace fs = std::filesystem;

// Targets are stored in capitals, while the lexicon and the clue checks are asked in lower case
// here. The cast to unsigned char is needed because std::tolower is undefined for negative char
// values.
std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class GeneratorTest : public LexiconTest {};

// Repeats the generator's gates on the finished document, so a level that slipped past them during
// the build, or was changed after them, fails here.
TEST_F(GeneratorTest, SampleLevelsAreTiledTraceSafeAndCluedSafely) {
  std::string error;
  auto content = buildContent(sources(), smallOptions(), &error);
  ASSERT_TRUE(content) << error;
  const GameJson& document = content->document;
  ASSERT_EQ(document.levels_info.size(), 33u);  // 30 levels and 3 bonus entries
  EXPECT_TRUE(validateGameJson(document).empty());
  TraceBlocklist blocklist(sources().lexicon.gridBlocklist(),
                           sources().lexicon.straightBlocklist());
  for (std::size_t i = 0; i < document.levels_info.size(); ++i) {
    const LevelData& level = document.levels_info[i];
    EXPECT_EQ(level.level, static_cast<int>(i) + 1);
    // Every eleventh entry is a bonus level: indexes 10, 21 and 31 + 1 = 32 carry levels 11, 22
    // and 33, which is how 30 levels become 33 entries.
    EXPECT_EQ(level.bonus_level, (i + 1) % 11 == 0 ? 1 : 0) << i;
    auto size = parseGridType(level.grid_type);
    ASSERT_TRUE(size);
    LetterGrid grid = lettersOf(level.words, size->columns, size->rows);
    // With the places, findIn lets a blocked word pass when it reads forwards along one target's
    // own path, as RAPE does inside GRAPE. Without them such a level would fail.
    const std::vector<int> places = placesOf(level.words, size->columns, size->rows);
    EXPECT_EQ(blocklist.findIn(grid, &places), "") << "level " << level.level;
    EXPECT_FALSE(level.theme.empty()) << "level " << level.level;
    for (const WordDetails& word : level.words) {
      // No clue of the level names another of its targets.
      for (const WordDetails& other : level.words) {
        if (&other == &word) continue;
        // Both clues are joined so that one call covers the pair. The other target is what must
        // not be given away; the word's own clues are checked against itself below.
        EXPECT_FALSE(givesAway(word.hint[0] + " " + word.hint[1], lowerCase(other.word)))
            << word.word << "'s clues name " << other.word << " in level " << level.level;
      }
      EXPECT_FALSE(givesAway(word.hint[0], lowerCase(word.word))) << word.hint[0];
      EXPECT_FALSE(givesAway(word.hint[1], lowerCase(word.word))) << word.hint[1];
      // Exactly one trace: none would mean the word cannot be found in the grid, and a second
      // would let a player trace the right letters along a path that is not the target's.
      EXPECT_EQ(countTraces(grid, word.word), 1) << word.word << " in level " << level.level;
      ASSERT_EQ(word.hint.size(), 2u);
      EXPECT_FALSE(word.hint[0].empty());
      EXPECT_FALSE(mentionsWord(word.hint[0], lowerCase(word.word))) << word.hint[0];
      EXPECT_FALSE(mentionsWord(word.hint[1], lowerCase(word.word))) << word.hint[1];
      EXPECT_FALSE(sources().lexicon.isBlocked(lowerCase(word.word)));
    }
  }
  EXPECT_GT(content->stats.puzzlesAccepted, 0);
}

// Uses 120 levels instead of 30 so that answers have room to come back and the distance and cap
// rules are put to the test.
TEST_F(GeneratorTest, AnswersDoNotRepeatCloselyOrTooOftenAndNoAnswerSetTwice) {
  std::string error;
  GeneratorOptions options = smallOptions();
  options.levels = 120;
  auto content = buildContent(sources(), options, &error);
  ASSERT_TRUE(content) << error;
  std::map<std::string, int> uses, last;
  std::set<std::string> answerSets;
  // Turns a word list into a key that ignores order: the std::set sorts the answers, so STAR, RATS
  // and RATS, STAR both give "RATS,STAR,". Two levels with the same answers laid out differently
  // therefore count as a repeat.
  auto keyOf = [](const std::vector<WordDetails>& words) {
    std::set<std::string> answers;
    for (const WordDetails& word : words) answers.insert(word.word);
    std::string key;
    for (const std::string& answer : answers) key += answer + ",";
    return key;
  };
  for (const LevelData& level : content->document.levels_info) {
    EXPECT_TRUE(answerSets.insert(keyOf(level.words)).second) << "level " << level.level;
    for (const WordDetails& word : level.words) {
      // count() comes first because last[...] would insert a 0 for a new word, and its first
      // appearance would then be measured from level 0.
      if (last.count(word.word)) {
        EXPECT_GE(level.level - last[word.word], kAnswerDistance)
            << word.word << " again on level " << level.level;
      }
      last[word.word] = level.level;
      EXPECT_LE(++uses[word.word], kAnswerCap) << word.word;
    }
  }
  // An answer that comes back with another second clue to show does not
  // repeat its clue pair.
  std::map<std::string, std::vector<std::string>> lastHints;
  for (const LevelData& level : content->document.levels_info) {
    // A level carries only its theme's title, so the pool is found again by that title. The pool
    // entry is needed to learn whether the word has an alternative clue at all.
    const ThemePool* pool = nullptr;
    for (const ThemePool& candidate : sources().themes) {
      if (candidate.theme.title == level.theme) pool = &candidate;
    }
    ASSERT_NE(pool, nullptr) << level.theme;
    for (const WordDetails& word : level.words) {
      const ThemeWord* entry = pool->find(word.word);
      ASSERT_NE(entry, nullptr) << word.word;
      auto previous = lastHints.find(word.word);
      // A word without an alternative has only one pair to show and is exempt. The comparison is
      // with the word's latest appearance alone, so pairs may alternate: first, second, first.
      if (previous != lastHints.end() && !entry->alternativeClue.empty()) {
        EXPECT_NE(previous->second, word.hint) << word.word << " on level " << level.level;
      }
      lastHints[word.word] = word.hint;
    }
  }
  // answerSets still holds the levels' keys, so an event may repeat neither a level nor another
  // event, and the challenges below are held against both.
  for (const GameEvents& event : content->document.events) {
    EXPECT_TRUE(answerSets.insert(keyOf(event.words)).second) << "event " << event.event_id;
  }
  for (const GameDailyChallenge& challenge : content->document.dailychallenge) {
    EXPECT_TRUE(answerSets.insert(keyOf(challenge.words)).second)
        << "challenge " << challenge.event_id;
  }
}

// The whole default run of a thousand levels: every theme comes round, the
// answers are many and none comes back too soon or too often, to the last
// level of the set.
TEST_F(GeneratorTest, AThousandLevelsShowEveryThemeAndSpreadTheirAnswers) {
#if defined(__SANITIZE_ADDRESS__)
  // A thousand levels take minutes under the sanitizers; the smaller sets
  // above run the same code there, and the optimised build checks this one.
  GTEST_SKIP() << "the thousand-level set is checked in the optimised build";
#endif
  std::string error;
  GeneratorOptions options = smallOptions();
  options.seed = 7;
  options.levels = 1000;
  options.crosswords = 4;
  options.events = 1;
  options.dailyChallenges = 1;
  auto content = buildContent(sources(), options, &error);
  ASSERT_TRUE(content) << error;
  const auto& levels = content->document.levels_info;
  // At least, not exactly, 1000: bonus entries come on top of the levels asked for. The theme and
  // use counts below stop at the first 1000 entries, while distance and repeated answer sets are
  // checked to the end of the list.
  ASSERT_GE(levels.size(), 1000u);
  std::set<std::string> shown;
  std::map<std::string, int> uses, last;
  // A set of sets ignores the order of the words in a level, as keyOf does in the test above.
  std::set<std::set<std::string>> answerSets;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (i < 1000) shown.insert(levels[i].theme);
    std::set<std::string> answers;
    for (const WordDetails& word : levels[i].words) answers.insert(word.word);
    EXPECT_TRUE(answerSets.insert(answers).second) << "level " << levels[i].level << " repeats";
    for (const WordDetails& word : levels[i].words) {
      if (i < 1000) ++uses[word.word];
      auto previous = last.find(word.word);
      if (previous != last.end()) {
        EXPECT_GE(levels[i].level - previous->second, kAnswerDistance)
            << word.word << " again on level " << levels[i].level;
      }
      last[word.word] = levels[i].level;
    }
  }
  for (const ThemePool& pool : sources().themes) {
    EXPECT_TRUE(shown.count(pool.theme.title)) << pool.theme.id << " never shown";
  }
  // uses has one entry for each distinct answer, so this asks for at least 3000 different words in
  // the first 1000 entries.
  EXPECT_GE(uses.size(), 3000u);
  for (const auto& [word, count] : uses) EXPECT_LE(count, kAnswerCap) << word;
}

TEST_F(GeneratorTest, AFamilyGameHasNoDrinkWithAlcoholNorTobacco) {
  const std::vector<std::string> adult = adultOnlyWords(sources().wordNet);
  // std::binary_search works only on a sorted range, so adultOnlyWords must return its words in
  // ascending order; otherwise a listed word could be missed.
  auto listed = [&](const char* word) {
    return std::binary_search(adult.begin(), adult.end(), std::string(word));
  };
  for (const char* word : {"beer", "gin", "vodka", "whiskey", "brandy", "cigar", "cigarette"}) {
    EXPECT_TRUE(listed(word)) << word;
    // Being listed is not enough: the lexicon must also refuse the word as a target, which is what
    // keeps it out of the puzzles.
    EXPECT_FALSE(sources().lexicon.isTarget(word)) << word;
  }
  for (const char* word : {"milk", "tea", "coffee", "juice", "soda"}) {
    EXPECT_FALSE(listed(word)) << word;
  }
  // Goes through every pool, not just the samples above, and also looks at the first clue, since a
  // harmless-looking answer can still be defined by its alcohol.
  for (const ThemePool& pool : sources().themes) {
    for (const ThemeWord& word : pool.words) {
      EXPECT_FALSE(listed(lowerCase(word.word).c_str())) << word.word << " in " << pool.theme.id;
      EXPECT_EQ(lowerCase(word.firstClue).find("alcohol"), std::string::npos)
          << word.word << ": " << word.firstClue;
    }
  }
}

// Second clues say something the theme does not: never the theme's own
// category ("A kind of bird" among Wild Birds) nor a top category, and
// another sense only when the word is known by it too.
TEST_F(GeneratorTest, SecondCluesAreNeitherTheThemeNorATopCategory) {
  int withSecond = 0, words = 0;
  for (const ThemePool& pool : sources().themes) {
    std::set<std::string> titleWords;
    for (const std::string& word : clueWords(pool.theme.title)) {
      titleWords.insert(word);
      // Titles are often plural while a clue names its category in the singular: "birds" also adds
      // "bird", so that "A kind of bird" is caught. The size test keeps a lone "s" from adding an
      // empty word.
      if (word.size() > 1 && word.back() == 's') titleWords.insert(word.substr(0, word.size() - 1));
    }
    for (const ThemeWord& word : pool.words) {
      ++words;
      withSecond += word.secondClue.empty() ? 0 : 1;
      for (const std::string& clue : {word.secondClue, word.alternativeClue}) {
        // rfind with position 0 is a prefix test. The prefix is 10 characters long, hence
        // substr(10) below: "A kind of bird" leaves "bird". Clues of other forms name no category
        // and are skipped.
        if (clue.rfind("A kind of ", 0) != 0) continue;
        const std::string category = clue.substr(10);
        EXPECT_FALSE(titleWords.count(category)) << word.word << ": " << clue;
        for (const char* general : {"object", "entity", "whole", "artifact", "thing"})
          EXPECT_NE(category, general) << word.word;
      }
    }
  }
  // Most words have a fair second clue.
  EXPECT_GE(withSecond * 100, words * 80) << withSecond << " of " << words;
  // TURKEY the bird is also the country.
  const ThemeWord* turkey = nullptr;
  for (const ThemePool& pool : sources().themes) {
    // Keeps the first pool that has the word; once turkey is set, later pools are not searched.
    if (!turkey) turkey = pool.find("TURKEY");
  }
  ASSERT_NE(turkey, nullptr);
  // The two clues are joined because the country sense may stand in either of them.
  EXPECT_NE((turkey->secondClue + turkey->alternativeClue).find("Also: a Eurasian republic"),
            std::string::npos)
      << turkey->secondClue << " / " << turkey->alternativeClue;
}

TEST_F(GeneratorTest, EarlyLevelsUseOnlyFamiliarWords) {
  std::string error;
  auto content = buildContent(sources(), smallOptions(), &error);
  ASSERT_TRUE(content) << error;
  int familiar = 0, total = 0;
  for (const LevelData& level : content->document.levels_info) {
    for (const WordDetails& word : level.words) {
      // Counts each appearance, not each distinct word, so a rare answer used on several levels
      // weighs several times.
      familiar += sources().lexicon.zipf(lowerCase(word.word)) >= 3.0 ? 1 : 0;
      ++total;
    }
  }
  // Multiplying both sides keeps the 95 percent test in whole numbers: 190 of 200 gives 19000
  // against 19000 and just passes.
  EXPECT_GE(familiar * 100, total * 95) << familiar << " of " << total;
  // The floor falls smoothly: never more than a small step between levels.
  for (int level = 2; level <= 2000; ++level) {
    // Limits only the drop from one level to the next; a floor that stays level gives 0 and
    // passes.
    EXPECT_LE(zipfFloorForLevel(level - 1) - zipfFloorForLevel(level), 0.01) << level;
  }
}

TEST_F(GeneratorTest, EventSchedulesReadAsIntendedOnTheGenerationDay) {
  std::string error;
  GeneratorOptions options = smallOptions();
  auto content = buildContent(sources(), options, &error);
  ASSERT_TRUE(content) << error;
  int running = 0, upcoming = 0, spansMonth = 0;
  std::set<std::string> rewards;
  for (const GameEvents& event : content->document.events) {
    // Noon of the generation day is the fixed moment of the check, so the result does not depend
    // on the clock of the machine that runs the test.
    EventPhase status = classifyEvent(event, atTime(options.date, 12, 0));
    running += status == EventPhase::Running;
    upcoming += status == EventPhase::UpComing;
    // Dates are written day, month, year without separators, so characters 2 and 3 are the month:
    // "28032025" gives "03" and "03042025" gives "04", which counts as spanning a month.
    spansMonth += event.start_date.substr(2, 2) != event.end_date.substr(2, 2);
    rewards.insert(event.event_reward_type);
  }
  EXPECT_GE(running, 3);
  EXPECT_GE(upcoming, 2);
  EXPECT_GE(spansMonth, 1);
  // The set drops duplicates, so the twelve events must use exactly four different reward types
  // between them.
  EXPECT_EQ(rewards.size(), 4u);
  EXPECT_EQ(content->document.dailychallenge.size(), 4u);
  EXPECT_FALSE(content->document.league_rewards.empty());
}

// Pins the phase at the edges of one event that crosses from March into April, where comparing the
// day digits alone would put 28 after 03.
TEST(CalendarTest, GameRuleOnTheDocumentedDays) {
  GameEvents event;
  event.start_date = "28032025";
  event.end_date = "03042025";
  event.start_time = "0930";
  event.end_time = "1830";
  EXPECT_EQ(classifyEvent(event, atTime({2025, 3, 28}, 9, 29)), EventPhase::UpComing);
  EXPECT_EQ(classifyEvent(event, atTime({2025, 3, 28}, 9, 30)), EventPhase::Running);
  // Midnight is earlier than the 09:30 start time, yet the event runs: the start time holds back
  // only the first day, not each later one.
  EXPECT_EQ(classifyEvent(event, atTime({2025, 3, 29}, 0, 0)), EventPhase::Running);
  EXPECT_EQ(classifyEvent(event, atTime({2025, 4, 2}, 12, 0)), EventPhase::Running);
  EXPECT_EQ(classifyEvent(event, atTime({2025, 3, 27}, 12, 0)), EventPhase::UpComing);
  // On the end date the event already counts as ended at 18:00, half an hour before its end time,
  // though it still ran at noon the day before. Joining end date and end time into one moment
  // would break this.
  EXPECT_EQ(classifyEvent(event, atTime({2025, 4, 3}, 18, 0)), EventPhase::Ended);
  // Day arithmetic must carry over a leap day and over the end of a year.
  EXPECT_EQ(addDays({2024, 2, 28}, 1), (CivilDate{2024, 2, 29}));
  EXPECT_EQ(addDays({2024, 12, 31}, 1), (CivilDate{2025, 1, 1}));
}

TEST_F(GeneratorTest, CrosswordsKeepTheirInvariants) {
  std::string error;
  auto content = buildContent(sources(), smallOptions(), &error);
  ASSERT_TRUE(content) << error;
  int grids = 0, lists = 0;
  for (const CrosswordLevel& level : content->crosswords) {
    // checkCrossword returns a list of problems; each is reported as a failure of its own, so one
    // run shows everything wrong with a level.
    auto problems = checkCrossword(level);
    for (const auto& problem : problems) ADD_FAILURE() << level.id << ": " << problem;
    EXPECT_GE(level.words.size(), 3u);
    (level.type == CrosswordType::Grid ? grids : lists)++;
    // Familiar base forms: at most a couple of plurals or past forms a level.
    int inflected = 0;
    for (const CrosswordWord& word : level.words) {
      inflected += sources().lexicon.isInflectedForm(lowerCase(word.word)) ? 1 : 0;
      EXPECT_FALSE(sources().lexicon.isBlocked(lowerCase(word.word))) << word.word;
    }
    EXPECT_LE(inflected, kMaxInflectedWords) << level.id;
  }
  // Both layouts must occur, or the loop above would have checked only one kind.
  EXPECT_GT(grids, 0);
  EXPECT_GT(lists, 0);
}

// A plain TEST with sources of its own: the shared ones were loaded with the default npm folder
// and must not be replaced. Loading has to succeed without the lists, and the content must still
// build.
TEST(GeneratorFallbackTest, RunsOnTheReviewedListsWhenTheNpmListsAreMissing) {
  GeneratorOptions options = smallOptions();
  options.levels = 12;
  options.npmDirectory = std::string(VERBORA_SOURCE_DIR) + "/no-such-folder";
  std::string error;
  auto sources = loadSources(options, &error);
  ASSERT_TRUE(sources) << error;
  EXPECT_FALSE(sources->lexicon.offensive().maintainedLoaded());
  EXPECT_FALSE(sources->lexicon.hasFrequencies());
  // Familiarity then comes from the SCOWL tiers, and the reviewed list still blocks.
  EXPECT_GT(sources->lexicon.zipf("apple"), sources->lexicon.zipf("loquat"));
  EXPECT_TRUE(sources->lexicon.isBlocked("turds"));
  auto content = buildContent(*sources, options, &error);
  ASSERT_TRUE(content) << error;
  // Twelve levels and the one bonus entry at position 11.
  EXPECT_EQ(content->document.levels_info.size(), 13u);
}

TEST_F(GeneratorTest, InflectedFormsAreToldFromBaseForms) {
  const Lexicon& lexicon = sources().lexicon;
  for (const char* word : {"burbles", "dolling", "nudest", "apples", "berries", "walked", "cats"}) {
    EXPECT_TRUE(lexicon.isInflectedForm(word)) << word;
  }
  // These end in s, ed or ing like inflected forms but are base words, so judging by the ending
  // alone would fail here.
  for (const char* word : {"glass", "bus", "need", "string", "apple", "bird", "bed", "sing"}) {
    EXPECT_FALSE(lexicon.isInflectedForm(word)) << word;
  }
}

TEST_F(GeneratorTest, ThemeWordsKeepTheirDominantSense) {
  const WordNet& wordNet = sources().wordNet;
  // Sense numbers start at 1, in WordNet's own order for the lemma.
  auto senseOf = [&](const char* lemma, int sense) { return wordNet.sense(lemma, sense); };
  // STEAL is a verb before a baseball steal, DIE before a metal-shaping tool.
  ASSERT_NE(senseOf("steal", 1), nullptr);
  EXPECT_FALSE(wordNet.isDominantSense("steal", *senseOf("steal", 1)));
  EXPECT_FALSE(wordNet.isDominantSense("die", *senseOf("die", 1)));
  // LAMBDA is a Greek letter before a point on the skull.
  EXPECT_TRUE(wordNet.isDominantSense("lambda", *senseOf("lambda", 1)));
  EXPECT_FALSE(wordNet.isDominantSense("lambda", *senseOf("lambda", 2)));
  EXPECT_TRUE(wordNet.isDominantSense("fish", *senseOf("fish", 1)));
  // EAGLE is a bird before a gold coin.
  for (std::uint32_t offset : *wordNet.senses("eagle")) {
    const Synset* synset = wordNet.find(offset);
    if (synset->definition.find("coin") != std::string::npos) {
      EXPECT_FALSE(wordNet.isDominantSense("eagle", *synset));
    }
  }
  // CHERRY's fruit comes after the tree and its wood; WordNet has no counts
  // for it, and the food sense of a plant counts as its own.
  bool cherryFruit = false;
  for (std::uint32_t offset : *wordNet.senses("cherry")) {
    const Synset* synset = wordNet.find(offset);
    // Lexicographer file 13 is WordNet's noun.food. cherryFruit starts as false, so the test also
    // fails if no food sense is found.
    if (synset->lexFile == 13) cherryFruit = wordNet.isDominantSense("cherry", *synset);
  }
  EXPECT_TRUE(cherryFruit);
  // Common theme words that an earlier sense rule or a blocked word inside
  // their letters kept out are in their pools.
  std::set<std::string> pooled;
  // Gathers the words of all themes, so the checks below ask whether a word is in some pool,
  // whichever theme holds it.
  for (const ThemePool& pool : sources().themes) {
    for (const ThemeWord& word : pool.words) pooled.insert(word.word);
  }
  for (const char* word : {"GRAPE", "CUCUMBER", "PEACOCK", "ORANGE", "CHERRY", "PEACH", "CARROT"}) {
    EXPECT_TRUE(pooled.count(word)) << word;
  }
  for (const char* word : {"HYMEN", "PHALLUS", "FORESKIN", "VULVA", "GENITALS", "MASOCHISM"}) {
    EXPECT_FALSE(pooled.count(word)) << word;
  }
  // Senses the tag counts cannot rank: met only as an adjective (MUM the
  // flower, GAUDY a feast, SALLOW a willow), an unfamiliar verb (PALL), or
  // reviewed (CLEMENCY as weather, WILT as a plant disease, COSMOS the
  // flower). Familiar nouns of one sense stay (HEDGEHOG, GONDOLA).
  for (const char* word : {"MUM", "GAUDY", "SALLOW", "PALL", "CLEMENCY", "WILT", "COSMOS"}) {
    EXPECT_FALSE(pooled.count(word)) << word;
  }
  for (const char* word : {"HEDGEHOG", "GONDOLA", "APRICOT", "FROG"}) {
    EXPECT_TRUE(pooled.count(word)) << word;
  }
}

TEST(CrosswordCheckTest, BrokenLayoutsAreReported) {
  // Builds a level on the letter wheel STAR. Each word gives its text, whether it runs down, and
  // its starting row and column.
  auto grid = [](std::vector<CrosswordWord> words, int rows, int cols) {
    CrosswordLevel level;
    level.letters = "STAR";
    level.words = std::move(words);
    level.rows = rows;
    level.cols = cols;
    return level;
  };
  // RATS across, STAR down through its S: sound.
  EXPECT_TRUE(checkCrossword(grid({{"RATS", false, 0, 0}, {"STAR", true, 0, 3}}, 4, 4)).empty());
  struct Case {
    const char* name;
    CrosswordLevel level;
  };
  // Each layout breaks a rule: STAR lies directly under RATS; TARS puts a T on the S of RATS; two
  // rows never meet; RATS from column 1 needs a fifth column; SOAR needs an O that the wheel
  // lacks; RATS stands twice.
  for (const Case& c : {
           Case{"side by side", grid({{"RATS", false, 0, 0}, {"STAR", false, 1, 0}}, 2, 4)},
           Case{"crossing disagrees", grid({{"RATS", false, 0, 0}, {"TARS", true, 0, 3}}, 4, 4)},
           Case{"not connected", grid({{"RATS", false, 0, 0}, {"STAR", false, 3, 0}}, 4, 4)},
           Case{"off the board", grid({{"RATS", false, 0, 1}}, 1, 4)},
           Case{"not from the wheel", grid({{"RATS", false, 0, 0}, {"SOAR", true, 0, 3}}, 4, 4)},
           Case{"twice", grid({{"RATS", false, 0, 0}, {"RATS", false, 2, 0}}, 3, 4)},
       }) {
    EXPECT_FALSE(checkCrossword(c.level).empty()) << c.name;
  }
}

// Maps each file's path to its bytes. Paths are relative to the root and use forward slashes, so
// trees under different roots can be compared; binary mode keeps the bytes as they are on disk.
std::map<std::string, std::string> readTree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    files[fs::relative(entry.path(), root).generic_string()] = bytes.str();
  }
  return files;
}

// Gives each test an output folder named after the process id, so test programs running at once do
// not share one. SetUp clears it too, because a run that was cut short may have left a folder and
// ids come round again.
class OutputTest : public LexiconTest {
 protected:
  void SetUp() override {
    m_root = fs::temp_directory_path() / ("verbora-content-test-" + std::to_string(::getpid()));
    fs::remove_all(m_root);
  }
  void TearDown() override { fs::remove_all(m_root); }
  fs::path m_root;
};

TEST_F(OutputTest, SameSeedAndDateGiveIdenticalBytes) {
  GeneratorOptions options = smallOptions();
  options.levels = 12;
  options.pictures = true;
  options.pictureScale = 0.1;
  std::map<std::string, std::string> runs[2];
  for (int run = 0; run < 2; ++run) {
    options.outDirectory = (m_root / ("run" + std::to_string(run))).string();
    options.threads = run == 0 ? 1 : 4;  // thread count must not matter
    std::string error;
    auto content = buildContent(sources(), options, &error);
    ASSERT_TRUE(content) << error;
    ASSERT_TRUE(writeContent(sources(), *content, options, &error)) << error;
    runs[run] = readTree(options.outDirectory);
  }
  ASSERT_FALSE(runs[0].empty());
  EXPECT_TRUE(runs[0].count("verbora_json2"));
  EXPECT_TRUE(runs[0].count("manifest.json"));
  EXPECT_TRUE(runs[0].count("extra_words.txt"));
  EXPECT_TRUE(runs[0].count("crossword/catalogue.json"));
  EXPECT_TRUE(runs[0].count("crossword/pack1/category1/level001.json"));
  // The sizes are compared first: with equal counts and every path of the first run matched below,
  // the second cannot hold an extra file. The byte check uses EXPECT_TRUE so that a failure prints
  // the path and not whole files.
  ASSERT_EQ(runs[0].size(), runs[1].size());
  for (const auto& [path, bytes] : runs[0]) EXPECT_TRUE(runs[1][path] == bytes) << path;
  // Every picture the document names exists.
  auto loaded = loadGameJson(runs[0]["verbora_json2"]);
  ASSERT_TRUE(loaded.isReadable());
  for (const LevelData& level : loaded.document.levels_info) {
    EXPECT_TRUE(runs[0].count(level.image_url)) << level.image_url;
    EXPECT_TRUE(runs[0].count(level.image_download)) << level.image_download;
  }
  // Nothing is left beside the output.
  for (const auto& entry : fs::directory_iterator(m_root)) {
    // Both outputs are named run0 and run1, so any other name in the parent folder is a leftover
    // of the writing, such as a temporary file.
    EXPECT_EQ(entry.path().filename().string().rfind("run", 0), 0u) << entry.path();
  }
}

// Covers values out of range, an impossible date, unknown options, options without a value and
// missing source folders.
TEST_F(OutputTest, BadInputExitsWithTwoAndWritesNothing) {
  const std::string program = std::string(VERBORA_BIN_DIR) + "/verbora-content";
  const std::string out = (m_root / "out").string();
  // `timeout` is the watchdog: a hang fails instead of stalling the suite.
  for (const std::string& arguments : std::vector<std::string>{
           "--levels 0", "--date 2025-02-30", "--seed x", "--frobnicate 1", "--frobnicate",
           "--crosswords 598", "--out", "--wordnet " + (m_root / "missing").string(),
           "--scowl " + (m_root / "missing").string()}) {
    // The arguments under test come last, so a bare "--out" or "--frobnicate" really has no value
    // after it; the redirection is taken by the shell and never reaches the program.
    std::string command =
        "timeout 60 " + program + " --out " + out + " --no-pictures " + arguments + " 2>/dev/null";
    int status = std::system(command.c_str());
    // std::system returns a wait status, and WEXITSTATUS means something only after WIFEXITED
    // holds. A hang ends with the 124 of `timeout`, which fails the comparison with 2.
    ASSERT_TRUE(WIFEXITED(status)) << arguments;
    EXPECT_EQ(WEXITSTATUS(status), 2) << arguments;
    EXPECT_FALSE(fs::exists(out)) << arguments;
  }
}

}  // namespace
}  // namespace verbora::content
