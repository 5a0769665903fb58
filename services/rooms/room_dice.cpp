// The room's dice, drawn by the service and revealed at the end.
#include "services/rooms/room_dice.h"

#include <algorithm>

#include "rules/fair_dice.h"
#include "rules/match_codes.h"

namespace services {

namespace codes = rules::codes;

namespace {

// "a;b" as two integers.
bool twoInts(const platform::EventContent& content, int& a, int& b) {
    // Content that is not a string is refused here, so callers need no type check of their own.
    const auto* text = std::get_if<std::string>(&content);
    if (!text) return false;
    const auto semi = text->find(';');
    // Exactly one semicolon is required: "4;1" goes on to be parsed, while "4" and "4;1;2" fail
    // here.
    if (semi == std::string::npos || text->find(';', semi + 1) != std::string::npos) return false;
    try {
        std::size_t used = 0;
        a = std::stoi(text->substr(0, semi), &used);
        // std::stoi stops at the first character it cannot use, so the count of characters read is
        // what catches "4x;1".
        if (used != semi) return false;
        const std::string rest = text->substr(semi + 1);
        b = std::stoi(rest, &used);
        return used == rest.size();
    } catch (...) {
        // std::stoi throws on text without digits and on numbers beyond int. By then `a` may have
        // been written already, so the outputs mean something only when the result is true.
        return false;
    }
}

}  // namespace

// Members are initialised in the order the class declares them, so `secret_` must stay declared
// before `commitment_`, which is computed from it, and `drawn_` before either use. Where the
// devices draw, both stay empty.
RoomDice::RoomDice(std::string roomName, std::string secretSeedHex, bool drawn)
    : room_(std::move(roomName)),
      drawn_(drawn),
      secret_(!drawn                  ? std::string()
              : secretSeedHex.empty() ? rules::randomSeedHex(rules::kSecretSeedBytes)
                                      : std::move(secretSeedHex)),
      commitment_(drawn ? rules::commitmentOf(secret_) : std::string()) {}

// Only the text after the first semicolon of the script survives: "1,2;300,400" keeps "300,400"
// behind newly drawn values. A script without a semicolon gets its values and an empty delay part.
std::string RoomDice::withDrawnBotDice(const std::string& script) const {
    const auto semi = script.find(';');
    const std::string delays = semi == std::string::npos ? std::string() : script.substr(semi + 1);
    std::string values;
    for (const int v : rules::botDieValues(secret_, room_)) {
        if (!values.empty()) values += ',';
        values += std::to_string(v);
    }
    return values + ';' + delays;
}

// The first call joins the seeds into one text and freezes it. Every later throw uses that same
// text, so asking twice for the same player and `k` gives the same value.
int RoomDice::throwOf(const std::string& playerId, int k) {
    if (!seedsFixed_) {
        seedsFixed_ = true;
        seedsText_ = rules::seedsText(seeds_);
    }
    return rules::drawnThrow(secret_, room_, seedsText_, playerId, k);
}

int RoomDice::throwsMade(const std::string& playerId) const {
    const auto it = throws_.find(playerId);
    return it == throws_.end() ? 0 : it->second;
}

EventVerdict RoomDice::onEvent(const std::string& sender, uint8_t code, const platform::EventContent& content) {
    if (!drawn_) {
        // The devices draw: a seed would have the service check throws nobody asked it for.
        if (code == codes::DiceSeed || code == codes::DrawThrow)
            return EventVerdict::refuse("The devices draw this room's dice: the service draws none.");
        if (code == codes::DiceRoll) return {};  // the value is the thrower's; the board checks the rest
    } else if (seeds_.empty() && code != codes::DiceSeed) {
        // The room's events are checked from the first seed on: a match of the service's dice begins.
        return {};
    }
    // Where the devices draw, seeds, throw requests and throws have returned above, so for such a
    // room this switch decides only on finishes and the service's own codes.
    switch (code) {
        case codes::DiceSeed: {
            const auto* seed = std::get_if<std::string>(&content);
            if (!seed || !rules::isSeedHex(*seed, rules::kClientSeedBytes, rules::kSecretSeedBytes))
                return EventVerdict::refuse("A dice seed is " + std::to_string(2 * rules::kClientSeedBytes) + " to " +
                                            std::to_string(2 * rules::kSecretSeedBytes) + " hex digits.");
            // A seed accepted now would be missing from the frozen `seedsText_`, yet takeReveal
            // would wait for its owner.
            if (seedsFixed_) return EventVerdict::refuse("The dice seeds are fixed: the first throw has been drawn.");
            if (seeds_.count(sender)) return EventVerdict::refuse("This player's dice seed is set already.");
            seeds_[sender] = *seed;
            return {};
        }
        case codes::DrawThrow: {
            EventVerdict v;
            // The request ends at the service: the sender alone gets the answer, as "value;k".
            v.relay = false;
            // Asking does not count as throwing. With two throws accepted, each request is
            // answered for `k` = 2 until a DiceRoll goes through.
            const int k = throwsMade(sender);
            v.answerCode = codes::ThrowDrawn;
            v.answer = std::to_string(throwOf(sender, k)) + ";" + std::to_string(k);
            return v;
        }
        case codes::DiceRoll: {
            int value = 0, index = 0;
            if (!twoInts(content, value, index)) return EventVerdict::refuse("A throw is \"value;player index\".");
            const int k = throwsMade(sender);
            const int drawn = throwOf(sender, k);
            if (value != drawn)
                return EventVerdict::refuse("Throw " + std::to_string(k + 1) + " of this player is " +
                                            std::to_string(drawn) + ", not " + std::to_string(value) + ".");
            // Counted before the match's rules have seen the throw; the referee calls
            // takeBackThrow when they refuse it.
            ++throws_[sender];
            return {};
        }
        case codes::FinishedGame: {
            const auto* id = std::get_if<std::string>(&content);
            // Content that is not text passes; text must be the sender's own id.
            if (id && *id != sender) return EventVerdict::refuse("A player announces only its own finish.");
            return {};
        }
        case codes::ThrowDrawn:
        case codes::DiceReveal:
        case codes::EventRefused:
        case codes::CoinsSettled:
            return EventVerdict::refuse("Only the room service raises event " + std::to_string(code) + ".");
        default:
            return {};
    }
}

// After this the same `k` is due again, so the player's next throw must carry the same value as
// the refused one. The test keeps the count from going below zero.
void RoomDice::takeBackThrow(const std::string& playerId) {
    if (auto it = throws_.find(playerId); it != throws_.end() && it->second > 0) --it->second;
}

std::optional<std::string> RoomDice::takeReveal(bool matchOver) {
    if (revealed_ || seeds_.empty()) return std::nullopt;
    // Only players who sent a seed are waited for. With seeds from A and B and only A done,
    // nothing is revealed unless the match is over.
    for (const auto& [id, seed] : seeds_)
        if (!matchOver && !done_.count(id)) return std::nullopt;
    revealed_ = true;
    return secret_;
}

}  // namespace services
