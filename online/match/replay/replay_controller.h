// ReplayController: plays a kept match on the match scene it belongs to: hands the scene each kept
// event when its time comes (the scene's clock running 1, 4 or 16 frames a frame, or standing
// still while paused), checks every throw against the revealed dice as it is played, and keeps the
// replay's controls (pause, speeds, progress, the dice line) up to date.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "platform/script.h"
#include "platform/widgets.h"

class GameGUIController;
class LudoGameController;
struct RecordedEvent;

class ReplayController : public platform::Script {
    LUDO_SCRIPT(ReplayController)
public:
    static void describe(platform::ClassBuilder<ReplayController>& b);
    static constexpr std::array<int, 3> kSpeeds{1, 4, 16};

    GameGUIController* gui = nullptr;
    LudoGameController* board = nullptr;
    platform::SceneObject* controls = nullptr;   // hidden once the match's finish window opens
    platform::SceneObject* pauseIcon = nullptr;  // shown while playing; the play icon while paused
    platform::SceneObject* playIcon = nullptr;
    std::array<platform::Image*, 3> speedPlates{};  // the chosen speed's plate is lit
    std::array<platform::Text*, 3> speedLabels{};
    platform::Image* progressFill = nullptr;
    platform::Text* timeText = nullptr;
    platform::Text* diceText = nullptr;
    platform::Color plateColor, plateLitColor, labelColor, labelLitColor;
    platform::Color checkingColor, verifiedColor, faultColor;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void TogglePause();
    void Speed1() { setSpeed(1); }
    void Speed4() { setSpeed(4); }
    void Speed16() { setSpeed(16); }
    // Ends the replay (the leave button and the back key of the match scene).
    void CloseReplay();

    int speed() const { return speed_; }
    bool paused() const { return paused_; }
    // Every kept event has been played.
    bool done() const;
    std::size_t played() const { return next_; }
    // The dice line as the controls show it.
    const std::string& diceLine() const { return diceLine_; }

private:
    void setSpeed(int speed);
    void applyClock();
    void play(const RecordedEvent& e);
    void checkDice();
    void refresh();

    double clock_ = 0;  // seconds of the match played
    std::size_t next_ = 0;
    int speed_ = 1;
    bool paused_ = false;
    int throwsChecked_ = 0;
    bool diceFault_ = false;
    std::string diceLine_;
};
