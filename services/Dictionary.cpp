/*
 * Runs the paging, look-up and sound of the dictionary panel. A page press moves index, turns the
 * busy node on and calls GetData, which clears the old answer and starts lookUp as a task; that
 * polls the web call once a frame and ends in showEntry, showFailure or showErrorBox. The sound is
 * fetched only when its button is pressed, from the mp3Path that showEntry picked. Both tasks
 * carry the m_generation they were started with and compare it after waiting, before they touch
 * the panel.
 */
#include "services/Dictionary.h"

#include "backend/APIManager.h"
#include "backend/WebTransport.h"
#include "core/AudioManager.h"
#include "core/LogManager.h"
#include "core/StaticData.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <cstdlib>

namespace verbora {
namespace {

Dictionary* g_instance = nullptr;

constexpr float kOpenMusicVolume = 0.2f;
constexpr float kClosedMusicVolume = 0.6f;
constexpr std::size_t kShownMeanings = 4;

void debug(const std::string& line) { LogManager::show(line); }

// The dictionary setting when it is given; otherwise the game's own server,
// wherever the remote configuration says it is.
std::string defaultAddress() {
  const char* setting = std::getenv(StaticData::kDictionaryUrlVariable);
  if (setting && *setting) return StaticData::Dictionary_URL();
  if (APIManager* api = APIManager::Instance(); api && !api->baseURL.empty()) {
    // Adds the slash only where it is missing: bases ending in "/api" and in "/api/" both give
    // "/api/dictionary/".
    return api->baseURL + (api->baseURL.back() == '/' ? "" : "/") + "dictionary/";
  }
  return StaticData::Dictionary_URL();
}

void setText(const engine::ComponentHandle<ui::Label>& handle, const std::string& text) {
  if (ui::Label* label = handle.get()) label->setText(text);
}

void setMusicVolume(float volume) {
  if (AudioManager* audio = AudioManager::Instance()) audio->setBGVolume(volume);
}

void setUsable(const engine::ComponentHandle<ui::Button>& handle, bool usable) {
  if (ui::Button* button = handle.get()) button->setInteractable(usable);
}

}  // namespace

Dictionary* Dictionary::Instance() { return g_instance; }

void Dictionary::awake() {
  if (!g_instance) g_instance = this;
  if (!pronunciation) {
    if (audio::AudioSystem* system = dictionaryAudioSystem()) {
      m_ownPronunciation =
          std::make_unique<AudioPronunciation>(*system, io::DataFolder::instance());
      pronunciation = m_ownPronunciation.get();
    }
  }
}

void Dictionary::onDestroy() {
  // A later Dictionary never took the pointer, so destroying it must leave the first one
  // registered.
  if (g_instance == this) g_instance = nullptr;
}

// The loading node's active state is the busy flag itself; without that node the panel never
// counts as busy and paging is not held back.
bool Dictionary::isBusy() const {
  engine::Node* loading = loadingObj.get();
  return loading && loading->activeSelf();
}

void Dictionary::setBusy(bool busy) {
  if (engine::Node* loading = loadingObj.get()) loading->setActive(busy);
}

void Dictionary::click() {
  if (AudioManager* audio = AudioManager::Instance()) audio->onBtnClick();
}

bool Dictionary::onShowDictionary(bool visible) {
  if (!visible) {
    onCloseBtn();
    return true;
  }
  if (foundWords) totalWords = foundWords();
  // Nothing to page through: opening would read word 1 of an empty list.
  if (totalWords.empty()) return false;
  reset();
  index = 1;
  setMusicVolume(kOpenMusicVolume);
  updatePaging();
  setText(wordName, totalWords[0]);
  setText(indexTxt, "1 / " + std::to_string(totalWords.size()));
  setBusy(true);
  GetData(totalWords[0]);
  return true;
}

void Dictionary::updatePaging() {
  setUsable(preBtn, index >= 2);
  setUsable(nextBtn, index < static_cast<int>(totalWords.size()));
}

// Clears what belongs to one word. The word, the index text, the busy node and m_generation are
// left alone, so callers handle those themselves.
void Dictionary::reset() {
  jsonData = {};
  noData = {};
  mp3Path.clear();
  setText(phoneticTxt, "");
  if (pronunciation) pronunciation->clear();
  if (engine::Node* box = errorObj.get()) box->setActive(false);
  definiationTxt.clear();
  exampleTxt.clear();
  for (const auto& handle : textDetails) {
    if (ui::Label* label = handle.get()) {
      label->setText("");
      label->setAlignment(ui::Alignment::middleLeft());
    }
  }
}

// Raising m_generation outdates the tasks started earlier. The busy node is not set here: the
// paging methods turn it on first and lookUp turns it off. The word is joined straight on, so
// baseAddress must end with its separator.
void Dictionary::GetData(const std::string& word) {
  reset();
  const int generation = ++m_generation;
  const std::string address = (baseAddress.empty() ? defaultAddress() : baseAddress) + word;
  debug("Get Dictonary data: " + address);
  startTask(lookUp(address, generation));
}

// The address is taken by value because the task outlives the caller's string across its waits.
engine::Task Dictionary::lookUp(std::string address, int generation) {
  m_requestInProgress = true;
  auto call = sendGet(WebTransport::instance(), address, {{"Content-Type", "application/json"}});
  const double deadline = engine().clock().realtime() + kLookUpTimeoutSeconds;
  while (!call->isDone() && engine().clock().realtime() < deadline) co_await engine::nextFrame();
  // Leaves before clearing the flag and the busy node, which by now may belong to a newer look-up.
  if (generation != m_generation) co_return;  // a newer word, or the panel closed
  m_requestInProgress = false;
  setBusy(false);
  // Only a missing answer or a connection error ends here; an HTTP error status goes on, since its
  // body may carry the service's own message.
  if (!call->isDone() || call->result == io::WebResult::ConnectionError) {
    debug(call->isDone() ? call->error : "the dictionary did not answer in time");
    showErrorBox("Something went wrong!", "Please check internet connection and try again.");
    co_return;
  }
  debug("response code: " + std::to_string(call->status));
  debug("Response: " + call->text);
  if (call->status == 200) {
    if (engine::Node* box = errorObj.get()) box->setActive(false);
    DictionaryWord answer;
    // The record reader needs an object, so the body [{"word":"cat"}] is read as
    // {"datas":[{"word":"cat"}]}. A body of [] parses but holds no entry, and showEntry relies on
    // there being a first one.
    if (!io::fromJson("{\"datas\":" + call->text + "}", answer) || answer.datas.empty()) {
      showErrorBox("Something went wrong!", "The dictionary's answer could not be read.");
      co_return;
    }
    jsonData = std::move(answer);
    showEntry();
    co_return;
  }
  // A 500 gets a fixed text and its body is ignored; other statuses, such as 404, must bring a
  // JSON body with a title.
  if (call->status == 500) {
    noData = {"Poor Connection", "Please check Internet connection.", ""};
  } else {
    DictionaryNoWord failure;
    if (!io::fromJson(call->text, failure) || failure.title.empty()) {
      showErrorBox("Something went wrong!", "The dictionary's answer could not be read.");
      co_return;
    }
    noData = std::move(failure);
  }
  showFailure();
}

void Dictionary::showEntry() {
  const DictionaryWordData& entry = jsonData.datas.front();
  // Sound and phonetic text are searched separately, as the first phonetic with one may lack the
  // other.
  for (const DictionaryWordAudio& phonetic : entry.phonetics) {
    if (!phonetic.audio.empty()) {
      mp3Path = phonetic.audio;
      break;
    }
  }
  for (const DictionaryWordAudio& phonetic : entry.phonetics) {
    if (!phonetic.text.empty()) {
      setText(phoneticTxt, phonetic.text);
      break;
    }
  }
  for (const DictionaryWordMeanings& meaning : entry.meanings) {
    // A meaning without a definition has nothing to show.
    if (meaning.definitions.empty()) continue;
    definiationTxt.push_back(" [" + meaning.partOfSpeech + "] " +
                             meaning.definitions.front().definition);
    exampleTxt.push_back(meaning.definitions.front().example);
  }
  setUsable(soundBtn, !mp3Path.empty());
  if (ui::Image* icon = soundIcon.get()) icon->setPicture(mp3Path.empty() ? soundOff : soundOn);
  const int count = static_cast<int>(totalWords.size());
  // GetData can be called directly with totalWords empty, so index may point at no word.
  if (index >= 1 && index <= count)
    setText(wordName, totalWords[static_cast<std::size_t>(index - 1)]);
  setText(indexTxt, std::to_string(index) + " / " + std::to_string(count));
  for (std::size_t i = 0; i < std::min(kShownMeanings, definiationTxt.size()); ++i) {
    setText(textDetails[i], fix1 + std::to_string(i + 1) + "." + fix2 + definiationTxt[i]);
  }
}

// Shows the failure in the first two definition lines, centred until the next reset() aligns them
// left again. The error box's labels are filled too, but the box is not opened.
void Dictionary::showFailure() {
  setText(errorTitle, noData.title);
  setText(errorMsg, noData.message);
  setUsable(soundBtn, false);
  if (ui::Image* icon = soundIcon.get()) icon->setPicture(soundOff);
  const std::string* lines[2] = {&noData.title, &noData.message};
  for (std::size_t i = 0; i < 2; ++i) {
    if (ui::Label* label = textDetails[i].get()) {
      label->setText(*lines[i]);
      label->setAlignment(ui::Alignment::middleCenter());
    }
  }
}

void Dictionary::showErrorBox(const std::string& title, const std::string& message) {
  setBusy(false);
  setUsable(soundBtn, false);
  if (ui::Image* icon = soundIcon.get()) icon->setPicture(soundOff);
  setText(errorTitle, title);
  setText(errorMsg, message);
  if (engine::Node* box = errorObj.get()) box->setActive(true);
}

void Dictionary::onNextBtn() {
  if (isBusy() || index >= static_cast<int>(totalWords.size())) return;
  ++index;
  click();
  setBusy(true);
  updatePaging();
  GetData(totalWords[static_cast<std::size_t>(index - 1)]);
}

void Dictionary::onPreviousBtn() {
  if (isBusy() || index < 2) return;
  --index;
  click();
  setBusy(true);
  updatePaging();
  GetData(totalWords[static_cast<std::size_t>(index - 1)]);
}

// A press during a look-up goes to play() and not to a download, as mp3Path is empty until the
// answer arrives. Once a sound is loaded, later presses replay it without another request, until
// reset() drops it.
void Dictionary::onMp3Btn() {
  if (!pronunciation) return;
  if (m_requestInProgress || pronunciation->hasSound()) {
    pronunciation->play();
    return;
  }
  if (mp3Path.empty()) return;
  setBusy(true);
  DownloadAndPlay();
}

void Dictionary::DownloadAndPlay() {
  debug("DownloadAndPlay");
  startTask(fetchSound(mp3Path, m_generation));
}

// Runs under the current generation without raising it, so paging or closing abandons the sound. A
// failure is only logged; the entry stays on screen.
engine::Task Dictionary::fetchSound(std::string address, int generation) {
  auto call = sendGet(WebTransport::instance(), address);
  const double deadline = engine().clock().realtime() + kSoundTimeoutSeconds;
  while (!call->isDone() && engine().clock().realtime() < deadline) co_await engine::nextFrame();
  if (generation != m_generation) co_return;
  setBusy(false);
  if (!call->isDone() || call->result != io::WebResult::Success) {
    debug("Audio Download fail: " + (call->isDone() ? call->error : std::string("timed out")));
    co_return;
  }
  if (pronunciation && pronunciation->load(call->text))
    pronunciation->play();
  else
    debug("Audio Download fail: the sound does not decode");
}

// The busy node and the flag are cleared here because abandoned tasks return without doing so.
void Dictionary::onCloseBtn() {
  ++m_generation;  // abandons running look-ups and sounds
  m_requestInProgress = false;
  setBusy(false);
  reset();
  setMusicVolume(kClosedMusicVolume);
}

}  // namespace verbora
