// GameScript: finishing colours (result panels, skipping finished colours, the end of the game),
// the game-over routine and the buttons of the end and leave panels.
#include <span>

#include "offline/game_script.h"
#include "offline/main_menu_script.h"
#include "offline/sound_manager_script.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "settings/main_control.h"

namespace {
using offline::kBlue;
using offline::kGreen;
using offline::kRed;
using offline::kYellow;

// Serves as the list of colours to test and as the turn order searched for the next unfinished
// colour, so changing the sequence changes who plays next.
constexpr int kFourPlayerOrder[offline::kColours] = {kRed, kBlue, kGreen, kYellow};

// A set of finished colours, as bits 1 << colour.
constexpr unsigned bit(int c) { return 1u << c; }

// The panels a set of finished colours shows, in order. Pair order follows the table of finishes.
struct PanelSet {
    // Compared for equality with the whole set, so a row for red alone does not match once blue
    // has finished too.
    unsigned finished;
    int panels[3];
    // Number of valid entries in panels. The unused slots are zero-filled and must not be read as
    // colours.
    int count;
};
// Holds the 4 single colours, 6 pairs and 4 triples. The empty set and the full set have no row,
// so neither matches. A triple leaves one colour unfinished and therefore ends the game.
constexpr PanelSet kFourPlayerPanels[] = {
    {bit(kRed), {kRed}, 1},
    {bit(kBlue), {kBlue}, 1},
    {bit(kGreen), {kGreen}, 1},
    {bit(kYellow), {kYellow}, 1},
    {bit(kRed) | bit(kBlue), {kRed, kBlue}, 2},
    {bit(kBlue) | bit(kGreen), {kBlue, kGreen}, 2},
    {bit(kGreen) | bit(kYellow), {kGreen, kYellow}, 2},
    {bit(kYellow) | bit(kRed), {kRed, kYellow}, 2},
    {bit(kYellow) | bit(kBlue), {kYellow, kBlue}, 2},
    {bit(kRed) | bit(kGreen), {kRed, kGreen}, 2},
    {bit(kRed) | bit(kGreen) | bit(kBlue), {kRed, kGreen, kBlue}, 3},
    {bit(kRed) | bit(kGreen) | bit(kYellow), {kRed, kGreen, kYellow}, 3},
    {bit(kBlue) | bit(kGreen) | bit(kYellow), {kBlue, kGreen, kYellow}, 3},
    {bit(kBlue) | bit(kRed) | bit(kYellow), {kBlue, kRed, kYellow}, 3},
};
// The same for three players without green: 3 single colours and 3 pairs, where a pair already
// ends the game.
constexpr PanelSet kThreePlayerPanels[] = {
    {bit(kRed), {kRed}, 1},
    {bit(kBlue), {kBlue}, 1},
    {bit(kYellow), {kYellow}, 1},
    {bit(kBlue) | bit(kYellow), {kYellow, kBlue}, 2},
    {bit(kRed) | bit(kBlue), {kRed, kBlue}, 2},
    {bit(kYellow) | bit(kRed), {kRed, kYellow}, 2},
};
}  // namespace

void GameScript::winSoundFor(Obj screen) {
    if (!screen->activeInHierarchy())
        if (platform::AudioSource* s = SoundManagerScript::winAudioSource()) s->play();
}

// First step of InitializeDice. It may rewrite playerTurn, which handOver reads afterwards to
// place the die and the frame.
void GameScript::completionCheck() {
    const int players = MainMenuScript::howManyPlayers();
    // A colour is finished when its in-house counter reaches 4, one for each pawn.
    auto finished = [this](int c) { return inHouse(c) > 3; };
    auto screen = [this](int c) { return this->*colourMembers(c).screen; };

    // With two players only red and green play, and the first to finish ends the game, so no panel
    // table or search for the next colour is needed.
    if (players == 2) {
        for (int c : {kRed, kGreen}) {
            if (!finished(c)) continue;
            if (soundOn())
                if (platform::AudioSource* s = SoundManagerScript::winAudioSource()) s->play();
            screen(c)->setActive(true);
            startRoutine("GameCompletedRoutine");
            playerTurn = "NONE";
        }
        return;
    }

    std::span<const PanelSet> sets;
    std::span<const int> order;
    static constexpr int kThreePlayerOrder[] = {kRed, kBlue, kYellow};
    if (players == 4) {
        sets = kFourPlayerPanels;
        order = kFourPlayerOrder;
    } else if (players == 3) {
        sets = kThreePlayerPanels;
        order = kThreePlayerOrder;
    } else {
        return;
    }
    unsigned done = 0;
    // With red and blue finished, done becomes bit(kRed) | bit(kBlue), which selects the row with
    // count 2. With four players that is below 3, so play goes on.
    for (int c : order)
        if (finished(c)) done |= bit(c);
    const PanelSet* match = nullptr;
    for (const PanelSet& s : sets)
        if (s.finished == done) match = &s;
    if (!match) return;

    // The game ends when one colour is left unfinished; until then the finished colour must be on turn.
    const bool gameOver = match->count == static_cast<int>(order.size()) - 1;
    const int turn = offline::colourOfTurn(playerTurn);
    // Passing this test with the game still open means turn is one of the finished colours in
    // order, so the search for pos below is sure to end.
    if (!gameOver && (turn < 0 || !(done & bit(turn)))) return;

    // Sounds come before the panels are activated, because winSoundFor stays silent for a panel
    // that is already visible.
    for (int i = 0; i < match->count; ++i) winSoundFor(screen(match->panels[i]));
    for (int i = 0; i < match->count; ++i) screen(match->panels[i])->setActive(true);
    if (gameOver) {
        startRoutine("GameCompletedRoutine");
        playerTurn = "NONE";
        return;
    }
    // The next colour of the turn order that has not finished.
    int pos = 0;
    while (order[pos] != turn) ++pos;
    // With four players and yellow on turn, pos is 3 and the first candidate is (3 + 1) % 4 = 0,
    // red. If red has finished as well, step 2 gives blue. At least two colours are unfinished
    // here, so the loop breaks before it comes back round to turn.
    int next = turn;
    for (std::size_t step = 1; step <= order.size(); ++step) {
        next = order[(pos + step) % order.size()];
        if (!(done & bit(next))) break;
    }
    playerTurn = offline::kTurnValue[next];
}

// Started by name from completionCheck once the result panels are active; the closing screen
// follows them 1.5 seconds later.
platform::Routine GameScript::GameCompletedRoutine() {
    co_await platform::WaitSeconds{1.5f};
    gameCompletedScreen->setActive(true);
}

void GameScript::buttonSound() {
    if (soundOn())
        if (platform::AudioSource* s = SoundManagerScript::buttonAudioSource()) s->play();
}

void GameScript::yesGameCompleted() {
    buttonSound();
    device().scenes().loadScene("Ludo_local");
}

void GameScript::noGameCompleted() {
    buttonSound();
    device().scenes().loadScene("Main_Menu_local");
}

// Only opens the panel. The game is left in yesMethod, while noMethod closes the panel and keeps
// the scene.
void GameScript::ExitMethod() { confirmScreen->setActive(true); }

void GameScript::yesMethod() {
    buttonSound();
    device().scenes().loadScene("Main_Menu_local");
}

void GameScript::noMethod() {
    buttonSound();
    confirmScreen->setActive(false);
}
