/*
 * Assembles the board screen around a fixture level and starts the game on it. The level and a
 * made-up balance go into a DataController backed by throw-away settings; the backdrop panels are
 * created next, then the default board over them. Templates, colours and sound are set on the
 * GameManager before GameStart(), which comes last so that the game starts with the themed parts.
 * The two restyle helpers look nodes up by name and skip those they don't find.
 */
#include "app/scenes/BoardScene.h"

#include "app/scenes/SceneKit.h"
#include "app/scenes/SoundBridge.h"
#include "app/scenes/ThemedTemplates.h"
#include "app/theme/ArtKit.h"
#include "app/theme/Palette.h"
#include "core/DataController.h"
#include "engine/core/Engine.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/Log.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "wordsearch/DefaultBoard.h"
#include "wordsearch/GameManager.h"
#include "wordsearch/UpperSpelling.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace verbora::scenes {
namespace {

using engine::Node;
using engine::Vec2;

constexpr Vec2 kRowSize{1000, 200};
constexpr Vec2 kTileSize{96, 108};

// The fixture board keeps its settings in a throw-away file, so looking at
// the board never touches the player's own progress. Owned by the scene's
// root, it outlives the board's components (children go first).
class FixtureSettings : public engine::Component {
 public:
  // The process id keeps two running programs off each other's file. A file left by an earlier
  // process with the same id is removed first, so the settings start empty; the error_code
  // overload keeps a missing file from throwing.
  FixtureSettings() {
    m_path = std::filesystem::temp_directory_path() / ("verbora-fixture-" + std::to_string(::getpid()) + ".sqlite");
    std::error_code ec;
    std::filesystem::remove(m_path, ec);
    m_prefs = std::make_unique<io::Prefs>(m_path);
    setFrameCalls(FrameCalls::None);
  }
  ~FixtureSettings() override {
    // Close the store before deleting, or it would still hold the files open. The suffixes cover
    // the database itself and the side files SQLite may leave next to it.
    m_prefs.reset();
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      std::filesystem::remove(m_path.string() + suffix, ec);
    }
  }
  io::Prefs& prefs() { return *m_prefs; }

 private:
  std::filesystem::path m_path;
  std::unique_ptr<io::Prefs> m_prefs;
};

LevelData loadFixtureLevel() {
  LevelData level;
  std::filesystem::path path = theme::defaultAssetsFolder() / "fixtures" / "board_level.json";
  std::ifstream in(path);
  std::string text(std::istreambuf_iterator<char>(in), {});
  std::string error;
  // A file that can't be opened gives empty text and ends here too, with an empty error in the
  // log.
  if (text.empty() || !io::fromJson(text, level, &error)) {
    io::logWarning("scenes", "fixture level unreadable, using a built-in one", {{"error", error}});
    // Drops whatever a failed parse had already filled in, so no fixture data mixes with the
    // built-in level.
    level = {};
    // Three columns by two rows make six cells: SEA takes 1 to 3 and BAY takes 4 to 6, so the grid
    // is filled exactly.
    level.grid_type = "3X2";
    level.words = {{"SEA", "1,2,3", {"Salty water", ""}}, {"BAY", "4,5,6", {"A curve of coast", ""}}};
  }
  return level;
}

// Adds a rounded background behind each header item. A new pill is the last child, so it would
// cover its label; taking the label's sibling index moves it in front of the label in the order,
// and therefore behind it on screen. With the label at 2, the pill becomes 2 and the label 3.
void restyleHeader(Node& board) {
  const theme::Palette& colors = theme::palette();
  Node* header = board.findChild("Header");
  if (!header) return;
  if (Node* coins = header->findChild("Coins")) {
    Node& pill = header->createChild("CoinPill");
    pill.setAnchors({0.85, 0.5});
    pill.setSize({260, 96});
    pill.setSiblingIndex(coins->siblingIndex());
    addPanel(pill, colors.coinBar, 48, false);
    addPicture(child(pill, "CoinIcon", {48, 48}, {76, 76}), "icon:coin");
    // Moves the number right to make room for the icon, which covers 10 to 86 units from the
    // pill's left edge.
    coins->setAnchoredPosition({30, 0});
    if (auto* label = coins->getComponent<ui::Label>()) {
      label->setColor(colors.text);
      label->setFontFamily("display");
    }
  }
  if (Node* words = header->findChild("RemainingWord")) {
    Node& pill = header->createChild("WordsPill");
    pill.setAnchors({0.15, 0.5});
    pill.setSize({200, 96});
    pill.setSiblingIndex(words->siblingIndex());
    addPanel(pill, colors.coinBar, 48, false);
    if (auto* label = words->getComponent<ui::Label>()) {
      label->setColor(colors.text);
      label->setFontFamily("display");
    }
  }
  if (Node* bar = header->findChild("ProgressBar")) {
    Node& track = header->createChild("ProgressTrack");
    track.setAnchors({0.5, 0.5});
    track.setSize({440, 36});
    track.setSiblingIndex(bar->siblingIndex());
    addPanel(track, colors.coinBar, 18, false);
    // Inside the 440 by 36 track this leaves a rim of 10 units at the ends and 8 above and below.
    bar->setSize({420, 20});
    if (auto* image = bar->getComponent<ui::Image>()) {
      image->setColor(colors.positive);
      ui::ShapeStyle style;
      style.cornerRadius = 10;
      image->setShape(style);
    }
  }
}

