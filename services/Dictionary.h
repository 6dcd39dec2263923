#pragma once
// Dictionary: the game screen's dictionary panel. It pages through the
// words found so far in this level (all of them once it is complete), asks
// the dictionary service for each one (the dictionary address with the word
// appended; by default the game's own server), shows up to four
// numbered definitions tagged with their parts of speech, and plays the
// word's pronunciation.
//
// With no word found yet the panel does not open (onShowDictionary(true)
// answers false). An answer that cannot be read — status 200 whose body is
// not an entry, or a failure body without a title — ends the look-up with
// the error box, as a connection failure does. Requests time out (look-up
// 10 s, sound 8 s, in real time) and are never retried: the player pages or
// presses again.
//
// One per game scene, on the panel's node, built by buildDictionaryPanel;
// the first one created is Instance() until it is destroyed. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "services/DictionaryPronunciation.h"
#include "services/DictionaryRecords.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace verbora {

struct WebCall;
namespace ui {
class Button;
class Image;
class Label;
}  // namespace ui

class Dictionary : public engine::Component {
 public:
  static constexpr double kLookUpTimeoutSeconds = 10.0;
  static constexpr double kSoundTimeoutSeconds = 8.0;

  // The first Dictionary created, or null.
  static Dictionary* Instance();

  // ---- State ----------------------------------------------------------------
  std::vector<std::string> totalWords;  // the words paged through
  int index = 1;                        // 1-based number of the word shown
  DictionaryWord jsonData;
  DictionaryNoWord noData;
  std::string mp3Path;
  std::vector<std::string> definiationTxt;
  std::vector<std::string> exampleTxt;
  std::string fix1 = "<color=\"white\"><size=130%><b>";
  std::string fix2 = "</b></size></color>";

  // ---- Scene-set --------------------------------------------------------------
  // The found words when the panel opens; unset keeps totalWords as it is.
  std::function<std::vector<std::string>()> foundWords;
  // Empty: $VERBORA_DICTIONARY_URL when set, else the game's own server
  // (`<backend address>dictionary/`), else StaticData::Dictionary_URL().
  std::string baseAddress;
  // Null: the panel's own player on dictionaryAudioSystem(), or no sound.
  DictionaryPronunciation* pronunciation = nullptr;
  engine::ComponentHandle<ui::Label> wordName, indexTxt;
  // The first phonetic text of the entry (the IPA), under the word.
  engine::ComponentHandle<ui::Label> phoneticTxt;
  std::array<engine::ComponentHandle<ui::Label>, 4> textDetails;
  engine::ComponentHandle<ui::Button> soundBtn, nextBtn, preBtn;
  engine::ComponentHandle<ui::Image> soundIcon;
  std::string soundOn = "icon:sound_on", soundOff = "icon:sound_off";
  engine::NodeHandle loadingObj, errorObj;
  engine::ComponentHandle<ui::Label> errorTitle, errorMsg;

  // ---- Operations -------------------------------------------------------------
  // Opens (true) or closes the panel. Opening with no word to show does
  // nothing and answers false; everything else answers true.
  bool onShowDictionary(bool visible);
  void onNextBtn();
  void onPreviousBtn();
  void onMp3Btn();
  void onCloseBtn();
  // Looks up one word (the panel shows the answer when it comes).
  void GetData(const std::string& word);
  void DownloadAndPlay();

  // True while the busy indicator is shown.
  bool isBusy() const;

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  engine::Task lookUp(std::string address, int generation);
  engine::Task fetchSound(std::string address, int generation);
  void reset();
  void showEntry();
  void showFailure();
  void showErrorBox(const std::string& title, const std::string& message);
  void setBusy(bool busy);
  void updatePaging();
  void click();

  // Grows with every look-up and with closing, so an answer for an older
  // word or a closed panel is dropped.
  int m_generation = 0;
  bool m_requestInProgress = false;
  std::unique_ptr<DictionaryPronunciation> m_ownPronunciation;
};

}  // namespace verbora
