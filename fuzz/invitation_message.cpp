// Fuzz target: the private-game invitation as another player's chat message. Any text reaches the
// receiving device's handler: a refused message leaves its invitation dialog exactly as it was; an
// accepted one shows the stake and the code read from the end, and the message is the tag field,
// the name, the stake and the code joined by ";". The input also serves as a name, a stake and a
// code: whatever the name holds (";" included), the message built from them reads back to them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/support/check.h"
#include "online/lobby/decimal_text.h"
#include "online/lobby/photon_chat_listener.h"
#include "online/lobby/play_fab_manager.h"
#include "online/lobby/room_keys.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace {

// What the receiver shows of the last invitation it opened.
struct Shown {
    std::string sender, roomCode, text;
    int stake = 0;
    bool open = false;
    bool operator==(const Shown&) const = default;
};

struct Receiver {
    platform::Device device{[] {
        platform::DeviceConfig config;
        config.seed = 1;
        return config;
    }()};
    PlayFabManager* manager = nullptr;
    PhotonChatListener* dialog = nullptr;

    Receiver() {
        platform::DeviceScope scope(device);
        auto& scenes = device.scenes();
        manager = &scenes.create("PlayFabManager").add<PlayFabManager>();
        platform::SceneObject& panel = scenes.create("InvitationDialog");
        dialog = &panel.add<PhotonChatListener>();
        dialog->dialog = &panel;
        dialog->text = &scenes.create("InvitationText", &panel).add<platform::Text>();
        panel.setActive(false);
        device.step(0.0f);
    }

    Shown shown() const {
        return {dialog->sender, dialog->roomCode, dialog->text->text, dialog->stake, dialog->dialog->activeSelf()};
    }
};

bool allDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// A message refused or read by the parser alone: a refusal says why, a reading accounts for every
// byte of the message.
std::optional<lobby::Invitation> checkParse(const std::string& message) {
    std::string why;
    auto inv = lobby::parseInvitation(message, &why);
    if (!inv) {
        FUZZ_CHECK(!why.empty());
        return inv;
    }
    FUZZ_CHECK(!inv->roomCode.empty() && inv->roomCode.size() <= 64 && allDigits(inv->roomCode));
    FUZZ_CHECK(inv->stake >= 0);
    const std::size_t codeAt = message.size() - inv->roomCode.size();
    FUZZ_CHECK(codeAt > 0 && message.compare(codeAt, std::string::npos, inv->roomCode) == 0);
    FUZZ_CHECK(message[codeAt - 1] == ';');
    const std::size_t stakeAt = message.rfind(';', codeAt - 2);
    FUZZ_CHECK(stakeAt != std::string::npos);
    const auto stake = lobby::parseInt32(std::string_view(message).substr(stakeAt + 1, codeAt - 2 - stakeAt));
    FUZZ_CHECK(stake && *stake == inv->stake);
    const std::size_t nameAt = message.find(';');
    FUZZ_CHECK(nameAt < stakeAt && message.substr(nameAt + 1, stakeAt - nameAt - 1) == inv->senderName);
    return inv;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static Receiver* receiver = new Receiver();
    const std::string input(reinterpret_cast<const char*>(data), size);

    // The input as it came, with the tag in front (as the handler only reads tagged messages) and without.
    for (const std::string& message : {std::string(lobby::kInvitationTag) + ";" + input, input}) {
        const auto inv = checkParse(message);
        platform::DeviceScope scope(receiver->device);
        receiver->dialog->dialog->setActive(false);
        const Shown before = receiver->shown();
        receiver->manager->OnPrivateMessage("friend", message);
        const Shown after = receiver->shown();
        if (!inv || message.find(lobby::kInvitationTag) == std::string::npos) {
            FUZZ_CHECK(after == before);
        } else {
            FUZZ_CHECK(after.open && after.sender == "friend" && after.stake == inv->stake &&
                       after.roomCode == inv->roomCode);
            FUZZ_CHECK(after.text.find(inv->senderName) == 0);
        }
    }

    // The input split as a name, a stake and a code: the name may hold anything but never moves them.
    if (size < 2) return 0;
    const std::size_t cut = data[0] % size;
    const std::string name = input.substr(1, cut);
    const uint32_t stake = (static_cast<uint32_t>(data[size - 1]) << 8 | data[0]) * 37u;
    std::string code;
    for (std::size_t i = 1 + cut; i < size && code.size() < 12; ++i) code += static_cast<char>('0' + data[i] % 10);
    if (code.empty()) code = "0";
    const auto inv = checkParse(lobby::invitationMessage(name, std::to_string(stake) + ";" + code));
    FUZZ_CHECK(inv && inv->senderName == name && inv->stake == static_cast<int>(stake) && inv->roomCode == code);
    return 0;
}
