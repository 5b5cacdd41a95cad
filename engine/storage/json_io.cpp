/*
 * Turns text into a JSON document and typed values, and values back into text. parseJson reads
 * twice: a SAX pass checks syntax and depth, and only text that passes is built into a document.
 * Its failures come back in the result with a position in the text. From there a JsonCursor walks
 * the document and the readValue overloads check kind and range before they assign, throwing
 * JsonReadError through fail. Writing goes from toJson through jsonText to the atomic file writer.
 */
#include "engine/storage/json_io.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

#include "engine/util/text_format.h"

namespace eng {
namespace {

// A SAX pass that only checks syntax and depth, so that no deep document is
// ever built.
struct DepthCheck : nlohmann::json_sax<Json> {
  int maxDepth = kMaxJsonDepth;
  int depth = 0;
  // Kept apart from failed because the parser does not call parse_error when a callback stops it;
  // parseJson picks the error text by this flag.
  bool tooDeep = false;
  bool failed = false;
  std::size_t errorByte = 0;  // 1-based, from the parser
  std::string errorText;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return enter(); }
  bool key(string_t&) override { return true; }
  // The comma lowers the depth and still returns true, which tells the parser to go on.
  bool end_object() override { return --depth, true; }
  bool start_array(std::size_t) override { return enter(); }
  bool end_array() override { return --depth, true; }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
    failed = true;
    errorByte = position;
    errorText = ex.what();
    return false;
  }

  bool enter() {
    // With maxDepth 64 the 65th open bracket sets the flag, and returning false stops the parser
    // there.
    if (++depth > maxDepth) tooDeep = true;
    return !tooDeep;
  }
};

// The 0-based offset of the bracket that opens level maxDepth + 1.
std::size_t findTooDeep(std::string_view text, int maxDepth) {
  // The SAX callbacks for brackets carry no position, so the text is scanned again. A simple scan
  // is enough, since the parser has already accepted everything before the bracket in question.
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character, so that \" does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      // For ["[",[ and maxDepth 1 this returns 5: the bracket at offset 2 lies in a string and is
      // not counted.
      if (++depth > maxDepth) return i;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return text.size();
}

// nlohmann's message without its "[json.exception…] parse error at line…: " prefix.
std::string parserDetail(const std::string& what) {
  std::size_t at = what.find("column ");
  // Syntax errors carry a column, and the detail follows the next ": ". Others, such as a number
  // too large for a double, have none, so the text after "] " is taken. With neither, the whole
  // message is kept.
  at = at == std::string::npos ? what.find("] ") : what.find(": ", at);
  return at == std::string::npos ? what : what.substr(at + 2);
}

void locate(JsonParse& p, std::string_view text, std::size_t offset) {
  p.offset = offset;
  p.line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i)
    if (text[i] == '\n') ++p.line, lineStart = i + 1;
  p.column = static_cast<int>(offset - lineStart) + 1;
}

bool onlyWhitespace(std::string_view t) {
  // An empty text has no such character either and counts as whitespace.
  return t.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// JSON pointers reserve "/" as separator and "~" as escape sign. One pass over the key keeps the
// added "~" from being escaped again: "a/b~c" becomes "a~1b~0c".
std::string escapePointerToken(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

}  // namespace

JsonParse parseJson(std::string_view text, int maxDepth) {
  JsonParse p;
  const std::size_t skipped = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  const std::string_view body = text.substr(skipped);
  // p still has its default kind, Empty, so a blank text is not an error.
  if (onlyWhitespace(body)) return p;

  DepthCheck check;
  check.maxDepth = maxDepth;
  const bool ok = Json::sax_parse(body, &check);
  if (!ok || check.failed || check.tooDeep) {
    p.kind = JsonParse::Kind::Error;
    std::string detail;
    if (check.tooDeep) {
      // Positions found in body are moved by skipped, so that offsets refer to the caller's text,
      // byte-order mark included.
      locate(p, text, skipped + findTooDeep(body, maxDepth));
      detail = "nesting deeper than " + std::to_string(maxDepth) + " levels";
    } else {
      // The parser counts from 1. The test for 0 keeps the unsigned subtraction from wrapping
      // round.
      locate(p, text, skipped + (check.errorByte > 0 ? check.errorByte - 1 : 0));
      detail = parserDetail(check.errorText);
    }
    p.error = "line " + std::to_string(p.line) + ", column " + std::to_string(p.column) + " (byte " +
              std::to_string(p.offset) + "): " + detail;
    return p;
  }
  try {
    p.value = Json::parse(body);
    p.kind = JsonParse::Kind::Value;
  } catch (const std::exception& e) {  // not expected once the check passed
    p.kind = JsonParse::Kind::Error;
    p.error = e.what();
  }
  return p;
}

std::string jsonText(const Json& j) { return j.dump(2, ' ', false, Json::error_handler_t::replace); }

files::Status writeJsonFile(const std::string& path, const Json& j, files::Bom bom) {
  return files::writeTextAtomic(path, jsonText(j), bom);
}

std::string jsonKindName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a real number";
    default: return "an unsupported value";
  }
}

