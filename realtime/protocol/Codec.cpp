#include "realtime/protocol/Codec.h"

#include <cstdint>

namespace verbora::realtime {

std::optional<Frame> decodeFrame(std::string_view text, std::string* error) {
  Frame frame;
  frame.body = io::Json::parse(text.begin(), text.end(), nullptr, false);
  if (frame.body.is_discarded()) {
    if (error) *error = "frame is not JSON";
    return std::nullopt;
  }
  if (!frame.body.is_object()) {
    if (error) *error = "frame is not a JSON object";
    return std::nullopt;
  }
  auto type = frame.body.find("type");
  if (type == frame.body.end() || !type->is_string()) {
    if (error) *error = "frame has no text \"type\"";
    return std::nullopt;
  }
  frame.type = type->get<std::string>();
  return frame;
}

namespace {

bool failInteger(const std::string& key, bool range, std::string* error) {
  if (error) *error = key + (range ? " must be an integer in range" : " must be an integer");
  return false;
}

// Any number in `given` written with a fraction or exponent.
bool hasFraction(const io::Json& given) {
  if (given.is_number_float()) return true;
  if (given.is_structured()) {
    for (const auto& item : given) {
      if (hasFraction(item)) return true;
    }
  }
  return false;
}

bool sameIntegers(const io::Json& given, const io::Json& shape, const std::string& key,
                  std::string* error) {
  if (shape.is_number_integer() || shape.is_number_unsigned()) {
    if (given.is_number_unsigned() && shape.is_number_integer()) {
      // Above the largest signed value: no signed field holds it.
      if (given.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX) ||
          given.get<std::int64_t>() != shape.get<std::int64_t>()) {
        return failInteger(key, true, error);
      }
      return true;
    }
    if (given.is_number_integer() && given != shape) return failInteger(key, true, error);
    return true;
  }
  if (shape.is_object() && given.is_object()) {
    for (const auto& [name, value] : shape.items()) {
      auto found = given.find(name);
      if (found == given.end() || found->is_null()) continue;
      if (!sameIntegers(*found, value, name, error)) return false;
    }
  } else if (shape.is_array() && given.is_array() && shape.size() == given.size()) {
    for (std::size_t i = 0; i < shape.size(); ++i) {
      if (!sameIntegers(given[i], shape[i], key, error)) return false;
    }
  }
  return true;
}

// The fraction check, following `shape` (the record's defaults) so that a
// nested field is named by its own key.
bool noFractions(const io::Json& given, const io::Json& shape, const std::string& key,
                 std::string* error) {
  if (shape.is_string() || shape.is_boolean())
    return true;  // the record's type check names the type
  if (shape.is_object() && given.is_object()) {
    for (const auto& [name, value] : shape.items()) {
      auto found = given.find(name);
      if (found == given.end() || found->is_null()) continue;
      if (!noFractions(*found, value, name, error)) return false;
    }
    return true;
  }
  // No field of the protocol is fractional, so inside a number or a list
  // any fraction is wrong.
  if (hasFraction(given)) return failInteger(key, false, error);
  return true;
}

}  // namespace

bool checkIntegers(const io::Json& given, const io::Json& shape, bool values, std::string* error) {
  if (!given.is_object() || !shape.is_object()) return true;  // the record's own check reports it
  return values ? sameIntegers(given, shape, "", error) : noFractions(given, shape, "", error);
}

std::string encodeEmpty(std::string_view type) {
  io::Json json = io::Json::object();
  json["type"] = type;
  return io::dumpJson(json);
}

}  // namespace verbora::realtime
