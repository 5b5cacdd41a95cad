#pragma once
// UTF-8 decoding for text layout.

#include <string>
#include <string_view>

namespace eng {

// Decodes UTF-8; each malformed byte, overlong form, surrogate or out-of-range value becomes U+FFFD.
std::u32string decodeUtf8(std::string_view text);
// Encodes code points as UTF-8 (invalid ones as U+FFFD).
std::string encodeUtf8(std::u32string_view text);
void appendUtf8(std::string& out, char32_t c);
// Removes the last code point of a UTF-8 string (one backspace); no-op on an empty string.
void popBackUtf8(std::string& text);

}  // namespace eng
