// ReplayRoom: the room client of a replay. It stands in the device's room client's place while a
// kept match plays again: the match scene's scripts listen to it as to a live room, it hands them
// the kept events when the replay says so, and whatever the scene sends goes nowhere.
#pragma once

#include <string>
#include <vector>

#include "online/match/replay/match_record.h"
#include "platform/rooms.h"

class ReplayRoom : public platform::RoomClient {
public:
    explicit ReplayRoom(const MatchRecord& record);

    // Tells every listener: a kept event (from its recorded actor) or a departure.
    void deliver(const RecordedEvent& e);
    // The events the scene sent during the replay (none of them reaches anyone).
    std::size_t sentCount() const { return sent_; }
    void dropListeners() { listeners_.clear(); }

    void addListener(platform::RoomListener* listener) override;
    void removeListener(platform::RoomListener* listener) override;
    void connect(const platform::RoomConnectSettings&) override {}
    void disconnect() override {}
    platform::RoomClientState state() const override { return platform::RoomClientState::InRoom; }
    void joinLobby() override {}
    void leaveLobby() override {}
    const std::vector<platform::RoomInfo>& roomList() const override { return noRooms_; }
    void joinRandomRoom(const platform::RoomProperties&) override {}
    void createRoom(const std::string&, const platform::RoomOptions&) override {}
    void joinRoom(const std::string&) override {}
    void leaveRoom() override {}
    const platform::RoomState* currentRoom() const override { return &room_; }
    void setRoomOpen(bool) override {}
    void setRoomVisible(bool) override {}
    int localActorNumber() const override { return localActor_; }
    bool isMasterClient() const override { return false; }
    const std::string& userId() const override { return userId_; }
    void raiseEvent(uint8_t, const platform::EventContent&) override { ++sent_; }
    void removeStalledPlayer(const std::string&) override {}
    void setBackgroundTimeout(float seconds) override { timeout_ = seconds; }
    float backgroundTimeout() const override { return timeout_; }
    void sendOutgoingCommands() override {}

private:
    platform::RoomState room_;
    std::string userId_;
    int localActor_ = 0;
    std::vector<platform::RoomListener*> listeners_;
    std::vector<platform::RoomInfo> noRooms_;
    std::size_t sent_ = 0;
    float timeout_ = 0;
};
