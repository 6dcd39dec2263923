#pragma once
// SetSelectSpelling: one letter tile of the selected-word strip. Its node's
// name is its letter; `WordNumber` is the cell number the letter came from
// (empty on an unfilled Lens placeholder, whose node carries the tag
// "Lence").
//
// The node structure a tile template must build (see BoardTemplates.h): the
// root carries this component and a ui::Image (the background, `bgImg`); a
// child "Spelling" holds the ui::Label. An ui::Animator with the state
// "RemoveWordAni" on the root plays the removal; without one the tile goes
// at once. Owned by its node; UpperSpelling creates and removes tiles. Main
// thread only.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/Color.h"

#include <functional>
#include <string>

namespace verbora::ui {
class Animator;
class Image;
class Label;
}  // namespace verbora::ui

namespace verbora {

class SetSelectSpelling : public engine::Component {
 public:
  static constexpr const char* kLensTag = "Lence";
  static constexpr const char* kRemoveState = "RemoveWordAni";
  static constexpr double kLetterWhiteSeconds = 1.0;
  static constexpr double kOpacitySeconds = 0.5;

  engine::ComponentHandle<ui::Label> Spelling;
  engine::ComponentHandle<ui::Image> bgImg;
  engine::ComponentHandle<ui::Animator> animator;
  bool wordcorrect = false;
  std::string WordNumber;

  // Binds the parts; called by the strip right after creating the tile.
  void initialise();
  // True when the tile is a Lens placeholder (filled or not).
  bool isLensPlaceholder() const;
  // The letter shown.
  std::string label() const;
  void setLabel(const std::string& text);
  // Sets name and label to `letter` and the number to `number`.
  void fill(const std::string& letter, const std::string& number);

  // Leaves the trail: a shown traced tile plays its removal and destroys
  // itself at the end; a placeholder is emptied instead. Returns true when
  // the tile is going away (the strip then stops counting it).
  bool RemoveEffect();
  // The found-word effect: the letter turns white over 1 s while its opacity
  // rises over 0.5 s; `letterDone` runs when the letter's fade ends and
  // `backgroundDone` when the background's does, each once.
  void FadeEffect(const ui::Color& found, std::function<void()> letterDone,
                  std::function<void()> backgroundDone);
  // Destroys the tile (end of the removal animation).
  void OnRemoveAnimationEnd();

 protected:
  void onDisable() override;

 private:
  engine::Subscription m_animationEnd;
};

}  // namespace verbora
