// The room's referee: terms, then every board, turn and finish event through the match's rules.
#include "services/rooms/room_referee.h"

#include <algorithm>

#include "rules/match_codes.h"
#include "rules/match_referee.h"
#include "rules/match_rules.h"

namespace services {

namespace codes = rules::codes;

namespace {

// Empty fields are kept: "a;;b" gives three fields and an empty text gives one empty field. The
// result therefore has at least one element, and callers judge the format by the count.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        const auto at = text.find(sep, from);
        out.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return out;
        from = at + 1;
    }
}

std::optional<int> number(const std::string& text) {
    // Ten characters are enough for 2147483647. Something like 9999999999 gets past this test and
    // is stopped by the range check, or by the exception where long has 32 bits.
    if (text.empty() || text.size() > 10) return std::nullopt;
    try {
        std::size_t used = 0;
        const long v = std::stol(text, &used);
        if (used != text.size() || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
        return static_cast<int>(v);
    } catch (...) {
        return std::nullopt;
    }
}

// All or nothing: a wrong number of fields or a single field that is not a number gives no result,
// so a caller may index up to `count` - 1 without further checks.
std::optional<std::vector<int>> numbers(const platform::EventContent& content, std::size_t count) {
    const auto* text = std::get_if<std::string>(&content);
    if (!text) return std::nullopt;
    const auto fields = split(*text, ';');
    if (fields.size() != count) return std::nullopt;
    std::vector<int> out;
    for (const auto& f : fields) {
        const auto v = number(f);
        if (!v) return std::nullopt;
        out.push_back(*v);
    }
    return out;
}

// Null stands both for a missing property and for one that is not text.
const std::string* textProperty(const platform::RoomState& room, const char* key) {
    const auto it = room.customProperties.find(key);
    return it == room.customProperties.end() ? nullptr : std::get_if<std::string>(&it->second);
}

// What a turn's countdown may be: the game counts 20 seconds.
constexpr int kShortestCountdownMs = 1000;
constexpr int kLongestCountdownMs = 600000;

// Exactly one digit follows the prefix: "_BOT3" is a bot seat, "_BOT12" is not.
bool botId(const std::string& id) {
    return id.size() == 5 && id.compare(0, 4, "_BOT") == 0 && id[4] >= '0' && id[4] <= '9';
}

}  // namespace

RoomReferee::RoomReferee(std::string roomName, std::string secretSeedHex, bool drawDice)
    : dice_(std::move(roomName), std::move(secretSeedHex), drawDice) {}
// Defined here because the header only forward-declares MatchReferee, and unique_ptr needs the
// complete type to destroy it.
RoomReferee::~RoomReferee() = default;

