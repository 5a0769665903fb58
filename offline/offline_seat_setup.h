// OfflineSeatSetup: the offline menu's seat rows: each colour's name field and its Person / Computer
// switch, kept for the next table.
#pragma once

#include <array>

#include "offline/pawn_family.h"
#include "platform/script.h"
#include "platform/widgets.h"

class OfflineSeatSetup : public platform::Script {
    LUDO_SCRIPT(OfflineSeatSetup)
public:
    static void describe(platform::ClassBuilder<OfflineSeatSetup>& b);

    // By colour (offline::Colour).
    std::array<platform::TextField*, offline::kColours> nameFields{};
    std::array<platform::Text*, offline::kColours> playerKind{};  // "Person" / "Computer"

    void start() override;
    void toggleRed() { toggle(offline::kRed); }
    void toggleGreen() { toggle(offline::kGreen); }
    void toggleBlue() { toggle(offline::kBlue); }
    void toggleYellow() { toggle(offline::kYellow); }

private:
    void toggle(int colour);
    void showKind(int colour);
};
