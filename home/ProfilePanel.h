#pragma once
// ProfilePanel: the player's profile: the display name, the country flag
// (the profile picture the backend knows), the avatar picture (kept on the
// device, "AvatarPhoto"), the coin total, the current league and the sound
// switch. The name and the flag are sent to the backend once, through
// APIManager::UpdateUserProfile (its durable outbox), when the panel is left
// after either changed; the avatar is only stored locally.
//
// Names are cut to what the server accepts (kMaxNameBytes of UTF-8 without
// control characters, never inside a character); an empty name keeps the
// previous one.
//
// Listens to onUpdateCoin and onLeagueComplete while shown. One per home
// scene; the first one created is Instance() until it is destroyed. Built
// by buildProfilePanel (ProfilePanelScreen.h); main thread only.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Template.h"

#include <string>
#include <string_view>

namespace verbora::io {
class Prefs;
}
namespace verbora::ui {
class Image;
class InputField;
class Label;
}  // namespace verbora::ui

namespace verbora {

class ProfilePanel : public engine::Component {
 public:
  // What the server stores of a name (its text limit for avatar_name).
  static constexpr std::size_t kMaxNameBytes = 64;

  explicit ProfilePanel(io::Prefs& prefs);
  static ProfilePanel* Instance();

  engine::ComponentHandle<ui::InputField> userName;
  engine::ComponentHandle<ui::Label> coinTxt;
  engine::ComponentHandle<ui::Label> leagueTxt;
  engine::ComponentHandle<ui::Image> leagueIcon;
  engine::ComponentHandle<ui::Image> profileImg;
  engine::ComponentHandle<ui::Image> avatarImg;  // the chosen avatar, beside the flag
  engine::NodeHandle flagListParent;
  engine::NodeHandle avatarListParent;
  // One grid cell (a picture with a button; first child the selection mark).
  engine::Template avatarTemplates;
  engine::ComponentHandle<ui::Image> SoundBtn;
  std::string soundOn = "icon:sound_on";
  std::string soundOff = "icon:sound_off";
  // The node hidden when the panel is left.
  engine::NodeHandle panel;
  bool isNameEdit = false;
  bool isProfileImgEdit = false;

  // The flag picture and the flag grid's mark follow currentFlag.
  void setCurrentFlagSelector();
  // The avatar grid's mark follows currentPhoto.
  void setPhotoSelector();
  void onAvatarFlagChange(int index);
  void onAvatarPhotoChange(int index);
  void onProfileNameEditDone();
  // Sends the name and flag when either changed, then hides the panel.
  void onBackBtn();
  void onSoundBtn();
  void leagueUpdate(int id);
  void coinUpdate();

  // `typed` as the server accepts it: control characters and broken UTF-8
  // dropped, surrounding spaces trimmed, cut to kMaxNameBytes on a
  // character boundary.
  static std::string nameForServer(std::string_view typed);

 protected:
  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void buildGrid(engine::Node& parent, std::size_t count, bool flags);
  void showSoundFace();
  void click();

  io::Prefs& m_prefs;
  bool m_started = false;
  engine::SubscriptionSet m_events;
};

}  // namespace verbora
