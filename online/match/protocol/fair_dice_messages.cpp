// The codec of the service's dice events.
#include "online/match/protocol/fair_dice_messages.h"

#include "online/lobby/decimal_text.h"
#include "online/match/protocol/field_text.h"
#include "rules/fair_dice.h"

namespace protocol {

using platform::EventContent;

namespace {

// Turns the dice service's messages into event content and back. Each decode first checks the
// content's kind, then the form and range of its fields, and writes to its output only after all
// checks pass, so a refused event leaves the caller's message unchanged. Both seed messages share
// readSeed and differ only in the lengths they allow.
const std::string* textOf(const EventContent& c) { return std::get_if<std::string>(&c); }

bool readSeed(const EventContent& c, std::size_t minBytes, std::size_t maxBytes, std::string& out) {
    const std::string* text = textOf(c);
    if (!text || !rules::isSeedHex(*text, minBytes, maxBytes)) return false;
    out = *text;
    return true;
}

}  // namespace

EventContent encode(const MatchTerms& m) {
    std::string ids;
    for (const auto& id : m.ids) ids += (ids.empty() ? "" : ",") + id;
    // Mode 1 on the diagonal with ids a and b gives "1;1;a,b", and a countdown of 15000 makes it
    // "1;1;a,b;15000".
    std::string text = std::to_string(m.mode) + ";" + (m.secondPlayerOnDiagonal ? "1" : "0") + ";" + ids;
    if (m.turnMilliseconds > 0) text += ";" + std::to_string(m.turnMilliseconds);
    return text;
}
EventContent encode(const FinishPlace& m) { return int32_t{m.place}; }
EventContent encode(const DiceSeed& m) { return m.seed; }
EventContent encode(const DrawThrow&) { return int32_t{0}; }
EventContent encode(const ThrowDrawn& m) { return std::to_string(m.value) + ";" + std::to_string(m.k); }
EventContent encode(const DiceReveal& m) { return m.seed; }
EventContent encode(const EventRefused& m) { return std::to_string(m.refusedCode) + ";" + m.why; }

// Accepts lengths from the client seed's up to the secret seed's, whereas a DiceReveal must have
// exactly the secret length.
bool decode(const EventContent& c, DiceSeed& out) {
    return readSeed(c, rules::kClientSeedBytes, rules::kSecretSeedBytes, out.seed);
}
// The integer is only a carrier: encode writes 0, but any value is accepted.
bool decode(const EventContent& c, DrawThrow&) { return std::holds_alternative<int32_t>(c); }
bool decode(const EventContent& c, ThrowDrawn& out) {
    const std::string* text = textOf(c);
    if (!text) return false;
    const auto fields = splitFields(*text);
    // The count is checked before the fields are indexed. "6;12" gives value 6 and k 12, while
    // "7;0" and "6;-1" are refused.
    if (fields.size() != 2) return false;
    const auto value = lobby::parseInt32(fields[0]);
    const auto k = lobby::parseInt32(fields[1]);
    if (!value || !k || *value < 1 || *value > 6 || *k < 0) return false;
    out.value = *value;
    out.k = *k;
    return true;
}
bool decode(const EventContent& c, DiceReveal& out) {
    return readSeed(c, rules::kSecretSeedBytes, rules::kSecretSeedBytes, out.seed);
}
bool decode(const EventContent& c, EventRefused& out) {
    const std::string* text = textOf(c);
    if (!text) return false;
    // Splits at the first ";" only, so the reason may hold more of them: "50;a;b" gives code 50
    // and why "a;b". An empty reason is accepted, a missing separator is not.
    const auto semi = text->find(';');
    if (semi == std::string::npos) return false;
    const auto code = lobby::parseInt32(std::string_view(*text).substr(0, semi));
    if (!code) return false;
    out.refusedCode = *code;
    out.why = text->substr(semi + 1);
    return true;
}

}  // namespace protocol
