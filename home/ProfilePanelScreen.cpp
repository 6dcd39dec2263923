/*
 * Lays out the profile panel as a tree of nodes and connects it to the ProfilePanel component on
 * the root. The component is added before the content, so that each label and picture it works
 * with can be put into its handles as soon as it is created. The back and sound buttons call the
 * component through `target`. Both grids are left empty here: only their containers and the recipe
 * for one cell are supplied.
 */
#include "home/ProfilePanelScreen.h"

#include "engine/core/Node.h"
#include "engine/core/Template.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/InputField.h"
#include "home/ProfilePanel.h"

namespace verbora {

using engine::Node;

namespace {

constexpr double kCell = 100;
constexpr double kSpacing = 12;
constexpr int kColumns = 8;

// A grid container of `rows` rows, its top edge at `top` below the panel's top.
Node& grid(Node& panel, const char* name, double top, int rows) {
  // Eight cells have seven gaps between them: 8 * 100 + 7 * 12 = 884. Rows count the same way, so
  // five rows are 5 * 100 + 4 * 12 = 548 high.
  const double width = kColumns * kCell + (kColumns - 1) * kSpacing;
  const double height = rows * kCell + (rows - 1) * kSpacing;
  // The position is that of the node's middle, hence the half height. The flag grid with its top
  // at -765 is centred at -1039 and ends at -1313, just above the avatar title, whose top is at
  // -1315. Another row or a larger cell means moving everything below it.
  Node& node = ui::place(panel, name, {0.5, 1}, {0, top - height / 2}, {width, height});
  auto& layout = node.addComponent<ui::GridLayout>();
  layout.setColumnCount(kColumns);
  layout.setCellSize(kCell);
  layout.setSpacing({kSpacing, kSpacing});
  return node;
}

}  // namespace

ProfilePanel& buildProfilePanel(Node& parent, io::Prefs& prefs, const ProfileLook& look,
                                std::function<void()> onRate) {
  Node& root = ui::stretch(parent, "ProfilePanel");
  ui::addPanel(root, look.background);
  auto& profile = root.addComponent<ProfilePanel>(prefs);
  profile.panel = root.handle();
  auto target = profile.handleAs<ProfilePanel>();

  Node& back = ui::place(root, "ProfileBackBtn", {0, 1}, {100, -90}, {120, 100});
  ui::addPanel(back, look.roundButton);
  ui::addPicture(ui::place(back, "Icon", {0.5, 0.5}, {}, {60, 60}), "icon:back");
  ui::addButton(back, target, &ProfilePanel::onBackBtn);
  ui::addLabel(ui::place(root, "Title", {0.5, 1}, {0, -90}, {600, 90}), "Profile", look.title);

  // The card: flag and avatar on the left, name, coins and league on the right.
  Node& card = ui::place(root, "Card", {0.5, 1}, {0, -350}, {980, 340});
  ui::addPanel(card, look.card);
  profile.profileImg =
      ui::addPicture(ui::place(card, "Flag", {0, 0.5}, {150, 30}, {200, 200}), "flag_1")
          .handleAs<ui::Image>();
  // Overlaps the flag's lower right corner: the flag spans x 50 to 250 in the card, the avatar 175
  // to 285.
  profile.avatarImg =
      ui::addPicture(ui::place(card, "Avatar", {0, 0.5}, {230, -70}, {110, 110}), "avatar_1")
          .handleAs<ui::Image>();
  Node& field = ui::place(card, "NameField", {0, 0.5}, {640, 80}, {560, 110});
  ui::addPanel(field, look.nameField);
  ui::Label& nameLabel =
      ui::addLabel(ui::stretch(field, "Text", {24, 24, 0, 0}), "", look.nameText);
  // Has the same insets as the text label, so the hint stands where the typed name will appear.
  Node& placeholder = ui::stretch(field, "Placeholder", {24, 24, 0, 0});
  ui::addLabel(placeholder, "Your Name", look.nameText)
      .setColor(look.nameText.color.withAlpha(0.4f));
  auto& input = field.addComponent<ui::InputField>();
  input.setTextLabel(nameLabel);
  input.setPlaceholderNode(placeholder);
  // This does not replace the byte cut in nameForServer: 24 ASCII letters are 24 bytes, but 24
  // four-byte characters would be 96, more than kMaxNameBytes.
  input.setCharacterLimit(24);
  profile.userName = input.handleAs<ui::InputField>();
  ui::addPicture(ui::place(card, "CoinIcon", {0, 0.5}, {400, -60}, {64, 64}), "icon:coin");
  profile.coinTxt =
      ui::addLabel(ui::place(card, "Coins", {0, 0.5}, {530, -60}, {180, 64}), "0", look.cardText)
          .handleAs<ui::Label>();
  profile.leagueIcon = ui::addPicture(ui::place(card, "LeagueIcon", {0, 0.5}, {660, -60}, {70, 70}),
                                      "icon:medal_bronze")
                           .handleAs<ui::Image>();
  profile.leagueTxt =
      ui::addLabel(ui::place(card, "League", {0, 0.5}, {830, -60}, {260, 64}), "", look.cardText)
          .handleAs<ui::Label>();

  // The sound switch and the rating button.
  Node& sound = ui::place(root, "SoundBtn", {0.5, 1}, {-250, -600}, {120, 120});
  ui::addPanel(sound, look.roundButton);
  profile.SoundBtn =
      ui::addPicture(ui::place(sound, "Icon", {0.5, 0.5}, {}, {70, 70}), "icon:sound_on")
          .handleAs<ui::Image>();
  ui::addButton(sound, target, &ProfilePanel::onSoundBtn);
  Node& rate = ui::place(root, "RateUsBtn", {0.5, 1}, {100, -600}, {420, 110});
  ui::addPanel(rate, look.rateButton);
  ui::addLabel(ui::stretch(rate, "Text"), "Rate us", look.buttonText);
  // The rating button bypasses ProfilePanel and runs the caller's function. `onRate` is moved from
  // here and must not be used afterwards.
  ui::addButton(rate, std::move(onRate));

  ui::addLabel(ui::place(root, "FlagsTitle", {0.5, 1}, {0, -720}, {900, 60}), "Choose your flag",
               look.sectionTitle);
  profile.flagListParent = grid(root, "FlagList", -765, 5).handle();
  ui::addLabel(ui::place(root, "AvatarsTitle", {0.5, 1}, {0, -1345}, {900, 60}),
               "Choose your avatar", look.sectionTitle);
  // Three rows of eight are sized for 24 avatars, as the five rows above are for 40 flags.
  profile.avatarListParent = grid(root, "AvatarList", -1390, 3).handle();
  // `look` is captured by value because the template keeps this function and may run it after the
  // caller's ProfileLook is gone.
  profile.avatarTemplates = engine::Template("Cell", [look](Node& cell) {
    cell.setSize({kCell, kCell});
    // Must be created before the picture, since the selection mark is found as the first child.
    // The negative insets make it 116 wide on a cell of 100.
    ui::addPanel(ui::stretch(cell, "Mark", {-8, -8, -8, -8}), look.cellMark);
    ui::addPanel(cell, look.cell);
    ui::addPicture(ui::stretch(cell, "Picture", {10, 10, 10, 10}), "");
  });
  root.setActive(false);
  return profile;
}

}  // namespace verbora
