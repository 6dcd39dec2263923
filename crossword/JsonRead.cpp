/*
 * Sends the typed readers through one shared lookup, so a node that is no object and a missing key
 * both arrive as null.
 */
#include "crossword/JsonRead.h"

#include <cmath>
#include <limits>

namespace verbora::Tessarel {
namespace {

// The returned pointer refers into the node, so it holds only while that node lives unchanged.
const io::Json* member(const io::Json& node, std::string_view key) {
  if (!node.is_object()) return nullptr;
  auto it = node.find(std::string(key));
  return it == node.end() ? nullptr : &*it;
}

}  // namespace

std::string readText(const io::Json& node, std::string_view key) {
  const io::Json* value = member(node, key);
  return value && value->is_string() ? value->get<std::string>() : std::string();
}

int readInt(const io::Json& node, std::string_view key) {
  const io::Json* value = member(node, key);
  if (!value || !value->is_number()) return 0;
  double number = value->get<double>();
  // Infinity and NaN read as 0, while finite values are clamped: 1e12 becomes the largest int.
  if (!std::isfinite(number)) return 0;
  // Out-of-range numbers are clamped rather than cast (which would be undefined).
  if (number >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (number <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(number);
}

bool readBool(const io::Json& node, std::string_view key) {
  const io::Json* value = member(node, key);
  // There is no conversion, so the number 1 reads as false.
  return value && value->is_boolean() && value->get<bool>();
}

}  // namespace verbora::Tessarel
