#pragma once
// Save-file JSON over nlohmann::ordered_json.
//
// Writing: toJson(value) for the usual field types (enums as numbers,
// enum-keyed dictionaries keyed by name), writeMember to append members in
// declaration order, jsonText for the two-space indented text, writeJsonFile
// for the atomic write with a byte-order mark.
//
// Reading: parseJson (error offset, line and column; nesting capped), then
// readMember/readValue through a JsonCursor, which carries the JSON pointer of
// the value for error texts. A missing member keeps the field's value, null
// reads into an optional as empty, unknown keys are ignored, collections are
// replaced, ints are range-checked, enums read by exact name or in-range
// number. Records take part by declaring, in their own namespace,
//   void readValue(const eng::JsonCursor&, Record&);
//   eng::Json toJson(const Record&);

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/storage/files.h"
#include "engine/util/enum_names.h"

namespace eng {

using Json = nlohmann::ordered_json;

inline constexpr int kMaxJsonDepth = 64;

struct JsonParse {
  enum class Kind { Value, Empty, Error };
  Kind kind = Kind::Empty;  // Empty: nothing but whitespace (and a byte-order mark)
  Json value;
  std::string error;        // "line L, column C (byte O): ..."
  std::size_t offset = 0;   // 0-based byte of the fault in the given text
  int line = 0, column = 0; // 1-based
  bool ok() const { return kind == Kind::Value; }
};

// Parses a whole text. A leading byte-order mark is skipped; LF and CRLF line
// ends are both fine. Objects and arrays nested deeper than maxDepth fail.
JsonParse parseJson(std::string_view text, int maxDepth = kMaxJsonDepth);

// Two-space indented text, one member or element per line. Invalid UTF-8 in
// strings is replaced, so this never throws.
std::string jsonText(const Json& j);
// jsonText written with writeTextAtomic.
files::Status writeJsonFile(const std::string& path, const Json& j, files::Bom bom = files::Bom::With);

// A value that does not fit the field it is read into. what() starts with the
// JSON pointer of the value ("/Meta/trophiesCount: ...").
struct JsonReadError : std::runtime_error {
  JsonReadError(std::string pointer, const std::string& what)
      : std::runtime_error((pointer.empty() ? std::string("/") : pointer) + ": " + what), path(std::move(pointer)) {}
  std::string path;
};

// A value inside a parsed document and its JSON pointer.
class JsonCursor {
 public:
  explicit JsonCursor(const Json& root) : json_(&root) {}
  JsonCursor(const Json& value, std::string pointer) : json_(&value), path_(std::move(pointer)) {}

  const Json& json() const { return *json_; }
  const std::string& path() const { return path_; }
  bool isNull() const { return json_->is_null(); }
  // Whether this is an object holding `key`.
  bool has(std::string_view key) const;
  // The member `key` (which must exist) and the element `index`.
  JsonCursor member(std::string_view key) const;
  JsonCursor element(std::size_t index) const;
  // Throws JsonReadError at this value.
  [[noreturn]] void fail(const std::string& what) const;
  // Throws unless the value is an object (or an array).
  void expectObject() const;
  void expectArray() const;

 private:
  const Json* json_;
  std::string path_;
};

// The kind of a JSON value, for error texts ("a string", "null").
std::string jsonKindName(const Json& j);

template <class E> concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::names; };

// A dictionary such as std::map or an insertion-ordered map with set(key, value).
template <class D> concept JsonDictionary = requires(D& d) {
  d.begin()->first;
  d.begin()->second;
  d.clear();
} && !requires(D& d) { d.push_back(*d.begin()); };

// --- reading ---

void readValue(const JsonCursor& c, bool& out);
void readValue(const JsonCursor& c, int& out);           // 32-bit range checked
void readValue(const JsonCursor& c, std::int64_t& out);
void readValue(const JsonCursor& c, float& out);
void readValue(const JsonCursor& c, double& out);
void readValue(const JsonCursor& c, std::string& out);

template <NamedEnum E> void readValue(const JsonCursor& c, E& out) {
  const Json& j = c.json();
  if (j.is_string()) {
    if (auto e = enumFromName<E>(j.get_ref<const std::string&>())) {
      out = *e;
      return;
    }
    c.fail("\"" + j.get<std::string>() + "\" names no value of the enumeration");
  }
  if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
      c.fail("number outside the enumeration");
    if (!enumInRange<E>(v)) c.fail(std::to_string(v) + " is outside the enumeration");
    out = static_cast<E>(v);
    return;
  }
  c.fail("expected an enumeration name or number, found " + jsonKindName(j));
}

template <class T> void readValue(const JsonCursor& c, std::optional<T>& out) {
  if (c.isNull()) {
    out.reset();
    return;
  }
  T value{};
  readValue(c, value);
  out = std::move(value);
}

