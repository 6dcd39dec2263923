/*
 * Builds the whole game screen as a tree of nodes: the word-search board, the crossword container,
 * the top bar, the dialogs and the two result panels. buildGameScene creates the
 * GameActivityManager first, and each part then stores handles to its nodes in that controller or
 * in the components that drive the results. Button actions look their target up through a handle
 * at the moment of the press. Panels are built inactive and wait for a controller to show them.
 * The order matters in places: the league panel needs the rank effect that the level result
 * creates.
 */
#include "wordsearch/GameScene.h"

#include "core/DataController.h"
#include "core/GameEnums.h"
#include "crossword/GameController.h"
#include "engine/core/Node.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/SceneKit.h"
#include "engine/ui/ScrollView.h"
#include "leagues/LeaderboardPlayer.h"
#include "leagues/LeaderboardSceneParts.h"
#include "leagues/LeagueFinish.h"
#include "leagues/RankEffect.h"
#include "services/Dictionary.h"
#include "services/DictionaryPanel.h"
#include "wordsearch/GameActivityManager.h"
#include "wordsearch/GameManager.h"
#include "wordsearch/HintScript.h"
#include "wordsearch/LevelComplete.h"
#include "wordsearch/TutorialAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace verbora {

namespace {

// The dictionary offers only the words found so far, never the level's
// answers: the crossword's found words, or the found rows of the word search.
std::vector<std::string> foundWordsSoFar() {
  // A running crossword takes precedence, and without an active level it gives an empty list
  // instead of falling back to the word search.
  if (Tessarel::GameController* crossword = Tessarel::GameController::Instance()) {
    if (auto* level = crossword->CurrentActiveLevel()) return level->levelSaveData.foundWords;
    return {};
  }
  std::vector<std::string> words;
  GameManager* board = GameManager::Instance();
  // The board is tested in the loop condition, so having no board simply yields no words.
  for (int i = 0; board && i < board->hintRowCount(); ++i) {
    const HintScript* row = board->hintRow(i);
    if (!row || !row->wordCorrectHint || row->Spelling.empty()) continue;
    // A word and its copy row can both be marked found, so a spelling already listed is not added
    // again.
    if (std::find(words.begin(), words.end(), row->Spelling) == words.end())
      words.push_back(row->Spelling);
  }
  return words;
}

using engine::Node;
using engine::Vec2;

// Shared by the bar, the top inset of both play areas and the progress strips, so changing it
// moves them together.
constexpr double kTopBarHeight = 160;

// Where the shipped content lives: the crossword catalogue and the
// extra-word list. VERBORA_CONTENT_DIR, else "content" in the data folder
// (where ./verbora play generates it).
std::filesystem::path contentFolder() {
  // A variable that is set but empty counts as unset; otherwise the content would be looked for
  // under an empty path.
  if (const char* dir = std::getenv("VERBORA_CONTENT_DIR"); dir && *dir) return dir;
  return io::DataFolder::instance().root() / "content";
}
// Sets the row template's height, the podium's spacing and the height of the ranking's window,
// which have to agree.
constexpr double kRowHeight = 100;

engine::ComponentHandle<ui::Label> textAt(Node& parent, const char* name, Vec2 anchor,
                                          Vec2 position, Vec2 size, double fontSize,
                                          const ui::TextLook& look, const std::string& text = {}) {
  // The size given here replaces the one in `look`, so one look serves texts of several sizes.
  return ui::addLabel(ui::place(parent, name, anchor, position, size), text,
                      look.withSize(fontSize))
      .handleAs<ui::Label>();
}

// A button showing `text` in `textLook`, or `picture` when one is given.
Node& button(Node& parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size,
             const std::string& text, const ui::PanelLook& face, const ui::TextLook& textLook,
             std::function<void()> action, const std::string& picture = {}) {
  // The face sits on the button's own node and the text or icon on a child. A picture replaces the
  // text entirely, so `text` goes unused when one is given.
  Node& node = ui::place(parent, name, anchor, position, size);
  ui::addPanel(node, face);
  if (picture.empty()) {
    ui::addLabel(ui::stretch(node, "Text"), text, textLook.withSize(40));
  } else {
    ui::addPicture(ui::place(node, "Icon", {0.5, 0.5}, {}, {84, 84}), picture);
  }
  ui::addButton(node, std::move(action));
  return node;
}

// A full-size sheet that darkens what lies behind it, by 55 per cent black unless told otherwise.
// It starts inactive, so whoever receives its handle decides when it appears.
Node& panel(Node& parent, const char* name, ui::Color dim = {0, 0, 0, 0.55f}) {
  Node& node = ui::stretch(parent, name);
  node.addComponent<ui::Image>().setColor(dim);
  node.setActive(false);
  return node;
}

// The emitter plays on enable and its node starts inactive, so activating the node is what fires
// the burst. Null settings or an empty picture keep the emitter's defaults.
Node& particles(Node& parent, const char* name, const ui::ParticleSettings* settings = nullptr,
                const std::string& picture = {}) {
  Node& node = parent.createChild(name);
  auto& emitter = node.addComponent<ui::ParticleEmitter>();
  if (settings) emitter.setSettings(*settings);
  if (!picture.empty()) emitter.setPicture(picture);
  // Particles spread over the buttons and must not take their taps.
  emitter.setRaycastTarget(false);
  emitter.setPlayOnEnable(true);
  node.setActive(false);
  return node;
}

// Wraps a method as a button action. The handle is resolved on each press, so a press after the
// target is gone does nothing, where a stored pointer would dangle.
template <class T>
std::function<void()> call(engine::ComponentHandle<T> target, void (T::*method)()) {
  return [target, method] {
    if (T* object = target.get()) (object->*method)();
  };
}

void buildTutorialHand(Node& parent, TutorialAnimation& tutorial) {
  Node& hand = ui::place(parent, "TutorialHand", {0.5, 0.42}, {0, 0}, {140, 140});
  auto& image = hand.addComponent<ui::Image>();
  image.setPicture("tutorial_hand");
  image.setRaycastTarget(false);
  auto& animator = hand.addComponent<ui::Animator>();
  // Plain hands: a sweep across the grid, left to right for the first hint
  // and top to bottom for the second.
  auto sweep = [](Vec2 from, Vec2 to) {
    ui::AnimatorState state;
    state.duration = 1.6;
    state.loop = true;
    // Places the hand directly from the progress, with nothing accumulated between frames: halfway
    // from (-250, 0) to (250, 0) it stands at (0, 0).
    state.sample = [from, to](Node& node, double progress) {
      node.setAnchoredPosition(lerp(from, to, progress));
    };
    return state;
  };
  animator.addState(TutorialAnimation::kLevel1First, sweep({-250, 0}, {250, 0}));
  animator.addState(TutorialAnimation::kLevel1Second, sweep({0, 250}, {0, -250}));
  // Both sweeps for level 2 run left to right, the first 250 above the hand's anchor and the
  // second 250 below it.
  animator.addState(TutorialAnimation::kLevel2First, sweep({-250, 250}, {250, 250}));
  animator.addState(TutorialAnimation::kLevel2Second, sweep({-250, -250}, {250, -250}));
  tutorial.HandAnimationObj = hand.handle();
  tutorial.CanvasAni = animator.handleAs<ui::Animator>();
  // Hidden only after its states are added and its handles are stored, so the tutorial can show it
  // without further setup.
  hand.setActive(false);
}

// Builds the card and fills `result` with handles to the parts it has to update. It also creates
// the LevelRankEffect, which buildLeagueFinish needs afterwards.
void buildLevelComplete(Node& screen, GameActivityManager& activity, LevelComplete& result,
                        const GameSceneLook& look) {
  Node& container = panel(screen, "LevelCompletePanel");
  Node& bg = ui::place(container, "Card", {0.5, 0.5}, {0, 0}, {980, 1700});
  ui::addPanel(bg, look.resultCard);
  // From the top: the title, the stars earned, what the level paid (the win
  // and the bonus, each captioned) and the balance, then the ranking, then
  // the buttons; every band follows the one above it, so the card reads
  // top to bottom with no empty stretch.
  textAt(bg, "Title", {0.5, 1}, {0, -80}, {800, 100}, 72, look.text, "Level Complete!");
  auto& stars = ui::place(bg, "Stars", {0.5, 1}, {0, -205}, {330, 110}).addComponent<ui::Image>();
  stars.setRaycastTarget(false);
  result.starsImg = stars.handleAs<ui::Image>();
  result.starsPicturePrefix = look.starsPicturePrefix;
  // The image has no picture yet; `result` gets the prefix for choosing one, and the node stays
  // hidden until then.
  stars.node().setActive(false);
  // Makes one captioned amount tile and returns both labels. The win tile's caption is fixed, so
  // only its amount is kept, while the bonus tile hands over its caption too.
  auto payout = [&](const char* name, double x, const char* caption) {
    Node& tile = ui::place(bg, name, {0.5, 1}, {x, -345}, {400, 130});
    ui::addPanel(tile, look.payoutTile);
    engine::ComponentHandle<ui::Label> captionLabel =
        textAt(tile, "Caption", {0.5, 1}, {0, -26}, {380, 44}, 32, look.text, caption);
    // Makes room for the coin on the left; without a coin picture the amount is centred at 0.
    const double amountX = look.coinPicture.empty() ? 0 : 30;
    if (!look.coinPicture.empty())
      ui::addPicture(ui::place(tile, "Coin", {0.5, 0}, {-70, 42}, {54, 54}), look.coinPicture);
    engine::ComponentHandle<ui::Label> amount =
        textAt(tile, "Amount", {0.5, 0}, {amountX, 42}, {200, 64}, 52, look.text);
    return std::pair{captionLabel, amount};
  };
  result.winCoinTxt = payout("WinTile", -210, "Level reward").second;
  auto [bonusCaption, bonusAmount] = payout("BonusTile", 210, "No wrong words");
  result.bonusCaptionTxt = bonusCaption;
  result.bonusCoinTxt = bonusAmount;
  Node& balance = ui::place(bg, "BalancePill", {0.5, 1}, {0, -470}, {300, 76});
  ui::addPanel(balance, look.payoutTile);
  if (!look.coinPicture.empty())
    ui::addPicture(ui::place(balance, "Coin", {0, 0.5}, {50, 0}, {50, 50}), look.coinPicture);
  result.mainCoinTxt = textAt(balance, "Balance", {0.5, 0.5},
                              {look.coinPicture.empty() ? 0.0 : 25.0, 0}, {200, 70}, 44, look.text);

  // The all-league ranking: three podium rows, then the list of rank 4 on.
  engine::Template row = leaderboardRowTemplate(kRowHeight, look.rankRow);
  // The three podium rows hang 100 apart at -600, -700 and -800 from the card's top, and stay
  // hidden until there is a player to show.
  for (int i = 0; i < 3; ++i) {
    Node& podium = row.instantiate(bg, "Podium" + std::to_string(i + 1));
    podium.setAnchors({0.5, 1});
    podium.setAnchoredPosition({0, -600.0 - i * kRowHeight});
    result.rankingPlayers[static_cast<std::size_t>(i)] =
        podium.getComponent<LeaderboardPlayer>()->handleAs<LeaderboardPlayer>();
    podium.setActive(false);
  }
  // Six rows high, 6 * 100 = 600; clipping hides the rows that are scrolled out of this window.
  Node& viewport = ui::place(bg, "RankList", {0.5, 1}, {0, -1170}, {940, 6 * kRowHeight});
  viewport.setClipsChildren(true);
  viewport.addComponent<ui::Image>().setColor(ui::Color::clear());
  Node& content = viewport.createChild("Content");
  // Fixed to the window's top edge across its full width, with the pivot at the top, so the
  // content grows downwards as its height increases.
  content.setAnchors({0, 1}, {1, 1});
  content.setPivot({0.5, 1});
  viewport.addComponent<ui::ScrollView>().setContent(content);
  // A child of the card and not of the window, so a row moved here during the rank effect is not
  // cut off by the window's clipping.
  Node& holder = bg.createChild("LiftedRow");
  auto& effect = viewport.addComponent<LevelRankEffect>();
  effect.parentObj = content.handle();
  effect.outerObj = holder.handle();
  result.scrollEffect = effect.handleAs<LevelRankEffect>();
  result.scrollContentParent = content.handle();
  // The list's rows come from the same template as the podium, so both have the same layout.
  result.levelTemplates = row;

  auto activityHandle = activity.handleAs<GameActivityManager>();
  Node& next = button(bg, "NextButton", {0.5, 0}, {-220, 120}, {380, 130}, "Next", look.nextButton,
                      look.text, call(activityHandle, &GameActivityManager::NextLevel));
  Node& x2 = button(bg, "X2Button", {0.5, 0}, {220, 120}, {380, 130}, "x2 Coins", look.x2Button,
                    look.text, call(result.handleAs<LevelComplete>(), &LevelComplete::onX2Btn));
  result.nextButton = next.getComponent<ui::Button>()->handleAs<ui::Button>();
  result.x2Btn = x2.getComponent<ui::Button>()->handleAs<ui::Button>();
  // Usable only once the payout and the ranking are done (LevelRankEffect).
  result.nextButton->setInteractable(false);
  result.x2Btn->setInteractable(false);
  // The effect holds the same two buttons that were just disabled, which lets it release them when
  // it is done.
  effect.nextButton = result.nextButton;
  effect.x2Btn = result.x2Btn;
  result.winCoinParticles = particles(bg, "WinCoinParticles").handle();
  result.bonusCoinParticles = particles(bg, "BonusCoinParticles").handle();
  // Two separate switches: the activity gets the container and `result` gets the card. Both start
  // inactive, so both must be turned on before the card is visible.
  result.bg = bg.handle();
  bg.setActive(false);
  activity.levelComplete = container.handle();
}

// Builds the league panel and connects it to `effect`, whose callback opens it. `effect` must
// therefore exist already.
void buildLeagueFinish(Node& screen, GameActivityManager& activity, LeagueFinish& finish,
                       LevelRankEffect& effect, const GameSceneLook& look) {
  Node& container = panel(screen, "LeagueCompletePanel");
  Node& card = ui::place(container, "Card", {0.5, 0.5}, {0, 0}, {900, 1100});
  ui::addPanel(card, look.leagueCard);
  const ui::TextLook& text = look.leagueText;
  finish.leagueTxt = textAt(card, "League", {0.5, 1}, {0, -120}, {800, 100}, 64, text);
  auto& badge =
      ui::place(card, "LeagueIcon", {0.5, 1}, {0, -330}, {240, 240}).addComponent<ui::Image>();
  finish.leagueIcon = badge.handleAs<ui::Image>();
  auto& avatar =
      ui::place(card, "Profile", {0.5, 1}, {-200, -560}, {160, 160}).addComponent<ui::Image>();
  finish.profileIcon = avatar.handleAs<ui::Image>();
  // The rank number alone beside the flag reads as nothing: it gets a caption.
  textAt(card, "RankCaption", {0.5, 1}, {150, -510}, {300, 44}, 32, text, "Rank");
  finish.rank = textAt(card, "Rank", {0.5, 1}, {150, -585}, {300, 100}, 60, text);
  textAt(card, "PrizeCaption", {0.5, 1}, {0, -690}, {600, 60}, 36, text, "League prize");
  finish.coin = textAt(card, "Coins", {0.5, 1}, {0, -770}, {600, 90}, 60, text);
  auto finishHandle = finish.handleAs<LeagueFinish>();
  Node& claim = button(card, "ClaimBtn", {0.5, 0}, {-200, 120}, {340, 130}, "Claim",
                       look.claimButton, text, call(finishHandle, &LeagueFinish::onClaimBtn));
  Node& doubled = button(card, "X2Btn", {0.5, 0}, {200, 120}, {340, 130}, "x2", look.leagueX2Button,
                         text, call(finishHandle, &LeagueFinish::onX2Btn));
  finish.claimBtn = claim.getComponent<ui::Button>()->handleAs<ui::Button>();
  finish.x2Btn = doubled.getComponent<ui::Button>()->handleAs<ui::Button>();
  finish.winStarParticle =
      particles(card, "WinStars", &look.leagueStars, look.leagueStarPicture).handle();
  finish.CoinParticles =
      particles(card, "CoinBurst", &look.leagueCoins, look.leagueCoinPicture).handle();
  finish.container = container.handle();
  activity.leagueComplete = container.handle();
  auto activityHandle = activity.handleAs<GameActivityManager>();
  // The texts are filled in before the panel is shown, so it doesn't appear with empty fields.
  // Each handle is checked on its own because the callback can outlive either object.
  effect.onLeagueFinish = [activityHandle, finishHandle](int rank) {
    if (LeagueFinish* panel = finishHandle.get()) panel->onLeagueFinishSetupData(rank);
    if (GameActivityManager* screen = activityHandle.get()) screen->showLeagueComplete(true);
  };
}

}  // namespace