bool JsonCursor::has(std::string_view key) const { return json_->is_object() && json_->contains(key); }

// at throws nlohmann's own exception for a missing key, so test with has first. The new cursor
// points into the same document, which must outlive it.
JsonCursor JsonCursor::member(std::string_view key) const {
  return JsonCursor(json_->at(std::string(key)), path_ + "/" + escapePointerToken(key));
}

JsonCursor JsonCursor::element(std::size_t index) const {
  return JsonCursor(json_->at(index), path_ + "/" + std::to_string(index));
}

void JsonCursor::fail(const std::string& what) const { throw JsonReadError(path_, what); }

void JsonCursor::expectObject() const {
  if (!json_->is_object()) fail("expected an object, found " + jsonKindName(*json_));
}

void JsonCursor::expectArray() const {
  if (!json_->is_array()) fail("expected an array, found " + jsonKindName(*json_));
}

void readValue(const JsonCursor& c, bool& out) {
  if (!c.json().is_boolean()) c.fail("expected a boolean, found " + jsonKindName(c.json()));
  out = c.json().get<bool>();
}

void readValue(const JsonCursor& c, std::int64_t& out) {
  const Json& j = c.json();
  // nlohmann stores parsed integers without a minus sign as unsigned, and is_number_integer is
  // true for those too. They must be tested first: 9223372036854775808 fails here instead of
  // turning negative.
  if (j.is_number_unsigned()) {
    if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
      c.fail(std::to_string(j.get<std::uint64_t>()) + " is outside the 64-bit integer range");
    out = static_cast<std::int64_t>(j.get<std::uint64_t>());
    return;
  }
  if (!j.is_number_integer()) c.fail("expected an integer, found " + jsonKindName(j));
  out = j.get<std::int64_t>();
}

void readValue(const JsonCursor& c, int& out) {
  std::int64_t v = 0;
  // Kind errors and 64-bit overflow are caught by the wider overload; this one only narrows.
  // 3000000000 passes there and fails here.
  readValue(c, v);
  if (v < INT32_MIN || v > INT32_MAX) c.fail(std::to_string(v) + " is outside the 32-bit integer range");
  out = static_cast<int>(v);
}

void readValue(const JsonCursor& c, double& out) {
  // Integers count as numbers, so 3 reads as 3.0.
  if (!c.json().is_number()) c.fail("expected a number, found " + jsonKindName(c.json()));
  out = c.json().get<double>();
}

void readValue(const JsonCursor& c, float& out) {
  double v = 0;
  readValue(c, v);
  // Checked before the cast, because converting a double beyond the float range is undefined: 1e39
  // is refused, as the largest float is about 3.4e38.
  if (std::isfinite(v) && std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
    c.fail(formatReal(v) + " is outside the float range");
  out = static_cast<float>(v);
}

void readValue(const JsonCursor& c, std::string& out) {
  if (!c.json().is_string()) c.fail("expected a string, found " + jsonKindName(c.json()));
  out = c.json().get<std::string>();
}

Json toJson(float v) {
  if (!std::isfinite(v)) return nullptr;  // JSON has no NaN or infinity
  // Widening 0.1f directly would give 0.10000000149011612. Going through the text yields the
  // double nearest to 0.1, which is then written as 0.1.
  const std::string shortest = formatReal(v);
  double d = 0;
  std::from_chars(shortest.data(), shortest.data() + shortest.size(), d);
  return d;
}

}  // namespace eng