void restylePowerUps(Node& board) {
  const theme::Palette& colors = theme::palette();
  struct PowerUp {
    const char* name;
    const char* icon;
    ui::Color color;
  };
  for (const PowerUp& p : {PowerUp{"Compass", "icon:compass", ui::Color::fromHex(0x3D7BFF)},
                           PowerUp{"Lens", "icon:lens", ui::Color::fromHex(0xA35BFF)},
                           PowerUp{"Bullseye", "icon:bullseye", colors.accent},
                           PowerUp{"Skip", "icon:skip", colors.positive}}) {
    Node* button = board.findDirectChild(p.name);
    if (!button) continue;
    if (auto* image = button->getComponent<ui::Image>()) {
      image->setColor(p.color);
      // Starts from the button's present shape, so settings other than the radius and the shadow
      // colour survive.
      ui::ShapeStyle style = image->shape();
      style.cornerRadius = 44;
      style.shadowColor = colors.tileShadow;
      image->setShape(style);
    }
    // The icon says what the button does; the title would crowd the price.
    if (Node* title = button->findDirectChild("Title")) title->setActive(false);
    if (Node* count = button->findDirectChild("Count")) {
      Node& badge = button->createChild("CountBadge");
      badge.setAnchors({0.9, 0.9});
      badge.setSize({64, 64});
      addPanel(badge, colors.negative, 32, false);
      // Takes the count's place in the order, so the number is drawn over its badge.
      badge.setSiblingIndex(count->siblingIndex());
      if (auto* label = count->getComponent<ui::Label>()) {
        label->setColor(colors.text);
        label->setFontSize(34);
      }
    }
    if (Node* price = button->findDirectChild("Price")) {
      price->setAnchors({0.5, 0.17});
      if (auto* label = price->getComponent<ui::Label>()) label->setFontSize(34);
    }
    Node& icon = button->createChild("Icon");
    icon.setAnchors({0.5, 0.58});
    icon.setSize({84, 84});
    addPicture(icon, p.icon);
    // Index 1 leaves just the first child behind the icon. It is set last, after the badge has
    // been inserted, so that insertion can't shift it.
    icon.setSiblingIndex(1);
  }
}

}  // namespace

void buildBoardScene(engine::Engine& engine, const AppServices& services) {
  const theme::Palette& colors = theme::palette();
  Node& scene = fill(engine.canvas(), "BoardScene");
  // Must exist before the DataController and the board, which both work on its store.
  auto& settings = scene.addComponent<FixtureSettings>();
  addBackground(fill(scene, "Background"));

  Node& state = scene.createChild("GameState");
  auto& data = state.addComponent<DataController>(settings.prefs());
  data.questionBank = loadFixtureLevel();
  data.totalCoin = 1250;
  data.currentPlayLevel = data.questionBank.level;

  // The panel that holds the grid, under the board's own nodes.
  // The panel fits the grid: cells of the board's size, 6 units apart.
  int columns = 0, rows = 0;
  {
    const std::string& type = data.questionBank.grid_type;
    auto x = type.find('X');
    // "3X2" gives 3 columns and 2 rows. Without an X both stay 0, and the max and clamp below
    // still give a usable panel.
    if (x != std::string::npos) {
      columns = std::atoi(type.substr(0, x).c_str());
      rows = std::atoi(type.substr(x + 1).c_str());
    }
  }
  double cell = GameManager::CalculateCellSize(std::max(1, columns * rows));
  // The 44 is the margin for both sides together. If the cell were 100, 3 columns would need 3 *
  // 106 + 44 = 362, while 2 rows would need 256 and be raised to 300.
  Vec2 gridExtent{std::clamp(columns * (cell + 6) + 44, 300.0, 1040.0), std::clamp(rows * (cell + 6) + 44, 300.0, 1040.0)};
  // Heights 806 and 1421 are 0.42 and 0.74 of a 1920-unit screen, the anchors BoardTheme.cpp uses
  // for the same two panels.
  Node& panel = child(scene, "BoardPanel", {540, 806}, gridExtent);
  addPanel(panel, colors.panel, 56, false).setShape([&] {
    ui::ShapeStyle style;
    style.cornerRadius = 56;
    style.borderColor = colors.panelBorder;
    style.borderWidth = 4;
    return style;
  }());
  Node& stripBase = child(scene, "StripBase", {540, 1421}, {1000, 128});
  addPanel(stripBase, colors.coinBar, 40, false);

  // Built after the two panels, so the board's nodes come later in the scene and are drawn over
  // them.
  DefaultBoard board = buildDefaultBoard(scene, &settings.prefs());
  GameManager& game = *board.game;
  game.WordTemplate = themedCellTemplate();
  game.HintTemplate = themedHintRowTemplate(kRowSize);
  game.WordColor = theme::foundWordColors();
  game.TextColor = theme::foundWordTextColors();
  game.cellTextColor = colors.tileText;
  if (UpperSpelling* strip = board.strip.get()) strip->SpellingPre = themedTileTemplate(kTileSize);
  if (services.audio) {
    game.AudioSource = std::make_shared<AudioSourcePlayer>(*services.audio, "", false);
    // The game finds clips by position, so the order of this list carries the meaning.
    game.AudioClip = {"correct_word", "level_complete", "click", "coins_short"};
  }
  restyleHeader(*board.root);
  restylePowerUps(*board.root);
  game.GameStart();
}

}  // namespace verbora::scenes
