#pragma once
// The Central European Windows code page (1250), the single-byte text encoding that CAD
// programs read for Polish, Czech, Slovak, Hungarian and other Central European letters.

#include <string>
#include <string_view>

namespace velmora {

// True when the text holds a character outside ASCII that the code page can write.
bool has_windows_1250_letter_outside_ascii(std::string_view utf8);

// The text in the code page: ASCII as it is, every other character that the code page holds
// as its byte, and every character it lacks (damaged UTF-8 bytes among them) dropped.
std::string to_windows_1250_dropping_others(std::string_view utf8);

} // namespace velmora
