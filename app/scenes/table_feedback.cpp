// TableFeedback: follows the throws, the pawns and the result panels of the offline table.
#include "app/scenes/table_feedback.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/scenes/die_face_roll.h"
#include "app/scenes/throw_note.h"
#include "app/scenes/turn_banner.h"
#include "offline/game_script.h"
#include "offline/main_menu_script.h"
#include "offline/offline_seats.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "settings/main_control.h"

namespace {
// Watches the offline rules from outside and turns changes in their state into notes, slides,
// bursts, places and a status line. start stores pictures and the opening position; each update
// then compares the table with what was remembered from the frame before, and acts on the
// difference. The watchers share state, chiefly the thrower, the shown face and the note ages, so
// their order matters. inPlay tells which colours take part: red and green with two players, all
// but green with three, otherwise all.
bool inPlay(int colour, int players) {
    switch (players) {
        case 2:
            return colour == offline::kRed || colour == offline::kGreen;
        case 3:
            return colour != offline::kGreen;
        default:
            return true;
    }
}
// Fast at first, slow at the end: 0.5 gives 0.75. Callers cap t at 1, because beyond that the
// curve falls again.
float easeOut(float t) { return 1 - (1 - t) * (1 - t); }
}  // namespace

// Places count from 1; a number outside 1 to 4 gives an empty text instead of reading past the
// table.
const char* TableFeedback::placeName(int place) {
    static const char* const kNames[] = {"1st", "2nd", "3rd", "4th"};
    return place >= 1 && place <= 4 ? kNames[place - 1] : "";
}

void TableFeedback::start() {
    table_ = device().scenes().findObjectOfType<GameScript>();
    // Read once when the table opens, so a later change of a seat between person and computer is
    // not noticed here.
    for (int c = 0; c < offline::kColours; ++c) bot_[c] = offline::seatIsBot(device(), c);
    // Nothing is showing or sliding when the table opens.
    noteAge_.fill(kNoteSeconds);
    slideAge_.fill(kSlideSeconds);
    cheerAge_.fill(kCelebrationSeconds);
    // Indexed by the face itself, so the array also has an entry for 0 and a thrown 6 is
    // faces_[6].
    for (int v = 0; v <= 6; ++v) faces_[v] = device().pictures().get(app::art::diceFace(v));
    for (int c = 0; c < offline::kColours; ++c)
        pawnPictures_[c] = device().pictures().get(app::art::pawn(app::art::kPlayerColours[c]));
    if (table_)
        for (int p = 0; p < offline::kPawns; ++p) {
            // Taking over the opening state keeps the first update from seeing a false change,
            // such as a pawn that is already home arriving again.
            steps_[p] = table_->steps(p);
            if (table_->pawn(p)) lastAt_[p] = table_->pawn(p)->position();
        }
    for (platform::Image* b : {captureBurst, homeBurst})
        if (b) b->gameObject().setActive(false);
}

void TableFeedback::update() {
    if (!table_) return;
    const float dt = device().time().deltaTime();
    // Goes first because it sets the thrower, whose colour watchPawns gives to a capture, and the
    // note and ring state that writeStatus reads.
    watchThrows(dt);
    watchPawns(dt);
    watchRanking();
    writeStatus();
    watchTurn();
}

// Announces a turn once, when the die can be tapped in a corner other than the last one announced.
// A second throw by the same colour is therefore not announced again.
void TableFeedback::watchTurn() {
    GameScript& g = *table_;
    const int die = dieColour();
    if (offline::colourOfTurn(g.playerTurn) < 0 || die < 0 || die == cuedColour_) return;
    if (!g.DiceRollButton || !g.DiceRollButton->touchable()) return;
    // Recorded for computer seats too. Otherwise, when the turn goes from a person to the computer
    // and back, the person's colour would still be the stored one and get no cue.
    cuedColour_ = die;
    if (bot_[die]) return;  // the computer needs no cue
    if (banner) banner->show(names[die] + "'s turn");
    MainControl* mc = MainControl::instsnce();
    if (turnSound && mc && mc->soundcheck) turnSound->play();
}

