// MatchRejoin: the note of the running match and the held log of a match taken back.
#include "online/match/match_rejoin.h"

#include "online/match/match_dice.h"
#include "online/match/match_support.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "rules/logged_event.h"
#include "rules/match_codes.h"

namespace {

// Keeps a note of the running match in the preferences, and queues what the room service sends
// while a seat is being taken back. The note is written and read as plain lines whose order
// remember and recalled must share. For the queue, seatGiven starts the holding, heldEvent and
// heldDeparture fill it while it lasts, and take empties it, ending the holding once the log's end
// has been seen.
constexpr const char* kNoteKey = "LiveMatch";

// Every item ends with a line break, the last one too, so that an empty last field is still a line
// when lines reads it back.
std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& s : items) out += s + '\n';
    return out;
}

// Text after the last line break is not returned: "a\n\n" gives "a" and an empty string, while
// "a\nb" gives only "a".
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (auto at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
        out.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    return out;
}

// Text that is no number, or one too large for an int, becomes -1, which recalled turns down in
// every field it reads this way.
int number(const std::string& s) {
    try {
        return std::stoi(s);
    } catch (...) {
        return -1;
    }
}

}  // namespace

MatchRejoin& MatchRejoin::of(platform::Device& device) { return device.global<MatchRejoin>(); }

// One line per field; names are printable single lines, ids never hold a line break.
void MatchRejoin::remember(platform::Device& device, const Note& n) {
    std::vector<std::string> f{n.room,
                               std::to_string(n.type),
                               std::to_string(n.mode),
                               std::to_string(n.stake),
                               std::to_string(n.requiredPlayers),
                               std::to_string(n.opponentIds.size())};
    // The ids decide how many opponents are written. A missing name or picture still gets an empty
    // line, because recalled finds the fields by position.
    for (std::size_t i = 0; i < n.opponentIds.size(); ++i) {
        f.push_back(n.opponentIds[i]);
        f.push_back(i < n.opponentNames.size() ? n.opponentNames[i] : std::string());
        f.push_back(i < n.opponentPictures.size() ? n.opponentPictures[i] : std::string());
    }
    device.prefs().setString(kNoteKey, joined(f));
}

std::optional<MatchRejoin::Note> MatchRejoin::recalled(platform::Device& device) {
    if (!device.prefs().hasKey(kNoteKey)) return std::nullopt;
    const auto f = lines(device.prefs().getString(kNoteKey));
    if (f.size() < 6) return std::nullopt;
    Note n;
    n.room = f[0];
    n.type = number(f[1]);
    n.mode = number(f[2]);
    n.stake = number(f[3]);
    n.requiredPlayers = number(f[4]);
    const int count = number(f[5]);
    // The count has to be checked before it is cast to an unsigned size below, where -1 would
    // become a huge number.
    if (n.room.empty() || n.type < 0 || n.mode < 0 || n.stake < 0 || n.requiredPlayers < 2 || count < 1 || count > 3)
        return std::nullopt;
    // Three lines an opponent (id, name, picture); a note of an older version has no pictures.
    const std::size_t per = f.size() == 6 + 3 * static_cast<std::size_t>(count) ? 3 : 2;
    // With two opponents, 12 lines mean three for each and 10 mean two; any other length is turned
    // down, so the indexes below stay within the list.
    if (f.size() != 6 + per * static_cast<std::size_t>(count)) return std::nullopt;
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        n.opponentIds.push_back(f[6 + per * i]);
        n.opponentNames.push_back(f[7 + per * i]);
        n.opponentPictures.push_back(per == 3 ? f[8 + per * i] : std::string());
    }
    return n;
}

void MatchRejoin::forget(platform::Device& device) {
    if (device.prefs().hasKey(kNoteKey)) device.prefs().deleteKey(kNoteKey);
}

// The room being asked for is left as it is, so askingFor still names it until take ends the
// holding or cancel is called.
void MatchRejoin::seatGiven() {
    holding_ = true;
    logBegun_ = false;
    logEnd_ = false;
    logged_ = 0;
    items_.clear();
}

void MatchRejoin::cancel() {
    asking_.clear();
    holding_ = false;
    items_.clear();
}

void MatchRejoin::hold(const platform::RoomEvent& event, const std::string& liveSender) {
    if (event.senderActor == rules::codes::ServiceActor && event.code == rules::codes::LogEnd) {
        // A log without entries has only its end, so the end also counts as the beginning;
        // otherwise the live events after it would be dropped.
        logBegun_ = logEnd_ = true;
        return;
    }
    if (event.senderActor == rules::codes::ServiceActor && event.code == rules::codes::LoggedEvent) {
        logBegun_ = true;
        const auto* text = std::get_if<std::string>(&event.content);
        const auto entry = text ? rules::unpackLogEntry(*text) : std::nullopt;
        // An entry that cannot be unpacked is neither queued nor counted, but it has already
        // marked the log as begun.
        if (!entry) return;
        Item item;
        item.logged = true;
        item.departure = entry->departure;
        item.sender = entry->sender;
        // An entry without a sender is given the service's actor number, so code that checks for
        // the service treats it like a live event of the service.
        item.event = {entry->code, entry->content, entry->sender.empty() ? rules::codes::ServiceActor : entry->actor};
        ++logged_;
        items_.push_back(std::move(item));
        return;
    }
    // Sent before the service read the request for the log: the log holds it.
    if (!logBegun_) return;
    items_.push_back({event, liveSender, false, false});
}

bool MatchRejoin::heldEvent(platform::Device& device, const platform::RoomEvent& event) {
    MatchRejoin& rejoin = of(device);
    if (!rejoin.holding()) return false;
    // A refusal is this device's own business, and says nothing of the match: it is told at once.
    if (event.senderActor == rules::codes::ServiceActor && event.code == rules::codes::EventRefused) {
        MatchDice::of(device).onEvent(device, event);
        return true;
    }
    // The sender is looked up now, among the players in the room, because that player may be gone
    // by the time the item is taken.
    rejoin.hold(event, match::senderId(device, event.senderActor));
    return true;
}

bool MatchRejoin::heldDeparture(platform::Device& device, const std::string& player) {
    MatchRejoin& rejoin = of(device);
    if (!rejoin.holding()) return false;
    rejoin.holdDeparture(player);
    return true;
}

void MatchRejoin::holdDeparture(const std::string& player) {
    // The queue keeps a departure in its place among the events. One heard before the log began is
    // dropped, as live events are.
    if (logBegun_) items_.push_back({{}, player, false, true});
}

std::vector<MatchRejoin::Item> MatchRejoin::take() {
    std::vector<Item> out(items_.begin(), items_.end());
    items_.clear();
    // take may be called while the log is still arriving: it hands over what is there and the
    // holding goes on. The first call after the log's end returns the rest and lets later events
    // go their normal way.
    if (logEnd_) {
        holding_ = false;
        asking_.clear();
    }
    return out;
}
