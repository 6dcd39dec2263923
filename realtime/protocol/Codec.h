#pragma once
// Turns protocol records into frames and frames back into a type name and a
// body. Stateless; any thread may call.

#include "realtime/protocol/Messages.h"

#include <optional>
#include <string>
#include <string_view>

namespace verbora::realtime {

// A decoded frame: its "type" and the whole object, which decodeBody() reads
// into the record that the type names.
struct Frame {
  std::string type;
  io::Json body;
};

// The frame in `text`, or nothing with a one-line reason in *error when the
// text is not a JSON object with a text "type".
std::optional<Frame> decodeFrame(std::string_view text, std::string* error);

// Checks the integer fields of `given` against `shape`, the record as JSON.
// Every key of `shape` that `given` also has is followed through objects
// and arrays. With `values` false it only refuses numbers written with a
// fraction or an exponent (which cannot be turned into an integer safely);
// with `values` true each integer in `given` must equal the one in `shape`
// (the decoded record), which refuses those that did not fit their field.
// False with a reason naming the key.
bool checkIntegers(const io::Json& given, const io::Json& shape, bool values, std::string* error);

// Reads the frame's fields into `out`; false with a reason when a key has the
// wrong JSON type, or an integer field holds anything but an integer in the
// field's range ("seq":1e300 and "max_players":4.9 are errors, never
// rounded or wrapped).
template <class T>
bool decodeBody(const Frame& frame, T& out, std::string* error) {
  // Numbers with a fraction are refused before conversion: turning 1e300
  // into an integer is undefined behaviour, not merely a wrong value.
  static const io::Json defaults = T{};
  if (!checkIntegers(frame.body, defaults, false, error)) return false;
  if (!io::fromJsonTree(frame.body, out, error)) return false;
  return checkIntegers(frame.body, io::Json(out), true, error);
}

// A frame of `message`, "type" first, no whitespace.
template <class T>
std::string encode(const T& message) {
  io::Json json = io::Json::object();
  json["type"] = T::kType;
  io::Json body = message;
  for (auto& [key, value] : body.items()) json[key] = std::move(value);
  return io::dumpJson(json);
}

// A frame of a message that has no fields.
std::string encodeEmpty(std::string_view type);

}  // namespace verbora::realtime
