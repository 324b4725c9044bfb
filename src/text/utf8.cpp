/*
 * Validates and decodes UTF-8 with one helper, decode_one. It builds the code point first and then
 * rejects overlong forms, surrogates and values above U+10FFFF by checking the finished value.
 * is_valid_utf8 stops at the first rejected sequence; decode_utf8 replaces it with
 * kReplacementCharacter and moves on by one byte.
 */
#include "text/utf8.h"

namespace velmora {

namespace {

// Decodes the sequence that starts at `pos`. Returns its length in bytes, or 0 when the bytes
// there are not a well-formed sequence.
std::size_t decode_one(std::string_view bytes, std::size_t pos, char32_t &code_point) {
    const auto byte_at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte_at(pos);
    if (lead < 0x80) {
        code_point = lead;
        return 1;
    }
    std::size_t length = 0;
    // The smallest value that needs this many bytes: E0 80 80 decodes to 0, which is below 0x800,
    // so it is rejected as an overlong form.
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // Checked before any continuation byte is read, so a sequence cut off at the end never reads
    // past it.
    if (pos + length > bytes.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char continuation = byte_at(pos + i);
        if ((continuation & 0xC0) != 0x80) {
            return 0;
        }
        code_point = (code_point << 6) | (continuation & 0x3F);
    }
    const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
    if (code_point < minimum || surrogate || code_point > 0x10FFFF) {
        return 0;
    }
    return length;
}

} // namespace

bool is_valid_utf8(std::string_view bytes) {
    char32_t code_point = 0;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t length = decode_one(bytes, pos, code_point);
        if (length == 0) {
            return false;
        }
        pos += length;
    }
    return true;
}

std::u32string decode_utf8(std::string_view bytes) {
    std::u32string text;
    // The result never holds more code points than there are bytes, so this reserve is enough.
    text.reserve(bytes.size());
    char32_t code_point = 0;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t length = decode_one(bytes, pos, code_point);
        text.push_back(length == 0 ? kReplacementCharacter : code_point);
        // A rejected sequence advances by only one byte, so the bytes after a bad lead are tried
        // again as leads or become replacement characters themselves.
        pos += length == 0 ? 1 : length;
    }
    return text;
}

} // namespace velmora
