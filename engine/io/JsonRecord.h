#pragma once
// JSON of plain records by field name.
//
// A record is a plain struct whose fields are listed once with
// VERBORA_RECORD(Type, field, ...) at namespace scope, next to the struct.
// Writing emits the keys in that order with no whitespace; reading takes each
// key that is present, leaves a missing (or null) key at the field's default
// value and ignores keys that match no field. A key whose value has the wrong
// JSON type is an error: fromJson() reports it instead of guessing. An
// integer field takes only a whole number in its type's range (4.9, 1e42 or
// 1e300 for an int are errors, never a truncation or overflow).
//
// fromJson() reads records straight from the text (nlohmann's SAX events into
// the fields), without building a document tree: the content document of
// 1,000 levels is read about three times faster that way.
//
// Everything here is header-only and thread-agnostic; the functions keep no
// state.

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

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

namespace detail {

// One C++ value that JSON is being read into, with the operations of its type.
struct Slot;

// A JSON scalar as the parser hands it over.
struct Scalar {
  enum class Kind { Boolean, Integer, Unsigned, Float, String } kind;
  bool boolean = false;
  std::int64_t integer = 0;
  std::uint64_t unsigned_ = 0;
  double number = 0;
  const std::string* text = nullptr;
  const char* typeName() const {
    switch (kind) {
      case Kind::Boolean:
        return "a boolean";
      case Kind::String:
        return "a string";
      default:
        return "a number";
    }
  }
};

// Gathers a JSON value into a document tree, for fields that hold a tree
// (or a type that has only nlohmann's from_json).
class Capture {
 public:
  virtual ~Capture() = default;
  // Each returns false when the value cannot be taken; depth counts the
  // open containers so the reader knows when the value is complete.
  virtual bool null() = 0;
  virtual bool scalar(const Scalar& value) = 0;
  virtual bool startObject() = 0;
  virtual bool key(std::string& key) = 0;
  virtual bool startArray() = 0;
  virtual bool end(bool object) = 0;
  // Hands the finished tree to the target; false with *error when it does not fit.
  virtual bool finish(std::string& error) = 0;
  int depth = 0;
};

struct Ops {
  enum class Kind { Scalar, Array, Object, Capture } kind;
  const char* expected;  // "an integer", "an array", ... for error texts
  // Scalar: stores the value, or says why it does not fit.
  bool (*scalar)(void* target, const Scalar& value, std::string& error) = nullptr;
  // Array: empties the target; appends an element and gives its slot.
  void (*clear)(void* target) = nullptr;
  Slot (*element)(void* target) = nullptr;
  // Object: the slot of the field named `key`; false for a key of no field.
  bool (*field)(void* target, std::string_view key, Slot& out) = nullptr;
  // Capture: a collector whose finished tree goes to the target.
  std::unique_ptr<Capture> (*capture)(void* target) = nullptr;
};

struct Slot {
  void* target = nullptr;
  const Ops* ops = nullptr;
  const char* name = nullptr;  // the field's key, for error texts
};

template <class T>
const Ops& opsFor();

template <class T>
Slot slotFor(T& value, const char* name = nullptr) {
  return {&value, &opsFor<T>(), name};
}

template <class T>
bool readInteger(void* target, const Scalar& value, std::string& error) {
  using Limits = std::numeric_limits<T>;
  T& out = *static_cast<T*>(target);
  switch (value.kind) {
    case Scalar::Kind::Integer:
      if (std::is_signed_v<T> ? value.integer >= std::int64_t(Limits::min()) : value.integer >= 0) {
        if (value.integer < 0 || std::uint64_t(value.integer) <= std::uint64_t(Limits::max())) {
          out = T(value.integer);
          return true;
        }
      }
      break;
    case Scalar::Kind::Unsigned:
      if (value.unsigned_ <= std::uint64_t(Limits::max())) {
        out = T(value.unsigned_);
        return true;
      }
      break;
    case Scalar::Kind::Float:
      // A whole number written with a fraction or an exponent (4.0, 1e2) is
      // still that number; anything with a fraction or out of range is not.
      if (std::isfinite(value.number) && value.number == std::floor(value.number) &&
          value.number >= double(Limits::min()) && value.number <= double(Limits::max()) &&
          // The double nearest the maximum of a 64-bit type rounds above it.
          value.number < std::ldexp(1.0, Limits::digits)) {
        out = T(value.number);
        return true;
      }
      error = "must be a whole number in range";
      return false;
    default:
      error = std::string("must be an integer, not ") + value.typeName();
      return false;
  }
  error = "integer out of range";
  return false;
}

template <class T>
bool readFloat(void* target, const Scalar& value, std::string& error) {
  T& out = *static_cast<T*>(target);
  switch (value.kind) {
    case Scalar::Kind::Integer:
      out = T(value.integer);
      return true;
    case Scalar::Kind::Unsigned:
      out = T(value.unsigned_);
      return true;
    case Scalar::Kind::Float:
      out = T(value.number);
      return true;
    default:
      error = std::string("must be a number, not ") + value.typeName();
      return false;
  }
}

inline bool readBool(void* target, const Scalar& value, std::string& error) {
  if (value.kind != Scalar::Kind::Boolean) {
    error = std::string("must be a boolean, not ") + value.typeName();
    return false;
  }
  *static_cast<bool*>(target) = value.boolean;
  return true;
}

inline bool readString(void* target, const Scalar& value, std::string& error) {
  if (value.kind != Scalar::Kind::String) {
    error = std::string("must be a string, not ") + value.typeName();
    return false;
  }
  *static_cast<std::string*>(target) = *value.text;
  return true;
}

template <class BasicJson, class Target>
class TreeCapture final : public Capture {
 public:
  explicit TreeCapture(Target& target) : m_target(target), m_parser(m_tree, false) {}
  bool null() override { return m_parser.null(); }
  bool scalar(const Scalar& value) override {
    switch (value.kind) {
      case Scalar::Kind::Boolean:
        return m_parser.boolean(value.boolean);
      case Scalar::Kind::Integer:
        return m_parser.number_integer(value.integer);
      case Scalar::Kind::Unsigned:
        return m_parser.number_unsigned(value.unsigned_);
      case Scalar::Kind::Float:
        return m_parser.number_float(value.number, {});
      case Scalar::Kind::String: {
        std::string copy = *value.text;
        return m_parser.string(copy);
      }
    }
    return false;
  }
  bool startObject() override { return m_parser.start_object(std::size_t(-1)); }
  bool key(std::string& key) override { return m_parser.key(key); }
  bool startArray() override { return m_parser.start_array(std::size_t(-1)); }
  bool end(bool object) override { return object ? m_parser.end_object() : m_parser.end_array(); }
  bool finish(std::string& error) override {
    try {
      if constexpr (std::is_same_v<Target, BasicJson>) {
        m_target = std::move(m_tree);
      } else {
        m_tree.get_to(m_target);
      }
      return true;
    } catch (const std::exception& e) {
      error = e.what();
      return false;
    }
  }

