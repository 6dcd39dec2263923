#pragma once
// The PNG pictures of the content: one portrait background per theme (shown
// behind the board) and a few gallery pictures per theme (unlocked level by
// level in the reward gallery), drawn with cairo from the theme's hue and a
// seeded Random: a soft gradient, scattered translucent shapes and the
// theme's motif.
//
// Levels of one theme share its gallery variants (level k gets variant
// k mod the variant count), which keeps the whole picture set small enough
// to draw in a few seconds. Each call draws and writes one file; calls for
// different files may run on different threads.

#include "content/Random.h"

#include <string>

namespace verbora::content {

inline constexpr int kBackgroundWidth = 720;
inline constexpr int kBackgroundHeight = 1280;
inline constexpr int kGalleryWidth = 360;
inline constexpr int kGalleryHeight = 640;
inline constexpr int kGalleryVariants = 4;

enum class PictureKind { Background, Gallery };

// Draws one picture of `width` x `height` and writes it as PNG to `path`.
// `motif` picks the theme's shape (any integer); `scale` shrinks both sides
// (1 = full size). False with a reason in *error when writing fails.
bool drawPicture(const std::string& path, PictureKind kind, double hue, int motif, double scale,
                 Random random, std::string* error);

}  // namespace verbora::content
