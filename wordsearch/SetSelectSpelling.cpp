/*
 * Runs one letter tile of the strip from binding its parts to its removal or its found-word fade.
 * A tile's node name, label and cell number are set together by fill(), and a placeholder is told
 * apart by its node tag alone. Removal either empties a placeholder for reuse or plays an
 * animation whose end destroys the node. Every part is optional: where a label, background or
 * animator is missing, the step that needs it is skipped or finished at once.
 */
#include "wordsearch/SetSelectSpelling.h"

#include "engine/core/Node.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/WidgetTweens.h"

#include <memory>

namespace verbora {

using engine::Node;

// Handles that are already set are kept; only empty ones are looked up, so calling this again is
// harmless to the bindings.
void SetSelectSpelling::initialise() {
  Node& root = node();
  if (!Spelling) {
    if (Node* n = root.findChild("Spelling")) {
      if (auto* label = n->getComponent<ui::Label>()) Spelling = label->handleAs<ui::Label>();
    }
  }
  if (!bgImg) {
    if (auto* image = root.getComponent<ui::Image>()) bgImg = image->handleAs<ui::Image>();
  }
  if (!animator) {
    if (auto* anim = root.getComponent<ui::Animator>()) animator = anim->handleAs<ui::Animator>();
  }
  wordcorrect = false;
}

// Dropping the subscription keeps a disabled tile from reacting to an animation end through the
// captured `this`.
void SetSelectSpelling::onDisable() { m_animationEnd.reset(); }

bool SetSelectSpelling::isLensPlaceholder() const { return node().compareTag(kLensTag); }

std::string SetSelectSpelling::label() const {
  ui::Label* text = Spelling.get();
  return text ? text->text() : std::string();
}

void SetSelectSpelling::setLabel(const std::string& text) {
  if (ui::Label* label = Spelling.get()) label->setText(text);
}

void SetSelectSpelling::fill(const std::string& letter, const std::string& number) {
  node().setName(letter);
  setLabel(letter);
  WordNumber = number;
}

bool SetSelectSpelling::RemoveEffect() {
  if (isLensPlaceholder() || !node().activeSelf()) {
    fill("", "");
    return false;
  }
  ui::Animator* anim = animator.get();
  if (anim && anim->hasState(kRemoveState)) {
    // Subscribed before play() so that an end reported straight away is not missed. The name check
    // ignores the ends of other states.
    m_animationEnd = anim->onStateEnd().subscribe([this](const std::string& state) {
      if (state == kRemoveState) OnRemoveAnimationEnd();
    });
    anim->play(kRemoveState);
  } else {
    OnRemoveAnimationEnd();
  }
  return true;
}

void SetSelectSpelling::OnRemoveAnimationEnd() {
  m_animationEnd.reset();
  node().destroy();
}

void SetSelectSpelling::FadeEffect(const ui::Color& found, std::function<void()> letterDone,
                                   std::function<void()> backgroundDone) {
  // Each end step runs once, however often the tween machinery calls back.
  auto once = [](std::function<void()> fn) {
    // Copies of the returned callable share this one slot. It is emptied before the function runs,
    // so even a call made from inside that function finds nothing left to run.
    auto pending = std::make_shared<std::function<void()>>(std::move(fn));
    return [pending] {
      if (!*pending) return;
      auto run = std::move(*pending);
      *pending = nullptr;
      run();
    };
  };
  if (ui::Label* label = Spelling.get()) {
    engine::tween::fade(*label, 1.0, kOpacitySeconds).setEase(engine::Ease::OutQuad);
    // The end step hangs on the 1 s colour tween, not on the 0.5 s fade above.
    engine::tween::color(*label, ui::Color::white(), kLetterWhiteSeconds)
        .onComplete(once(std::move(letterDone)));
  } else if (letterDone) {
    letterDone();
  }
  if (ui::Image* background = bgImg.get()) {
    background->setColor(found);
    engine::tween::fade(*background, 1.0, kOpacitySeconds).setEase(engine::Ease::OutQuad);
    engine::tween::color(*background, found.withAlpha(1.0f), kLetterWhiteSeconds)
        .onComplete(once(std::move(backgroundDone)));
  } else if (backgroundDone) {
    backgroundDone();
  }
}

}  // namespace verbora
