// IMiniGame: the board-turn interface the match controller calls on the online board.
#pragma once

class IMiniGame {
public:
    virtual ~IMiniGame() = default;
    virtual void setMyTurn() = 0;
    virtual void setOpponentTurn() = 0;
    // Not supported by the board: the one game operation that fails when called.
    virtual void CheckShot() = 0;
    virtual void BotTurn(bool firstShot) = 0;
};
