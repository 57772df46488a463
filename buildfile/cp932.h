#pragma once

// Build files hold CP932 (Shift-JIS) bytes; the program keeps text as UTF-8.
// These two convert at the file boundary. Each returns nothing when the text
// cannot be represented in the other encoding.

#include <optional>
#include <string>
#include <string_view>

namespace buildfile {

std::optional<std::string> Utf8ToCp932(std::string_view utf8);
std::optional<std::string> Cp932ToUtf8(std::string_view cp932);

}  // namespace buildfile
