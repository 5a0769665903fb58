// The pawn scripts' square-name tracking (stacking is PawnStackLayout's).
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
}  // namespace

std::string& pawnSquareName(int pawn) { return platform::Device::current().global<PawnSquareNames>().names[pawn]; }

void PawnScript::start() { pawnSquareName(pawn_) = "none"; }

void PawnScript::onTriggerEnter(platform::SceneObject& other) {
    if (other.compareTag("blocks")) {
        pawnSquareName(pawn_) = other.name();
        if (other.name().find("Safe House") != std::string::npos)
            if (platform::AudioSource* s = SoundManagerScript::safeHouseAudioSource()) s->play();
    }
    // Pawns sharing a square are laid out by PawnStackLayout from where they rest, not shifted
    // here: a shift per overlap piles up (three pawns end 30 units out, past the square) and its
    // undoing on exit moves the pawn left behind off its square.
}

}  // namespace offline

#define LUDO_REGISTER_PAWN_SCRIPT(lower, Upper, N, index) LUDO_REGISTER_SCRIPT(Upper##Player##N##_Script)
LUDO_OFFLINE_PAWNS(LUDO_REGISTER_PAWN_SCRIPT)
