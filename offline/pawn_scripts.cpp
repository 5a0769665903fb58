// The pawn scripts' square-name tracking and same-colour stacking.
#include "offline/pawn_scripts.h"

#include <array>

#include "offline/sound_manager_script.h"
#include "platform/audio.h"
#include "platform/device.h"

namespace offline {
namespace {
struct PawnSquareNames {
    std::array<std::string, kPawns> names;
    PawnSquareNames() { names.fill("none"); }
};
constexpr float kStackShift = 15;
constexpr platform::Vec3 kStackedScale{0.8f, 0.8f, 0.8f};
}  // namespace

std::string& pawnSquareName(int pawn) { return platform::Device::current().global<PawnSquareNames>().names[pawn]; }

void PawnScript::start() { pawnSquareName(pawn_) = "none"; }

void PawnScript::onTriggerEnter(platform::SceneObject& other) {
    if (other.compareTag("blocks")) {
        pawnSquareName(pawn_) = other.name();
        if (other.name().find("Safe House") != std::string::npos)
            if (platform::AudioSource* s = SoundManagerScript::safeHouseAudioSource()) s->play();
    }
    if (other.compareTag(kTurnValue[colourOfPawn(pawn_)])) {
        other.setLocalScale(kStackedScale);
        gameObject().setLocalScale(kStackedScale);
        platform::Vec3 p = other.localPosition();
        other.setLocalPosition({p.x + kStackShift, p.y, p.z});
    }
}

void PawnScript::onTriggerExit(platform::SceneObject& other) {
    if (other.compareTag(kTurnValue[colourOfPawn(pawn_)])) {
        other.setLocalScale(platform::Vec3::one());
        gameObject().setLocalScale(platform::Vec3::one());
        platform::Vec3 p = other.localPosition();
        other.setLocalPosition({p.x - kStackShift, p.y, p.z});
    }
}

}  // namespace offline

#define LUDO_REGISTER_PAWN_SCRIPT(lower, Upper, N, index) LUDO_REGISTER_SCRIPT(Upper##Player##N##_Script)
LUDO_OFFLINE_PAWNS(LUDO_REGISTER_PAWN_SCRIPT)
