// MatchRejoin: a device going back into the match it was playing when its app was killed or its
// connection lost. While a match runs the device keeps a note of it in its preferences (the room,
// the kind of game and the players as matchmaking gave them); after a new sign-in it asks the room
// service for that seat back, and holds everything the service then sends (the match so far, as
// LoggedEvent entries up to LogEnd, and whatever follows) until the match scene has played it.
// A device whose board went its own way (the service refused one of its events) takes the match
// so far again the same way, without leaving the room.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/rooms.h"

namespace platform {
class Device;
}

class MatchRejoin {
public:
    static MatchRejoin& of(platform::Device& device);

    // The match a device plays, as matchmaking set it up (opponents in slot order).
    struct Note {
        std::string room;
        int type = 0, mode = 0, stake = 0, requiredPlayers = 2;
        // Pictures as GameManager::opponentsPictures keeps them ("" where a note has none).
        std::vector<std::string> opponentIds, opponentNames, opponentPictures;
    };
    static void remember(platform::Device& device, const Note& note);
    static std::optional<Note> recalled(platform::Device& device);
    static void forget(platform::Device& device);

    // A seat is being asked back / was given back (the room joined), or the match so far was asked
    // for again: from then on everything the room service says is held here until the match scene
    // takes it. What comes before the log's first entry is in the log already, and is dropped.
    void asking(const std::string& room) { asking_ = room; }
    const std::string& askingFor() const { return asking_; }
    void seatGiven();
    void cancel();
    bool holding() const { return holding_; }

    struct Item {
        platform::RoomEvent event;  // the event as it was raised (for a departure, none)
        std::string sender;         // who raised it (or left); "" for the service
        bool logged = false;        // an entry of the match so far, not a live event
        bool departure = false;
    };
    // What the room managers call for every room event and departure they hear, across scenes:
    // true when it was held here (it then goes nowhere else).
    static bool heldEvent(platform::Device& device, const platform::RoomEvent& event);
    static bool heldDeparture(platform::Device& device, const std::string& player);
    // What the service said while held: a LoggedEvent is unpacked, a live event kept as it came.
    void hold(const platform::RoomEvent& event, const std::string& liveSender);
    void holdDeparture(const std::string& player);
    // The held items, in order; once the log's end has been seen and taken, holding stops.
    std::vector<Item> take();
    bool logComplete() const { return logEnd_; }
    int loggedEntries() const { return logged_; }

private:
    std::string asking_;
    bool holding_ = false;
    bool logBegun_ = false;
    bool logEnd_ = false;
    int logged_ = 0;
    std::deque<Item> items_;
};
