#pragma once
// Decoding UTF-8 text. Names and file contents arrive as UTF-8 bytes; the PDF writer needs the
// code points to choose glyphs, and the calibration reader refuses text that is not UTF-8.

#include <string>
#include <string_view>

namespace velmora {

// The code point that stands for bytes that are not valid UTF-8.
inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// True when the bytes are well-formed UTF-8: shortest forms only, no surrogates, nothing
// above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// The code points of the text. Every byte that does not begin a well-formed sequence
// becomes kReplacementCharacter, so any byte string decodes.
std::u32string decode_utf8(std::string_view bytes);

} // namespace velmora
