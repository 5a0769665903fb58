// The built-in avatars, as the art registers them in the device's picture bank ("avatar_N").
#include "online/lobby/built_in_avatars.h"

#include <string>

#include "platform/device.h"

namespace lobby {

namespace {
std::string avatarName(int index) { return "avatar_" + std::to_string(index); }
}  // namespace

platform::PictureRef builtInAvatar(int index) {
    platform::PictureBank& bank = platform::Device::current().pictures();
    if (index >= 0 && bank.has(avatarName(index))) return bank.get(avatarName(index));
    if (bank.has(avatarName(0))) return bank.get(avatarName(0));
    return nullptr;
}

}  // namespace lobby
