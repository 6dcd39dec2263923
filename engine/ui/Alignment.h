/*
 * Turns a horizontal and a vertical choice into factors from 0 to 1, so layout code can multiply
 * spare space by them instead of branching on nine cases.
 */
#pragma once
// Nine-way alignment of content within a rectangle. Any thread.

namespace verbora::ui {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct Alignment {
  HorizontalAlign horizontal = HorizontalAlign::Left;
  VerticalAlign vertical = VerticalAlign::Top;
  friend constexpr bool operator==(const Alignment&, const Alignment&) = default;

  static constexpr Alignment upperLeft() { return {HorizontalAlign::Left, VerticalAlign::Top}; }
  static constexpr Alignment upperCenter() { return {HorizontalAlign::Center, VerticalAlign::Top}; }
  static constexpr Alignment middleCenter() {
    return {HorizontalAlign::Center, VerticalAlign::Middle};
  }
  static constexpr Alignment middleLeft() { return {HorizontalAlign::Left, VerticalAlign::Middle}; }
  static constexpr Alignment lowerCenter() {
    return {HorizontalAlign::Center, VerticalAlign::Bottom};
  }
  // 0 for left/bottom, 0.5 for centre/middle, 1 for right/top.
  constexpr double xFactor() const {
    // With 60 units of spare width, Center shifts the content by 30 and Right by 60.
    return horizontal == HorizontalAlign::Left     ? 0.0
           : horizontal == HorizontalAlign::Center ? 0.5
                                                   : 1.0;
  }
  // Grows upward, so code that measures down from the top has to use 1 - yFactor(): with 40 units
  // spare, Top then moves down by 0 and Bottom by 40.
  constexpr double yFactor() const {
    return vertical == VerticalAlign::Bottom ? 0.0 : vertical == VerticalAlign::Middle ? 0.5 : 1.0;
  }
};

}  // namespace verbora::ui
