/*
 * Runs one clue row of the word board: its clue text, the stepwise reveal of its word, the fade
 * when the word is found, and a timed bonus box. initialise() has to run before the reveal
 * methods, because it takes the word from the node's name and splits numberSet into the cells they
 * walk through. Two separate pairs of cursors close in from the ends of the word, one pair over
 * cells and one over letters, and hintcomplate is set once a pair meets. The bonus is a race
 * between FadeIn(), which pays it and zeroes hiddenRewardAmt, and the countdown coroutine, which
 * watches that amount to learn the outcome.
 */
#include "wordsearch/HintScript.h"

#include "core/DataController.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/io/Prefs.h"
#include "engine/io/Random.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/WidgetTweens.h"
#include "wordsearch/GameManager.h"
#include "wordsearch/Letters.h"
#include "wordsearch/ProgressKeys.h"
#include "wordsearch/UpperSpelling.h"

#include <algorithm>

namespace verbora {

using engine::Node;

namespace {
constexpr double kFoundFadeSeconds = 2.5;
constexpr double kBoxDelay = 0.5;
constexpr double kBubbleDelay = 1.0;
constexpr double kBubbleSeconds = 10.0;
constexpr double kCountdownDelay = 0.3;
constexpr double kLostBoxLinger = 0.2;
constexpr double kPaidBoxLinger = 1.0;

// A missing node or component gives an empty handle, so each use checks get() and a row built
// without some parts still works.
template <class T>
engine::ComponentHandle<T> findPart(Node& root, const char* name) {
  Node* n = root.findChild(name);
  T* component = n ? n->getComponent<T>() : nullptr;
  return component ? component->template handleAs<T>() : engine::ComponentHandle<T>();
}

// Accepts plain digits and returns 0 for anything else: "105" gives 105, while "", "-3" and "12a"
// give 0. The reveal methods also return 0 when they have no cell to give.
int parseCell(const std::string& text) {
  int value = 0;
  if (text.empty()) return 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    // Checked after each digit, so value can't exceed 10,000,009 before the return and never
    // overflows an int.
    if (value > 1000000) return 0;
  }
  return value;
}
}  // namespace

// Fills just the handles that are still empty, so parts assigned beforehand are kept.
void HintScript::bindParts() {
  Node& root = node();
  if (!HintText) HintText = findPart<ui::Label>(root, "HintText");
  if (!HintChangeBtn) HintChangeBtn = findPart<ui::Button>(root, "HintChangeBtn");
  if (!WordComplateImg) WordComplateImg = findPart<ui::Image>(root, "WordComplateImg");
  if (!WordComplateText) WordComplateText = findPart<ui::Label>(root, "WordComplateText");
  if (!hiddenObj) {
    if (Node* n = root.findChild("hiddenObj")) hiddenObj = n->handle();
  }
  if (!msgBoxObj) {
    if (Node* n = root.findChild("msgBoxObj")) msgBoxObj = n->handle();
  }
  if (!rewardAmtTxt) rewardAmtTxt = findPart<ui::Label>(root, "rewardAmtTxt");
  if (!rewardIcon) rewardIcon = findPart<ui::Image>(root, "rewardIcon");
  if (!progressFill) progressFill = findPart<ui::Image>(root, "progressFill");
}

