#pragma once
// The PNG pictures of the content: one portrait background per theme (shown
// behind the board) and a few gallery pictures per theme (unlocked level by
// level in the reward gallery), drawn with cairo from the theme's hue and a
// seeded Random: a soft gradient, scattered translucent shapes and the
// theme's motif, a simple drawing of what the theme is about (a fish, a
// flower, a note), once large near the top and scattered small, so that a
// player sees the theme behind the board.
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

// The drawings a theme's pictures can carry.
enum class Motif {
  Fruit,
  Leaf,
  Flower,
  Bird,
  Fish,
  Paw,
  Bug,
  Wrench,
  Note,
  Wheel,
  Boat,
  House,
  Cup,
  Shirt,
  Heart,
  Ball,
  Cloud,
  Mountain,
  Wave,
  Book,
  Gem,
  Coin,
  Star
};

// Draws one picture of `width` x `height` and writes it as PNG to `path`.
// `scale` shrinks both sides (1 = full size). False with a reason in *error
// when writing fails.
bool drawPicture(const std::string& path, PictureKind kind, double hue, Motif motif, double scale,
                 Random random, std::string* error);

}  // namespace verbora::content
