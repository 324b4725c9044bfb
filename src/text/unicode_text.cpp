/*
 * Scans UTF-8 text through one strict decoder, decode_at, which the scanning functions call to
 * step over either a code point or a damaged byte. A bad byte always comes back with length 1, so
 * every loop that uses it moves forward and stays inside the text. Line splitting, line-break
 * folding, trimming and token splitting all cut at these decoded boundaries and return views or
 * copies. Ill-formed bytes stay where they are, but they never count as a line break or as white
 * space. ASCII takes faster paths: eight bytes at a time in is_valid_utf8, and without decoding in
 * next_line and is_space_at.
 */
#include "text/unicode_text.h"

#include <cstdint>
#include <cstring>

namespace velmora {

namespace {

// One step of decoding: the code point that starts at `at` and its length in bytes. A byte
// that does not start a well-formed sequence gives `valid == false` and length 1, so callers
// can skip it and go on without ever reading past the end.
struct Decoded {
    // With these defaults, a value-initialised Decoded (the `return {}` below) is the invalid
    // one-byte result.
    char32_t code_point = 0;
    std::size_t length = 1;
    bool valid = false;
};

// Continuation bytes have the form 10xxxxxx; for example, 0xA9 & 0xC0 gives 0x80.
bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Requires at < text.size(). The lead byte sets the length and the first payload bits, the second
// byte is range-checked, and then each continuation byte adds six bits. For example, E2 80 A8
// gives 0x2, then 0x80, then 0x2028.
Decoded decode_at(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t offset) { return static_cast<unsigned char>(text[at + offset]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    std::size_t length = 0;
    char32_t code_point = 0;
    // The range the second byte must fall in rules out overlong forms, surrogates and values
    // above U+10FFFF, as the UTF-8 definition requires.
    unsigned char second_min = 0x80;
    unsigned char second_max = 0xBF;
    // Leads C0 and C1 are left out because they could only start overlong two-byte forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0F;
        // After E0 the second byte must be at least A0, or the value would fit in two bytes; after
        // ED it must be at most 9F, or the value would land among the surrogates D800 to DFFF.
        if (lead == 0xE0) {
            second_min = 0xA0;
        } else if (lead == 0xED) {
            second_max = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07;
        // After F0 a second byte below 90 would give an overlong form; after F4 a second byte
        // above 8F would go past U+10FFFF.
        if (lead == 0xF0) {
            second_min = 0x90;
        } else if (lead == 0xF4) {
            second_max = 0x8F;
        }
    } else {
        return {};
    }
    // Checked before any byte after the lead is read, so a sequence cut off by the end of the text
    // is invalid with length 1.
    if (at + length > text.size()) {
        return {};
    }
    if (byte(1) < second_min || byte(1) > second_max) {
        return {};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (!is_continuation(byte(i))) {
            return {};
        }
        code_point = (code_point << 6) | (byte(i) & 0x3F);
    }
    return {code_point, length, true};
}

// The last code point that ends at `end` (exclusive), for trimming from the right. Invalid
// bytes count as one non-space character each.
Decoded decode_before(std::string_view text, std::size_t end) {
    // Requires end > 0. Walks back over at most three continuation bytes, since no sequence is
    // longer than four, and `lowest` keeps start from passing the beginning of the text.
    std::size_t start = end - 1;
    const std::size_t lowest = end >= 4 ? end - 4 : 0;
    while (start > lowest && is_continuation(static_cast<unsigned char>(text[start]))) {
        --start;
    }
    const Decoded decoded = decode_at(text, start);
    // The sequence must end exactly at `end`; otherwise the trailing continuation bytes are stray
    // or broken, and the invalid result stops the trim.
    if (decoded.valid && start + decoded.length == end) {
        return decoded;
    }
    return {};
}

// The caller ensures eight bytes remain. Byte order does not matter because the mask tests the top
// bit of every byte alike.
std::uint64_t load_eight(std::string_view bytes, std::size_t at) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    return word;
}

bool is_ascii_space(unsigned char c) {
    // The same ASCII members as is_unicode_space, tested on the raw byte without decoding.
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20);
}

// Sets `length` even when the answer is false, so callers step over a non-space code point or a
// damaged byte by the right amount.
bool is_space_at(std::string_view text, std::size_t at, std::size_t &length) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
        length = 1;
        return is_ascii_space(byte);
    }
    const Decoded decoded = decode_at(text, at);
    length = decoded.length;
    return decoded.valid && is_unicode_space(decoded.code_point);
}

} // namespace

// Valid sequences are copied byte for byte and invalid bytes are skipped one at a time, so C3 41
// keeps only 41.
std::string decode_utf8_dropping_invalid(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        const Decoded decoded = decode_at(bytes, at);
        if (decoded.valid) {
            text.append(bytes.substr(at, decoded.length));
        }
        at += decoded.length;
    }
    return text;
}

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        // Runs of ASCII, the bulk of every coordinate file, eight bytes at a time.
        while (at + 8 <= bytes.size() && (load_eight(bytes, at) & 0x8080808080808080ULL) == 0) {
            at += 8;
        }
        // The ASCII run may end exactly at the end of the text, where decode_at must not be
        // called.
        if (at == bytes.size()) {
            break;
        }
        const Decoded decoded = decode_at(bytes, at);
        if (!decoded.valid) {
            return false;
        }
        at += decoded.length;
    }
    return true;
}