template <class T> void readValue(const JsonCursor& c, std::vector<T>& out) {
  c.expectArray();
  std::vector<T> items;
  items.reserve(c.json().size());
  for (std::size_t i = 0; i < c.json().size(); ++i) {
    T item{};
    readValue(c.element(i), item);
    items.push_back(std::move(item));
  }
  out = std::move(items);
}

namespace detail {

template <class K> K jsonKey(const JsonCursor& at, const std::string& text) {
  if constexpr (std::is_same_v<K, std::string>) {
    return text;
  } else if constexpr (NamedEnum<K>) {
    if (auto e = enumParse<K>(text)) return *e;
    at.fail("key \"" + text + "\" names no value of the enumeration");
  } else {
    static_assert(std::is_integral_v<K>, "dictionary keys are strings, named enums or integers");
    std::int64_t v = 0;
    try {
      size_t used = 0;
      v = std::stoll(text, &used);
      if (used != text.size()) throw std::invalid_argument(text);
    } catch (const std::exception&) {
      at.fail("key \"" + text + "\" is not an integer");
    }
    return static_cast<K>(v);
  }
}

template <class K> std::string jsonKeyText(const K& key) {
  if constexpr (std::is_same_v<K, std::string>) return key;
  else if constexpr (NamedEnum<K>) return enumName(key);
  else return std::to_string(key);
}

}  // namespace detail

template <JsonDictionary D> void readValue(const JsonCursor& c, D& out) {
  using Entry = std::remove_cvref_t<decltype(*out.begin())>;
  using K = std::remove_cv_t<decltype(Entry::first)>;
  using V = decltype(Entry::second);
  c.expectObject();
  D items;
  for (auto it = c.json().begin(); it != c.json().end(); ++it) {
    const JsonCursor value = c.member(it.key());
    K key = detail::jsonKey<K>(value, it.key());
    V v{};
    readValue(value, v);
    if constexpr (requires { items.set(key, std::move(v)); }) items.set(key, std::move(v));
    else items.insert_or_assign(std::move(key), std::move(v));
  }
  out = std::move(items);
}

// Reads `key` of the object into `field`; a missing key leaves `field` as it was.
template <class T> void readMember(const JsonCursor& object, std::string_view key, T& field) {
  object.expectObject();
  if (object.has(key)) readValue(object.member(key), field);
}

struct JsonReadResult {
  enum class Kind { Value, Empty, Null, Error };
  Kind kind = Kind::Empty;
  std::string error;
  bool ok() const { return kind == Kind::Value; }
};

// Parses `text` and reads the root into `out`. An empty text or a root null
// leaves `out` untouched; a parse or read failure leaves it partly read.
template <class T> JsonReadResult readJson(std::string_view text, T& out) {
  JsonParse parsed = parseJson(text);
  if (parsed.kind == JsonParse::Kind::Empty) return {JsonReadResult::Kind::Empty, {}};
  if (!parsed.ok()) return {JsonReadResult::Kind::Error, parsed.error};
  if (parsed.value.is_null()) return {JsonReadResult::Kind::Null, {}};
  try {
    readValue(JsonCursor(parsed.value), out);
  } catch (const std::exception& e) {
    return {JsonReadResult::Kind::Error, e.what()};
  }
  return {JsonReadResult::Kind::Value, {}};
}

// --- writing ---

// Declared up front so each template sees the others.
template <NamedEnum E> Json toJson(E v);
template <class T> Json toJson(const std::optional<T>& v);
template <class T> Json toJson(const std::vector<T>& v);
template <JsonDictionary D> Json toJson(const D& d);

inline Json toJson(bool v) { return v; }
inline Json toJson(int v) { return v; }
inline Json toJson(std::int64_t v) { return v; }
// Floats are written by their shortest text, so 0.1f appears as 0.1.
Json toJson(float v);
inline Json toJson(double v) { return v; }
inline Json toJson(const std::string& v) { return v; }
inline Json toJson(const char* v) { return std::string(v); }

template <NamedEnum E> Json toJson(E v) { return static_cast<std::int64_t>(v); }

template <class T> Json toJson(const std::optional<T>& v) { return v ? toJson(*v) : Json(nullptr); }

template <class T> Json toJson(const std::vector<T>& v) {
  Json array = Json::array();
  for (const auto& item : v) array.push_back(toJson(item));
  return array;
}

template <JsonDictionary D> Json toJson(const D& d) {
  Json object = Json::object();
  for (const auto& [key, value] : d) object[detail::jsonKeyText(key)] = toJson(value);
  return object;
}

// Appends (or replaces) `key` in the object.
template <class T> void writeMember(Json& object, std::string_view key, const T& value) {
  object[std::string(key)] = toJson(value);
}

}  // namespace eng
