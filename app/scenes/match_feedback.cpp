// MatchFeedback: follows the dice, the turn and the pawns of the match.
#include "app/scenes/match_feedback.h"

#include <algorithm>
#include <cmath>

#include "app/art/palette.h"
#include "app/scenes/throw_note.h"
#include "app/scenes/turn_banner.h"
#include "online/lobby/game_manager.h"
#include "online/match/game_dice_controller.h"
#include "online/match/game_gui_controller.h"
#include "online/match/ludo_game_controller.h"
#include "online/match/ludo_pawn_controller.h"
#include "platform/device.h"
#include "platform/time.h"
#include "platform/widgets.h"

namespace {
// Polls the match: each update compares the turn, the dice and the pawns with what the previous
// frame stored, and turns the differences into short notes and bursts. The start method takes the
// first snapshot, so the opening state does not count as a change. Within update the turn is
// judged first, then the dice, then the pawns, and drawing comes last. An event resets an age to
// zero; the drawing steps advance it and show, scale, fade or hide the object to match.
float easeOut(float t) { return 1 - (1 - t) * (1 - t); }
}  // namespace

// The seat must be 0 to 3, as it indexes the four lists directly; a k past the end of a list gives
// null, which callers skip.
LudoPawnController* MatchFeedback::pawn(int seat, int k) const {
    if (!board) return nullptr;
    const std::vector<LudoPawnController*>* lists[] = {&board->Pawns1, &board->Pawns2, &board->Pawns3, &board->Pawns4};
    const auto& list = *lists[seat];
    return k < static_cast<int>(list.size()) ? list[k] : nullptr;
}

void MatchFeedback::start() {
    noteAge_.fill(kNoteSeconds);
    // position_ begins as zeros, so without this a pawn with a negative currentPosition would look
    // captured in the first update.
    for (int s = 0; s < 4; ++s)
        for (int k = 0; k < 4; ++k)
            if (LudoPawnController* p = pawn(s, k)) {
                position_[s][k] = p->currentPosition;
                lastAt_[s][k] = p->gameObject().position();
            }
    for (platform::Image* b : {captureBurst, homeBurst})
        if (b) b->gameObject().setActive(false);
}

void MatchFeedback::showNote(int seat, const char* text, bool gold) {
    if (seat < 0 || seat >= 4 || !note[seat]) return;
    app::setThrowNote(*note[seat], text, gold ? app::palette::kGold : app::palette::kTextLight);
    noteAge_.fill(kNoteSeconds);  // one note at a time, as on the table
    noteAge_[seat] = 0;
}