 private:
  Target& m_target;
  BasicJson m_tree;
  nlohmann::detail::json_sax_dom_parser<BasicJson> m_parser;
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// Records declare verbora_record_field with VERBORA_RECORD; found by ADL.
template <class T>
concept Record = requires(T& record, std::string_view key, Slot& slot) {
  { verbora_record_field(record, key, slot) } -> std::same_as<bool>;
};

template <class T>
const Ops& opsFor() {
  if constexpr (std::is_same_v<T, bool>) {
    static const Ops ops{Ops::Kind::Scalar, "a boolean", &readBool};
    return ops;
  } else if constexpr (std::is_integral_v<T>) {
    static const Ops ops{Ops::Kind::Scalar, "an integer", &readInteger<T>};
    return ops;
  } else if constexpr (std::is_floating_point_v<T>) {
    static const Ops ops{Ops::Kind::Scalar, "a number", &readFloat<T>};
    return ops;
  } else if constexpr (std::is_same_v<T, std::string>) {
    static const Ops ops{Ops::Kind::Scalar, "a string", &readString};
    return ops;
  } else if constexpr (IsVector<T>::value) {
    static const Ops ops{
        Ops::Kind::Array, "an array", nullptr,
        [](void* target) { static_cast<T*>(target)->clear(); },
        [](void* target) { return slotFor(static_cast<T*>(target)->emplace_back()); }};
    return ops;
  } else if constexpr (Record<T>) {
    static const Ops ops{Ops::Kind::Object,
                         "an object",
                         nullptr,
                         nullptr,
                         nullptr,
                         [](void* target, std::string_view key, Slot& out) {
                           return verbora_record_field(*static_cast<T*>(target), key, out);
                         }};
    return ops;
  } else {
    // A document tree, or any type with nlohmann's from_json: gathered as a tree.
    using Tree = std::conditional_t<nlohmann::detail::is_basic_json<T>::value, T, nlohmann::json>;
    static const Ops ops{Ops::Kind::Capture,
                         "a value",
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr,
                         [](void* target) -> std::unique_ptr<Capture> {
                           return std::make_unique<TreeCapture<Tree, T>>(*static_cast<T*>(target));
                         }};
    return ops;
  }
}

// The SAX handler: a stack of the containers being read, each into its slot.
class RecordReader {
 public:
  using number_integer_t = std::int64_t;
  using number_unsigned_t = std::uint64_t;
  using number_float_t = double;
  using string_t = std::string;
  using binary_t = nlohmann::json::binary_t;

