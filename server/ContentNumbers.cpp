/*
 * Looks up a fixed table of lists and fields in the content document and reports the first number
 * that does not fit a 32-bit int. checkContentNumbers finds the values and builds their paths,
 * while checkInteger judges a single value against limits the caller chooses. Missing lists,
 * records that are not objects and absent or null fields are passed over.
 */
#include "server/ContentNumbers.h"

#include <limits>

namespace verbora::server {
namespace {

constexpr std::int64_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();

struct IntegerFields {
  const char* list;
  std::initializer_list<const char*> fields;
};

// The int fields of the content records, by the list that holds them.
const IntegerFields kContentFields[] = {
    {"levels_info", {"level", "bonus_level"}},
    {"events", {"event_id", "event_reward_value", "time_given_minutes"}},
    {"dailychallenge", {"event_id", "event_reward_value", "time_given_minutes"}},
    {"league_rewards", {"league_id", "coins", "bombs", "rockets", "hints"}},
};

// Invalid UTF-8 is replaced, since dump would otherwise throw while the refusal is being worded.
// The cut keeps a large nested value from filling the message.
std::string shown(const io::Json& value) {
  std::string text = value.dump(-1, ' ', false, io::Json::error_handler_t::replace);
  if (text.size() > 40) text = text.substr(0, 40) + "...";
  return text;
}

}  // namespace

std::optional<std::string> checkInteger(const io::Json& value, const std::string& path,
                                        std::int64_t minimum, std::int64_t maximum) {
  // Stays false for whatever is not an integer in JSON, so 4.9, "5" and true are refused.
  bool inRange = false;
  if (value.is_number_unsigned()) {
    // Unsigned only when above the signed range's top, or for any
    // non-negative number, depending on the parser; compare unsigned.
    auto number = value.get<std::uint64_t>();
    // The limits are cast only once their sign is known. A minimum of -5 would turn into a huge
    // unsigned number, so a minimum of 0 or less counts as met.
    inRange = maximum >= 0 && number <= static_cast<std::uint64_t>(maximum) &&
              (minimum <= 0 || number >= static_cast<std::uint64_t>(minimum));
  } else if (value.is_number_integer()) {
    auto number = value.get<std::int64_t>();
    inRange = number >= minimum && number <= maximum;
  }
  if (inRange) return std::nullopt;
  return path + " must be an integer from " + std::to_string(minimum) + " to " +
         std::to_string(maximum) + ", not " + shown(value);
}

std::optional<std::string> checkContentNumbers(const io::Json& document) {
  if (!document.is_object()) return std::nullopt;  // the game's own reader reports the shape
  for (const IntegerFields& group : kContentFields) {
    auto list = document.find(group.list);
    if (list == document.end() || !list->is_array()) continue;
    for (std::size_t i = 0; i < list->size(); ++i) {
      const io::Json& record = (*list)[i];
      if (!record.is_object()) continue;
      for (const char* field : group.fields) {
        auto value = record.find(field);
        if (value == record.end() || value->is_null()) continue;
        std::string path = std::string(group.list) + "[" + std::to_string(i) + "]." + field;
        if (auto problem = checkInteger(*value, path, kIntMin, kIntMax)) return problem;
      }
    }
  }
  return std::nullopt;
}

}  // namespace verbora::server