// The colour whose corner holds the die: the anchor nearest to it.
int TableFeedback::dieColour() const {
    if (!table_->diceRoll) return -1;
    const platform::Vec3 at = table_->diceRoll->position();
    int best = -1;
    float bestD = 1e30f;
    for (int c = 0; c < offline::kColours; ++c) {
        platform::SceneObject* anchor = table_->*GameScript::colourMembers(c).diceAnchor;
        if (!anchor) continue;
        const platform::Vec3 a = anchor->position();
        const float d2 = (a.x - at.x) * (a.x - at.x) + (a.y - at.y) * (a.y - at.y);
        // Squared distances are enough for a comparison. On a tie the lower colour stays, and -1
        // remains when no colour has an anchor.
        if (d2 < bestD) bestD = d2, best = c;
    }
    return best;
}

// A throw begins when a face appears after none was shown and ends when the face goes again. In
// between it is announced once, and any move rings of the thrower are noted; at the end these
// decide between "No move", "+1" and no note.
void TableFeedback::watchThrows(float dt) {
    GameScript& g = *table_;
    int face = 0;
    for (int n = 1; n <= 6; ++n)
        if (g.dieFace(n) && g.dieFace(n)->activeSelf()) face = n;
    if (face && !shownFace_) {
        // The thrower is fixed as the face appears, since the die may lie in another corner by the
        // time the throw ends.
        thrower_ = dieColour();
        ringSeen_ = false;
        faceAge_ = 0;
        announced_ = false;
    }
    if (face) faceAge_ += dt;
    // The throw is told once the die has stopped tumbling, so the words never name another face.
    if (face && !announced_ && faceAge_ >= DieFaceRoll::kRollSeconds) {
        announced_ = true;
        if (thrower_ >= 0) {
            lastThrow_[thrower_] = face;
            if (slot[thrower_]) slot[thrower_]->picture = faces_[face];
            if (lastThrowFace) lastThrowFace->picture = faces_[face];
            if (lastThrowName) {
                lastThrowName->text = names[thrower_];
                lastThrowName->color = app::palette::kPlayers[thrower_].light;
            }
        }
    }
    if (face && thrower_ >= 0) {
        const int first = offline::firstPawnOf(static_cast<offline::Colour>(thrower_));
        // Once seen, a ring counts for the whole throw: it may be gone again before the face is,
        // and checking only at the end would report "No move" after a real move.
        for (int k = 0; k < offline::kPawnsPerColour; ++k)
            ringSeen_ = ringSeen_ || (g.border(first + k) && g.border(first + k)->activeSelf());
    }
    if (!face && shownFace_ && thrower_ >= 0) {
        // The hand-over: a throw nothing could use, or a move after which the same colour goes on.
        if (!ringSeen_) {
            showNote(thrower_, "No move", app::palette::kTextLight);
            noteIsPass_ = true;
        } else if (offline::colourOfTurn(g.playerTurn) == thrower_ && dieColour() == thrower_) {
            // A ring was seen, and both the turn and the die's corner still belong to the thrower.
            // With either one passed on, no note appears.
            showNote(thrower_, "+1", app::palette::kGold);
            noteIsPass_ = false;
        }
    }
    // Stored only after the begin and end checks above, which need the face of the previous frame.
    shownFace_ = face;
    for (int c = 0; c < offline::kColours; ++c) {
        platform::Text* t = note[c];
        if (!t) continue;
        noteAge_[c] += dt;
        const bool on = noteAge_[c] < kNoteSeconds;
        if (t->gameObject().activeSelf() != on) t->gameObject().setActive(on);
        if (on) {
            // Pops in, then fades over its last third.
            const float a = noteAge_[c], fade = std::clamp((kNoteSeconds - a) / (kNoteSeconds / 3), 0.0f, 1.0f);
            // Grows from 0.6 to full size in 0.15 seconds; halfway, at 0.075, the scale is 0.8.
            const float pop = a < 0.15f ? 0.6f + 0.4f * a / 0.15f : 1.0f;
            t->gameObject().setLocalScale({pop, pop, 1});
            app::fadeThrowNote(*t, fade);
        }
    }
}

// Without a label for the colour nothing changes, so a note already showing stays and the status
// line keeps following it.
void TableFeedback::showNote(int colour, const char* text, platform::Color color) {
    if (colour < 0 || !note[colour]) return;
    app::setThrowNote(*note[colour], text, color);
    // One note at a time: the notes of neighbouring corners would overlap between them.
    noteAge_.fill(kNoteSeconds);
    // Must come after the fill, which ends every note by setting its age to the full duration. The
    // age loop in watchThrows then hides the old one in the same frame.
    noteAge_[colour] = 0;
    noteColour_ = colour;
}

