// The preference store: integers and texts kept in a JSON file, replaced atomically on every change.
#include "platform/prefs.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/detail/files.h"
#include "platform/device.h"
#include "platform/log.h"

namespace platform {

// Holds the preferences in one map and rewrites the whole file from it after a change. The
// constructor loads the file through decode; setters and deletions alter the map, then call save,
// which writes the text from encode. On disk the values sit in two objects, "int" and "text",
// while in memory a key has one value of either kind. Damaged files and failed writes are logged,
// and the store carries on from memory.
Prefs::Prefs(Device& device, std::string file) : device_(device), file_(std::move(file)) { load(); }

int Prefs::getInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<int>(it->second)) return fallback;
    return std::get<int>(it->second);
}

void Prefs::setInt(std::string_view key, int value) {
    auto it = values_.find(key);
    // Variants are equal only when kind and value both match, so setting 5 over the text "5" is
    // still a change; an equal value costs no file write.
    if (it != values_.end() && it->second == std::variant<int, std::string>(value)) return;
    values_.insert_or_assign(std::string(key), value);
    save();
}

std::string Prefs::getString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) return std::string(fallback);
    return std::get<std::string>(it->second);
}

void Prefs::setString(std::string_view key, std::string value) {
    auto it = values_.find(key);
    if (it != values_.end() && std::holds_alternative<std::string>(it->second) &&
        std::get<std::string>(it->second) == value)
        return;
    values_.insert_or_assign(std::string(key), std::move(value));
    save();
}

bool Prefs::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Prefs::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    save();
}

void Prefs::deleteAll() {
    values_.clear();
    save();
}

std::optional<Prefs::Values> Prefs::decode(std::string_view text, std::string& why) {
    try {
        const auto doc = nlohmann::json::parse(text);
        if (!doc.is_object()) throw std::runtime_error("not an object");
        for (const char* part : {"int", "text"})
            if (doc.contains(part) && !doc[part].is_object())
                throw std::runtime_error(std::string("\"") + part + "\" is not an object");
        // Collected locally and returned only after the last entry passes, so one bad entry
        // rejects the whole text. Either part may be absent.
        Values read;
        if (const auto ints = doc.find("int"); ints != doc.end()) {
            for (const auto& [k, v] : ints->items()) {
                if (!v.is_number_integer()) throw std::runtime_error("\"" + k + "\" is not an integer");
                // Read wide before narrowing so the range check sees the real number: 3000000000
                // fits long long but exceeds the int maximum of 2147483647, and is refused.
                const auto i = v.get<long long>();
                if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
                    throw std::runtime_error("\"" + k + "\" is out of range");
                read.insert_or_assign(k, static_cast<int>(i));
            }
        }
        if (const auto texts = doc.find("text"); texts != doc.end()) {
            for (const auto& [k, v] : texts->items()) {
                if (!v.is_string()) throw std::runtime_error("\"" + k + "\" is not a text");
                // A key present in both parts ends up as the text, because this pass runs second
                // and replaces the integer.
                read.insert_or_assign(k, v.get<std::string>());
            }
        }
        return read;
    } catch (const std::exception& e) {
        why = e.what();
        return std::nullopt;
    }
}

std::string Prefs::encode(const Values& values) {
    nlohmann::json ints = nlohmann::json::object(), texts = nlohmann::json::object();
    for (const auto& [k, v] : values) {
        if (std::holds_alternative<int>(v))
            ints[k] = std::get<int>(v);
        else
            texts[k] = std::get<std::string>(v);
    }
    const nlohmann::json doc = {{"int", ints}, {"text", texts}};
    // Invalid UTF-8 in a text is swapped for the replacement character; the default handler would
    // throw and stop the save.
    return doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Prefs::load() {
    if (file_.empty()) return;
    bool missing = false;
    auto data = files::readAll(file_, missing);
    // A missing file is not damage: the store stays empty, with no log line and nothing set aside.
    if (missing) return;
    // Stands as the reason when there is no data; decode overwrites it when the text is malformed.
    std::string why = "it cannot be read";
    if (data) {
        if (auto read = decode(*data, why)) {
            values_ = std::move(*read);
            return;
        }
    }
    // Set aside before any later save can write to the same path, which would replace the damaged
    // contents.
    const std::string aside = files::setAside(file_);
    device_.log().error("Preferences file " + file_ + " is damaged (" + why + "); " +
                        (aside.empty() ? "it could not be moved aside" : "kept as " + aside) + "; starting empty");
}

void Prefs::save() {
    if (file_.empty()) return;
    std::string error;
    // Mode 0600 means read and write for the owner only. After a failure the map keeps its values,
    // so the next change tries to write them all again.
    if (!files::writeAtomically(file_, encode(values_), 0600, error))
        device_.log().error("Preferences not saved: " + error);
}

}  // namespace platform