std::u32string decode_utf8_to_code_points(std::string_view bytes) {
    std::u32string code_points;
    code_points.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const Decoded decoded = decode_at(bytes, at);
        // Each invalid byte gives its own U+FFFD, so a truncated E2 80 at the end yields two of
        // them.
        code_points.push_back(decoded.valid ? decoded.code_point : U'\uFFFD');
        at += decoded.length;
    }
    return code_points;
}

std::string_view cut_on_utf8_boundary(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) {
        return text;
    }
    // Starts at the first byte that would be dropped. If that byte is a continuation byte, the cut
    // would split a sequence, so end moves back to the sequence's lead. For example, with 61 C3 A9
    // and max_bytes 2, text[2] is A9, end becomes 1 and the result is the single 61.
    std::size_t end = max_bytes;
    while (end > 0 && is_continuation(static_cast<unsigned char>(text[end]))) {
        --end;
    }
    return text.substr(0, end);
}

std::string shortened_for_message(std::string_view text, std::size_t max_bytes) {
    const std::string_view cut = cut_on_utf8_boundary(text, max_bytes);
    // A size comparison is enough because cut is a prefix of text; the ellipsis appears only when
    // bytes were dropped.
    return cut.size() == text.size() ? std::string(text) : std::string(cut) + "...";
}

std::string_view strip_utf8_bom(std::string_view text) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (text.substr(0, bom.size()) == bom) {
        text.remove_prefix(bom.size());
    }
    return text;
}

bool is_unicode_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

bool is_line_break(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || (c >= 0x1C && c <= 0x1E) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

std::string_view next_line(std::string_view text, std::size_t &at) {
    const std::size_t line_start = at;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x20 && byte < 0x80) { // the common case: no line break, no decoding
            ++at;
            continue;
        }
        const Decoded decoded = decode_at(text, at);
        if (!decoded.valid || !is_line_break(decoded.code_point)) {
            at += decoded.length;
            continue;
        }
        const std::string_view line = text.substr(line_start, at - line_start);
        at += decoded.length;
        // CR followed by LF is one break, so the LF is consumed here and does not produce an empty
        // line.
        if (decoded.code_point == U'\r' && at < text.size() && text[at] == '\n') {
            ++at;
        }
        return line;
    }
    // No break before the end: the rest is the last line.
    return text.substr(line_start);
}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    // Stops once next_line moves `at` to the end, so a final break adds no empty line, while
    // consecutive breaks still give empty lines between them.
    while (at < text.size()) {
        lines.push_back(next_line(text, at));
    }
    return lines;
}

std::string line_breaks_to_spaces(std::string_view text) {
    std::string one_line;
    one_line.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        // Every code point is decoded here, with no ASCII shortcut; anything that is not a line
        // break, damaged bytes included, is copied unchanged.
        const Decoded decoded = decode_at(text, at);
        if (!decoded.valid || !is_line_break(decoded.code_point)) {
            one_line.append(text.substr(at, decoded.length));
            at += decoded.length;
            continue;
        }
        one_line.push_back(' ');
        at += decoded.length;
        if (decoded.code_point == U'\r' && at < text.size() && text[at] == '\n') {
            ++at;
        }
    }
    return one_line;
}

std::string_view trim_unicode(std::string_view text) {
    std::size_t begin = 0;
    std::size_t length = 0;
    // The forward scan runs first, and the backward scan stops at begin, so an all-space text
    // gives an empty view.
    while (begin < text.size() && is_space_at(text, begin, length)) {
        begin += length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const Decoded decoded = decode_before(text, end);
        // A damaged byte counts as non-space and ends the trim, so it stays inside the result.
        if (!decoded.valid || !is_unicode_space(decoded.code_point)) {
            break;
        }
        end -= decoded.length;
    }
    return text.substr(begin, end - begin);
}

std::string_view next_token(std::string_view text, std::size_t &at) {
    std::size_t length = 0;
    // Skips leading space, then takes bytes up to the next space; a damaged byte becomes part of a
    // token. When only space is left, both loops reach the end and the view is empty.
    while (at < text.size() && is_space_at(text, at, length)) {
        at += length;
    }
    const std::size_t token_start = at;
    while (at < text.size() && !is_space_at(text, at, length)) {
        at += length;
    }
    return text.substr(token_start, at - token_start);
}

std::vector<std::string_view> split_on_unicode_space(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t at = 0;
    // Since next_token returns an empty view only when nothing but space remains, the first empty
    // token ends the loop.
    for (std::string_view token = next_token(text, at); !token.empty(); token = next_token(text, at)) {
        tokens.push_back(token);
    }
    return tokens;
}

} // namespace velmora
