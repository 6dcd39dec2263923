#pragma once
// Colour-vision simulation, to check that palette colours stay apart for
// players with red-green colour blindness: the Machado–Oliveira–Fernandes
// (2009) matrices at full severity in linear RGB, and CIE76 distance in
// CIELAB. Pure functions; any thread.

#include "engine/ui/Color.h"

#include <vector>

namespace verbora::theme {

enum class ColorVision { Normal, Deuteranopia, Protanopia, Tritanopia };

// `color` as a viewer with that vision sees it (sRGB in and out).
ui::Color simulate(const ui::Color& color, ColorVision vision);
// CIE76 ΔE between two sRGB colours.
double deltaE(const ui::Color& a, const ui::Color& b);
// The smallest ΔE between any two colours of `colors` after simulation.
double minimumDistance(const std::vector<ui::Color>& colors, ColorVision vision);

}  // namespace verbora::theme
