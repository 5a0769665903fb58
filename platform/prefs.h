// The preference store: integers and texts by key, kept in a file of the data folder.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class Device;

// Every change is written at once, atomically (a new file replaces the old one, so a crash never
// leaves half a file). A file that cannot be read is set aside as "<file>.damaged-<n>" with a log
// line, and the store starts empty: nothing is silently lost. A key holds one kind of value; reading
// it as the other kind gives the default.
class Prefs {
public:
    // `file`: the store's path; empty keeps the store in memory only.
    Prefs(Device& device, std::string file);

    int getInt(std::string_view key, int fallback = 0) const;
    void setInt(std::string_view key, int value);
    std::string getString(std::string_view key, std::string_view fallback = "") const;
    void setString(std::string_view key, std::string value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    const std::string& file() const { return file_; }

    using Values = std::map<std::string, std::variant<int, std::string>, std::less<>>;
    // The file's text of `values` (what every save writes), and the values of a file's text (what
    // a load keeps; none, with `why`, for a damaged file).
    static std::string encode(const Values& values);
    static std::optional<Values> decode(std::string_view text, std::string& why);

private:
    void load();
    void save();
    Device& device_;
    std::string file_;
    Values values_;
};

}  // namespace platform
