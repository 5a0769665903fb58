// MatchDice: the device's side of the service's dice.
#include "online/match/match_dice.h"

#include <cstdint>
#include <cstdio>

#include "online/lobby/game_manager.h"
#include "online/match/match_support.h"
#include "online/match/protocol/event_sender.h"
#include "online/match/protocol/fair_dice_messages.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/services.h"

MatchDice& MatchDice::of(platform::Device& device) { return device.global<MatchDice>(); }

namespace {

// The device's seed for a room's throws: from the system's secure source, so that the service cannot
// foresee it; a device made for a repeatable run (a fixed seed of its own) derives it from that seed,
// so that its matches are repeatable too.
std::string clientSeed(platform::Device& device, const std::string& room) {
    const uint64_t fixed = device.config().seed;
    if (fixed == 0) return rules::randomSeedHex(rules::kClientSeedBytes);
    char head[17];
    std::snprintf(head, sizeof head, "%016llx", static_cast<unsigned long long>(fixed));
    return rules::commitmentOf(std::string(head) + rules::toHex(room)).substr(0, 2 * rules::kClientSeedBytes);
}

}  // namespace

void MatchDice::follow(platform::Device& device) {
    platform::RoomClient* rooms = platform::onlineServices(device).rooms;
    const platform::RoomState* room = rooms ? rooms->currentRoom() : nullptr;
    const std::string name = room ? room->name : std::string();
    if (name == room_) return;
    *this = MatchDice();
    room_ = name;
    if (!room) return;
    if (const auto it = room->customProperties.find("dh"); it != room->customProperties.end())
        if (const auto* digest = std::get_if<std::string>(&it->second)) commitment_ = *digest;
}

void MatchDice::beginMatch(platform::Device& device) {
    follow(device);
    if (!drawnByService()) return;
    botValues_ = GameManager::of(device).botDiceValues;
    if (ownSeed_.empty()) ownSeed_ = clientSeed(device, room_);
    if (platform::RoomClient* rooms = platform::onlineServices(device).rooms) seeds_[rooms->userId()] = ownSeed_;
}

void MatchDice::recordThrow(const std::string& playerId, int value) {
    // The seeds are fixed by the first throw of the match, as at the service.
    if (!seedsFixed_) {
        seedsFixed_ = true;
        seedsText_ = rules::seedsText(seeds_);
    }
    throws_.push_back({playerId, counts_[playerId]++, value});
}

void MatchDice::recordOwnThrow(platform::Device& device, int value) {
    follow(device);
    if (!drawnByService()) return;
    if (platform::RoomClient* rooms = platform::onlineServices(device).rooms) recordThrow(rooms->userId(), value);
}

void MatchDice::requestThrow(platform::Device& device) {
    awaitingDraw_ = true;
    drawn_.reset();
    match::send(device, protocol::DrawThrow{});
}

std::optional<int> MatchDice::takeDrawn() {
    if (!drawn_) return std::nullopt;
    awaitingDraw_ = false;
    return std::exchange(drawn_, std::nullopt);
}

void MatchDice::onEvent(platform::Device& device, const platform::RoomEvent& event) {
    platform::RoomClient* rooms = platform::onlineServices(device).rooms;
    const platform::RoomState* room = rooms ? rooms->currentRoom() : nullptr;
    take(device, event, protocol::senderIdOf(room, event));
}

void MatchDice::onLogged(platform::Device& device, const platform::RoomEvent& event, const std::string& sender) {
    follow(device);
    platform::RoomClient* rooms = platform::onlineServices(device).rooms;
    if (auto m = protocol::read<protocol::DiceSeed>(event); m && rooms && sender == rooms->userId() && !seedsFixed_) {
        // The seed this device sent before its app ended is the one the throws were drawn with.
        ownSeed_ = m->seed;
        seeds_[sender] = m->seed;
        return;
    }
    take(device, event, sender);
}

void MatchDice::take(platform::Device& device, const platform::RoomEvent& event, const std::string& sender) {
    follow(device);
    // The service referees every match, whoever draws its dice: a refusal is said in any of them.
    if (event.senderActor == rules::codes::ServiceActor) {
        if (auto m = protocol::read<protocol::EventRefused>(event)) {
            device.log().warning("The room service refused event " + std::to_string(m->refusedCode) + ": " + m->why);
            // A refused request for a throw is not answered: the die stops waiting for it.
            if (m->refusedCode == rules::codes::DrawThrow || m->refusedCode == rules::codes::DiceRoll)
                awaitingDraw_ = false;
            return;
        }
    }
    if (!drawnByService()) return;
    if (auto m = protocol::read<protocol::DiceSeed>(event)) {
        if (!sender.empty() && !seedsFixed_) seeds_.emplace(sender, m->seed);
    } else if (auto m = protocol::read<protocol::DiceRoll>(event)) {
        if (!sender.empty()) recordThrow(sender, m->dieValue);
    } else if (event.senderActor != rules::codes::ServiceActor) {
        return;  // only the service answers, reveals and refuses
    } else if (auto m = protocol::read<protocol::ThrowDrawn>(event)) {
        if (awaitingDraw_) drawn_ = m->value;
    } else if (auto m = protocol::read<protocol::DiceReveal>(event)) {
        if (revealed_) return;
        revealed_ = true;
        check_ = checkSoFar(m->seed);
        if (check_.verified)
            device.log().info("Dice verified");
        else
            device.log().warning("Dice check failed: " + check_.fault);
    }
}

std::string MatchDice::verdict(platform::Device& device) const {
    if (!revealed_) return {};
    return verdictOf(device, check_);
}

rules::DiceCheck MatchDice::checkSoFar(std::string_view revealedSeed) const {
    return rules::checkMatchDice(revealedSeed, commitment_, room_, seedsFixed_ ? seedsText_ : rules::seedsText(seeds_),
                                 throws_, botValues_);
}

std::string MatchDice::verdictOf(platform::Device& device, const rules::DiceCheck& check) const {
    if (check.verified) return "Dice verified";
    if (check.faultyThrow < 0 || check.faultyThrow >= static_cast<int>(throws_.size())) return check.fault;
    const rules::SeenThrow& t = throws_[static_cast<std::size_t>(check.faultyThrow)];
    std::string name = t.playerId;
    for (const auto& p : GameManager::of(device).playerObjects)
        if (p && p->id == t.playerId) name = p->name;
    return "Throw " + std::to_string(t.k + 1) + " of " + name + " does not match";
}

void MatchDice::replayOwnSeed(platform::Device& device, const std::string& seed) {
    // A replay of the match just played has the same room: nothing of the live match may stay.
    *this = MatchDice();
    follow(device);
    ownSeed_ = seed;
}
