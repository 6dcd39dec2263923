/*
 * Turns a pointer entering the element into the PointerOut flag of its board, if one exists.
 */
#include "wordsearch/DissableMousrBtn.h"

#include "wordsearch/GameManager.h"

namespace verbora {

void DissableMousrBtn::onPointerEnter(const engine::PointerEventData&) {
  GameManager* game = board ? board.get() : GameManager::Instance();
  if (game) game->PointerOut = true;
}

}  // namespace verbora
