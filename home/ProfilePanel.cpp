/*
 * Shows the player's name, flag, photo, coins, league and sound state, and carries edits back to
 * DataController, the settings and the backend. start builds the flag and photo grids, whose cells
 * report a number counted from 1. A photo choice is stored at once, while name and flag edits are
 * marked and sent together by onBackBtn. Coin and league events refresh the labels while the panel
 * is enabled. DataController holds the current values, and the widgets are repainted from it.
 */
#include "home/ProfilePanel.h"

#include "backend/APIManager.h"
#include "core/ActionsContainer.h"
#include "core/AudioManager.h"
#include "core/DataController.h"
#include "core/SettingsKeys.h"
#include "core/StaticData.h"
#include "engine/core/Node.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/SceneKit.h"
#include "home/HomePanel.h"

namespace verbora {

namespace {

ProfilePanel* g_instance = nullptr;

// Length of the UTF-8 sequence starting at text[i], or 0 when it is broken.
std::size_t sequenceLength(std::string_view text, std::size_t i) {
  // The top bits of the first byte give the length: 0x41 gives 1, 0xC3 gives 2, 0xE2 gives 3 and
  // 0xF0 gives 4. A continuation byte such as 0x80 fits no case and gives 0.
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xe  ? 3
                       : (lead >> 3) == 0x1e ? 4
                                             : 0;
  // Has to come before the loop, which would otherwise read past the end when the text stops in
  // the middle of a character.
  if (length == 0 || i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return 0;
  }
  // Overlong two-byte forms and surrogates are what a strict checker refuses.
  if (length == 2 && lead < 0xc2) return 0;
  // After 0xE0 a second byte below 0xA0 is an overlong form; after 0xED one from 0xA0 up encodes a
  // surrogate.
  if (length == 3) {
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second >= 0xa0)) return 0;
  }
  // After 0xF0 a second byte below 0x90 is overlong; after 0xF4 one from 0x90 up lies beyond
  // U+10FFFF, as does any higher first byte.
  if (length == 4) {
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if ((lead == 0xf0 && second < 0x90) || (lead == 0xf4 && second >= 0x90) || lead > 0xf4)
      return 0;
  }
  return length;
}

const char* leagueName(int league) {
  switch (league) {
    case 1:
      return "Bronze League";
    case 2:
      return "Silver League";
    case 3:
      return "Gold League";
    case 4:
      return "Diamond League";
    // Also names the leagues from 5 up, for which leagueUpdate makes the medal transparent.
    default:
      return "Play Online";
  }
}

}  // namespace

ProfilePanel::ProfilePanel(io::Prefs& prefs) : m_prefs(prefs) { setFrameCalls(FrameCalls::None); }

ProfilePanel* ProfilePanel::Instance() { return g_instance; }

void ProfilePanel::awake() {
  // The first panel to awake keeps the slot, and onDestroy clears it only for its holder, so a
  // second panel can come and go without disturbing the first.
  if (!g_instance) g_instance = this;
}

void ProfilePanel::onDestroy() {
  if (g_instance == this) g_instance = nullptr;
}

// Filters first, then trims, then cuts to the byte limit. Two spaces, "Ana", a tab and a space
// become "Ana": the tab is dropped by the filter, which leaves plain spaces at both ends for the
// trim. Text with nothing but spaces or dropped bytes gives an empty string.
std::string ProfilePanel::nameForServer(std::string_view typed) {
  std::string clean;
  for (std::size_t i = 0; i < typed.size();) {
    const std::size_t length = sequenceLength(typed, i);
    if (length == 0) {
      // Skips a single byte, so a good character right after a broken one is kept.
      ++i;
      continue;
    }
    const auto byte = static_cast<unsigned char>(typed[i]);
    if (length > 1 || (byte >= 0x20 && byte != 0x7f)) clean.append(typed.substr(i, length));
    i += length;
  }
  const auto first = clean.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  clean = clean.substr(first, clean.find_last_not_of(' ') - first + 1);
  if (clean.size() > kMaxNameBytes) {
    // The limit counts bytes, not characters. clean[cut] exists because the text is longer than
    // the limit; if it is a continuation byte, the whole character is dropped. The cut can expose
    // a space at the end, hence the second trim.
    std::size_t cut = kMaxNameBytes;
    // Back to the start of the character the limit falls in.
    while (cut > 0 && (static_cast<unsigned char>(clean[cut]) & 0xc0) == 0x80) --cut;
    clean.resize(cut);
    while (!clean.empty() && clean.back() == ' ') clean.pop_back();
  }
  return clean;
}

