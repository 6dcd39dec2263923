#pragma once
// A room's name: six decimal digits, 100000..999998.
//
// The game draws codes below 999999, so 999999 is never a room. A RoomCode
// can only be made through parse(), so holding one means the text was
// checked; it is a small value type that any thread may copy.

#include <compare>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace verbora::realtime {

class RoomCode {
 public:
  static constexpr int kLowest = 100000;
  static constexpr int kHighest = 999998;

  // The code written in `text`, or nothing unless it is exactly six decimal
  // digits in kLowest..kHighest (no sign, no spaces).
  static std::optional<RoomCode> parse(std::string_view text);

  // The code as a number, and as the six-digit room name.
  int value() const { return m_value; }
  std::string text() const { return std::to_string(m_value); }

  auto operator<=>(const RoomCode&) const = default;

 private:
  explicit RoomCode(int value) : m_value(value) {}
  int m_value;
};

}  // namespace verbora::realtime

template <>
struct std::hash<verbora::realtime::RoomCode> {
  std::size_t operator()(const verbora::realtime::RoomCode& code) const noexcept {
    return std::hash<int>()(code.value());
  }
};
