// MatchMaker: the waiting room's shuffling picture strip, which stops when a bot takes a seat.
#pragma once

#include <vector>

#include "platform/picture.h"
#include "platform/script.h"

namespace platform {
class Image;
}

class MatchMaker : public platform::Script {
    LUDO_SCRIPT(MatchMaker)
public:
    static void describe(platform::ClassBuilder<MatchMaker>& b);
    void start() override;
    void update() override;

    std::vector<platform::Image*> slots;         // 3
    std::vector<platform::PictureRef> pictures;  // at least 20
    bool cycling = false;

    void ShufflePictures();
    // Starts the cycling again (each time the waiting room opens).
    void restart();
};