void ProfilePanel::click() {
  if (AudioManager* audio = AudioManager::Instance()) audio->onBtnClick();
}

void ProfilePanel::onEnable() {
  m_events += ActionsContainer::onUpdateCoin.subscribe([this] { coinUpdate(); });
  m_events += ActionsContainer::onLeagueComplete.subscribe([this](int id) { leagueUpdate(id); });
  // Before start has run there are no grid cells to mark, and start does this refresh itself.
  if (m_started) {
    coinUpdate();
    setCurrentFlagSelector();
    setPhotoSelector();
  }
}

void ProfilePanel::onDisable() { m_events.reset(); }

void ProfilePanel::start() {
  m_started = true;
  DataController* data = DataController::Instance();
  // Defaults that coinUpdate below replaces through leagueUpdate. They stay when there is no
  // DataController or the infinite league is on, since leagueUpdate then returns early.
  if (ui::Label* league = leagueTxt.get()) league->setText("Your Name");
  if (ui::Image* medal = leagueIcon.get()) medal->node().setActive(false);
  coinUpdate();
  showSoundFace();
  if (ui::InputField* field = userName.get()) {
    auto self = handleAs<ProfilePanel>();
    m_events += field->onEndEdit().subscribe([self](const std::string&) {
      if (ProfilePanel* profile = self.get()) profile->onProfileNameEditDone();
    });
  }
  if (data) {
    if (engine::Node* flags = flagListParent.get()) buildGrid(*flags, data->flagList.size(), true);
    if (engine::Node* avatars = avatarListParent.get())
      buildGrid(*avatars, data->avatarList.size(), false);
  }
  // The marks are set after the grids are built, because markCell can only reach cells that exist.
  setCurrentFlagSelector();
  setPhotoSelector();
}

// Needs a live DataController, which start checks, and a count equal to the size of the list that
// `flags` picks. In a cell, child 0 is the selection mark and child 1 the picture.
void ProfilePanel::buildGrid(engine::Node& parent, std::size_t count, bool flags) {
  const DataController* data = DataController::Instance();
  auto self = handleAs<ProfilePanel>();
  for (std::size_t i = 0; i < count; ++i) {
    engine::Node& cell = avatarTemplates.instantiate(parent, std::to_string(i));
    // Choices count from 1 while cells and lists count from 0: the third cell is named "2" and
    // reports 3.
    const int number = static_cast<int>(i) + 1;
    if (cell.childCount() > 1) {
      if (auto* picture = cell.child(1).getComponent<ui::Image>()) {
        picture->setPicture(flags ? data->flagList[i] : data->avatarList[i]);
      }
    }
    ui::addButton(cell, [self, number, flags] {
      ProfilePanel* profile = self.get();
      if (!profile) return;
      if (flags)
        profile->onAvatarFlagChange(number);
      else
        profile->onAvatarPhotoChange(number);
    });
  }
}

namespace {

// Shows only cell `selected - 1`'s mark (its first child) under `parent`.
void markCell(engine::Node* parent, int selected) {
  if (!parent) return;
  for (std::size_t i = 0; i < parent->childCount(); ++i) {
    engine::Node& cell = parent->child(i);
    // A selection of 3 lights the cell at index 2; 0 or a number past the end turns every mark
    // off.
    if (cell.childCount() > 0) cell.child(0).setActive(static_cast<int>(i) + 1 == selected);
  }
}

}  // namespace

void ProfilePanel::setCurrentFlagSelector() {
  const DataController* data = DataController::Instance();
  if (!data) return;
  const int flag = data->currentFlag;
  if (ui::Image* picture = profileImg.get()) {
    // A number outside the list leaves the present picture in place.
    if (flag >= 1 && static_cast<std::size_t>(flag) <= data->flagList.size()) {
      picture->setPicture(data->flagList[static_cast<std::size_t>(flag - 1)]);
    }
  }
  markCell(flagListParent.get(), flag);
}

void ProfilePanel::setPhotoSelector() {
  const DataController* data = DataController::Instance();
  if (!data) return;
  const int photo = data->currentPhoto;
  if (ui::Image* picture = avatarImg.get()) {
    if (photo >= 1 && static_cast<std::size_t>(photo) <= data->avatarList.size()) {
      picture->setPicture(data->avatarList[static_cast<std::size_t>(photo - 1)]);
    }
  }
  markCell(avatarListParent.get(), photo);
}

void ProfilePanel::onAvatarFlagChange(int index) {
  DataController* data = DataController::Instance();
  // Tapping the flag already chosen makes no click and marks no edit, so it causes no profile
  // update on Back.
  if (!data || index == data->currentFlag) return;
  click();
  isProfileImgEdit = true;
  data->currentFlag = index;
  setCurrentFlagSelector();
}

