// Field texts of event contents: values joined by ";" with no escaping.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace protocol {

inline constexpr char kFieldSeparator = ';';

std::string joinFields(const std::vector<std::string>& fields);
// Every field between separators (n separators give n + 1 fields, empty ones included).
std::vector<std::string_view> splitFields(std::string_view text, char separator = kFieldSeparator);

}  // namespace protocol
