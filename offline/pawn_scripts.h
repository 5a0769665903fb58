// The sixteen pawn scripts: each keeps its pawn's process-wide square name (PawnStackLayout lays
// out pawns that share a square). One procedure (PawnScript) serves all; each class only names its pawn.
#pragma once

#include <string>

#include "offline/pawn_family.h"
#include "platform/script.h"

namespace offline {

// The square names of the current device, indexed like kPawnName; "none" for a yard pawn.
std::string& pawnSquareName(int pawn);

class PawnScript : public platform::Script {
public:
    void start() override;
    void onTriggerEnter(platform::SceneObject& other) override;

protected:
    explicit PawnScript(int pawn) : pawn_(pawn) {}

private:
    int pawn_;
};

}  // namespace offline

#define LUDO_DECLARE_PAWN_SCRIPT(lower, Upper, N, index)                                                          \
    class Upper##Player##N##_Script final : public offline::PawnScript {                                          \
        LUDO_SCRIPT(Upper##Player##N##_Script)                                                                    \
    public:                                                                                                       \
        Upper##Player##N##_Script() : PawnScript(index) {}                                                        \
        static std::string& lower##Player##N##_ColName() { return offline::pawnSquareName(index); }               \
        static void describe(platform::ClassBuilder<Upper##Player##N##_Script>& b) {                              \
            b.staticField(#lower "Player" #N "_ColName", &Upper##Player##N##_Script::lower##Player##N##_ColName); \
        }                                                                                                         \
    };
LUDO_OFFLINE_PAWNS(LUDO_DECLARE_PAWN_SCRIPT)
#undef LUDO_DECLARE_PAWN_SCRIPT