void TableFeedback::watchPawns(float dt) {
    GameScript& g = *table_;
    platform::Tweens& tweens = device().tweens();
    for (int p = 0; p < offline::kPawns; ++p) {
        platform::SceneObject* pawn = g.pawn(p);
        platform::SceneObject* look = looks[p];
        // `look` is the visible part that slides and hops, while the pawn itself stays where the
        // rules put it.
        if (!pawn || !look) continue;
        const int now = g.steps(p);
        const platform::Vec3 at = pawn->position();
        // Steps falling from above 0 to 0 mean the pawn was sent back. The pawn already stands in
        // its yard by now, so the square it left is known only from lastAt_.
        if (steps_[p] > 0 && now == 0) {
            // Captured: the rules put the pawn in its yard at once; its look slides there from the square.
            slideFrom_[p] = lastAt_[p];
            slideAge_[p] = 0;
            if (captureBurst) {
                captureBurst->gameObject().setPosition(lastAt_[p]);
                captureBurst->color = thrower_ >= 0 ? app::palette::kPlayers[thrower_].light : app::palette::kGoldLight;
                // There is one capture burst for the table, so a second capture moves it and
                // starts it again.
                captureAge_ = 0;
            }
        }
        const int size = static_cast<int>(g.route(offline::colourOfPawn(p)).size());
        // The step count can reach the end of the route while the pawn is still travelling. The
        // flag holds the celebration back until its movement has stopped.
        if (now == size && steps_[p] < size) homeComing_[p] = true;
        if (homeComing_[p] && !tweens.isMoving(*pawn)) {
            homeComing_[p] = false;
            cheerAge_[p] = 0;
            if (homeBurst) {
                homeBurst->gameObject().setPosition(at);
                homeAge_ = 0;
            }
        }
        // Updated after the capture and arrival checks, which compare against the previous frame.
        steps_[p] = now;
        lastAt_[p] = at;

        platform::Vec3 offset{0, 0, 0};
        if (slideAge_[p] < kSlideSeconds) {
            slideAge_[p] += dt;
            // The share of the way still to go, from 1 down to 0. The offset is in the pawn's own
            // space, hence the division by its scale: 300 units away, halfway in time and at scale
            // 2, it is 300 * 0.25 / 2 = 37.5.
            const float left = 1 - easeOut(std::min(1.0f, slideAge_[p] / kSlideSeconds));
            const platform::Vec3 s = pawn->lossyScale();
            // With a zero scale the division is skipped and the look stays on the pawn.
            if (s.x != 0 && s.y != 0)
                offset = {(slideFrom_[p].x - at.x) * left / s.x, (slideFrom_[p].y - at.y) * left / s.y, 0};
        }
        if (look->localPosition().x != offset.x || look->localPosition().y != offset.y) look->setLocalPosition(offset);
        float cheer = 1;
        if (cheerAge_[p] < kCelebrationSeconds) {
            // The absolute value of one full sine wave has two humps, so the look swells to 1.35
            // times its size at a quarter and at three quarters of the time.
            cheerAge_[p] += dt;
            // Two hops of joy.
            cheer = 1 + 0.35f * std::fabs(std::sin(std::min(1.0f, cheerAge_[p] / kCelebrationSeconds) * 6.2831853f));
        }
        if (look->localScale().x != cheer) look->setLocalScale({cheer, cheer, 1});
    }
    animateBurst(captureBurst, captureAge_, kBurstSeconds, 1.6f);
    animateBurst(homeBurst, homeAge_, kCelebrationSeconds, 2.2f);
}

// Plays one burst from an age that the caller resets to 0 to start it. It grows from 0.4 to 0.4 +
// grow (2.0 for a capture, 2.6 for an arrival) and fades slowly at first: halfway its alpha is
// still 0.75. Once the age reaches `seconds` the picture is hidden.
void TableFeedback::animateBurst(platform::Image* burst, float& age, float seconds, float grow) {
    if (!burst) return;
    const bool on = age < seconds;
    if (burst->gameObject().activeSelf() != on) burst->gameObject().setActive(on);
    if (!on) return;
    age += device().time().deltaTime();
    const float t = std::min(1.0f, age / seconds);
    const float s = 0.4f + grow * easeOut(t);
    burst->gameObject().setLocalScale({s, s, 1});
    burst->gameObject().setRotation(t * 40);
    burst->color.a = 1 - t * t;
}

