#include "realtime/protocol/Codec.h"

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

std::string encodeEmpty(std::string_view type) {
  io::Json json = io::Json::object();
  json["type"] = type;
  return io::dumpJson(json);
}

}  // namespace verbora::realtime
