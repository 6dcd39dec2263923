/*
 * Builds crossword levels from a word list, checks finished ones and turns them into JSON text.
 * The constructor sifts the words and counts their letters; make draws a base word, gathers the
 * words its letters can spell, and either passes them to layOut for a grid or keeps a short list.
 * layOut adds words one at a time to a Board, which tests each placement after the first. Words
 * stay in small letters until make has a level and converts them to capitals. checkCrossword works
 * from the finished level alone, without the Board, so it is an independent test of the layout.
 */
#include "content/Crossword.h"

#include "content/Lexicon.h"
#include "engine/io/JsonRecord.h"

#include <algorithm>
#include <map>
#include <set>

namespace verbora::content {
namespace {

constexpr int kMinWords = 3;
constexpr int kMaxGridWords = 8;
constexpr int kMaxListWords = 6;
constexpr int kWheelDraws = 40;

// Setting bit 0x20 folds capitals onto small letters, so 'C' and 'c' both count at index 2. The
// text must consist of ASCII letters, as the index is not checked.
std::array<unsigned char, 26> letterCounts(std::string_view word) {
  std::array<unsigned char, 26> counts{};
  for (char c : word) ++counts[static_cast<std::size_t>((c | 0x20) - 'a')];
  return counts;
}

// Repeated letters count: "later" has one t, so "tart" with two does not fit.
bool fitsIn(const std::array<unsigned char, 26>& word, const std::array<unsigned char, 26>& wheel) {
  for (std::size_t i = 0; i < 26; ++i) {
    if (word[i] > wheel[i]) return false;
  }
  return true;
}

// A board under construction, in coordinates that may go negative.
class Board {
 public:
  struct Cell {
    char letter = 0;
    bool across = false;
    bool down = false;
  };

  char letterAt(int row, int col) const {
    auto it = m_cells.find({row, col});
    return it == m_cells.end() ? 0 : it->second.letter;
  }

  // Crossings of a placement, or -1 when it breaks a rule.
  int crossings(const std::string& word, int row, int col, bool vertical) const {
    const int dr = vertical ? 1 : 0, dc = vertical ? 0 : 1;
    const int n = static_cast<int>(word.size());
    // A letter directly before or after the word would lengthen it: "cat" followed by a filled "s"
    // would read "cats".
    if (letterAt(row - dr, col - dc) || letterAt(row + dr * n, col + dc * n)) return -1;
    int crossed = 0;
    for (int i = 0; i < n; ++i) {
      int r = row + dr * i, c = col + dc * i;
      auto it = m_cells.find({r, c});
      if (it != m_cells.end()) {
        if (it->second.letter != word[static_cast<std::size_t>(i)]) return -1;
        // A cell may be shared by one across and one down word, not by two in the same direction.
        // With "car" already across, "cart" from the same cell passes the end test and the letter
        // match, and is refused here.
        if (vertical ? it->second.down : it->second.across) return -1;
        ++crossed;
        // A shared cell skips the side test below, since its side neighbours are letters of the
        // word being crossed.
        continue;
      }
      // A new cell may not touch a filled cell on its sides.
      if (letterAt(r + dc, c + dr) || letterAt(r - dc, c - dr)) return -1;
    }
    if (!fitsBounds(row, col, row + dr * (n - 1), col + dc * (n - 1))) return -1;
    return crossed;
  }

  // Does no checking, so a placement has to pass crossings first, except for the first word on an
  // empty board. The limits start at 0 and only widen, so that first word must cover cell (0, 0)
  // or the board would be reported too large.
  void place(const std::string& word, int row, int col, bool vertical) {
    const int dr = vertical ? 1 : 0, dc = vertical ? 0 : 1;
    for (std::size_t i = 0; i < word.size(); ++i) {
      int r = row + dr * static_cast<int>(i), c = col + dc * static_cast<int>(i);
      Cell& cell = m_cells[{r, c}];
      cell.letter = word[i];
      (vertical ? cell.down : cell.across) = true;
      m_top = std::min(m_top, r);
      m_bottom = std::max(m_bottom, r);
      m_left = std::min(m_left, c);
      m_right = std::max(m_right, c);
    }
  }

  // Cells holding a letter, in a fixed order.
  const std::map<std::pair<int, int>, Cell>& cells() const { return m_cells; }

  int top() const { return m_top; }
  int left() const { return m_left; }
  int rows() const { return m_bottom - m_top + 1; }
  int cols() const { return m_right - m_left + 1; }

 private:
  bool fitsBounds(int top, int left, int bottom, int right) const {
    if (m_cells.empty()) return bottom - top < kMaxBoardSide && right - left < kMaxBoardSide;
    return std::max(bottom, m_bottom) - std::min(top, m_top) < kMaxBoardSide &&
           std::max(right, m_right) - std::min(left, m_left) < kMaxBoardSide;
  }