  explicit RecordReader(Slot root) : m_root(root) {}

  bool null() {
    if (m_capture) return forward([&] { return m_capture->null(); });
    if (m_skipDepth > 0 || skipValue()) return true;
    Slot slot;
    if (!next(slot)) return false;
    // A null leaves a field at its default; a null document, or a null
    // element where a value belongs, is a wrong type (a tree takes it).
    if (!m_stack.empty() && m_stack.back().object) return true;
    if (slot.ops->kind == Ops::Kind::Capture) {
      auto capture = slot.ops->capture(slot.target);
      std::string why;
      if (!capture->null() || !capture->finish(why))
        return fail(why.empty() ? "unreadable value" : why);
      return true;
    }
    return fail(std::string("must be ") + slot.ops->expected + ", not null");
  }
  bool boolean(bool value) {
    Scalar s{Scalar::Kind::Boolean};
    s.boolean = value;
    return scalar(s);
  }
  bool number_integer(std::int64_t value) {
    Scalar s{Scalar::Kind::Integer};
    s.integer = value;
    return scalar(s);
  }
  bool number_unsigned(std::uint64_t value) {
    Scalar s{Scalar::Kind::Unsigned};
    s.unsigned_ = value;
    return scalar(s);
  }
  bool number_float(double value, const std::string&) {
    Scalar s{Scalar::Kind::Float};
    s.number = value;
    return scalar(s);
  }
  bool string(std::string& value) {
    Scalar s{Scalar::Kind::String};
    s.text = &value;
    return scalar(s);
  }
  bool binary(binary_t&) { return fail("binary values are not JSON"); }

  bool start_object(std::size_t) { return open(true); }
  bool start_array(std::size_t) { return open(false); }
  bool key(std::string& key) {
    if (m_capture) return m_capture->key(key);
    if (m_skipDepth > 0) return true;
    Frame& top = m_stack.back();
    top.hasPending = top.slot.ops->field(top.slot.target, key, top.pending);
    return true;
  }
  bool end_object() { return close(true); }
  bool end_array() { return close(false); }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    if (m_error.empty()) m_error = e.what();
    return false;
  }

  const std::string& error() const { return m_error; }

 private:
  struct Frame {
    Slot slot;
    bool object = false;
    bool hasPending = false;  // object: the last key names a field
    Slot pending;             // object: that field
    std::size_t index = 0;    // array: elements so far
  };

  // The slot the next value goes to: the root, the field just named, or a
  // new element. False (with the error set) when a value cannot go anywhere.
  bool next(Slot& slot) {
    if (m_stack.empty()) {
      if (m_rootDone) return fail("more than one value");
      m_rootDone = true;
      slot = m_root;
    } else if (m_stack.back().object) {
      slot = m_stack.back().pending;
    } else {
      Frame& top = m_stack.back();
      slot = top.slot.ops->element(top.slot.target);
      ++top.index;
    }
    return true;
  }

  // Unknown keys' values are passed over whole, nested containers included.
  bool skipValue() {
    return !m_stack.empty() && m_stack.back().object && !m_stack.back().hasPending;
  }

  bool scalar(const Scalar& value) {
    if (m_capture) return forward([&] { return m_capture->scalar(value); });
    if (m_skipDepth > 0 || skipValue()) return true;
    Slot slot;
    if (!next(slot)) return false;
    if (slot.ops->kind == Ops::Kind::Capture) {
      auto capture = slot.ops->capture(slot.target);
      std::string why;
      if (!capture->scalar(value) || !capture->finish(why))
        return fail(why.empty() ? "unreadable value" : why);
      return true;
    }
    if (slot.ops->kind != Ops::Kind::Scalar) {
      return fail(std::string("must be ") + slot.ops->expected + ", not " + value.typeName());
    }
    std::string why;
    if (!slot.ops->scalar(slot.target, value, why)) return fail(why);
    return true;
  }

