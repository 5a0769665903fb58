// PlayerObject: a match seat, its record fetched from the backend or invented for a bot.
#include "online/lobby/player_object.h"

#include <utility>

#include "online/lobby/decimal_text.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/services.h"

// Builds a match seat and sees that it gets a record: a bot's is invented during construction, a
// real player's is fetched afterwards. The fetch is started by create and not by the constructor,
// because requestRecord uses weak_from_this, which gives an empty pointer until a shared_ptr owns
// the seat. Until the answer arrives, a real player's data stays as default-constructed.
PlayerObject::PlayerObject(std::string name_, std::string id_, platform::PictureRef avatar_)
    : name(std::move(name_)), avatar(std::move(avatar_)), id(std::move(id_)) {
    // Tests the member, since the parameter id_ has already been moved from.
    isBot = isBotId(id);
    if (isBot) data = MyPlayerData(inventBotRecord(platform::Device::current().random()), false);
}

std::shared_ptr<PlayerObject> PlayerObject::create(std::string name, std::string id, platform::PictureRef avatar) {
    auto seat = std::make_shared<PlayerObject>(std::move(name), std::move(id), std::move(avatar));
    if (!seat->isBot) seat->requestRecord();
    return seat;
}

platform::UserData PlayerObject::inventBotRecord(platform::RandomSource& random) {
    // Upper bounds are exclusive: 500..999, 1..249, 100 x 10000..49999, 100 x 1..9999.
    platform::UserData record;
    record[MyPlayerData::GamesPlayedKey] = lobby::formatInt(random.range(500, 1000));
    record[MyPlayerData::TwoPlayerWinsKey] = lobby::formatInt(random.range(1, 250));
    record[MyPlayerData::FourPlayerWinsKey] = lobby::formatInt(random.range(1, 250));
    // Drawing first and multiplying by 100 gives round sums: a draw of 12345 becomes 1234500.
    record[MyPlayerData::TotalEarningsKey] = lobby::formatInt(100LL * random.range(10000, 50000));
    record[MyPlayerData::CoinsKey] = lobby::formatInt(100LL * random.range(1, 10000));
    return record;
}

void PlayerObject::requestRecord() {
    platform::Backend* backend = platform::onlineServices().backend;
    if (!backend) {
        platform::debugLog("Get player data failed for " + id + ": no backend service on this device");
        return;
    }
    std::weak_ptr<PlayerObject> weak = weak_from_this();
    // A copy of the id goes into the callback, so a failure can still be logged by id after the
    // seat itself is gone.
    const std::string requested = id;
    backend->getUserData(requested, [weak, requested](const platform::UserDataResult& result) {
        if (!result.status.ok()) {
            platform::debugLog("Get player data failed for " + requested + ": " +
                               platform::serviceErrorName(result.status.code) + ": " + result.status.message);
            return;
        }
        if (auto seat = weak.lock()) seat->data = MyPlayerData(result.data, false);
    });
}
