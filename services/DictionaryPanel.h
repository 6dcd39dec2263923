#pragma once
// Builds the dictionary panel's content into a panel node of the game
// screen and puts its Dictionary component there: a card with the word and
// its number, the pronunciation button, four definition lines, paging and
// close buttons, the busy indicator and the error box. The look comes in a
// plain struct (the app passes its themed one); nothing is restyled later.
// Main thread only.

#include "engine/ui/SceneKit.h"

#include <functional>

namespace verbora {

class Dictionary;

struct DictionaryLook {
  ui::PanelLook card{ui::Color::fromHex(0x2E2A5A),
                     {40, ui::Color::fromHex(0xFFFFFF).withAlpha(0.45f), 4}};
  ui::PanelLook button{ui::Color::fromHex(0xFF8A3D), {30}};
  ui::PanelLook errorBox{ui::Color::fromHex(0xEF476F), {30}};
  ui::TextLook word{96, ui::Color::white()};
  ui::TextLook phonetic{48, ui::Color::fromHex(0xFFD166), "ui", false};
  ui::TextLook index{40, ui::Color::white().withAlpha(0.75f)};
  ui::TextLook definition{44, ui::Color::white().withAlpha(0.9f), "ui", false,
                          ui::Alignment::middleLeft()};
  ui::TextLook buttonText{48, ui::Color::white()};
  ui::TextLook errorText{44, ui::Color::white()};
  std::string soundOnPicture = "icon:play";
  std::string soundOffPicture = "";  // no picture: the button shows only its face
  std::string busyPicture = "icon:wheel";
};

// Fills `panel` and returns its Dictionary; `close` runs on the close button
// (the game screen hides the panel and tells the dictionary).
Dictionary& buildDictionaryPanel(engine::Node& panel, const DictionaryLook& look,
                                 std::function<void()> close);

}  // namespace verbora
