/*
 * Table-driven checks of the UTF-8 helpers. One table pairs raw bytes with their validity and the
 * code points decoding must give. The other pairs text with its one-line form after line breaks
 * are replaced.
 */
#include "text/unicode_text.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(Utf8, AcceptsWellFormedTextAndDecodesEveryBadByteAsReplacement) {
    struct Case {
        const char *name;
        std::string bytes;
        bool valid;
        std::u32string decoded;
    };
    // Each byte of a rejected sequence becomes its own U+FFFD, as the overlong, surrogate and
    // above-U+10FFFF rows show: three rejected bytes give three replacements and four give four.
    const std::vector<Case> cases = {
        {"empty", "", true, U""},
        {"ascii and Polish", "a\xC4\x85\xC5\x81", true, U"a\u0105\u0141"},
        {"three and four bytes", "\xE7\xBF\xBC\xF0\x9F\x99\x82", true, U"\u7FFC\U0001F642"},
        {"largest code point", "\xF4\x8F\xBF\xBF", true, U"\U0010FFFF"},
        {"lone continuation",
         "a\x80"
         "b",
         false, U"a\uFFFDb"},
        {"cut short", "Zl\xC5", false, U"Zl\uFFFD"},
        {"overlong slash", "\xC0\xAF", false, U"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", false, U"\uFFFD\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", false, U"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"byte FF", "\xFF", false, U"\uFFFD"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_valid_utf8(c.bytes), c.valid);
        EXPECT_TRUE(decode_utf8_to_code_points(c.bytes) == c.decoded);
    }
}

TEST(Utf8, EachLineBreakBecomesOneBlank) {
    struct Case {
        std::string text;
        std::string one_line;
    };
    // CR LF counts as one break, but a CR before it is a second break, so a\r\r\nb keeps two
    // blanks. Tabs stay, and a stray invalid byte passes through unchanged.
    const std::vector<Case> cases = {
        {"a\nb", "a b"},        {"a\r\nb", "a b"},       {"a\rb", "a b"},
        {"a\n\nb", "a  b"},     {"a\r\r\nb", "a  b"},    {"\u2028x\u0085\n", " x  "},
        {"Łódź\tą", "Łódź\tą"}, {"Zl\xC5\n", "Zl\xC5 "}, {"", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(line_breaks_to_spaces(c.text), c.one_line) << c.text;
    }
}