// Runs once, whether start() or an earlier caller gets here first; a second run would reset the
// reveal cursors and lose the row's progress.
void HintScript::initialise() {
  if (m_initialised) return;
  m_initialised = true;
  bindParts();
  LenceEnable = false;
  hintcomplate = false;
  changeHint = 0;
  CompassCount = 0;
  Spelling = node().name();
  m_letters = splitLetters(Spelling);
  LensBackCount = static_cast<int>(m_letters.size()) - 1;
  LensFrontCount = 0;
  if (ui::Label* found = WordComplateText.get()) found->setText(Spelling);
  showClue(0);
  if (ui::Button* button = HintChangeBtn.get()) {
    // The button is hidden unless there is a second clue with text, since switching to an empty
    // one would blank the row.
    bool hasSecond = hints.size() > 1 && !hints[1].empty();
    button->node().setActive(hasSecond);
    m_changeClick = button->onClick().subscribe([this] { anotherHint(); });
  }
  wordstoreCompass.clear();
  std::size_t start = 0;
  // Empty entries are kept so that positions still match: "7,,9" gives three entries, the middle
  // one reading as cell 0. The <= lets a trailing comma add a last empty entry.
  while (!numberSet.empty() && start <= numberSet.size()) {
    std::size_t comma = numberSet.find(',', start);
    std::size_t end = comma == std::string::npos ? numberSet.size() : comma;
    wordstoreCompass.push_back(trimmed(std::string_view(numberSet).substr(start, end - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  LensWordStore.assign(wordstoreCompass.size(), std::string());
  FrontCount = 0;
  // Becomes -1 when there are no cells, which AddWord() refuses.
  BackCount = static_cast<int>(wordstoreCompass.size()) - 1;
}

void HintScript::start() { initialise(); }

// Restores the click that onDisable() dropped. The isActive() test prevents a second subscription,
// with which one press would flip the clue twice and seem to do nothing.
void HintScript::onEnable() {
  if (m_initialised && !m_changeClick.isActive()) {
    if (ui::Button* button = HintChangeBtn.get()) {
      m_changeClick = button->onClick().subscribe([this] { anotherHint(); });
    }
  }
}

void HintScript::onDisable() { m_changeClick.reset(); }

int HintScript::rowIndex() const {
  GameManager* game = board.get();
  return game ? game->indexOfRow(*this) : -1;
}

void HintScript::showClue(int index) {
  ui::Label* text = HintText.get();
  if (!text) return;
  // A negative index turns into a huge unsigned value, fails the bounds test and shows an empty
  // clue.
  std::size_t i = static_cast<std::size_t>(index);
  text->setText(i < hints.size() ? hints[i] : std::string());
}

HintScript* HintScript::twin() const {
  GameManager* game = board.get();
  if (!game) return nullptr;
  // A row's copy sits two places after it; a copy's twin is the row it copies.
  return game->hintRow(cloneHint ? cloneHintNumber : cloneHintNumber + 2);
}

void HintScript::anotherHint() {
  if (GameManager* game = board.get()) game->ClickButtonSound();
  CloneAnotherHint();
  if (clone) {
    // Calls the twin's CloneAnotherHint(), not its anotherHint(), which would play the sound again
    // and bounce the switch back to this row.
    if (HintScript* other = twin(); other && other != this) other->CloneAnotherHint();
  }
}

void HintScript::CloneAnotherHint() {
  changeHint = changeHint == 0 ? 1 : 0;
  showClue(changeHint);
}

// Shows the word as found on this row and its twin, then pays the bonus if its box is on show.
void HintScript::FadeIn(const ui::Color& background, const ui::Color& text) {
  if (ui::Image* image = WordComplateImg.get()) {
    image->setColor(background.withAlpha(0.0f));
    engine::tween::fade(*image, 1.0, kFoundFadeSeconds);
  }
  if (ui::Label* label = WordComplateText.get()) {
    label->setColor(text.withAlpha(0.0f));
    engine::tween::fade(*label, 1.0, kFoundFadeSeconds);
  }
  wordCorrectHint = true;
  if (clone) {
    // Cleared before the twin is called: the twin's own FadeIn() may look back at this row, and
    // the cleared flag together with wordCorrectHint ends the recursion.
    clone = false;
    if (HintScript* other = twin(); other && other != this && !other->wordCorrectHint) {
      other->FadeIn(background, text);
    }
  }
  if (hiddenRewardAmt != 0 && isHiddenRewardShown()) {
    if (Node* amount = rewardAmtTxt ? &rewardAmtTxt->node() : nullptr) {
      if (auto* animator = amount->getComponent<ui::Animator>())
        animator->play("HiddenRewardAmount");
    }
    if (DataController* data = DataController::Instance()) {
      if (rewardType == 1) {
        data->PowerBomb += hiddenRewardAmt;
      } else if (rewardType == 2) {
        data->PowerRocket += hiddenRewardAmt;
      } else {
        data->PowerHint += hiddenRewardAmt;
      }
      // Zero marks the bonus as paid: it blocks a second payment and tells hiddenRewardCountdown()
      // to stop.
      hiddenRewardAmt = 0;
      data->UpdatePowerUps();
    }
  }
}

bool HintScript::isHiddenRewardShown() const {
  Node* box = hiddenObj.get();
  return box && box->activeSelf();
}

bool HintScript::isMsgBoxShown() const {
  Node* bubble = msgBoxObj.get();
  return bubble && bubble->activeSelf();
}

void HintScript::hideMsgBox() {
  if (Node* bubble = msgBoxObj.get()) bubble->setActive(false);
}

// Offers the bonus at most once per row. The flag is set after the board check, so a call made
// without a board doesn't use up the chance.
void HintScript::showHiddenReward() {
  if (isHiddenRewardShown() || hiddenRewardActiveOnce) return;
  GameManager* game = board.get();
  if (!game) return;
  io::Prefs& prefs = game->prefs();
  int stored = prefs.getInt(ProgressKeys::kHiddenRewardType, 1);
  prefs.setInt(ProgressKeys::kHiddenRewardType, stored);
  hideMsgBox();
  liftRewardParts();
  hiddenRewardActiveOnce = true;
  hiddenRewardAmt = io::Random::instance().range(1, 4);
  if (ui::Label* amount = rewardAmtTxt.get())
    amount->setText("+" + std::to_string(hiddenRewardAmt));
  rewardType = stored < 4 ? stored : 1;
  // A stored value below 1 is not a kind; it starts again at Lens as well.
  if (rewardType < 1) rewardType = 1;
  std::size_t icon = static_cast<std::size_t>(rewardType - 1);
  if (ui::Image* image = rewardIcon.get(); image && icon < rewardSprites.size()) {
    image->setPicture(rewardSprites[icon]);
  }
  if (ui::Image* fill = progressFill.get()) fill->setFillAmount(1.0);
  // Stores the kind for the next offer, so kinds rotate across rows: stored 1, 2, 3 give kinds 1,
  // 2, 3, and a stored 4 gives kind 1 and saves 2.
  prefs.setInt(ProgressKeys::kHiddenRewardType, rewardType + 1);
  timerValue = kHiddenRewardSeconds;
  startTask(hiddenRewardCountdown());
}

// Moves the box and bubble out of the clipping carousel into a layer beside it, found by name so
// that rows in the same holder share it.
void HintScript::liftRewardParts() {
  if (m_lifted) return;
  Node* content = node().parent();
  Node* carousel = content ? content->parent() : nullptr;
  Node* holder = carousel ? carousel->parent() : nullptr;
  // In this case m_lifted stays false: the parts remain children of the row, so followRow() and
  // onDestroy() leave them alone.
  if (!holder || !carousel->clipsChildren()) return;  // nothing clips the row
  Node* layer = holder->findDirectChild(kRewardLayerName);
  if (!layer) {
    // The carousel's own place, taller: the box slides out sideways with
    // its row as the carousel turns, but is never cut at its top.
    layer = &holder->createChild(kRewardLayerName);
    layer->setAnchors(carousel->anchorMin(), carousel->anchorMax());
    layer->setPivot(carousel->pivot());
    layer->setAnchoredPosition(carousel->anchoredPosition());
    layer->setSizeDelta(carousel->sizeDelta() + engine::Vec2{0, 2 * kRewardLayerReach});
    layer->setClipsChildren(true);
    // Presses on the box fall through to the carousel below it.
    layer->setBlocksRaycasts(false);
  }
  // The offsets below come from world positions, so the layout must be up to date before they are
  // read.
  engine().resolveLayout();
  const engine::Vec2 row = node().worldPosition();
  if (Node* box = hiddenObj.get()) {
    m_boxOffset = box->worldPosition() - row;
    box->setParent(*layer, engine::KeepWorld::Yes);
  }
  if (Node* bubble = msgBoxObj.get()) {
    m_bubbleOffset = bubble->worldPosition() - row;
    bubble->setParent(*layer, engine::KeepWorld::Yes);
  }
  m_lifted = true;
}

// Keeps the lifted parts at their stored offset. With the row at (100, 200) and the box at (130,
// 240) the offset is (30, 40); when the row moves to (-100, 200) the box goes to (-70, 240).
void HintScript::followRow() {
  if (!m_lifted) return;
  const engine::Vec2 row = node().worldPosition();
  if (Node* box = hiddenObj.get()) box->setWorldPosition(row + m_boxOffset);
  if (Node* bubble = msgBoxObj.get()) bubble->setWorldPosition(row + m_bubbleOffset);
}

void HintScript::lateUpdate() { followRow(); }

void HintScript::onDestroy() {
  // The lifted parts are no longer under the row: they go with it.
  if (!m_lifted) return;
  if (Node* box = hiddenObj.get()) box->destroy();
  if (Node* bubble = msgBoxObj.get()) bubble->destroy();
}

engine::Task HintScript::hiddenRewardCountdown() {
  co_await wait(kBoxDelay);
  if (Node* box = hiddenObj.get()) box->setActive(true);
  DataController* data = DataController::Instance();
  int level = data ? data->currentPlayLevel : 0;
  if (level <= kLastLevelWithBubble) {
    co_await wait(kBubbleDelay);
    if (Node* bubble = msgBoxObj.get()) bubble->setActive(true);
    invoke("hideMsgBox", kBubbleSeconds, &HintScript::hideMsgBox);
  }
  co_await wait(kCountdownDelay);
  while (timerValue > 0) {
    co_await nextFrame();
    timerValue -= static_cast<float>(engine().clock().deltaTime());
    if (hiddenRewardAmt != 0) {
      if (ui::Image* fill = progressFill.get()) {
        fill->setFillAmount(std::clamp(timerValue / kHiddenRewardSeconds, 0.0f, 1.0f));
      }
    } else {
      timerValue = 0;
    }
  }
  // The amount decides, not the timer, which ends at or below zero either way. A paid box stays
  // longer, leaving time for the amount's animation.
  const bool paid = hiddenRewardAmt == 0;
  co_await wait(paid ? kPaidBoxLinger : kLostBoxLinger);
  if (Node* box = hiddenObj.get()) box->setActive(false);
  hideMsgBox();
}

void HintScript::CheckchildForLenceMethod() {
  UpperSpelling* strip = UpperSpelling::Instance();
  if (GameManager* game = board.get(); game && game->upperSpelling)
    strip = game->upperSpelling.get();
  if (!strip) return;
  strip->ClearChild();
  // The lens works from the outer ends inwards, so an empty first letter means it hasn't been used
  // on this word and the strip stays cleared.
  if (!LensWordStore.empty() && !LensWordStore.front().empty())
    strip->ReSpawnCellGenrate(LensWordStore);
}

// Gives the next cell from the front, or 0 when none is left or the word is already found.
int HintScript::ReturnCurrentHintSingleWord() {
  int count = static_cast<int>(wordstoreCompass.size());
  if (CompassCount < count && !wordCorrectHint) {
    int revealed = CompassCount;
    int cell = parseCell(wordstoreCompass[static_cast<std::size_t>(revealed)]);
    CompassCount += 1;
    FrontCount += 1;
    // BackCount moves in as AddWord() takes cells from the end. Of four cells, one AddWord() takes
    // 0 and 3, so single reveals give 1 and then 2, where the hint is complete.
    if (revealed == BackCount) hintcomplate = true;
    return cell;
  }
  hintcomplate = true;
  return 0;
}

// Gives one cell from each end. Five cells come out as positions 0 and 4, 1 and 3, then 2 and 2:
// the middle cell of an odd count fills both halves of the pair.
std::pair<int, int> HintScript::AddWord() {
  int count = static_cast<int>(wordstoreCompass.size());
  if (wordCorrectHint || FrontCount < 0 || BackCount < 0 || FrontCount >= count ||
      BackCount >= count) {
    if (!wordCorrectHint) hintcomplate = true;
    return {0, 0};
  }
  int front = parseCell(wordstoreCompass[static_cast<std::size_t>(FrontCount)]);
  int back = parseCell(wordstoreCompass[static_cast<std::size_t>(BackCount)]);
  CompassCount += 1;
  FrontCount += 1;
  BackCount -= 1;
  if (BackCount < FrontCount) hintcomplate = true;
  return {front, back};
}

// Does for letters what AddWord() does for cells, with its own cursors; CompassCount is reported
// but not advanced. A refused call returns the word and counts without letters.
LensReveal HintScript::LensMethod() {
  LensReveal reveal;
  reveal.word = Spelling;
  reveal.compassCount = CompassCount;
  reveal.lensFrontCount = LensFrontCount;
  int length = static_cast<int>(m_letters.size());
  if (wordCorrectHint || LensFrontCount < 0 || LensBackCount < 0 || LensFrontCount >= length ||
      LensBackCount >= length) {
    if (!wordCorrectHint) hintcomplate = true;
    return reveal;
  }
  // The store was sized by the number of cells, which may be smaller than the number of letters
  // indexed here.
  if (LensWordStore.size() < m_letters.size()) LensWordStore.resize(m_letters.size());
  reveal.frontPosition = LensFrontCount;
  reveal.backPosition = LensBackCount;
  reveal.frontLetter = m_letters[static_cast<std::size_t>(LensFrontCount)];
  reveal.backLetter = m_letters[static_cast<std::size_t>(LensBackCount)];
  LensWordStore[static_cast<std::size_t>(LensFrontCount)] = reveal.frontLetter;
  LensWordStore[static_cast<std::size_t>(LensBackCount)] = reveal.backLetter;
  LenceEnable = true;
  const int oldBack = LensBackCount;
  LensFrontCount += 1;
  LensBackCount -= 1;
  // Compares with the back position just used. Four letters finish on the second call (2 >= 2),
  // five on the third (3 >= 2).
  if (LensFrontCount >= oldBack) hintcomplate = true;
  reveal.lensFrontCount = LensFrontCount;
  return reveal;
}

}  // namespace verbora
