#pragma once
// Plain-text handling for files that users bring from anywhere: UTF-8 decoding that tolerates
// damaged bytes, every line separator that text editors produce, and Unicode white space for
// trimming and splitting into tokens. Locale-independent, like the number functions.

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Keeps every well-formed UTF-8 sequence and drops the bytes that are not part of one
// (stray continuation bytes, truncated or overlong sequences, surrogates, values above U+10FFFF).
std::string decode_utf8_dropping_invalid(std::string_view bytes);

// True when every byte belongs to a well-formed UTF-8 sequence.
bool is_valid_utf8(std::string_view bytes);

// The code points of the text; every byte that is not part of a well-formed sequence becomes
// U+FFFD, so any byte string decodes and a damaged letter stays visible as one.
std::u32string decode_utf8_to_code_points(std::string_view bytes);

// The longest prefix of at most `max_bytes` that does not end inside a UTF-8 sequence.
std::string_view cut_on_utf8_boundary(std::string_view text, std::size_t max_bytes);

// Text from a file or a field as a message shows it: cut on a UTF-8 boundary after `max_bytes`,
// with "..." where it was cut.
std::string shortened_for_message(std::string_view text, std::size_t max_bytes);

// Removes one leading UTF-8 byte-order mark, if any.
std::string_view strip_utf8_bom(std::string_view text);

// True for the Unicode white-space characters and the ASCII separators 0x1C to 0x1F.
bool is_unicode_space(char32_t c);

// True for the characters that end a line: LF, CR, VT, FF, 0x1C to 0x1E, NEL, U+2028, U+2029.
bool is_line_break(char32_t c);

// Cuts the text into lines at every line break (CR LF counts as one). A final line break does
// not make an extra empty line; an empty text has no lines. The views point into `text`.
std::vector<std::string_view> split_lines(std::string_view text);

// Each line break (CR LF counts as one) becomes one blank; every other byte stays as it is.
// For texts that must stay on one line, such as a label or a document title.
std::string line_breaks_to_spaces(std::string_view text);

// The line that starts at `at`, without its line break, and `at` moved past the break: for
// reading a long text line by line without a list of its lines. Call while `at` < text.size();
// the lines are those of split_lines.
std::string_view next_line(std::string_view text, std::size_t &at);

// The next token at or after `at` (as split_on_unicode_space cuts them), and `at` moved past it;
// an empty view when no token is left.
std::string_view next_token(std::string_view text, std::size_t &at);

// Removes Unicode white space at both ends.
std::string_view trim_unicode(std::string_view text);

// Cuts the text at runs of Unicode white space; never yields empty tokens.
std::vector<std::string_view> split_on_unicode_space(std::string_view text);

} // namespace velmora
