// MatchCoins: the device's side of the service's settlement.
#include "online/match/match_coins.h"

#include "online/lobby/decimal_text.h"
#include "online/lobby/game_manager.h"
#include "online/lobby/my_player_data.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/services.h"
#include "rules/match_codes.h"
#include "shop/pack_purchase.h"

// Turns the room service's settlement events into a record for the current room, an updated local
// balance and a line for the finish window. onEvent parses an event first, then lets follow drop a
// record that belongs to another room, and only then stores the result, as the stake or as the
// prize or refund. finishText works from those two stored results alone, so it can be called at
// any time.
MatchCoins& MatchCoins::of(platform::Device& device) { return device.global<MatchCoins>(); }

void MatchCoins::follow(platform::Device& device) {
    platform::RoomClient* rooms = platform::onlineServices(device).rooms;
    const platform::RoomState* room = rooms ? rooms->currentRoom() : nullptr;
    const std::string name = room ? room->name : std::string();
    // An unchanged name keeps what was settled so far. Having no room counts as an empty name, so
    // it clears the record of the room that was left.
    if (name == room_) return;
    *this = MatchCoins();
    room_ = name;
}

namespace {

std::optional<MatchCoins::Settled> read(const platform::RoomEvent& e) {
    if (e.code != rules::codes::CoinsSettled || e.senderActor != rules::codes::ServiceActor) return std::nullopt;
    const auto* text = std::get_if<std::string>(&e.content);
    if (!text) return std::nullopt;
    std::string fields[5];
    std::size_t from = 0;
    // Only the first four semicolons separate fields, and the rest is the refusal, which may hold
    // semicolons itself. "prize;1000;5500;1;" gives amount 1000, balance 5500, place 1 and an
    // empty refusal.
    for (int i = 0; i < 4; ++i) {
        const auto at = text->find(';', from);
        if (at == std::string::npos) return std::nullopt;
        fields[i] = text->substr(from, at - from);
        from = at + 1;
    }
    fields[4] = text->substr(from);
    const auto amount = lobby::parseInt32(fields[1]);
    const auto balance = lobby::parseInt32(fields[2]);
    const auto place = lobby::parseInt32(fields[3]);
    if (!amount || !balance || !place) return std::nullopt;
    if (fields[0] != "stake" && fields[0] != "prize" && fields[0] != "refund") return std::nullopt;
    return MatchCoins::Settled{fields[0], *amount, *balance, *place, fields[4]};
}

}  // namespace

void MatchCoins::onEvent(platform::Device& device, const platform::RoomEvent& event) {
    const auto settled = read(event);
    if (!settled) return;
    follow(device);
    if (settled->refusal.empty()) {
        MyPlayerData& mine = GameManager::of(device).myPlayerData;
        // The reported total replaces the stored one instead of the amount being added, so hearing
        // the same settlement twice does no harm.
        if (mine.data) (*mine.data)[MyPlayerData::CoinsKey] = lobby::formatInt(settled->balance);
        device.log().info("Coins settled: " + settled->kind + " " + lobby::formatInt(settled->amount) + ", balance " +
                          lobby::formatInt(settled->balance));
    } else {
        device.log().warning("Coins not settled: " + settled->kind + ": " + settled->refusal);
    }
    (settled->kind == "stake" ? stake_ : result_) = *settled;
}

std::string MatchCoins::finishText() const {
    if (result_ && !result_->refusal.empty()) return result_->refusal;
    // A refused stake gives an empty text here; the waiting text needs a stake that was settled.
    if (!result_) return stake_ && stake_->refusal.empty() ? "Settling the coins..." : "";
    const std::string balance = "balance " + shop::formatPrice(static_cast<int>(result_->balance));
    if (result_->kind == "refund")
        return "Stake paid back: +" + shop::formatPrice(result_->amount) + " coins  \xC2\xB7  " + balance;
    if (result_->amount <= 0) return "No prize this time  \xC2\xB7  " + balance;
    return "Prize paid: +" + shop::formatPrice(result_->amount) + " coins  \xC2\xB7  " + balance;
}
