#pragma once
// How the game scene looks (buildGameScene): the board, the screen's
// background and top bar, the labels and buttons of its bars and panels, the
// level-complete card with its ranking and the league-finish card. The
// defaults are the plain look; the app passes its themed one. Values only.

#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/SceneKit.h"
#include "leagues/RankingLook.h"
#include "wordsearch/BoardLook.h"

#include <string>

namespace verbora {

struct GameSceneLook {
  BoardLook board;
  ui::PanelLook background{.color = ui::Color::fromHex(0xe8eaf6)};
  ui::Color topBar = ui::Color::fromHex(0x3f51b5);
  // Every label of the bars and panels (each sets its own size).
  ui::TextLook text{.color = ui::Color::white(), .bold = false};
  ui::PanelLook button{
      .color = ui::Color::fromHex(0x4caf50), .shape = {.cornerRadius = 30}, .raycastTarget = true};
  ui::PanelLook topBarButton = button;
  // When set, the leave and fortune-wheel buttons show these pictures
  // instead of their words.
  std::string backPicture;
  std::string wheelPicture;

  ui::PanelLook resultCard{.shape = {.cornerRadius = 50}, .raycastTarget = true};
  // The level-complete card's two payout tiles (the win and the bonus, each
  // with its caption) and the balance pill under them; the coin picture
  // beside the amounts when set.
  ui::PanelLook payoutTile{.color = ui::Color::black().withAlpha(0.15f),
                           .shape = {.cornerRadius = 30}};
  std::string coinPicture;
  // The stars earned: this prefix followed by 0 to 3 names the picture.
  std::string starsPicturePrefix = "stars_";
  ui::PanelLook nextButton = button;
  ui::PanelLook x2Button = button;
  RankRowLook rankRow;

  ui::PanelLook leagueCard{.shape = {.cornerRadius = 50}, .raycastTarget = true};
  // The league-finish card's effects: stars while it is open, coins when the
  // prize is paid. The card is light, so both are coloured (white dots on
  // it looked like a smudge); a picture, when set, is drawn instead of a dot.
  ui::ParticleSettings leagueStars{.emissionRate = 14,
                                   .lifetime = 1.6,
                                   .speedMin = 120,
                                   .speedMax = 320,
                                   .startSize = 34,
                                   .endSize = 10,
                                   .startColor = ui::Color::fromHex(0xFFC93C),
                                   .endColor = ui::Color::fromHex(0xFF8A1C).withAlpha(0.0f),
                                   .gravity = {0, -120},
                                   .emitRadius = 260};
  std::string leagueStarPicture;
  ui::ParticleSettings leagueCoins{.emissionRate = 0,
                                   .burstCount = 40,
                                   .lifetime = 1.4,
                                   .speedMin = 300,
                                   .speedMax = 700,
                                   .startSize = 40,
                                   .endSize = 24,
                                   .startColor = ui::Color::fromHex(0xF2A91E),
                                   .endColor = ui::Color::fromHex(0xF2A91E).withAlpha(0.0f),
                                   .gravity = {0, -900},
                                   .looping = false};
  std::string leagueCoinPicture;
  ui::TextLook leagueText = text;
  ui::PanelLook claimButton = button;
  ui::PanelLook leagueX2Button = button;
};

}  // namespace verbora
