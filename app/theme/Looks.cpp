/*
 * Turns the shared palette into the look records of the board, the game scene, the home screen and
 * their popups. Each builder starts from a default look, fills it through a few small helpers for
 * panels, text, buttons and gradients, and returns it by value; fields it doesn't set keep their
 * struct's defaults. The larger looks are assembled from smaller ones: gameSceneLook contains
 * boardLook, and homeLook gathers the looks of its popups and pages. The level matters just for
 * the size of the panel behind the grid. Nothing is stored here between calls.
 */
#include "app/theme/Looks.h"

#include "app/theme/Palette.h"
#include "core/records/ContentRecords.h"
#include "core/records/GridFormat.h"
#include "wordsearch/GameManager.h"

#include <algorithm>

namespace verbora::theme {

using engine::Vec2;

namespace {

// The board's tiles: a tighter, lighter shadow than the screens' panels.
ui::ShapeStyle softTile(double radius, bool shadow) {
  // The colour, offset and blur are filled in even when the shadow is off, so the flag alone
  // decides whether they count.
  ui::ShapeStyle style;
  style.cornerRadius = radius;
  style.shadow = shadow;
  style.shadowColor = palette().tileShadow;
  style.shadowOffset = {0, -6};
  style.shadowBlur = 10;
  return style;
}

// Raycasts stay off unless asked for; in boardLook the hint row's change button is the one tile
// that asks.
ui::PanelLook tilePanel(const ui::Color& color, double radius, bool shadow,
                        bool raycastTarget = false) {
  return {.color = color, .shape = softTile(radius, shadow), .raycastTarget = raycastTarget};
}

}  // namespace

// The general panel, with a wider shadow than softTile's: offset 8 against 6, blur 16 against 10.
// It doesn't touch raycastTarget, so a panel that needs it, such as the clock plate in eventLook,
// sets it on the returned look.
ui::PanelLook softPanel(const ui::Color& color, double radius, bool shadow) {
  ui::PanelLook look;
  look.color = color;
  look.shape.cornerRadius = radius;
  look.shape.shadow = shadow;
  look.shape.shadowColor = palette().tileShadow;
  look.shape.shadowOffset = {0, -8};
  look.shape.shadowBlur = 16;
  return look;
}

// The font also decides the weight: Display is bold and any other choice gives the regular "text"
// font. Wrap the result in plainWeight to get the display font without bold.
ui::TextLook text(double size, const ui::Color& color, Font font) {
  ui::TextLook look;
  look.size = size;
  look.color = color;
  look.font = font == Font::Display ? "display" : "text";
  look.bold = font == Font::Display;
  return look;
}

// Sets just the gradient and its two palette colours. Corner radius, shadow and raycasts are left
// to callers, which is why gradient() below can build rounded cards from it.
ui::PanelLook background() {
  ui::PanelLook look;
  look.shape.gradient = true;
  look.shape.gradientTop = palette().backgroundTop;
  look.shape.gradientBottom = palette().backgroundBottom;
  return look;
}

// Builds the whole board from the palette; of the level, only grid_type is read, to size the panel
// behind the grid.
BoardLook boardLook(const LevelData& level) {
  const Palette& colors = palette();
  BoardLook look;

  // Both pieces are white at alpha 0, so this look alone shows no fill, though their radius and
  // shadow settings are already in place. The cell's letter and the hint row's found panel and
  // word start transparent in the same way.
  look.cell.verticalPiece = tilePanel(ui::Color::white().withAlpha(0.0f), 26, true);
  // Only the vertical piece casts the shadow: the horizontal one lies on top
  // of it, and a second shadow would darken the tile's own face.
  look.cell.horizontalPiece = tilePanel(ui::Color::white().withAlpha(0.0f), 26, false);
  look.cell.letter = text(78, colors.tileText.withAlpha(0.0f));

  // A reference into the look being built, so these assignments land in look.hintRow itself; a
  // copy would be lost.
  HintRowLook& row = look.hintRow;
  row.card = tilePanel(colors.hintRow, 36, true);
  row.cardInsets = {16, 16, 14, 22};
  row.clue = text(44, colors.textDark);
  row.clueMinimumSize = 22;
  row.changeButton = tilePanel(colors.accent, 48, true, true);
  row.changeMark = text(56, colors.text);
  row.found = tilePanel(ui::Color::white().withAlpha(0.0f), 30, false);
  row.foundWord = text(64, ui::Color::white().withAlpha(0.0f));
  row.rewardBox = softPanel(ui::Color::fromHex(0xFFF3C4), 24);
  row.rewardAmount = text(38, ui::Color::fromHex(0x7A4E00));
  row.rewardPicture = "icon:coin";
  row.rewardCountdown = softPanel(colors.accent, 4, false);
  row.bubble = softPanel(colors.textDark, 24);
  row.bubbleText = text(30, colors.text, Font::Text);

  look.tile.face = tilePanel(colors.tile, 22, true);
  look.tile.letter = text(0, colors.tileText);
  look.tile.letter.wrap = false;
  look.tile.letterHeight = 0.58;
  look.tileSize = {96, 108};

  look.wordColors = foundWordColors();
  look.wordTextColors = foundWordTextColors();
  look.cellText = colors.tileText;

  // The translucent panel behind the grid, sized to the level's grid: cells
  // of the board's size, 6 units apart, with a margin.
  GridSize size = parseGridType(level.grid_type).value_or(GridSize{1, 1});
  // A grid type that doesn't parse falls back to 1 x 1, and a zero or negative side is raised to
  // 1, so the cell size is always computed for at least one cell.
  int columns = std::max(1, size.columns), rows = std::max(1, size.rows);
  double cell = GameManager::CalculateCellSize(columns * rows);
  // Each cell brings its own 6 unit gap, one more than lies between the cells, so with the 44 the
  // margin comes to 50 in all. With cells of 100, six columns give 6 * 106 + 44 = 680. Ten would
  // give 1104 and are held at 1040, while a single column's 150 is raised to 300.
  look.gridPanelSize = {std::clamp(columns * (cell + 6) + 44, 300.0, 1040.0),
                        std::clamp(rows * (cell + 6) + 44, 300.0, 1040.0)};
  ui::PanelLook gridPanel = softPanel(colors.panel, 56, false);
  // Replaces the whole shape that softPanel made, leaving just its colour. The radius therefore
  // has to be given again here, and the shadow settings go back to the struct's defaults.
  gridPanel.shape = {.cornerRadius = 56, .borderColor = colors.panelBorder, .borderWidth = 4};
  look.gridPanel = gridPanel;
  look.stripBase = softPanel(colors.coinBar, 40, false);

  look.headerText = text(56, colors.text);
  look.headerPill = softPanel(colors.coinBar, 48, false);
  look.coinPicture = "icon:coin";
  // The radius is half the bar's height of 20, which makes its ends fully round. Change it
  // together with progressBarSize.
  look.progressBar = {.color = colors.positive, .shape = {.cornerRadius = 10}};
  look.progressBarSize = {420, 20};
  look.progressTrack = softPanel(colors.coinBar, 18, false);

  // The icon says what each power-up does; a title would crowd the price.
  look.compass = {ui::Color::fromHex(0x3D7BFF), "icon:compass"};
  look.lens = {ui::Color::fromHex(0xA35BFF), "icon:lens"};
  look.bullseye = {colors.accent, "icon:bullseye"};
  look.skip = {colors.positive, "icon:skip"};
  // Built by hand rather than by softPanel, so the shadow is on in the tile shadow's colour but
  // keeps the default offset and blur.
  look.powerUpShape = {.cornerRadius = 44, .shadow = true, .shadowColor = colors.tileShadow};
  // This and powerUpPrice bypass text(), so their font and weight are TextLook's defaults, not the
  // bold display font.
  look.powerUpCount = {.size = 34, .color = colors.text};
  look.countBadge = softPanel(colors.negative, 32, false);
  look.powerUpPrice = {.size = 34, .color = ui::Color::white()};
  look.priceHeight = 0.17;
  return look;
}

namespace {

// Works on its own copy, so the look passed in is unchanged. Font, size and colour are kept.
ui::TextLook plainWeight(ui::TextLook look) {
  look.bold = false;
  return look;
}

// A flat panel with raycasts on. It sets no shadow, so a button that should cast one needs it
// added afterwards.
ui::PanelLook button(const ui::Color& color, double radius) {
  return {.color = color, .shape = {.cornerRadius = radius}, .raycastTarget = true};
}

// The screens' gradient as a panel. The default radius of 0 suits full backgrounds, and a larger
// one makes a card, such as the result card with 64.
ui::PanelLook gradient(double radius = 0) {
  ui::PanelLook look = background();
  look.shape.cornerRadius = radius;
  return look;
}

}  // namespace

// Used by both gameSceneLook and homeLook, so a change here keeps the ranking rows of the two
// screens alike.
RankRowLook rankRowLook() {
  RankRowLook look;
  look.text = text(40, palette().textDark);
  return look;
}

// Wraps the board's look with that of the scene around it: top bar, result card and league card.
// The level is passed straight on to boardLook.
GameSceneLook gameSceneLook(const LevelData& level) {
  const Palette& colors = palette();
  GameSceneLook look;
  look.board = boardLook(level);
  look.background = gradient();
  look.topBar = colors.textDark.withAlpha(0.55f);
  // The screen's own labels keep their regular weight in the display font.
  look.text = plainWeight(text(40, colors.text));
  look.topBarButton = button(colors.accent, 40);
  // Back and the wheel read better as their icons than as words.
  look.backPicture = "icon:back";
  look.wheelPicture = "icon:wheel";

  // gradient() gives neither a shadow nor raycasts, so the card adds both itself.
  look.resultCard = gradient(64);
  look.resultCard.shape.shadow = true;
  look.resultCard.shape.shadowColor = colors.tileShadow;
  look.resultCard.raycastTarget = true;
  look.payoutTile = softPanel(colors.textDark.withAlpha(0.22f), 30, false);
  look.coinPicture = "icon:coin";
  // The button colours follow a pattern across these looks: positive for the main action, accent
  // for the x2 and ad buttons, and backgroundTop for most close and secondary ones.
  look.nextButton = button(colors.positive, 65);
  look.x2Button = button(colors.accent, 65);
  look.rankRow = rankRowLook();

  look.leagueCard = button(colors.tile, 64);
  look.leagueText = plainWeight(text(40, colors.textDark));
  look.claimButton = button(colors.positive, 65);
  look.leagueX2Button = button(colors.accent, 65);
  // The art kit's star and coin, in their own colours.
  look.leagueStarPicture = "icon:star";
  look.leagueCoinPicture = "icon:coin";
  // The loop goes over pointers because a braced list copies its elements; listing the settings
  // themselves would change the copies and leave the look as it was. Start and end share the same
  // white, so just the alpha falls, from full to 0.
  for (ui::ParticleSettings* effect : {&look.leagueStars, &look.leagueCoins}) {
    effect->startColor = ui::Color::white();
    effect->endColor = ui::Color::white().withAlpha(0.0f);
  }
  return look;
}

// Covers the reward popups and the prize wheel, with dark text for the light boxes and light text
// for buttons and the dimmed wheel.
RewardLook rewardLook() {
  const Palette& colors = palette();
  RewardLook look;
  // Names no colour, so the fill is PanelLook's default. The same frame is written out in
  // dailyBonusLook, ratingLook, eventLook and homeLook's popupBox; to change the popups' frame,
  // change all five.
  look.box = {.shape = {.cornerRadius = 56, .shadow = true, .shadowColor = colors.tileShadow},
              .raycastTarget = true};
  look.title = text(64, colors.textDark);
  look.body = plainWeight(text(40, colors.textDark));
  look.big = text(72, colors.textDark);
  look.lightText = text(46, colors.text);
  look.primaryButton = button(colors.positive, 40);
  look.adButton = button(colors.accent, 40);
  look.closeButton = button(colors.backgroundTop, 40);
  look.buttonText = text(42, colors.text);
  look.track = softPanel(colors.textDark.withAlpha(0.15f), 26, false);
  look.bar = {.color = colors.accent, .shape = {.cornerRadius = 26}};
  look.ready = {.color = colors.positive, .shape = {.cornerRadius = 60}};
  look.wheelRim = softPanel(colors.textDark, 450);
  look.wheelHub = softPanel(colors.tile, 80);
  look.pointer = {.color = colors.negative, .shape = {.cornerRadius = 20}};
  look.sliceText = text(40, colors.text);
  // Nearly opaque at 0.9 and a raycast target itself, unlike the translucent track above.
  look.wheelDim = {.color = colors.textDark.withAlpha(0.9f), .raycastTarget = true};
  look.wheelTitle = text(72, colors.text);
  return look;
}

// The looks for the daily bonus popup: its day tiles, the stamp and lock marks laid on them, and
// the claim buttons.
DailyBonusLook dailyBonusLook() {
  const Palette& colors = palette();
  DailyBonusLook look;
  look.box = {.shape = {.cornerRadius = 56, .shadow = true, .shadowColor = colors.tileShadow},
              .raycastTarget = true};
  look.title = text(64, colors.textDark);
  look.subtitle = plainWeight(text(36, colors.textDark));
  look.tile = softPanel(colors.tile, 32);
  look.tileToday = softPanel(colors.hintRow, 32);
  // Today's tile keeps the radius and shadow of the others and stands out by its fill and this 6
  // unit accent border.
  look.tileToday.shape.borderWidth = 6;
  look.tileToday.shape.borderColor = colors.accent;
  look.dayText = text(38, colors.textDark);
  look.amountText = text(46, colors.textDark);
  // Has the tile's own colour and radius. Laid over a tile it mutes what is below without a
  // visible edge at the corners, so change both radii together.
  look.blocker = {.color = colors.tile.withAlpha(0.55f), .shape = {.cornerRadius = 32}};
  look.stamp = softPanel(colors.positive, 75);
  look.stampText = text(72, colors.text);
  look.lockTint = colors.textDark.withAlpha(0.55f);
  look.claimButton = button(colors.positive, 30);
  look.adsClaimButton = button(colors.accent, 30);
  look.buttonText = text(36, colors.text);
  look.closeButton = button(colors.backgroundTop, 40);
  look.closeText = text(42, colors.text);
  look.marker = {.color = colors.negative, .shape = {.cornerRadius = 16}};
  return look;
}

// The profile page: the gradient behind it, white-on-gradient titles aside, is filled with light
// cards, cells and an outlined name field.
ProfileLook profileLook() {
  const Palette& colors = palette();
  ProfileLook look;
  look.background = gradient();
  // gradient() doesn't set raycasts, so a full page that should take them turns them on here, as
  // eventLook and homeLook's panels do.
  look.background.raycastTarget = true;
  look.title = text(68, colors.text);
  look.card = softPanel(colors.tile, 44);
  look.cardText = plainWeight(text(40, colors.textDark));
  look.nameField = {.color = colors.hintRow,
                    .shape = {.cornerRadius = 28, .borderColor = colors.accent, .borderWidth = 4},
                    .raycastTarget = true};
  look.nameText = text(46, colors.textDark);
  look.sectionTitle = text(42, colors.text);
  // The cells pass false for the shadow, while the card above leaves that argument to its default.
  look.cell = softPanel(colors.tile, 24, false);
  look.cellMark = {.color = colors.accent, .shape = {.cornerRadius = 30}};
  look.roundButton = button(colors.backgroundTop, 50);
  look.rateButton = button(colors.accent, 40);
  look.buttonText = text(40, colors.text);
  return look;
}

RatingLook ratingLook() {
  const Palette& colors = palette();
  RatingLook look;
  look.box = {.shape = {.cornerRadius = 56, .shadow = true, .shadowColor = colors.tileShadow},
              .raycastTarget = true};
  look.title = text(60, colors.textDark);
  look.body = plainWeight(text(40, colors.textDark));
  // The stars are plain colours rather than panels. The empty one is the dark text colour at 0.18,
  // so it shows as a faint tint of whatever lies behind it.
  look.fillStar = colors.accent;
  look.emptyStar = colors.textDark.withAlpha(0.18f);
  look.submitButton = button(colors.positive, 40);
  look.closeButton = button(colors.backgroundTop, 40);
  look.buttonText = text(42, colors.text);
  look.toast = softPanel(colors.textDark, 30, false);
  look.toastText = plainWeight(text(38, colors.text));
  return look;
}

// The reward gallery: tabs, sections of cells, and the card with its prize slots.
RewardGalleryLook galleryLook() {
  const Palette& colors = palette();
  RewardGalleryLook look;
  look.title = text(68, colors.text);
  look.tabOn = button(colors.accent, 50);
  look.tabOff = {.color = colors.coinBar, .shape = {.cornerRadius = 50}, .raycastTarget = true};
  look.tabText = text(42, colors.text);
  // The two tab labels share one colour and differ in alpha alone, 1 step at full strength against
  // 0.75, so a change of the text colour carries over to both.
  look.tabTextOn = colors.text;
  look.tabTextOff = colors.text.withAlpha(0.75f);
  look.section = softPanel(colors.tile, 40);
  look.sectionStrip = {.color = colors.accent, .shape = {.cornerRadius = 3}};
  look.sectionTitle = text(46, colors.textDark);
  look.arrow = text(44, colors.backgroundTop);
  look.cell = softPanel(colors.hintRow, 28, false);
  look.cellText = text(34, colors.textDark);
  // The radius matches the cell's 28, so the shade follows the cell's corners when it covers one.
  // Keep the two equal.
  look.lockShade = {.color = colors.textDark.withAlpha(0.45f), .shape = {.cornerRadius = 28}};
  look.claimButton = button(colors.positive, 30);
  look.adsClaimButton = button(colors.accent, 30);
  look.buttonText = text(36, colors.text);
  look.card = softPanel(colors.tile, 40);
  look.cardTitle = text(48, colors.textDark);
  look.cardText = plainWeight(text(36, colors.textDark));
  look.prizeSlot = softPanel(colors.hintRow, 24, false);
  look.prizeText = text(36, colors.textDark);
  look.lockTint = colors.textDark.withAlpha(0.55f);
  look.claimedMark = {.color = colors.positive.withAlpha(0.85f), .shape = {.cornerRadius = 30}};
  return look;
}

// Serves the event pages, their win and loss boxes and the clock. Text on the gradient uses the
// light colour, text on cards and boxes the dark one.
EventLook eventLook() {
  const Palette& colors = palette();
  EventLook look;
  look.background = gradient();
  look.background.raycastTarget = true;
  look.title = text(72, colors.text);
  look.body = plainWeight(text(40, colors.textDark));
  look.lightBody = plainWeight(text(44, colors.text));
  look.tabOn = button(colors.accent, 50);
  look.tabOff = {.color = colors.coinBar, .shape = {.cornerRadius = 50}, .raycastTarget = true};
  look.tabText = text(40, colors.text);
  look.card = softPanel(colors.tile, 40);
  look.cardTitle = text(50, colors.textDark);
  look.timer = text(40, colors.backgroundTop);
  look.reward = text(40, colors.textDark);
  look.playButton = button(colors.positive, 40);
  look.playText = text(44, colors.text);
  // The card's colour at 0.6 with the card's radius of 40, the same veil that dailyBonusLook lays
  // down at 0.55.
  look.blocker = {.color = colors.tile.withAlpha(0.6f), .shape = {.cornerRadius = 40}};
  look.upcomingBadge = {.color = colors.backgroundBottom, .shape = {.cornerRadius = 30}};
  look.completeBadge = {.color = colors.positive, .shape = {.cornerRadius = 30}};
  look.badgeText = text(34, colors.text);
  look.ribbonOpen = colors.accent;
  look.ribbonWon = colors.positive;
  look.box = {.shape = {.cornerRadius = 56, .shadow = true, .shadowColor = colors.tileShadow},
              .raycastTarget = true};
  look.secondaryButton = button(colors.backgroundTop, 40);
  look.winTitle = text(80, colors.positive);
  look.lossTitle = text(80, colors.negative);
  look.clockPlate = softPanel(colors.textDark, 55, false);
  // softPanel leaves raycasts unset, so the plate asks for them separately.
  look.clockPlate.raycastTarget = true;
  look.clock = text(48, colors.text);
  // Bar and track both use a radius of 18, so their round ends line up; change them as a pair.
  look.clockBar = {.color = colors.accent, .shape = {.cornerRadius = 18}};
  look.clockTrack = softPanel(colors.coinBar, 18, false);
  return look;
}

// The screens for playing with friends: the code and its input plate, the search bar, and one
// colour per player slot.
FriendsLook friendsLook() {
  const Palette& colors = palette();
  FriendsLook look;
  look.title = text(64, colors.text);
  look.body = plainWeight(text(40, colors.text));
  look.card = softPanel(colors.tile, 40);
  look.cardText = plainWeight(text(40, colors.textDark));
  look.button = button(colors.positive, 40);
  look.secondaryButton = button(colors.backgroundTop, 40);
  look.buttonText = text(44, colors.text);
  look.codePlate = softPanel(colors.textDark, 30, false);
  look.code = text(88, colors.text);
  look.inputPlate = softPanel(colors.coinBar, 30, false);
  look.inputPlate.raycastTarget = true;
  look.inputText = text(64, colors.text);
  look.barTrack = softPanel(colors.coinBar, 18, false);
  look.bar = {.color = colors.accent, .shape = {.cornerRadius = 18}};
  look.searching = softPanel(colors.textDark.withAlpha(0.7f), 30, false);
  const auto& fills = foundWordColors();
  // Slots take the found-word colours in order and wrap round when there are more slots than
  // colours: with four colours, slot 5 would get colour 1. The colour list must not be empty, as
  // the remainder divides by its size.
  for (std::size_t i = 0; i < look.slotColors.size(); ++i)
    look.slotColors[i] = fills[i % fills.size()];
  look.playerName = text(36, colors.text);
  return look;
}

// The online match: the strip of player cards and the result box with its rows.
OnlineGameLook onlineGameLook() {
  const Palette& colors = palette();
  OnlineGameLook look;
  look.strip = softPanel(colors.textDark, 30);
  look.emptyCard = softPanel(colors.coinBar, 20, false);
  const auto& fills = foundWordColors();
  // The same rule as for friendsLook's slots, so an index has the same colour in both looks.
  // Change the two loops together.
  for (std::size_t i = 0; i < look.cardColors.size(); ++i)
    look.cardColors[i] = fills[i % fills.size()];
  look.cardText = text(28, colors.text);
  look.barTrack = softPanel(colors.textDark.withAlpha(0.4f), 8, false);
  look.bar = {.color = colors.text, .shape = {.cornerRadius = 8}};
  look.box = softPanel(colors.tile, 56);
  look.box.raycastTarget = true;
  look.winTitle = text(80, colors.positive);
  look.lossTitle = text(80, colors.negative);
  look.body = plainWeight(text(44, colors.textDark));
  look.row = softPanel(colors.coinBar.withAlpha(0.25f), 24, false);
  look.tag = text(30, colors.accent);
  look.button = button(colors.positive, 40);
  look.secondaryButton = button(colors.backgroundTop, 40);
  look.buttonText = text(44, colors.text);
  return look;
}

// Assembles the home screen's look: first the nested looks of its pages and popups, each from its
// own builder, then the home screen's own header, tab bar and popup frame.
HomeLook homeLook() {
  const Palette& colors = palette();
  HomeLook look;
  look.ranking.row = rankRowLook();
  look.ranking.headerText = plainWeight(text(40, colors.text));
  // This bar is a raycast target, while the header's levelBar further down leaves that at its
  // default.
  look.ranking.levelBar = {
      .color = colors.positive, .shape = {.cornerRadius = 18}, .raycastTarget = true};
  look.ranking.levelBarTrack = softPanel(colors.coinBar, 26, false);
  look.ranking.stackedPodium = true;
  look.events = eventLook();
  look.rewards = rewardLook();
  look.dailyBonus = dailyBonusLook();
  look.profile = profileLook();
  look.rating = ratingLook();
  look.gallery = galleryLook();
  look.friends = friendsLook();

  look.panels = gradient();
  look.panels.raycastTarget = true;
  // Fully transparent, so the map adds no fill of its own over what is drawn behind it.
  look.map = ui::Color::clear();
  look.headerPanel = softPanel(colors.coinBar, 0, false);
  look.openerPanel = {
      .color = colors.coinBar, .shape = {.cornerRadius = 35}, .raycastTarget = true};
  look.headerText = plainWeight(text(40, colors.text));
  look.coinPicture = "icon:coin";
  look.diamondPicture = "icon:diamond";
  look.lensPicture = "icon:lens";
  look.bullseyePicture = "icon:bullseye";
  look.compassPicture = "icon:compass";
  look.levelBar = {.color = colors.positive, .shape = {.cornerRadius = 17}};
  look.levelBarTrack = softPanel(colors.textDark.withAlpha(0.6f), 25, false);
  look.completeText = plainWeight(text(40, colors.text));

  look.navigationBar = colors.textDark;
  look.tabText = plainWeight(text(40, colors.text));
  look.tabHighlight = {.color = colors.text.withAlpha(0.18f), .shape = {.cornerRadius = 40}};

  look.popupBox = {.shape = {.cornerRadius = 56, .shadow = true, .shadowColor = colors.tileShadow},
                   .raycastTarget = true};
  look.popupText = plainWeight(text(40, colors.textDark));
  // Uses the accent colour, where the close buttons of the reward, daily bonus and rating looks
  // use backgroundTop.
  look.closeButton = button(colors.accent, 60);
  look.closeText = text(46, colors.text);
  return look;
}

}  // namespace verbora::theme
