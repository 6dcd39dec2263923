#pragma once
// Avatars (faces and animals) and country flags, drawn from the colour emoji
// font. They are pictures named "avatar_N" and "flag_N" (N from 1), the
// numbering the profile record stores. Main thread only.

#include "engine/gfx/PictureLibrary.h"

#include <string>
#include <string_view>

namespace verbora::theme {

// Number of avatars and flags; "avatar_1" .. "avatar_<avatarCount()>".
int avatarCount();
int flagCount();
// The emoji text of avatar / flag `number` (1-based); "" when out of range.
std::string_view avatarEmoji(int number);
std::string flagEmoji(int number);
// The ISO 3166 code of flag `number` ("" when out of range).
std::string_view flagCountry(int number);

// Parses "avatar_N" / "flag_N"; 0 when the name is not of that form.
int avatarNumber(std::string_view name);
int flagNumber(std::string_view name);

// Adds a provider to `pictures` that answers every avatar and flag name.
void registerEmojiPictures(gfx::PictureLibrary& pictures);

// Draws emoji text centred in (0,0)-(w,h) with the colour emoji font.
void drawEmoji(cairo_t* cr, std::string_view text, double width, double height);

}  // namespace verbora::theme
