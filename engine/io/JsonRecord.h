#pragma once
// JSON of plain records by field name.
//
// A record is a plain struct whose fields are listed once with
// VERBORA_RECORD(Type, field, ...) at namespace scope, next to the struct.
// Writing emits the keys in that order with no whitespace; reading takes each
// key that is present, leaves a missing (or null) key at the field's default
// value and ignores keys that match no field. A key whose value has the wrong
// JSON type is an error: fromJson() reports it instead of guessing.
//
// Everything here is header-only and thread-agnostic; the functions keep no
// state.

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace verbora::io {

// The document tree used for every record: an object keeps its keys in
// insertion order, so records round-trip in declaration order.
using Json = nlohmann::ordered_json;

// Serialises a value compactly; text that is not valid UTF-8 is written with
// U+FFFD in place of the bad bytes rather than throwing.
inline std::string dumpJson(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Serialises a record (or any value with a to_json for Json) compactly.
template <class T>
std::string toJson(const T& value) {
  Json json = value;
  return dumpJson(json);
}

// Parses text into a record. Returns false, and leaves a one-line reason in
// *error, when the text is not JSON or a key holds a value of the wrong type;
// `out` may then be partly filled.
template <class T>
bool fromJson(std::string_view text, T& out, std::string* error = nullptr) {
  try {
    // Reading needs no key order, and the plain tree parses about three times
    // faster than the ordered one, which matters for the content document.
    nlohmann::json json = nlohmann::json::parse(text.begin(), text.end());
    json.get_to(out);
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

// Same as fromJson, from an already parsed tree (ordered or plain).
template <class T, class BasicJson>
bool fromJsonTree(const BasicJson& json, T& out, std::string* error = nullptr) {
  try {
    json.get_to(out);
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

}  // namespace verbora::io

#define VERBORA_JSON_TO_FIELD(field) json[#field] = record.field;
#define VERBORA_JSON_FROM_FIELD(field)                              \
  if (auto it = json.find(#field); it != json.end() && !it->is_null()) { \
    it->get_to(record.field);                                       \
  }

// Declares to_json/from_json for `Type` over the listed fields, in order.
#define VERBORA_RECORD(Type, ...)                                                         \
  inline void to_json(::verbora::io::Json& json, const Type& record) {                    \
    json = ::verbora::io::Json::object();                                                 \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(VERBORA_JSON_TO_FIELD, __VA_ARGS__))         \
  }                                                                                       \
  template <class BasicJson,                                                              \
            std::enable_if_t<::nlohmann::detail::is_basic_json<BasicJson>::value, int> = 0>  \
  inline void from_json(const BasicJson& json, Type& record) {                            \
    if (!json.is_object()) {                                                              \
      throw std::invalid_argument(std::string(#Type " must be a JSON object, not ") +     \
                                  json.type_name());                                      \
    }                                                                                     \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(VERBORA_JSON_FROM_FIELD, __VA_ARGS__))       \
  }