// Colours are placed in the order their result screens are first seen shown; two appearing in the
// same frame are placed in colour order.
void TableFeedback::watchRanking() {
    GameScript& g = *table_;
    const int players = MainMenuScript::howManyPlayers();
    for (int c = 0; c < offline::kColours; ++c) {
        platform::SceneObject* screen = g.*GameScript::colourMembers(c).screen;
        if (!screen || !screen->activeSelf() || !inPlay(c, players)) continue;
        // A screen stays shown after the finish, so a colour already listed is skipped. This also
        // keeps the count within the array, as each colour enters once.
        if (std::find(ranked_.begin(), ranked_.begin() + rankedCount_, c) != ranked_.begin() + rankedCount_) continue;
        ranked_[rankedCount_++] = c;
        // The count has just been raised, so it is the place itself: the first finisher gets
        // placeName(1), "1st".
        if (place[c]) place[c]->text = placeName(rankedCount_);
    }
    if (rowsFilled_ || !g.gameCompletedScreen || !g.gameCompletedScreen->activeSelf()) return;
    rowsFilled_ = true;
    // The finishers in order, then the colour still playing in the last place.
    std::array<int, offline::kColours> order = ranked_;
    // Only the first n entries of the copy are valid. With three players and two finishers, n
    // grows from 2 to 3 as the remaining colour is added.
    int n = rankedCount_;
    for (int c = 0; c < offline::kColours; ++c)
        if (inPlay(c, players) && std::find(order.begin(), order.begin() + n, c) == order.begin() + n) order[n++] = c;
    for (int r = 0; r < offline::kColours; ++r) {
        Row& row = ranking[r];
        if (!row.row) continue;
        // Rows beyond the number of players are hidden, so two players see two rows.
        row.row->setActive(r < n);
        if (r >= n) continue;
        const int c = order[r];
        if (row.pawn) row.pawn->picture = pawnPictures_[c];
        if (row.name) {
            row.name->text = names[c];
            row.name->color = app::palette::kPlayers[c].dark;
        }
    }
}

// Picks the first line that applies, so the order of the checks is their priority: the end of the
// game, then a fresh note, a die waiting for a tap, a running movement, and last the stages of the
// throw.
void TableFeedback::writeStatus() {
    if (!status) return;
    GameScript& g = *table_;
    const int turn = offline::colourOfTurn(g.playerTurn);
    const int die = dieColour();
    if (turnName && die >= 0 && turn >= 0 && turnName->text != names[die]) {
        turnName->text = names[die];
        turnName->color = app::palette::kPlayers[die].light;
        if (turnPawn) turnPawn->picture = pawnPictures_[die];
    }
    const char* who = die >= 0 ? names[die].c_str() : "";
    // The same size as statusText_, so the copy below fits; snprintf cuts a text that is too long
    // for it.
    char text[sizeof statusText_];
    if (turn < 0) {
        std::snprintf(text, sizeof text, "Game over");
    } else if (noteColour_ >= 0 && noteAge_[noteColour_] < kNoteSeconds) {
        std::snprintf(text, sizeof text, noteIsPass_ ? "No move for %s" : "Extra throw for %s!",
                      names[noteColour_].c_str());
    } else if (g.DiceRollButton && g.DiceRollButton->touchable()) {
        std::snprintf(text, sizeof text, "%s: tap the die", who);
    } else if (device().tweens().running() > 0) {
        std::snprintf(text, sizeof text, "%s moves", who);
    } else if (shownFace_ && !announced_) {
        // Until the throw is announced the number is kept out of the line, as the die is still
        // tumbling.
        std::snprintf(text, sizeof text, "%s throws…", who);
    } else if (shownFace_ && !ringSeen_) {
        std::snprintf(text, sizeof text, "%s threw %d", who, shownFace_);
    } else {
        std::snprintf(text, sizeof text, "%s: move a pawn", who);
    }
    // The label is written only when the words change, although the line is put together on every
    // frame.
    if (std::strcmp(text, statusText_) == 0) return;
    std::memcpy(statusText_, text, sizeof text);
    status->text = statusText_;
}

LUDO_REGISTER_SCRIPT(TableFeedback)
