#pragma once
// Stored-settings keys of word-search progress and hidden rewards.
//
// Progress belongs to no particular level: one record of found rows and one
// set of keys per cell number. Only tournament levels write or read them; the
// level map opens only the current level, so the record always belongs to
// the level that is opened next.

#include <string>
#include <string_view>

namespace verbora::ProgressKeys {

// Text: the found hint rows, each row index followed by a comma, in the
// order the words were found ("2,0,").
inline constexpr std::string_view kSaveData = "SaveData";
// Int: the remaining-words count shown on restore; deleted on finish.
inline constexpr std::string_view kRemainingword = "Remainingword";
// Float: the level progress bar (share of words found); deleted on finish.
inline constexpr std::string_view kProgress = "Progress";
// Text (optional): the paid reveals of the open rows, in the order they were
// bought, each a kind letter (C Compass, B Bullseye, L Lens), the row index
// and a comma ("C1,L3,L3,"). Replayed on restore, so a reveal paid for stays
// on the board; records written without it restore no reveals.
inline constexpr std::string_view kRevealData = "RevealData";
// Int (optional, default 0): wrong traces made on the level so far, so that
// leaving and reopening does not restore three stars; deleted on finish.
inline constexpr std::string_view kWrongAttempts = "WrongAttempts";
// Int (default 1): the kind of the next hidden reward, 1 Lens, 2 Bullseye,
// 3 Compass; a stored 4 starts again at Lens.
inline constexpr std::string_view kHiddenRewardType = "HiddenRewardType";

// The six per-cell keys: the cell number in decimal followed by the suffix
// ("12Hori").
inline constexpr std::string_view kHori = "Hori";
inline constexpr std::string_view kVerti = "Verti";
inline constexpr std::string_view kImgHori = "ImgHori";
inline constexpr std::string_view kImgVerti = "ImgVerti";
inline constexpr std::string_view kImgHoriVisible = "ImgHoriVisible";
inline constexpr std::string_view kImgVertiVisible = "ImgVertiVisible";

// The key of one cell's value: `cellNumber` immediately followed by `suffix`.
inline std::string cellKey(std::string_view cellNumber, std::string_view suffix) {
  std::string key(cellNumber);
  key += suffix;
  return key;
}

}  // namespace verbora::ProgressKeys
