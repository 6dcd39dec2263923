/*
 * Builds the panel's nodes from code and hands the Dictionary component handles to the parts it
 * updates later. The component is added first, because the button callbacks need a handle to it;
 * the card, labels, buttons, busy picture and error box follow. The sound button, busy node and
 * error box start in the state of a panel with no word, and Dictionary switches them from then on.
 */
#include "services/DictionaryPanel.h"

#include "core/LoadingSpinner.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "services/Dictionary.h"

namespace verbora {
namespace {

using engine::Node;

// The face in the look's colour, dimmed while the button is not usable
// (the first word's Back, the last word's Next, a word without a sound).
void faceColors(ui::Button& button, const DictionaryLook& look) {
  const ui::Color face = look.button.color;
  button.setTransitionColors(ui::ButtonColors{face, face.withAlpha(0.8f), face.withAlpha(0.35f)});
}

// Returns the button so that the caller can keep a handle for switching it; the close button needs
// none.
ui::Button& textButton(Node& parent, std::string name, engine::Vec2 anchor, engine::Vec2 position,
                       const DictionaryLook& look, std::string text,
                       std::function<void()> onClick) {
  Node& node = ui::place(parent, std::move(name), anchor, position, {280, 130});
  ui::addPanel(node, look.button);
  ui::addLabel(ui::stretch(node, "Text"), std::move(text), look.buttonText);
  ui::Button& button = ui::addButton(node, std::move(onClick));
  faceColors(button, look);
  return button;
}

}  // namespace

Dictionary& buildDictionaryPanel(Node& panel, const DictionaryLook& look,
                                 std::function<void()> close) {
  auto& dictionary = panel.addComponent<Dictionary>();
  // The callbacks outlive this function, so they hold a handle and look the component up on each
  // click; once it is destroyed, a click does nothing.
  auto handle = dictionary.handleAs<Dictionary>();
  auto call = [handle](void (Dictionary::*method)()) {
    return [handle, method] {
      if (Dictionary* d = handle.get()) (d->*method)();
    };
  };
  dictionary.soundOn = look.soundOnPicture;
  dictionary.soundOff = look.soundOffPicture;

  Node& card = ui::place(panel, "Card", {0.5, 0.5}, {0, 0}, {980, 1400});
  ui::addPanel(card, look.card);
  dictionary.wordName =
      ui::addLabel(ui::place(card, "WordName", {0.5, 1}, {0, -120}, {700, 130}), "", look.word)
          .handleAs<ui::Label>();
  dictionary.phoneticTxt =
      ui::addLabel(ui::place(card, "Phonetic", {0.5, 1}, {0, -205}, {700, 60}), "", look.phonetic)
          .handleAs<ui::Label>();
  dictionary.indexTxt =
      ui::addLabel(ui::place(card, "Index", {0.5, 1}, {0, -270}, {500, 50}), "", look.index)
          .handleAs<ui::Label>();

  Node& sound = ui::place(card, "SoundBtn", {1, 1}, {-120, -120}, {130, 130});
  ui::addPanel(sound, look.button);
  dictionary.soundIcon =
      ui::addPicture(ui::stretch(sound, "Icon", {24, 24, 24, 24}), look.soundOffPicture)
          .handleAs<ui::Image>();
  dictionary.soundBtn = ui::addButton(sound, call(&Dictionary::onMp3Btn)).handleAs<ui::Button>();
  // There is no sound to play until showEntry() finds an address and enables the button.
  if (ui::Button* button = dictionary.soundBtn.get()) {
    faceColors(*button, look);
    button->setInteractable(false);
  }

  // The lines sit at y = -370, -590, -810 and -1030: a step of 220 for a height of 210 leaves a
  // gap of 10.
  for (std::size_t i = 0; i < dictionary.textDetails.size(); ++i) {
    Node& line = ui::place(card, "Definition" + std::to_string(i + 1), {0.5, 1},
                           {0, -370 - 220 * static_cast<double>(i)}, {880, 210});
    ui::Label& label = ui::addLabel(line, "", look.definition);
    // showEntry() puts colour, size and bold tags around each line's number.
    label.setRichText(true);
    dictionary.textDetails[i] = label.handleAs<ui::Label>();
  }

  dictionary.preBtn = textButton(card, "PreviousBtn", {0, 0}, {190, 110}, look, "Back",
                                 call(&Dictionary::onPreviousBtn))
                          .handleAs<ui::Button>();
  dictionary.nextBtn =
      textButton(card, "NextBtn", {1, 0}, {-190, 110}, look, "Next", call(&Dictionary::onNextBtn))
          .handleAs<ui::Button>();
  // This button runs only the caller's function, which has to reach onShowDictionary(false) or
  // onCloseBtn(); otherwise running requests are not abandoned and the music stays at its lowered
  // volume.
  textButton(card, "CloseBtn", {0.5, 0}, {0, 110}, look, "Close", std::move(close));

  Node& busy = ui::place(card, "Loading", {0.5, 0.5}, {0, 0}, {180, 180});
  ui::addPicture(busy, look.busyPicture);
  busy.addComponent<LoadingSpinner>().spped = 180;
  // Dictionary::isBusy() reads this node's active state, so leaving it on would block paging.
  busy.setActive(false);
  dictionary.loadingObj = busy.handle();

  Node& error = ui::place(card, "ErrorBox", {0.5, 0.5}, {0, -40}, {860, 420});
  ui::addPanel(error, look.errorBox);
  // A copy, so that only the title grows (44 becomes about 57) and the message keeps its size.
  ui::TextLook titleLook = look.errorText;
  titleLook.size *= 1.3;
  dictionary.errorTitle =
      ui::addLabel(ui::place(error, "Title", {0.5, 1}, {0, -90}, {780, 110}), "", titleLook)
          .handleAs<ui::Label>();
  dictionary.errorMsg = ui::addLabel(ui::place(error, "Message", {0.5, 0.5}, {0, -50}, {780, 220}),
                                     "", look.errorText)
                            .handleAs<ui::Label>();
  error.setActive(false);
  dictionary.errorObj = error.handle();
  return dictionary;
}

}  // namespace verbora
