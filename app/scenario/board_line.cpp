// The board line of scenario traces and of the page's tests.
#include "app/scenario/board_line.h"

#include <algorithm>
#include <vector>

#include "online/lobby/player_object.h"
#include "online/match/game_gui_controller.h"
#include "online/match/ludo_pawn_controller.h"
#include "platform/device.h"
#include "platform/scene.h"

namespace app::scenario {

// Finds the match's GUI controller, writes each player object as its id and pawn steps, then joins
// the seats into one line. Without a controller the result is empty, which callers take as no
// match.
std::string boardLine(platform::Device& d) {
    auto* gui = d.scenes().findObjectOfType<GameGUIController>(true);
    if (!gui) return {};
    std::vector<std::string> seats;
    for (const auto& p : gui->playerObjects) {
        if (!p) continue;
        std::string seat = p->id + " [";
        for (std::size_t i = 0; i < p->pawns.size(); ++i) {
            platform::SceneObject* o = p->pawns[i];
            auto* pawn = o ? o->get<LudoPawnController>() : nullptr;
            if (i) seat += ", ";
            // A missing pawn still takes its place, as in "[3, ?, -1, 0]".
            seat += pawn ? std::to_string(pawn->currentPosition) : "?";
        }
        seats.push_back(seat + "]");
    }
    // Sorted as text, so id "10" comes before "2".
    std::sort(seats.begin(), seats.end());
    std::string line;
    for (const auto& s : seats) line += (line.empty() ? "" : " | ") + s;
    return line;
}

}  // namespace app::scenario
