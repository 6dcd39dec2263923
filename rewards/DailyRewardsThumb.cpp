/*
 * Shows one calendar tile as collected, today's or still to come. onSetDatas sets the texts and
 * picks the state by comparing the tile's index with the current one, and showCollected later
 * moves today's tile to collected with a burst of particles.
 */
#include "rewards/DailyRewardsThumb.h"

#include "core/AdsPort.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/SceneKit.h"

namespace verbora {

namespace {

void setText(const engine::ComponentHandle<ui::Label>& handle, const std::string& text) {
  if (ui::Label* label = handle.get()) label->setText(text);
}

void setFace(const engine::ComponentHandle<ui::Image>& handle, const ui::PanelLook& look) {
  ui::Image* image = handle.get();
  // Only colour, shape and picture are applied. The look's raycastTarget is not, so the image
  // keeps the setting it was built with.
  if (!image) return;
  image->setColor(look.color);
  image->setShape(look.shape);
  image->setPicture(look.picture);
}

}  // namespace

void DailyRewardsThumb::onSetDatas(int index, int day, int currentIndex, int reward) {
  id = day;
  sqNo = index;
  // Kept because the manager reads it back as the amount to pay and to announce.
  rewardAmt = reward;
  setText(title, "Day " + std::to_string(day));
  setText(rewardAmt_Txt, "+" + std::to_string(reward));
  const bool ads = AdsPort::isOn();
  setFace(claimFace, ads ? adsClaim : normalClaim);
  setText(claimText, ads ? "Watch" : "Claim");
  // Everything optional is hidden first, so each branch below only has to show its own parts.
  for (const auto* part : {&correctSign, &lockObj, &claimBtn, &stampObj, &blocker})
    ui::setShown(*part, false);
  if (ui::ParticleEmitter* glow = ActiveParticles.get()) glow->stop(true);

  // After tile 5 comes tile 0, so with currentIndex 5 the first tile is titled "Tomorrow" although
  // it still carries its stamp.
  const int tomorrow = currentIndex + 1 >= 6 ? 0 : currentIndex + 1;
  if (index == tomorrow) setText(title, "Tomorrow");
  if (index < currentIndex) {
    m_state = State::Collected;
    ui::setShown(stampObj, true);
    ui::setShown(blocker, true);
    ui::setShown(correctSign, true);
    setFace(background, normalBgImg);
  } else if (index == currentIndex) {
    m_state = State::Today;
    setText(title, "Today");
    if (ui::ParticleEmitter* glow = ActiveParticles.get()) glow->play();
    ui::setShown(claimBtn, true);
    setFace(background, claimBgImg);
  } else {
    m_state = State::Later;
    setFace(background, normalBgImg);
    ui::setShown(lockObj, true);
  }
}

// Changes only what the claim affects: the title and background stay as they were until onSetDatas
// runs again.
void DailyRewardsThumb::showCollected() {
  m_state = State::Collected;
  ui::setShown(correctSign, true);
  ui::setShown(stampObj, true);
  ui::setShown(claimBtn, false);
  if (ui::ParticleEmitter* glow = ActiveParticles.get()) glow->stop();
  if (ui::ParticleEmitter* burst = collectParticles.get()) burst->play();
}

}  // namespace verbora