  bool open(bool object) {
    if (m_capture) {
      ++m_capture->depth;
      return object ? m_capture->startObject() : m_capture->startArray();
    }
    if (m_skipDepth > 0 || skipValue()) {
      ++m_skipDepth;
      return true;
    }
    Slot slot;
    if (!next(slot)) return false;
    if (slot.ops->kind == Ops::Kind::Capture) {
      m_capture = slot.ops->capture(slot.target);
      m_capture->depth = 1;
      return object ? m_capture->startObject() : m_capture->startArray();
    }
    Ops::Kind wanted = object ? Ops::Kind::Object : Ops::Kind::Array;
    if (slot.ops->kind != wanted) {
      return fail(std::string("must be ") + slot.ops->expected + ", not " +
                  (object ? "an object" : "an array"));
    }
    if (!object) slot.ops->clear(slot.target);
    Frame frame;
    frame.slot = slot;
    frame.object = object;
    m_stack.push_back(frame);
    return true;
  }

  bool close(bool object) {
    if (m_capture) {
      if (!m_capture->end(object)) return fail("unreadable value");
      if (--m_capture->depth == 0) {
        std::string why;
        bool ok = m_capture->finish(why);
        m_capture.reset();
        if (!ok) return fail(why);
      }
      return true;
    }
    if (m_skipDepth > 0) {
      --m_skipDepth;
      return true;
    }
    m_stack.pop_back();
    return true;
  }

  template <class F>
  bool forward(F&& event) {
    if (!event()) return fail("unreadable value");
    if (m_capture->depth == 0) {
      // A single scalar captured: complete at once.
      std::string why;
      bool ok = m_capture->finish(why);
      m_capture.reset();
      if (!ok) return fail(why);
    }
    return true;
  }

  // Records the error with the path of the value ("levels_info[3].level: ...").
  bool fail(const std::string& why) {
    if (!m_error.empty()) return false;
    std::string path;
    for (const Frame& frame : m_stack) {
      if (frame.object) {
        if (frame.hasPending && frame.pending.name)
          path += (path.empty() ? "" : ".") + std::string(frame.pending.name);
      } else {
        path += "[" + std::to_string(frame.index == 0 ? 0 : frame.index - 1) + "]";
      }
    }
    m_error = path.empty() ? why : path + ": " + why;
    return false;
  }

  Slot m_root;
  bool m_rootDone = false;
  int m_skipDepth = 0;
  std::vector<Frame> m_stack;
  std::unique_ptr<Capture> m_capture;
  std::string m_error;
};

}  // namespace detail

// Parses text into a record (or a vector of records, or any readable value).
// Returns false, and leaves a one-line reason in *error, when the text is not
// JSON or a key holds a value of the wrong type; `out` may then be partly
// filled.
template <class T>
bool fromJson(std::string_view text, T& out, std::string* error = nullptr) {
  try {
    detail::RecordReader reader(detail::slotFor(out));
    bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &reader);
    if (!ok && error) *error = reader.error().empty() ? "not JSON" : reader.error();
    return ok;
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
#define VERBORA_JSON_SLOT_FIELD(field)                           \
  if (key == #field) {                                           \
    slot = ::verbora::io::detail::slotFor(record.field, #field); \
    return true;                                                 \
  }
#define VERBORA_JSON_FROM_FIELD(field)                                   \
  if (auto it = json.find(#field); it != json.end() && !it->is_null()) { \
    it->get_to(record.field);                                            \
  }

// Declares to_json/from_json for `Type` over the listed fields, in order.
#define VERBORA_RECORD(Type, ...)                                                           \
  inline void to_json(::verbora::io::Json& json, const Type& record) {                      \
    json = ::verbora::io::Json::object();                                                   \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(VERBORA_JSON_TO_FIELD, __VA_ARGS__))           \
  }                                                                                         \
  template <class BasicJson,                                                                \
            std::enable_if_t<::nlohmann::detail::is_basic_json<BasicJson>::value, int> = 0> \
  inline void from_json(const BasicJson& json, Type& record) {                              \
    if (!json.is_object()) {                                                                \
      throw std::invalid_argument(std::string(#Type " must be a JSON object, not ") +       \
                                  json.type_name());                                        \
    }                                                                                       \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(VERBORA_JSON_FROM_FIELD, __VA_ARGS__))         \
  }                                                                                         \
  inline bool verbora_record_field(Type& record, std::string_view key,                      \
                                   ::verbora::io::detail::Slot& slot) {                     \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(VERBORA_JSON_SLOT_FIELD, __VA_ARGS__))         \
    return false;                                                                           \
  }
