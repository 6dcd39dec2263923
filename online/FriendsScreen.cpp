/*
 * Assembles the Vs Friends interface as one node tree and stores handles to its parts in a
 * FriendsModeManager placed on the root. The manager is added before the panels, because both the
 * handle assignments and the button callbacks need it. Callbacks capture a component handle and
 * resolve it at press time, so a press after the manager is gone does nothing. The choice, code
 * entry, waiting room and confirmation are all created in one call and overlap on screen; nothing
 * here hides one, so the builder leaves visibility to others.
 */
#include "online/FriendsScreen.h"

#include "engine/ui/InputField.h"
#include "online/FriendsModeManager.h"
#include "online/SearchPlayer.h"

#include <string>

namespace verbora {

namespace {

using engine::Node;

// Returns a handle rather than a reference, so the result can be stored on a component and tested
// before use.
engine::ComponentHandle<ui::Label> label(Node& parent, const char* name, engine::Vec2 anchor,
                                         engine::Vec2 at, engine::Vec2 size,
                                         const std::string& text, const ui::TextLook& look) {
  return ui::addLabel(ui::place(parent, name, anchor, at, size), text, look).handleAs<ui::Label>();
}

// The face lies on the node itself and the text is a child stretched over it, so the caption
// follows the button's size. The node is returned so that a caller can keep a handle for showing
// or hiding the whole button.
Node& button(Node& parent, const char* name, engine::Vec2 anchor, engine::Vec2 at,
             engine::Vec2 size, const std::string& text, const ui::PanelLook& face,
             const ui::TextLook& look, std::function<void()> onClick) {
  Node& node = ui::place(parent, name, anchor, at, size);
  ui::addPanel(node, face);
  ui::addLabel(ui::stretch(node, "Text"), text, look);
  ui::addButton(node, std::move(onClick));
  return node;
}

// A player card: background, avatar, name; a SearchPlayer when `search`.
SearchPlayer* card(Node& parent, const char* name, engine::Vec2 at, const FriendsLook& look,
                   bool search) {
  Node& node = ui::place(parent, name, {0.5, 0.5}, at, {220, 300});
  auto& bg = ui::addPanel(node, look.searching);
  Node& avatar = ui::place(node, "Avatar", {0.5, 1}, {0, -110}, {160, 160});
  auto& picture = ui::addPicture(avatar, "avatar_1");
  auto name_ = label(node, "Name", {0.5, 0}, {0, 50}, {210, 70}, SearchPlayer::kSearchingName,
                     look.playerName);
  // The player's own card stops here with a fixed colour and name. It gets no reel and no
  // SearchPlayer, so the result is null and must not be dereferenced when `search` is false.
  if (!search) {
    bg.setColor(look.slotColors[0]);
    name_->setText("You");
    return nullptr;
  }
  // The reel: a column of avatar pictures that turns until a player is found.
  Node& reel = ui::place(node, "Reel", {0.5, 1}, {0, -110}, {160, 160});
  // The column below is far taller than this 160 unit window; without clipping the neighbouring
  // pictures would show above and below the card's avatar area.
  reel.setClipsChildren(true);
  Node& content = reel.createChild("Content");
  content.setAnchors({0.5, 0.5});
  // Pictures hang 160 apart, the height of the window, so one fills it at a time: i = 0 sits at 0,
  // i = 1 at -160 and i = 17 at -2720.
  for (int i = 0; i < 18; ++i) {
    Node& each =
        ui::place(content, "Reel" + std::to_string(i), {0.5, 0.5}, {0, -160.0 * i}, {150, 150});
    // Twelve pictures cover eighteen places: i = 11 gives avatar_12, i = 12 starts again at
    // avatar_1 and i = 17 gives avatar_6. The column therefore looks the same at offset 0 and at
    // 12 * 160 = 1920.
    ui::addPicture(each, "avatar_" + std::to_string(i % 12 + 1));
  }
  auto& player = node.addComponent<SearchPlayer>();
  player.nameText = name_;
  player.bgImg = bg.handleAs<ui::Image>();
  player.finalImg = picture.handleAs<ui::Image>();
  player.scrollContent = content.handle();
  // The same colour the background panel was built with above, so the component's default agrees
  // with what is on screen at the start.
  player.defaultBG = look.searching.color;
  player.bgs = look.slotColors;
  return &player;
}

}  // namespace

FriendsModeManager& buildFriendsScreen(engine::Node& parent, const FriendsLook& look) {
  Node& root = ui::stretch(parent, "FriendsScreen");
  auto& manager = root.addComponent<FriendsModeManager>();
  auto self = manager.handleAs<FriendsModeManager>();
  // Wraps a manager method without parameters as a click callback. Handlers that take an argument
  // or a reply need their own lambda, as the option and confirmation buttons show.
  auto call = [self](void (FriendsModeManager::*method)()) {
    return [self, method] {
      if (FriendsModeManager* m = self.get()) (m->*method)();
    };
  };

  // Headers: the normal one with the player's counts, and the room's.
  Node& common = ui::place(root, "CommonHeader", {0.5, 1}, {0, -200}, {1000, 300});
  label(common, "Title", {0.5, 1}, {0, -50}, {1000, 100}, "Vs Friends", look.title);
  manager.myPlayerName = label(common, "Name", {0.5, 0.5}, {0, -10}, {1000, 70}, "", look.body);
  label(common, "WinsLabel", {0.25, 0}, {0, 90}, {400, 60}, "Wins", look.body);
  label(common, "LossesLabel", {0.75, 0}, {0, 90}, {400, 60}, "Losses", look.body);
  // The counts start as "0" so the header reads sensibly until real totals are written through
  // these handles.
  manager.totalWinsTxt =
      label(common, "Wins", {0.25, 0}, {0, 30}, {400, 70}, "0", look.title.withSize(56));
  manager.totalLossesTxt =
      label(common, "Losses", {0.75, 0}, {0, 30}, {400, 70}, "0", look.title.withSize(56));
  manager.commonHeader = common.handle();
  // Shares its anchor and offset with CommonHeader, so the two are alternatives and would overlap
  // if both were shown.
  Node& header = ui::place(root, "FriendModeHeader", {0.5, 1}, {0, -200}, {1000, 260});
  manager.headerTitle = label(header, "Title", {0.5, 1}, {0, -60}, {1000, 110}, "", look.title);
  manager.headerDescription =
      label(header, "Description", {0.5, 0}, {0, 70}, {1000, 70}, "", look.body);
  manager.friendModeHeader = header.handle();

  // The Create/Join choice.
  Node& options = ui::place(root, "MainOptions", {0.5, 0.5}, {0, -60}, {900, 700});
  ui::addPanel(options, look.card);
  label(options, "Text", {0.5, 1}, {0, -110}, {800, 160}, "Play a match with up to three friends",
        look.cardText);
  button(options, "CreateRoomBtn", {0.5, 0.5}, {0, -20}, {640, 130}, "Create Room", look.button,
         look.buttonText, [self] {
           // The argument is the option index, 0 for creating and 1 for joining; it has to agree
           // with what onOptionSelected expects.
           if (FriendsModeManager* m = self.get()) m->onOptionSelected(0);
         });
  button(options, "JoinRoomBtn", {0.5, 0}, {0, 140}, {640, 130}, "Join Room", look.secondaryButton,
         look.buttonText, [self] {
           if (FriendsModeManager* m = self.get()) m->onOptionSelected(1);
         });
  manager.mainOptions = options.handle();

  // The code entry.
  Node& join = ui::place(root, "JoinRoomOptions", {0.5, 0.5}, {0, -60}, {900, 700});
  ui::addPanel(join, look.card);
  Node& plate = ui::place(join, "CodeInput", {0.5, 1}, {0, -170}, {640, 150});
  ui::addPanel(plate, look.inputPlate);
  // Typed text and placeholder are two labels stretched over the same plate, so the hint stands
  // exactly where the digits will appear.
  auto& codeText = ui::addLabel(ui::stretch(plate, "Text"), "", look.inputText);
  auto& placeholder = ui::addLabel(ui::stretch(plate, "Placeholder"), "000000", look.inputText);
  // Same look as the typed text at 30% opacity, so the hint cannot be mistaken for an entered
  // code.
  placeholder.setColor(look.inputText.color.withAlpha(0.3f));
  auto& input = plate.addComponent<ui::InputField>();
  // Six characters, the length of the "000000" placeholder; change the two together.
  input.setCharacterLimit(6);
  input.setContentType(ui::ContentType::IntegerNumber);
  input.setTextLabel(codeText);
  input.setPlaceholderNode(placeholder.node());
  manager.joinRoomCodeInput = input.handleAs<ui::InputField>();
  button(join, "JoinWithCodeBtn", {0.5, 0.5}, {0, -60}, {640, 130}, "Join", look.button,
         look.buttonText, call(&FriendsModeManager::onJoinRoomBtn));
  button(join, "JoinBackBtn", {0.5, 0}, {0, 140}, {640, 130}, "Back", look.secondaryButton,
         look.buttonText, call(&FriendsModeManager::onBackBtn));
  manager.joinRoomOptions = join.handle();

  // The waiting room.
  Node& waiting = ui::place(root, "SearchRoomOptions", {0.5, 0.5}, {0, -100}, {1000, 1200});
  ui::addPanel(waiting, look.card);
  // ForCreator and ForJoiner take the same rectangle at the top of the card, one for each role.
  // The code plate exists just in the creator's half.
  Node& creator = ui::place(waiting, "ForCreator", {0.5, 1}, {0, -160}, {900, 260});
  Node& codePlate = ui::place(creator, "CodePlate", {0.5, 1}, {0, -80}, {560, 150});
  ui::addPanel(codePlate, look.codePlate);
  manager.roomcodeTxt =
      ui::addLabel(ui::stretch(codePlate, "Code"), "", look.code).handleAs<ui::Label>();
  // Copy and Share are 360 wide and centred at -200 and 200, spanning -380 to -20 and 20 to 380,
  // which leaves a 40 unit gap.
  button(creator, "CopyCodeBtn", {0.5, 0}, {-200, 40}, {360, 90}, "Copy Code", look.secondaryButton,
         look.buttonText.withSize(36), call(&FriendsModeManager::onCopyRooomCodeBtn));
  button(creator, "ShareCodeBtn", {0.5, 0}, {200, 40}, {360, 90}, "Share", look.secondaryButton,
         look.buttonText.withSize(36), call(&FriendsModeManager::onShareRoomCodeBtn));
  manager.searchForRoomCreator = creator.handle();
  Node& joiner = ui::place(waiting, "ForJoiner", {0.5, 1}, {0, -160}, {900, 260});
  label(joiner, "Text", {0.5, 0.5}, {0, 0}, {860, 200}, "The host starts the match", look.cardText);
  manager.searchForRoomJoiner = joiner.handle();

  Node& track = ui::place(waiting, "WaitTrack", {0.5, 1}, {0, -350}, {860, 36});
  ui::addPanel(track, look.barTrack);
  auto& bar = ui::addPanel(ui::stretch(track, "Bar"), look.bar);
  // The fill method makes the fill amount act as a horizontal fraction, so progress is shown
  // without resizing the node; 0 leaves the bar empty.
  bar.setFillMethod(ui::FillMethod::Horizontal);
  bar.setFillAmount(0);
  manager.progressBar = bar.handleAs<ui::Image>();

  Node& cards = ui::place(waiting, "Cards", {0.5, 0.5}, {0, 0}, {1000, 320});
  // The null result is ignored on purpose: the player's own card has nothing to search for.
  card(cards, "MyCard", {-360, 0}, look, false);
  for (int i = 0; i < 3; ++i) {
    // Centres fall at -120, 120 and 360. With the own card at -360, four cards 220 wide stand 20
    // apart and span -470 to 470 of the 1000 available. The temporary name string lives until
    // card() has returned.
    SearchPlayer* other =
        card(cards, ("Player" + std::to_string(i + 1)).c_str(), {-120.0 + 240 * i, 0}, look, true);
    // `other` is not null here because card() was called with `search` true. The push order makes
    // Player1 index 0.
    manager.otherPlayers.push_back(other->handleAs<SearchPlayer>());
  }
  Node& play = button(waiting, "PlayNowBtn", {0.5, 0}, {0, 300}, {640, 130}, "Play Now",
                      look.button, look.buttonText, call(&FriendsModeManager::onPlayNowBtn));
  manager.plyBtn = play.handle();
  // Centred on the same point as Play Now, so the message and the button are meant to replace each
  // other.
  auto info = label(waiting, "Info", {0.5, 0}, {0, 300}, {860, 120},
                    "Waiting for a friend to join..", look.cardText);
  // Keeps the node instead of the label, so the whole line can be shown or hidden.
  manager.infoTxt = info->node().handle();
  // Leaving takes two steps: the press hands the manager a callback, and the room is left through
  // onBackBtn when the answer is true. The handle is resolved again inside the callback because
  // the answer may come long after the press, when the manager may be gone.
  button(waiting, "LeaveRoomBtn", {0.5, 0}, {0, 120}, {640, 120}, "Leave Room",
         look.secondaryButton, look.buttonText, [self] {
           FriendsModeManager* m = self.get();
           if (!m) return;
           m->onCheckLeftRoomConfirm([self](bool leave) {
             if (FriendsModeManager* again = self.get(); again && leave) again->onBackBtn();
           });
         });
  manager.searchRoomOptions = waiting.handle();

  // The leave confirmation.
  Node& confirm = ui::stretch(root, "LeaveRoomConfirm");
  ui::addPanel(confirm, {.color = ui::Color::black().withAlpha(0.5f), .raycastTarget = true});
  Node& box = ui::place(confirm, "Box", {0.5, 0.5}, {0, 0}, {860, 560});
  ui::addPanel(box, look.card);
  label(box, "Text", {0.5, 1}, {0, -150}, {760, 200}, "Leave the room?",
        look.cardText.withSize(52));
  // Both answers go through onLeftRoomConfirm, which gets true from Leave and false from Stay.
  button(box, "Continue", {0.5, 0}, {-190, 110}, {340, 120}, "Leave", look.button, look.buttonText,
         [self] {
           if (FriendsModeManager* m = self.get()) m->onLeftRoomConfirm(true);
         });
  button(box, "Cancel", {0.5, 0}, {190, 110}, {340, 120}, "Stay", look.secondaryButton,
         look.buttonText, [self] {
           if (FriendsModeManager* m = self.get()) m->onLeftRoomConfirm(false);
         });
  manager.leaveRoomConfirmObj = confirm.handle();
  return manager;
}

}  // namespace verbora
