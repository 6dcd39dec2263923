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

// Reads the frame's fields into `out`; false with a reason when a key has the
// wrong JSON type.
template <class T>
bool decodeBody(const Frame& frame, T& out, std::string* error) {
  return io::fromJsonTree(frame.body, out, error);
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
