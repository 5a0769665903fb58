// The waiting room's shuffling picture strip.
#include "online/lobby/match_maker.h"

#include <algorithm>

#include "online/lobby/play_fab_manager.h"
#include "platform/device.h"
#include "platform/random.h"
#include "platform/widgets.h"

// Runs a picture strip on a repeating timer until a shared flag asks it to stop. restart shows the
// slots and starts the timer, which redraws them through ShufflePictures, while update polls
// PlayFabManager's stop flag, hides the slots and clears the flag. The same op name must be used
// for registering, starting and cancelling the timer.
void MatchMaker::describe(platform::ClassBuilder<MatchMaker>& b) {
    b.field("cycling", &MatchMaker::cycling).op("ShufflePictures", &MatchMaker::ShufflePictures);
}

void MatchMaker::start() { restart(); }

void MatchMaker::restart() {
    for (auto* s : slots)
        if (s) s->gameObject().setActive(true);
    // Drops a timer that is still running, since restart can be called again after start and two
    // timers would shuffle at once.
    cancelInvoke("ShufflePictures");
    invokeRepeating("ShufflePictures", 0, 0.15f);
    cycling = true;
}

void MatchMaker::ShufflePictures() {
    // Uses at most the first 20 pictures: 25 loaded give a pool of 20, while 12 give 12. With none
    // loaded the slots keep what they show.
    const int n = std::min<int>(20, static_cast<int>(pictures.size()));
    if (n == 0) return;
    for (auto* s : slots)
        if (s) s->picture = pictures[device().random().range(0, n)];
}

void MatchMaker::update() {
    bool& stop = PlayFabManager::stopMatch();
    if (!stop) return;
    cancelInvoke("ShufflePictures");
    cycling = false;
    for (auto* s : slots)
        if (s) s->gameObject().setActive(false);
    // The flag is a one-time request held by reference; left set, it would stop the next restart
    // on its first update.
    stop = false;
}

LUDO_REGISTER_SCRIPT(MatchMaker)