  std::map<std::pair<int, int>, Cell> m_cells;
  int m_top = 0, m_bottom = 0, m_left = 0, m_right = 0;
};

}  // namespace

CrosswordMaker::CrosswordMaker(const std::vector<std::string>& words,
                               const std::vector<std::string>& inflected) {
  const std::set<std::string> inflectedSet(inflected.begin(), inflected.end());
  for (const std::string& word : words) {
    if (word.size() < 3 || word.size() > 7 || !isLowerAlpha(word)) continue;
    m_entries.push_back({word, letterCounts(word), inflectedSet.count(word) > 0});
  }
}

// Words are tried greedily in the given order; one that finds no crossing is skipped and not tried
// again. The first word goes across at (0, 0). The result is empty when there are no words or
// fewer than the minimum could be placed.
std::optional<CrosswordLevel> layOut(const std::vector<std::string>& words, std::size_t minimum,
                                     Random& random) {
  if (words.empty()) return std::nullopt;
  Board board;
  std::vector<CrosswordWord> placed;
  board.place(words[0], 0, 0, false);
  placed.push_back({words[0], false, 0, 0, false});
  for (std::size_t w = 1; w < words.size() && placed.size() < kMaxGridWords; ++w) {
    const std::string& word = words[w];
    struct Option {
      int row, col;
      bool vertical;
      int crossed;
    };
    std::vector<Option> options;
    for (const auto& [position, cell] : board.cells()) {
      for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != cell.letter) continue;
        for (bool vertical : {false, true}) {
          // The start is chosen so that letter i falls on the cell: "tea" running down with its e
          // on (0, 2) starts at (-1, 2).
          int row = position.first - (vertical ? static_cast<int>(i) : 0);
          int col = position.second - (vertical ? 0 : static_cast<int>(i));
          int crossed = board.crossings(word, row, col, vertical);
          if (crossed > 0) options.push_back({row, col, vertical, crossed});
        }
      }
    }
    if (options.empty()) continue;
    int best = 0;
    for (const Option& option : options) best = std::max(best, option.crossed);
    // A placement that crosses two words was found twice, once from each shared cell. Those kept
    // here have the same crossing count and so the same number of copies, which keeps the draw
    // even.
    std::vector<Option> top;
    for (const Option& option : options) {
      if (option.crossed == best) top.push_back(option);
    }
    const Option& chosen =
        top[static_cast<std::size_t>(random.below(static_cast<int>(top.size())))];
    board.place(word, chosen.row, chosen.col, chosen.vertical);
    placed.push_back({word, chosen.vertical, chosen.row, chosen.col, false});
  }
  if (placed.size() < minimum) return std::nullopt;
  CrosswordLevel level;
  level.type = CrosswordType::Grid;
  level.rows = board.rows();
  level.cols = board.cols();
  for (CrosswordWord& word : placed) {
    // The board may have grown above or to the left of the first word; with the top at -3 that
    // word moves from row 0 to row 3.
    word.row -= board.top();
    word.col -= board.left();
  }
  level.words = std::move(placed);
  return level;
}