// Checks the form of the terms, then their players against the room. The first report that passes
// sets up the match; later reports are compared with its text and build nothing.
EventVerdict RoomReferee::terms(const platform::RoomState& room, const std::string& sender,
                                const platform::EventContent& content) {
    const auto* text = std::get_if<std::string>(&content);
    const auto fields = text ? split(*text, ';') : std::vector<std::string>{};
    if (fields.size() != 3 && fields.size() != 4)
        return EventVerdict::refuse("The match's terms are \"mode;diagonal;ids\" and the turn's countdown.");
    const auto mode = number(fields[0]);
    const auto diagonal = number(fields[1]);
    const std::vector<std::string> ids = split(fields[2], ',');
    // The range check also protects the lookup in `kModes` further down, which uses the mode as
    // its index.
    if (!mode || *mode < 0 || *mode > 2 || !diagonal || *diagonal < 0 || *diagonal > 1)
        return EventVerdict::refuse("The match's mode is 0 to 2 and its diagonal 0 or 1.");
    std::optional<int> countdownMs;
    if (fields.size() == 4) {
        countdownMs = number(fields[3]);
        if (!countdownMs || *countdownMs < kShortestCountdownMs || *countdownMs > kLongestCountdownMs)
            return EventVerdict::refuse("A turn's countdown is " + std::to_string(kShortestCountdownMs / 1000) +
                                        " to " + std::to_string(kLongestCountdownMs / 1000) +
                                        " seconds, in milliseconds.");
    }
    // A player's index in events is its position in this list, so the ids must arrive in the one
    // order that sorting gives. Sorting also puts equal ids side by side, where adjacent_find sees
    // them.
    std::vector<std::string> sorted = ids;
    online::bubbleSortIds(sorted);
    const bool unique = std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
    if (ids.size() < 2 || ids.size() > 4 || sorted != ids || !unique)
        return EventVerdict::refuse("A match lists 2 to 4 different players, sorted.");
    if (std::find(ids.begin(), ids.end(), sender) == ids.end())
        return EventVerdict::refuse("The sender is not among the match's players.");
    // Tested against everyone who has ever entered, not only those present, so a player who left
    // before the terms arrived may still be listed.
    for (const auto& id : ids)
        if (!botId(id) && !everIn_.count(id))
            return EventVerdict::refuse("\"" + id + "\" is neither a bot seat nor a player of this room.");
    for (const auto& p : room.players)
        if (std::find(ids.begin(), ids.end(), p.name) == ids.end())
            return EventVerdict::refuse("The room's player \"" + p.name + "\" is missing from the match.");
    // The key only has to begin with the mode's name: "ClassicTwoPlayer500" fits mode 0. A room
    // without a text "m" skips this check.
    if (const std::string* m = textProperty(room, "m")) {
        static const char* const kModes[] = {"Classic", "Master", "Quick"};
        if (m->rfind(kModes[*mode], 0) != 0)
            return EventVerdict::refuse("The room is not a " + std::string(kModes[*mode]) + " room.");
    }
    // Once the devices have disagreed, further well-formed terms pass without effect, and no new
    // match is set up.
    if (disagreed_) return {};
    if (!termsFrom_.insert(sender).second) return EventVerdict::refuse("This player's terms are set already.");
    if (match_ || !termsText_.empty()) {
        // Once the match is under way, terms that differ cannot be an honest device's (every device
        // reports them with its readiness, before the first throw): they would only call the match off.
        if (*text != termsText_ && begunPlay_)
            return EventVerdict::refuse("The match is under way on other terms: \"" + termsText_ + "\".");
        // The whole text is compared, so "0;0;a,b" and "0;0;a,b;20000" disagree although their
        // mode and players are the same.
        if (*text != termsText_) {
            // Devices that disagree on the match cannot all be refereed by one board: only the
            // dice and the senders are checked from now on.
            disagreed_ = true;
            // With no match, board() lets everything through, and the room service's settleCoins
            // takes the missing match as the sign to refund.
            match_.reset();
            EventVerdict v;
            v.logLine = "the devices disagree on the match (\"" + termsText_ + "\", then \"" + *text + "\" from " +
                        sender + "): only the dice and the senders are checked from now on";
            return v;
        }
        return {};
    }
    termsText_ = *text;
    // The first accepted report decides the countdown: 20000 becomes 20.0 seconds. Terms with
    // three fields leave it unset, and the room service then uses its configured value.
    if (countdownMs) turnSeconds_ = *countdownMs / 1000.0;
    rules::MatchTerms t;
    t.ids = ids;
    t.mode = static_cast<online::RuleMode>(*mode);
    t.secondPlayerOnDiagonal = *diagonal == 1;
    if (const auto fp = room.customProperties.find("fp"); fp != room.customProperties.end())
        if (const auto* v = std::get_if<int32_t>(&fp->second)) t.firstPlayer = *v;
    if (const std::string* bt = textProperty(room, "bt")) {
        const auto parts = split(*bt, ';');
        if (parts.size() == 2) {
            for (const auto& v : split(parts[0], ','))
                if (const auto n = number(v)) t.botValues.push_back(*n);
            // Delays are counted, not read: "3,1;400,500,600" gives the values 3 and 1 and a count
            // of 3.
            t.botDelays = static_cast<int>(split(parts[1], ',').size());
        }
    }
    match_ = std::make_unique<rules::MatchReferee>(std::move(t));
    // People listed in the terms who have already left are reported to the new match now, since
    // there was no match to tell when they went.
    for (const auto& id : ids)
        if (!botId(id) && std::none_of(room.players.begin(), room.players.end(),
                                       [&](const platform::RoomPlayer& p) { return p.name == id; }))
            match_->playerLeft(match_->indexOf(id));
    return {};
}

