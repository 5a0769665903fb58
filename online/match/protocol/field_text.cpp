// Joining and splitting field texts.
#include "online/match/protocol/field_text.h"

namespace protocol {

// Joins fields with the separator and splits texts into views. Nothing is escaped, so a field
// holding the separator comes back as two, and the views last only as long as the text behind
// them.
std::string joinFields(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += kFieldSeparator;
        out += fields[i];
    }
    return out;
}

std::vector<std::string_view> splitFields(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            // Takes the rest, which is empty for an empty text or after a trailing separator.
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

}  // namespace protocol
