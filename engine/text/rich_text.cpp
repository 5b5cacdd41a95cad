/*
 * Turns marked-up UTF-8 into a flat list of characters, sprites and line breaks, each carrying the
 * style in force where it stood. parseRichText() scans the decoded text and offers each candidate
 * tag to applyTag(), which either changes the open styles, appends a sprite or refuses. Refused
 * text falls through as ordinary characters, so bad markup stays visible and parsing has no error
 * result. Tags left open simply last to the end.
 */
#include "engine/text/rich_text.h"

#include <charconv>
#include <optional>

#include "engine/text/utf8.h"

namespace eng {

namespace {

int hexDigit(char32_t c) {
  if (c >= '0' && c <= '9') return int(c - '0');
  if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
  return -1;
}

std::u32string_view trim(std::u32string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// A tag value with optional matching quotes removed; nullopt for unbalanced quotes.
std::optional<std::u32string_view> unquote(std::u32string_view v) {
  v = trim(v);
  if (!v.empty() && (v.front() == '"' || v.front() == '\'')) {
    // The size check catches a lone quote, which would otherwise match itself as both opening and
    // closing mark. An empty quoted value passes as an empty view, and callers decide whether to
    // accept it.
    if (v.size() < 2 || v.back() != v.front()) return std::nullopt;
    v = v.substr(1, v.size() - 2);
    if (v.find(U'"') != std::u32string_view::npos || v.find(U'\'') != std::u32string_view::npos) return std::nullopt;
    return v;
  }
  if (v.find(U'"') != std::u32string_view::npos || v.find(U'\'') != std::u32string_view::npos) return std::nullopt;
  return v;
}

bool lowerEquals(std::u32string_view a, std::string_view b) {
  // `b` must already be lower case, since `a` alone is folded, and for ASCII letters only.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char32_t c = a[i];
    if (c >= 'A' && c <= 'Z') c += 32;
    if (c != char32_t(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::optional<TagLength> parseLength(std::u32string_view v) {
  auto q = unquote(v);
  if (!q || q->empty()) return std::nullopt;
  std::u32string_view s = *q;
  TagLength out;
  // "1.5em" gives 1.5 with em set; "4px" and "4" both give 4 label units. A bare "em" is too short
  // to count as a suffix and fails the digit check below.
  if (s.size() > 2 && lowerEquals(s.substr(s.size() - 2), "em")) {
    out.em = true;
    s.remove_suffix(2);
  } else if (s.size() > 2 && lowerEquals(s.substr(s.size() - 2), "px")) {
    s.remove_suffix(2);
  }
  std::string ascii;
  for (char32_t c : s) {
    // This filter also keeps out exponents and words such as "inf" and "nan", which from_chars
    // would accept.
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+')) return std::nullopt;
    ascii.push_back(char(c));
  }
  // from_chars does not take a leading plus sign.
  if (!ascii.empty() && ascii[0] == '+') ascii.erase(0, 1);
  const char* end = ascii.data() + ascii.size();
  auto r = std::from_chars(ascii.data(), end, out.value);
  // The number must use up the whole text, so "1.2.3" is refused.
  if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
  return out;
}

bool parseHex(std::u32string_view s, glm::vec4& out) {
  if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
  float v[4] = {0, 0, 0, 1};
  // Each step reads the two digits after position i, skipping the '#'. "#FF8000" gives 1, 128/255
  // and 0, with alpha left at 1. `out` is written after all digits have passed.
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    const int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) return false;
    v[i / 2] = float(hi * 16 + lo) / 255.f;
  }
  out = glm::vec4(v[0], v[1], v[2], v[3]);
  return true;
}

// The styles open at the current position. Each kind has its own stack, or a depth count for bold,
// so a closing tag restores the enclosing value and different kinds may overlap without being
// nested.
struct Style {
  std::vector<glm::vec4> colors;
  int bold = 0;
  std::vector<TagLength> mspace;
  std::vector<TagLength> cspace;
};

// Applies one tag (the text between '<' and '>'); false when it is not a tag we understand.
bool applyTag(std::u32string_view tag, Style& st, std::vector<RichElement>& out, const auto& element) {
  // A false result must leave `st` and `out` untouched, because the caller then emits the same
  // text literally. Hence each branch validates before it pushes or pops.
  if (tag.empty()) return false;
  if (tag[0] == '/') {
    const std::u32string_view name = tag.substr(1);
    if (lowerEquals(name, "color")) {
      if (st.colors.empty()) return false;
      st.colors.pop_back();
      return true;
    }
    if (lowerEquals(name, "b")) {
      if (st.bold == 0) return false;
      --st.bold;
      return true;
    }
    if (lowerEquals(name, "mspace")) {
      if (st.mspace.empty()) return false;
      st.mspace.pop_back();
      return true;
    }
    if (lowerEquals(name, "cspace")) {
      if (st.cspace.empty()) return false;
      st.cspace.pop_back();
      return true;
    }
    return false;
  }
  if (lowerEquals(tag, "b")) {
    ++st.bold;
    return true;
  }
  const size_t eq = tag.find(U'=');
  const std::u32string_view name = trim(tag.substr(0, eq == std::u32string_view::npos ? tag.size() : eq));
  if (eq == std::u32string_view::npos) return false;
  const std::u32string_view value = tag.substr(eq + 1);
  if (lowerEquals(name, "color")) {
    auto v = unquote(value);
    glm::vec4 c;
    if (!v || !parseHex(*v, c)) return false;
    st.colors.push_back(c);
    return true;
  }
  if (lowerEquals(name, "mspace") || lowerEquals(name, "cspace")) {
    auto len = parseLength(value);
    if (!len) return false;
    (lowerEquals(name, "mspace") ? st.mspace : st.cspace).push_back(*len);
    return true;
  }
  if (lowerEquals(name, "sprite name")) {
    // "<sprite name=X>" splits as "sprite name" = "X" because the first '=' follows "name".
    auto v = unquote(value);
    if (!v || v->empty()) return false;
    // Refuses extra attributes: in "<sprite name=X size=2>" the value is "X size=2", so the whole
    // tag stays literal.
    for (char32_t c : *v)
      if (c == ' ' || c == '=') return false;
    RichElement e = element();
    e.kind = RichElement::Kind::Sprite;
    e.sprite = encodeUtf8(*v);
    out.push_back(std::move(e));
    return true;
  }
  return false;
}

}  // namespace

bool parseHexColor(std::string_view text, glm::vec4& out) { return parseHex(decodeUtf8(text), out); }

std::vector<RichElement> parseRichText(std::string_view utf8, bool richText) {
  const std::u32string text = decodeUtf8(utf8);
  std::vector<RichElement> out;
  // An upper bound, as a code point yields at most one element.
  out.reserve(text.size());
  Style st;
  // Holds `st` by reference, so each call stamps the new element with the styles open at that
  // moment.
  auto element = [&st]() {
    RichElement e;
    if (!st.colors.empty()) {
      e.hasColor = true;
      e.color = st.colors.back();
    }
    e.bold = st.bold > 0;
    if (!st.mspace.empty()) {
      e.hasMonospace = true;
      e.monospace = st.mspace.back();
    }
    if (!st.cspace.empty()) e.charSpacing = st.cspace.back();
    return e;
  };
  auto pushChar = [&](char32_t c) {
    RichElement e = element();
    if (c == '\n') {
      e.kind = RichElement::Kind::LineBreak;
    } else {
      e.ch = c;
    }
    out.push_back(std::move(e));
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    // Dropping carriage returns makes "\r\n" a single line break, with rich text on or off.
    if (c == '\r') continue;
    if (richText && c == '<') {
      // The tag runs to the next '>' with no '<' or line break in between.
      size_t j = i + 1;
      while (j < text.size() && text[j] != '>' && text[j] != '<' && text[j] != '\n') ++j;
      if (j < text.size() && text[j] == '>') {
        std::u32string_view tag(text.data() + i + 1, j - i - 1);
        if (applyTag(tag, st, out, element)) {
          // Jumps to the '>', and the loop's increment then steps past it.
          i = j;
          continue;
        }
      }
    }
    // After a refused tag just the '<' is emitted and scanning resumes at the next character, so
    // "<<b>x" gives a literal '<' followed by a bold x.
    pushChar(c);
  }
  return out;
}

// Sprites add nothing here, so positions in the result can lag behind element indices.
std::u32string plainTextOf(const std::vector<RichElement>& elements) {
  std::u32string s;
  for (const RichElement& e : elements) {
    if (e.kind == RichElement::Kind::Char) s.push_back(e.ch);
    if (e.kind == RichElement::Kind::LineBreak) s.push_back(U'\n');
  }
  return s;
}

}  // namespace eng