void MatchFeedback::update() {
    if (!gui || !board) return;
    const float dt = device().time().deltaTime();
    const bool myTurn = GameManager::of(device()).isMyTurn;
    if (myTurn && !myTurn_ && banner) banner->show("Your turn");
    myTurn_ = myTurn;
    // The turn: a throw that no pawn used before the turn moved on gets its "No move".
    const int current = gui->GetCurrentPlayerIndex();
    // Runs before the dice loop, so the old turn's throw is settled before one starting in this
    // frame sets rolledSeat_. After a third six "No move" is held back, as it would replace that
    // note.
    if (current != turnPlayer_) {
        if (rolledSeat_ >= 0 && !movedSinceThrow_ && sixesInTurn_ < 3) showNote(rolledSeat_, "No move", false);
        turnPlayer_ = current;
        rolledSeat_ = -1;
        sixesInTurn_ = 0;
    }
    // Throws: a second throw in one turn is an extra throw.
    for (int s = 0; s < static_cast<int>(gui->PlayersDices.size()) && s < 4; ++s) {
        platform::SceneObject* die = gui->PlayersDices[s];
        const GameDiceController* dc = die ? die->get<GameDiceController>() : nullptr;
        const bool rolling = dc && dc->diceAnim && dc->diceAnim->activeSelf();
        if (rolling && !rolling_[s]) {
            if (rolledSeat_ == s) showNote(s, "+1", true);
            rolledSeat_ = s;
            movedSinceThrow_ = false;
        }
        // The face: a third six in a row loses the turn, and the die says so (every device counts
        // the faces it shows, so the remote thrower's third six is told as well).
        if (!rolling && rolling_[s] && dc && s == rolledSeat_) {
            // Counted once, as the die stops: 6, 6, 4 gives 1, 2, 0, while 6, 6, 6 reaches 3.
            sixesInTurn_ = dc->steps == 6 ? sixesInTurn_ + 1 : 0;
            if (sixesInTurn_ == 3) showNote(s, kThirdSixNote, false);
        }
        rolling_[s] = rolling;
    }
    // Pawns: moves, captures and arrivals home.
    for (int s = 0; s < 4; ++s)
        for (int k = 0; k < 4; ++k) {
            LudoPawnController* p = pawn(s, k);
            if (!p) continue;
            const int now = p->currentPosition;
            const platform::Vec3 at = p->gameObject().position();
            if (p->moving() && s == rolledSeat_) movedSinceThrow_ = true;
            // A drop from zero or more to negative is a capture. lastAt_ is updated only at
            // non-negative positions, so it still holds the place the pawn was taken from.
            if (position_[s][k] >= 0 && now < 0 && captureBurst) {
                captureBurst->gameObject().setPosition(lastAt_[s][k]);
                captureAge_ = 0;
            }
            // currentPosition can reach the last index while the pawn is still moving, so the
            // arrival is remembered and the burst waits until it stops.
            if (now >= 0 && now == p->len() - 1 && position_[s][k] != now) homeComing_[s][k] = true;
            if (homeComing_[s][k] && !p->moving()) {
                homeComing_[s][k] = false;
                if (homeBurst) {
                    homeBurst->gameObject().setPosition(at);
                    homeAge_ = 0;
                }
            }
            position_[s][k] = now;
            if (now >= 0) lastAt_[s][k] = at;
        }
    for (int s = 0; s < 4; ++s) {
        platform::Text* t = note[s];
        if (!t) continue;
        noteAge_[s] += dt;
        const bool on = noteAge_[s] < kNoteSeconds;
        if (t->gameObject().activeSelf() != on) t->gameObject().setActive(on);
        if (on) {
            const float a = noteAge_[s];
            // Full strength until the last third of the note's life; at age 1.2 it is 0.2 / 0.47,
            // about 0.43.
            app::fadeThrowNote(*t, std::clamp((kNoteSeconds - a) / (kNoteSeconds / 3), 0.0f, 1.0f));
            const float pop = a < 0.15f ? 0.6f + 0.4f * a / 0.15f : 1.0f;
            t->gameObject().setLocalScale({pop, pop, 1});
        }
    }
    animate(captureBurst, captureAge_, kBurstSeconds, 1.6f, dt);
    animate(homeBurst, homeAge_, kCelebrationSeconds, 2.2f, dt);
}

void MatchFeedback::animate(platform::Image* burst, float& age, float seconds, float grow, float dt) {
    if (!burst) return;
    // Tested before age grows, so a burst reset to 0 is drawn for at least one frame even if dt
    // exceeds seconds.
    const bool on = age < seconds;
    if (burst->gameObject().activeSelf() != on) burst->gameObject().setActive(on);
    if (!on) return;
    age += dt;
    const float t = std::min(1.0f, age / seconds);
    // With grow 1.6 the scale runs from 0.4 to 2.0; at half time easeOut gives 0.75, so 1.6.
    const float s = 0.4f + grow * easeOut(t);
    burst->gameObject().setLocalScale({s, s, 1});
    burst->gameObject().setRotation(t * 40);
    burst->color.a = 1 - t * t;
}

LUDO_REGISTER_SCRIPT(MatchFeedback)