// Tries up to 40 base words, which may repeat, and returns the first level that works. Empty when
// no uninflected word has wheelSize letters or when each draw fails.
std::optional<CrosswordLevel> CrosswordMaker::make(int wheelSize, CrosswordType type,
                                                   Random& random, GateStats& stats) const {
  std::vector<const Entry*> bases;
  for (const Entry& entry : m_entries) {
    if (static_cast<int>(entry.word.size()) == wheelSize && !entry.inflected)
      bases.push_back(&entry);
  }
  if (bases.empty()) return std::nullopt;
  for (int draw = 0; draw < kWheelDraws; ++draw) {
    const Entry& base =
        *bases[static_cast<std::size_t>(random.below(static_cast<int>(bases.size())))];
    std::vector<std::string> formable, inflected;
    for (const Entry& entry : m_entries) {
      if (entry.word != base.word && fitsIn(entry.counts, base.counts)) {
        (entry.inflected ? inflected : formable).push_back(entry.word);
      }
    }
    // Shuffling before the cut makes the inflected words that are kept a random choice.
    random.shuffle(inflected);
    if (inflected.size() > static_cast<std::size_t>(kMaxInflectedWords))
      inflected.resize(kMaxInflectedWords);
    formable.insert(formable.end(), inflected.begin(), inflected.end());
    // The shuffle has to come before the sort: a stable sort keeps the shuffled order among words
    // of equal length, so ties stay random.
    random.shuffle(formable);
    // Longer words first: they anchor the layout and are the better finds.
    std::stable_sort(
        formable.begin(), formable.end(),
        [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    std::vector<std::string> words{base.word};
    words.insert(words.end(), formable.begin(), formable.end());
    std::optional<CrosswordLevel> level;
    if (type == CrosswordType::Grid) {
      // A grid needs four words where a list needs three. Having enough words is no guarantee
      // here, since layOut skips those that do not cross.
      level = layOut(words, kMinWords + 1, random);
    } else if (words.size() >= static_cast<std::size_t>(kMinWords)) {
      level = CrosswordLevel{};
      level->type = CrosswordType::List;
      for (std::size_t i = 0; i < words.size() && i < kMaxListWords; ++i) {
        level->words.push_back({words[i], false, 0, 0, false});
      }
      level->words[static_cast<std::size_t>(random.below(static_cast<int>(level->words.size())))]
          .awardCoins = true;
    }
    if (!level) {
      ++stats.crosswordWheelsRejected;
      continue;
    }
    std::string wheel = upperCase(base.word);
    std::vector<char> shuffled(wheel.begin(), wheel.end());
    random.shuffle(shuffled);
    level->letters.assign(shuffled.begin(), shuffled.end());
    for (CrosswordWord& word : level->words) word.word = upperCase(word.word);
    ++stats.crosswordsAccepted;
    return level;
  }
  return std::nullopt;
}

// Collects problems without stopping at the first; an empty result means the level passed. List
// levels are done after the wheel tests, as their words have no places on a board.
std::vector<std::string> checkCrossword(const CrosswordLevel& level) {
  std::vector<std::string> problems;
  auto wheel = letterCounts(level.letters);
  std::set<std::string> seen;
  for (const CrosswordWord& word : level.words) {
    if (!seen.insert(word.word).second) problems.push_back("word " + word.word + " appears twice");
    if (!fitsIn(letterCounts(word.word), wheel)) {
      problems.push_back("word " + word.word + " cannot be made from " + level.letters);
    }
  }
  if (level.letters.size() < 4 || level.letters.size() > 7) {
    problems.push_back("the wheel has " + std::to_string(level.letters.size()) + " letters");
  }
  if (level.type == CrosswordType::List) return problems;

  // Each cell: its letter and the (word, index) pairs that use it.
  std::map<std::pair<int, int>, std::vector<std::pair<std::size_t, int>>> uses;
  std::map<std::pair<int, int>, char> letters;
  for (std::size_t w = 0; w < level.words.size(); ++w) {
    const CrosswordWord& word = level.words[w];
    for (int i = 0; i < static_cast<int>(word.word.size()); ++i) {
      int r = word.row + (word.vertical ? i : 0), c = word.col + (word.vertical ? 0 : i);
      if (r < 0 || c < 0 || r >= level.rows || c >= level.cols) {
        problems.push_back("word " + word.word + " leaves the board");
        break;
      }
      char letter = word.word[static_cast<std::size_t>(i)];
      auto [it, fresh] = letters.emplace(std::make_pair(r, c), letter);
      if (!fresh && it->second != letter) {
        problems.push_back("crossing at " + std::to_string(r) + "," + std::to_string(c) +
                           " disagrees");
      }
      uses[{r, c}].push_back({w, i});
    }
  }
  // Touching cells must be consecutive letters of one word.
  for (const auto& [cell, here] : uses) {
    // Looking right and down is enough: a neighbour to the left or above is paired with this cell
    // on its own turn.
    for (auto [dr, dc] : {std::pair{0, 1}, std::pair{1, 0}}) {
      auto other = uses.find({cell.first + dr, cell.second + dc});
      if (other == uses.end()) continue;
      bool joined = false;
      for (auto [w, i] : here) {
        for (auto [v, j] : other->second) {
          // One matching pair is enough. For "TEA" across, T and E are letters 0 and 1 of the same
          // word and dr is 0, which agrees with vertical being false.
          joined = joined || (w == v && j == i + 1 && level.words[w].vertical == (dr == 1));
        }
      }
      if (!joined) {
        problems.push_back("cells " + std::to_string(cell.first) + "," +
                           std::to_string(cell.second) + " touch a neighbour of another word");
      }
    }
  }
  // Words joined through shared cells form one piece.
  std::vector<std::size_t> parent(level.words.size());
  // Union-find over the words: each starts as its own group, and shared cells merge groups.
  for (std::size_t i = 0; i < parent.size(); ++i) parent[i] = i;
  auto root = [&](std::size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  for (const auto& [cell, here] : uses) {
    for (std::size_t k = 1; k < here.size(); ++k) parent[root(here[k].first)] = root(here[0].first);
  }
  // Words are measured against word 0, so if word 0 stands alone the others are all reported. With
  // no words the loop does not run.
  for (std::size_t i = 1; i < parent.size(); ++i) {
    if (root(i) != root(0)) {
      problems.push_back("word " + level.words[i].word + " is not connected");
    }
  }
  return problems;
}

// Positions, coin indices and board size are written for grid levels alone. make does not set the
// id, so it has to be filled in before this call.
std::string levelFileText(const CrosswordLevel& level) {
  io::Json json = io::Json::object();
  json["id"] = level.id;
  json["type"] = static_cast<int>(level.type);
  json["letters"] = level.letters;
  io::Json words = io::Json::array();
  for (const CrosswordWord& word : level.words) {
    io::Json entry = io::Json::object();
    entry["word"] = word.word;
    entry["awardCoins"] = word.awardCoins;
    if (level.type == CrosswordType::Grid) {
      entry["vertical"] = word.vertical;
      entry["rowIndex"] = word.row;
      entry["colIndex"] = word.col;
      entry["coinIndices"] = io::Json::array();
    }
    words.push_back(std::move(entry));
  }
  json["words"] = std::move(words);
  if (level.type == CrosswordType::Grid) {
    json["rowCount"] = level.rows;
    json["colCount"] = level.cols;
  }
  return io::dumpJson(json);
}

}  // namespace verbora::content
