// A board and its templates are built in the look they are given: every
// part the look names carries it from the moment it exists, including the
// pieces GameManager instantiates later from the templates.

#include "engine/core/Engine.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Label.h"
#include "engine/ui/SceneKit.h"
#include "leagues/LeaderboardPlayer.h"
#include "leagues/LeaderboardSceneParts.h"
#include "tests/support/TempFolder.h"
#include "wordsearch/BoardTemplates.h"
#include "wordsearch/DefaultBoard.h"
#include "wordsearch/MouseDetect.h"

#include <gtest/gtest.h>

namespace verbora {
namespace {

using engine::Engine;
using engine::Node;

// Fields not set here keep the defaults of TextLook.
ui::TextLook textIn(double size, ui::Color color, const char* font) {
  ui::TextLook look;
  look.size = size;
  look.color = color;
  look.font = font;
  return look;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a miss it
// hands back an empty label, so the caller's own checks can go on without a null pointer. That
// label is static because the function returns a reference.
const ui::Label& labelAt(const Node& root, std::string_view path) {
  const Node* node = root.findPath(path);
  EXPECT_NE(node, nullptr) << path;
  const ui::Label* label = node ? node->getComponent<ui::Label>() : nullptr;
  EXPECT_NE(label, nullptr) << path;
  static const ui::Label kNone;
  return label ? *label : kNone;
}

TEST(BoardLook, TemplatesBuildTheirPiecesInTheirLook) {
  Engine engine;
  Node& parent = engine.createNode("parent");
  const ui::Color ink = ui::Color::fromHex(0x123456);

  CellLook cell;
  // Only the size and font of this letter are checked below, not its fully transparent colour.
  cell.letter = textIn(77, ink.withAlpha(0), "display");
  cell.verticalPiece.shape.cornerRadius = 26;
  Node& cellNode = BoardTemplates::cellTemplate(cell).instantiate(parent);
  const ui::Label& letter = labelAt(cellNode, MouseDetect::kSpellingName);
  EXPECT_EQ(letter.fontSize(), 77);
  EXPECT_EQ(letter.fontFamily(), "display");
  EXPECT_FALSE(letter.wrap()) << "a letter never wraps, whatever the look says";
  EXPECT_EQ(cellNode.findPath(MouseDetect::kVerticalPieceName)
                ->getComponent<ui::Image>()
                ->shape()
                .cornerRadius,
            26);

  // The clue's colour and font should reach the HintText label, and the reward picture should
  // reach the icon nested under hiddenObj.
  HintRowLook row;
  row.clue = textIn(44, ink, "display");
  row.rewardPicture = "icon:coin";
  Node& rowNode = BoardTemplates::hintRowTemplate({1000, 200}, row).instantiate(parent);
  EXPECT_EQ(labelAt(rowNode, "HintText").color(), ink);
  EXPECT_EQ(labelAt(rowNode, "HintText").fontFamily(), "display");
  EXPECT_EQ(rowNode.findPath("hiddenObj/rewardIcon")->getComponent<ui::Image>()->picture(),
            "icon:coin");

  TileLook tile;
  tile.face.color = ink;
  tile.letterHeight = 0.5;
  // The tile is 90 wide and 120 high, so a letter height of 0.5 gives 120 * 0.5 = 60. Taking the
  // width by mistake would give 45 and fail the check.
  Node& tileNode = BoardTemplates::tileTemplate({90, 120}, tile).instantiate(parent);
  EXPECT_EQ(tileNode.getComponent<ui::Image>()->color(), ink);
  EXPECT_EQ(labelAt(tileNode, "Spelling").fontSize(), 60)
      << "the letter is a share of the tile's height";
}

TEST(BoardLook, PowerUpsShowTheirPictureInsteadOfTheirTitleWhenTheLookHasOne) {
  struct Case {
    const char* picture;
    bool title;
  };
  // Each case expects exactly one of Title and Icon among the direct children of Lens, since both
  // checks hang on the same flag.
  for (const Case& c : {Case{"", true}, Case{"icon:lens", false}}) {
    // Each case gets its own folder and settings, so the second board cannot pick up anything the
    // first one stored. The folder is declared first and is therefore destroyed last, after the
    // settings that live in it.
    testsupport::TempFolder folder("verbora-board-look");
    io::Prefs prefs(folder.path() / "prefs.sqlite");
    Engine engine;
    BoardLook look;
    look.lens.picture = c.picture;
    look.countBadge = ui::PanelLook{.color = ui::Color::fromHex(0xEF476F)};
    DefaultBoard board = buildDefaultBoard(engine.canvas(), look, &prefs);
    Node& lens = *board.root->findDirectChild("Lens");
    EXPECT_EQ(lens.findDirectChild("Title") != nullptr, c.title) << c.picture;
    Node* icon = lens.findDirectChild("Icon");
    EXPECT_EQ(icon != nullptr, !c.title) << c.picture;
    if (icon) {
      EXPECT_EQ(icon->getComponent<ui::Image>()->picture(), c.picture);
    }
    // The badge sits under the count it backs.
    Node* badge = lens.findDirectChild("CountBadge");
    // This has to be fatal, because the next line dereferences the badge.
    ASSERT_NE(badge, nullptr);
    // Siblings with a lower index are drawn first, so the badge must come before the count or it
    // would cover the number.
    EXPECT_LT(badge->siblingIndex(), lens.findDirectChild("Count")->siblingIndex());
  }
}

TEST(RankRowLook, RowsMadeLaterFromTheTemplateCarryTheLook) {
  Engine engine;
  RankRowLook look;
  look.text = textIn(40, ui::Color::fromHex(0x2E2A5A), "display");
  // The look goes in here and is not passed again to instantiate, so the template has to hold on
  // to it until a row is made.
  engine::Template row = leaderboardRowTemplate(130, look);
  // Rows arrive with the leaderboard, long after the screen was built.
  engine.runFor(0.5);
  Node& made = row.instantiate(engine.canvas());
  // The one text look is meant for all three labels of the row, so each is looked up by name and
  // compared with it.
  for (const char* part : {LeaderboardPlayer::kRankIndexName, LeaderboardPlayer::kUsernameName,
                           LeaderboardPlayer::kPointsName}) {
    const ui::Label& label = labelAt(made, part);
    EXPECT_EQ(label.color(), look.text.color) << part;
    EXPECT_EQ(label.fontFamily(), "display") << part;
  }
  // textIn sets no alignment, so the test did not ask for this one.
  EXPECT_EQ(labelAt(made, LeaderboardPlayer::kUsernameName).alignment(),
            ui::Alignment::middleLeft());
}

}  // namespace
}  // namespace verbora