// Assembles the screen from back to front, since later children lie over earlier ones. The board
// and the crossword receive the address of `prefs`, so it has to live as long as the screen does.
GameScene buildGameScene(Node& root, io::Prefs& prefs, const GameSceneLook& look) {
  GameScene scene;
  Node& screen = root.createChild("GameScreen");
  screen.stretchToParent();
  auto& activity = screen.addComponent<GameActivityManager>(prefs);
  auto activityHandle = activity.handleAs<GameActivityManager>();
  scene.activity = activityHandle;

  auto& background = ui::addPanel(ui::stretch(screen, "Background"), look.background);
  activity.BgImage = background.handleAs<ui::Image>();

  Node& wordSearch = screen.createChild("WordSearch");
  wordSearch.stretchToParent({0, 0, kTopBarHeight, 0});
  scene.board = buildDefaultBoard(wordSearch, look.board, &prefs);
  activity.board = scene.board.game;
  // The finish animation's word groups live above the board but inside the
  // word-search container, so they go when the result panels come.
  Node& finishLayer = wordSearch.createChild("FinishLayer");
  finishLayer.stretchToParent();
  // onFinishAnimation puts its word groups here; without this handle it would use the engine's
  // canvas, and the groups would not be hidden with the board.
  scene.board.game->GameCanvas = finishLayer.handle();
  activity.type_3 = wordSearch.handle();

  Node& crossword = screen.createChild("Crossword");
  crossword.stretchToParent({0, 0, kTopBarHeight, 0});
  // Only a bonus level pays for reading the crossword catalogue and starting
  // the extra-word loader; a word-search game leaves the container empty.
  DataController* data = DataController::Instance();
  // Having no DataController also counts as not being a bonus level, so the crossword is left out.
  if (data && data->gametype == GameType::Crossword) {
    Tessarel::CrosswordPanelOptions options;
    const std::filesystem::path content = contentFolder();
    options.catalogueFolder = content / "crossword";
    options.wordListFile = content / "extra_words.txt";
    options.prefs = &prefs;
    // Reports the solved crossword to the same controller the word search uses, through a handle
    // because the panel may call after the screen has gone.
    options.host.showLevelComplete = [activityHandle] {
      if (GameActivityManager* screenController = activityHandle.get()) {
        screenController->showLevelComplete();
      }
    };
    scene.crossword = Tessarel::buildCrosswordPanel(crossword, options);
  }
  // The empty container is still handed over as type_1, so the activity can switch between the two
  // play areas without asking whether the crossword was built.
  crossword.setActive(false);
  activity.type_1 = crossword.handle();

  Node& topBar = screen.createChild("TopBar");
  // Anchored along the top edge with its pivot there, so the bar spans the full width and its
  // height extends downwards.
  topBar.setAnchors({0, 1}, {1, 1});
  topBar.setPivot({0.5, 1});
  topBar.setSizeDelta({0, kTopBarHeight});
  topBar.addComponent<ui::Image>().setColor(look.topBar);
  button(topBar, "BackBtn", {0, 0.5}, {110, 0}, {170, 110}, "Back", look.topBarButton, look.text,
         call(activityHandle, &GameActivityManager::onBackBtn), look.backPicture);
  activity.coins = textAt(topBar, "Coins", {0.5, 0.5}, {0, 0}, {300, 90}, 52, look.text);
  activity.themeTxt = textAt(topBar, "Theme", {0.5, 0.5}, {-70, 0}, {480, 100}, 46, look.text);
  // A long theme name shrinks from 46 down to 28 at the least to stay inside its box.
  activity.themeTxt->setShrinkToFit(true, 28);
  button(topBar, "DictionaryBtn", {1, 0.5}, {-300, 0}, {170, 110}, "Dict", look.topBarButton,
         look.text, [activityHandle] {
           if (GameActivityManager* screen = activityHandle.get()) screen->showDictionary(true);
         });
  button(topBar, "WheelBtn", {1, 0.5}, {-110, 0}, {170, 110}, "Wheel", look.topBarButton, look.text,
         call(activityHandle, &GameActivityManager::onOpenLuckyWheel), look.wheelPicture);

  // The three strips share one place, -160 - 60 = -220 from the top, and start hidden; two active
  // at once would overlap.
  auto progressPanel = [&screen](const char* name) {
    Node& progress = ui::place(screen, name, {0.5, 1}, {0, -kTopBarHeight - 60}, {900, 100});
    progress.setActive(false);
    return progress.handle();
  };
  activity.onlineProgress = progressPanel("OnlineProgress");
  activity.eventProgress = progressPanel("EventProgress");
  activity.offlineProgress = progressPanel("OfflineProgress");

  // Nearly opaque white in place of the usual dimming.
  Node& retry = panel(screen, "BackgroundRetry", {1, 1, 1, 0.9f});
  textAt(retry, "Message", {0.5, 0.5}, {0, 120}, {900, 200}, 52, look.text,
         GameActivityManager::kRetryMessage);
  button(retry, "RetryBtn", {0.5, 0.5}, {0, -120}, {360, 130}, "Retry", look.button, look.text,
         call(activityHandle, &GameActivityManager::retryBackground));
  activity.bgRetryObj = retry.handle();

  Node& bonusIntro = panel(screen, "BonusLevelStart");
  textAt(bonusIntro, "Message", {0.5, 0.5}, {0, 0}, {900, 200}, 64, look.text, "Bonus Level");
  activity.bonusLevelStartPanel = bonusIntro.handle();

  Node& dictionary = panel(screen, "Dictionary");
  Dictionary& lookUp = buildDictionaryPanel(dictionary, DictionaryLook{}, [activityHandle] {
    if (GameActivityManager* screen = activityHandle.get()) screen->showDictionary(false);
  });
  // Handed over as a function and not as a list, so words found after the screen was built are
  // included when the dictionary asks.
  lookUp.foundWords = foundWordsSoFar;
  // Answers false once the dictionary is gone, so the caller always gets a result.
  activity.tellDictionary = [handle = lookUp.handleAs<Dictionary>()](bool visible) {
    Dictionary* words = handle.get();
    return words && words->onShowDictionary(visible);
  };
  activity.dictionary = dictionary.handle();

  // The result and tutorial components sit on a node that stays active, apart from the panels they
  // control, because those panels start inactive.
  Node& controllers = screen.createChild("Controllers");
  auto& result = controllers.addComponent<LevelComplete>();
  auto& finish = controllers.addComponent<LeagueFinish>();
  auto& tutorial = controllers.addComponent<TutorialAnimation>();
  scene.levelComplete = result.handleAs<LevelComplete>();
  scene.leagueFinish = finish.handleAs<LeagueFinish>();
  scene.tutorial = tutorial.handleAs<TutorialAnimation>();
  buildTutorialHand(screen, tutorial);
  buildLevelComplete(screen, activity, result, look);
  // Has to follow buildLevelComplete, which sets the scrollEffect dereferenced here.
  buildLeagueFinish(screen, activity, finish, *result.scrollEffect, look);

  // Added last, so the question lies over whatever else is open, the result panels included.
  Node& confirm = panel(screen, "LeaveConfirm");
  textAt(confirm, "Message", {0.5, 0.5}, {0, 150}, {900, 200}, 56, look.text, "Leave this level?");
  button(confirm, "YesBtn", {0.5, 0.5}, {-200, -100}, {320, 130}, "Yes", look.button, look.text,
         [activityHandle] {
           if (GameActivityManager* screen = activityHandle.get()) screen->onConfirmation(true);
         });
  button(confirm, "NoBtn", {0.5, 0.5}, {200, -100}, {320, 130}, "No", look.button, look.text,
         [activityHandle] {
           if (GameActivityManager* screen = activityHandle.get()) screen->onConfirmation(false);
         });
  activity.leaveRoomConfirmObj = confirm.handle();
  return scene;
}

// Uses the default look; the shorter overload below adds the shared Prefs instance, so both end in
// the same build.
GameScene buildGameScene(Node& root, io::Prefs& prefs) {
  return buildGameScene(root, prefs, GameSceneLook{});
}

GameScene buildGameScene(Node& root) { return buildGameScene(root, io::Prefs::instance()); }

}  // namespace verbora