EventVerdict RoomReferee::board(const std::string& sender, uint8_t code, const platform::EventContent& content) {
    // No match means no terms yet or devices that disagreed; the checks made by RoomDice have
    // still been applied.
    if (!match_) return {};
    const int who = match_->indexOf(sender);
    std::string why;
    switch (code) {
        case codes::DiceRoll: {
            const auto f = numbers(content, 2);
            if (!f) return EventVerdict::refuse("A throw is \"value;player index\".");
            // The event carries the value first and the index second, while the match takes them
            // the other way round. It gets the sender's own index as well as the claimed one.
            why = match_->diceRoll(who, (*f)[1], (*f)[0]);
            break;
        }
        case codes::PawnMove: {
            const auto f = numbers(content, 3);
            if (!f) return EventVerdict::refuse("A move is \"pawn;player index;throw\".");
            why = match_->pawnMove(who, (*f)[1], (*f)[0], (*f)[2]);
            break;
        }
        case codes::PawnRemove:
            return EventVerdict::refuse("No device sends a pawn home: every device finds captures itself.");
        case codes::NextPlayerTurn: {
            const auto* index = std::get_if<int32_t>(&content);
            if (!index) return EventVerdict::refuse("A turn's end carries the sender's player index.");
            why = match_->nextPlayerTurn(who, *index);
            break;
        }
        case codes::FinishedGame:
            why = match_->finishedGame(who);
            break;
        default:
            return {};
    }
    if (!why.empty()) return EventVerdict::refuse(why);
    // Set only once the rules have accepted a throw. From then on terms() refuses differing terms
    // instead of dropping the match.
    if (code == codes::DiceRoll) begunPlay_ = true;
    return {};
}

EventVerdict RoomReferee::onEvent(const platform::RoomState& room, const std::string& sender, uint8_t code,
                                  const platform::EventContent& content) {
    if (code == codes::MatchTerms) {
        // Terms that arrive before the match has begun are relayed without being read or
        // remembered.
        if (!begun()) return {};
        return terms(room, sender, content);
    }
    // The dice first: a seed, a request, or a throw that must be the drawn one (counted at once).
    EventVerdict verdict = dice_.onEvent(sender, code, content);
    // A throw request also leaves here: it carries an answer and is not relayed, so the board does
    // not see it.
    if (!verdict.refusal.empty() || !verdict.relay) return verdict;
    if (!begun()) return verdict;
    EventVerdict checked = board(sender, code, content);
    // RoomDice has counted the throw already. A first throw refused for being out of turn would
    // otherwise leave the count at 1, and the dice would expect the second value while the board
    // still waited for the first.
    if (!checked.refusal.empty() && code == codes::DiceRoll) dice_.takeBackThrow(sender);
    if (!checked.refusal.empty()) return checked;
    // Recorded only after the board has accepted the finish, so a refused announcement cannot
    // bring the reveal closer.
    if (code == codes::FinishedGame) dice_.playerFinished(sender);
    return verdict;
}

// Both are told: the dice, so that the reveal no longer waits for this player, and the match, if
// one is set up.
void RoomReferee::playerLeft(const std::string& id) {
    dice_.playerLeft(id);
    if (match_) match_->playerLeft(match_->indexOf(id));
}

std::string RoomReferee::awaitedPlayer() const {
    if (!match_ || match_->over()) return {};
    const int i = match_->current();
    const std::string& id = match_->idOf(i);
    return botId(id) ? std::string() : id;
}

int RoomReferee::passTurnOf(const std::string& id) {
    // The test for an empty id matters because awaitedPlayer returns an empty text when nobody is
    // awaited, and the two would compare equal.
    if (!match_ || id.empty() || awaitedPlayer() != id) return -1;
    const int i = match_->indexOf(id);
    // The player's index serves as both sender and claimed index, as if it had ended the turn
    // itself. An empty reason means the match accepted it.
    return match_->nextPlayerTurn(i, i).empty() ? i : -1;
}

// Without a match the flag is false, and the reveal then depends on every player who sent a seed
// being done.
std::optional<std::string> RoomReferee::takeReveal() { return dice_.takeReveal(match_ && match_->over()); }

}  // namespace services
