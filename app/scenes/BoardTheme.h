#pragma once
// The word-search board in the game's look: whichever scene builds the board
// (the fixture board, the game scene), this swaps in the themed cell, hint
// row and strip templates and the found-word palette, restyles the header
// pills and the power-up buttons, and routes the board's clips to the sound
// kit. Call it after the board is built and before GameManager::GameStart.
// Main thread only.

namespace verbora {
struct DefaultBoard;
struct LevelData;
}  // namespace verbora

namespace verbora::scenes {

struct AppServices;

// Themes `board` for `level` (its grid size sizes the backdrop) in place; a
// board whose handles have gone is left alone.
void themeBoard(DefaultBoard& board, const LevelData& level, const AppServices& services);

}  // namespace verbora::scenes