void ProfilePanel::onAvatarPhotoChange(int index) {
  DataController* data = DataController::Instance();
  if (!data || index == data->currentPhoto) return;
  click();
  data->currentPhoto = index;
  // Unlike the flag, the photo is written to the settings here and is not part of the record
  // onBackBtn sends.
  m_prefs.setInt(SettingsKeys::kAvatarPhoto, index);
  m_prefs.save();
  setPhotoSelector();
  ActionsContainer::onUpdateProfile.raise();
}

void ProfilePanel::onProfileNameEditDone() { isNameEdit = true; }

void ProfilePanel::onBackBtn() {
  DataController* data = DataController::Instance();
  if ((isNameEdit || isProfileImgEdit) && data) {
    // Cleared up front so that a second press without new edits sends nothing.
    isNameEdit = false;
    isProfileImgEdit = false;
    const std::string typed = userName ? userName->text() : data->userName;
    const std::string name = nameForServer(typed);
    // An empty name would leave the account nameless on the board: keep the old one.
    if (!name.empty()) data->userName = name;
    // Shows the name as kept, which may differ from what was typed after cleaning or when an empty
    // name was refused.
    if (ui::InputField* field = userName.get()) field->setTextWithoutNotify(data->userName);
    APIManager* api = APIManager::Instance();
    User_detail record;
    if (api) {
      record.id = api->myUser().data.id;
      record.date = api->myUser().data.date;
      record.device_id = api->uuid;
    }
    record.game_id = std::string(StaticData::Game_ID);
    record.cust_id = std::string(StaticData::cust_id);
    record.game_title = std::string(StaticData::Game_title);
    record.avatar_name = data->userName;
    // A flag number outside the list leaves current_avatar at its default.
    if (data->currentFlag >= 1 &&
        static_cast<std::size_t>(data->currentFlag) <= data->flagList.size()) {
      record.current_avatar = data->flagList[static_cast<std::size_t>(data->currentFlag - 1)];
    }
    // Raised even without an APIManager, so listeners learn of the local change whether or not it
    // can be sent.
    ActionsContainer::onUpdateProfile.raise();
    if (api) api->UpdateUserProfile(record);
  }
  // Reached with or without edits, so the button closes the panel in either case.
  click();
  if (engine::Node* shown = panel.get()) shown->setActive(false);
}

void ProfilePanel::onSoundBtn() {
  AudioManager* audio = AudioManager::Instance();
  // The stored value is inverted: 0 means sound on, 1 means off, and an unset key counts as on.
  // Without an AudioManager a stored 1 therefore gives true here, and 0 is written back below.
  const bool soundOnNow =
      audio ? !audio->isGameSound : m_prefs.getInt(SettingsKeys::kIsSound, 0) == 1;
  if (audio) audio->isGameSound = soundOnNow;
  m_prefs.setInt(SettingsKeys::kIsSound, soundOnNow ? 0 : 1);
  m_prefs.save();
  showSoundFace();
  if (audio) audio->SoundBtnClick();
}

void ProfilePanel::showSoundFace() {
  const AudioManager* audio = AudioManager::Instance();
  const bool on = audio ? audio->isGameSound : m_prefs.getInt(SettingsKeys::kIsSound, 0) == 0;
  if (ui::Image* face = SoundBtn.get()) face->setPicture(on ? soundOn : soundOff);
}

// The argument is ignored and the league is read from DataController, which lets coinUpdate pass
// 0.
void ProfilePanel::leagueUpdate(int) {
  const DataController* data = DataController::Instance();
  if (!data || data->isInfiteLeague) return;
  if (ui::Image* medal = leagueIcon.get()) {
    medal->node().setActive(true);
    const HomePanel* home = HomePanel::Instance();
    if (home) medal->setPicture(home->getCurrentLeagueIcon());
    medal->setColor(medal->color().withAlpha(data->currentLeague >= 5 ? 0.0f : 1.0f));
  }
  if (ui::Label* league = leagueTxt.get()) league->setText(leagueName(data->currentLeague));
}

void ProfilePanel::coinUpdate() {
  const DataController* data = DataController::Instance();
  if (!data) return;
  if (ui::Label* coins = coinTxt.get()) coins->setText(std::to_string(data->totalCoin));
  if (ui::InputField* field = userName.get()) {
    // Leaves the field alone while the player is typing, or a coin event would overwrite the
    // unfinished name.
    if (!field->isFocused()) field->setTextWithoutNotify(data->userName);
  }
  leagueUpdate(0);
}

}  // namespace verbora
