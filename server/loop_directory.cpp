/*
 * Keeps one table of sessions, accounts and rooms for all event loops, each public call taking the
 * one mutex for its whole length. A session is counted by openSession, located by placeSession,
 * listed under an account by signIn and removed from all of these by closeSession. Rooms come in
 * through the Placement each loop gets: a name is claimed, turns live with its first summary and
 * is freed when the room ends. Lookups return copies, so an answer may be out of date once the
 * lock is released.
 */
#include "server/loop_directory.h"

#include <algorithm>

namespace server {

bool LoopDirectory::openSession(const std::string& address, std::size_t maxTotal, std::size_t maxPerAddress,
                                std::size_t& total, std::size_t& fromAddress) {
    std::lock_guard lock(mutex_);
    total = sessions_;
    const auto it = perAddress_.find(address);
    fromAddress = it == perAddress_.end() ? 0 : it->second;
    // Test and count happen under one lock, so two loops cannot both take the last place. A
    // refusal leaves the counts as they were.
    if (total >= maxTotal || fromAddress >= maxPerAddress) return false;
    ++sessions_;
    ++perAddress_[address];
    return true;
}

namespace {

// The caller must hold the directory's mutex. An id or account that is not listed is ignored, so a
// session signIn has already dropped can still be closed.
void leave(std::unordered_map<std::string, std::vector<std::string>>& byAccount, const std::string& account,
           const std::string& id) {
    const auto it = byAccount.find(account);
    if (it == byAccount.end()) return;
    std::erase(it->second, id);
    if (it->second.empty()) byAccount.erase(it);
}

}  // namespace

void LoopDirectory::closeSession(const std::string& id, const std::string& address, const std::string& account) {
    std::lock_guard lock(mutex_);
    if (sessions_ > 0) --sessions_;
    if (const auto it = perAddress_.find(address); it != perAddress_.end() && --it->second == 0) perAddress_.erase(it);
    sessionLoops_.erase(id);
    waiting_.erase(id);
    if (!account.empty()) leave(byAccount_, account, id);
}

void LoopDirectory::setAttached(const std::string& id, bool attached) {
    std::lock_guard lock(mutex_);
    if (attached)
        waiting_.erase(id);
    else
        waiting_.insert(id);
}

std::vector<std::pair<std::string, int>> LoopDirectory::signIn(const std::string& id, const std::string& previous,
                                                               const std::string& account, std::size_t cap) {
    std::lock_guard lock(mutex_);
    // Leaving comes first: signing in again to the same account then moves the id to the end
    // instead of listing it twice, and the reference below is taken after the list may have been
    // erased.
    if (!previous.empty()) leave(byAccount_, previous, id);
    auto& list = byAccount_[account];
    list.push_back(id);
    std::vector<std::pair<std::string, int>> out;
    // With a cap of 2 and A, B listed, C signing in pushes out B if only B waits for a resume, and
    // A if none waits.
    while (list.size() > cap) {
        auto victim = std::find_if(list.begin(), list.end(), [&](const std::string& x) { return waiting_.count(x); });
        if (victim == list.end()) victim = list.begin();
        const auto loop = sessionLoops_.find(*victim);
        // A loop of -1 means the session was never placed.
        out.emplace_back(*victim, loop == sessionLoops_.end() ? -1 : loop->second);
        // Only the account's list forgets the session here; its counts and loop stay until
        // closeSession.
        list.erase(victim);
    }
    return out;
}

void LoopDirectory::placeSession(const std::string& id, int loop) {
    std::lock_guard lock(mutex_);
    sessionLoops_[id] = loop;
}

std::optional<int> LoopDirectory::loopOfSession(const std::string& id) const {
    std::lock_guard lock(mutex_);
    const auto it = sessionLoops_.find(id);
    if (it == sessionLoops_.end()) return std::nullopt;
    return it->second;
}

std::size_t LoopDirectory::sessions() const {
    std::lock_guard lock(mutex_);
    return sessions_;
}

std::optional<int> LoopDirectory::loopOfRoom(const std::string& name) const {
    std::lock_guard lock(mutex_);
    const auto it = rooms_.find(name);
    if (it == rooms_.end() || !it->second.live) return std::nullopt;
    return it->second.loop;
}

std::optional<int> LoopDirectory::loopForRandomJoin(const std::string& scope, const std::string& userId,
                                                    const platform::RoomProperties& expected) const {
    std::lock_guard lock(mutex_);
    const Room* best = nullptr;
    for (const auto& [name, room] : rooms_) {
        const services::RoomSummary& s = room.summary;
        // A claimed name has only a default summary, so rooms not yet live are passed over.
        if (!room.live || s.scope != scope || !s.isOpen || !s.isVisible || s.players >= s.maxPlayers) continue;
        if (!services::roomMatches(s.customProperties, expected)) continue;
        if (std::find(s.userIds.begin(), s.userIds.end(), userId) != s.userIds.end() || s.allAway) continue;
        // The map runs in order of name, so age has to be compared through seq.
        if (!best || room.seq < best->seq) best = &room;
    }
    if (!best) return std::nullopt;
    return best->loop;
}

// Writes one loop's rooms into the shared table. It keeps a reference to the directory, which must
// outlive it.
class LoopDirectory::Placement : public services::RoomPlacement {
public:
    Placement(LoopDirectory& d, int loop) : d_(d), loop_(loop) {}
    bool claimName(const std::string& name) override {
        std::lock_guard lock(d_.mutex_);
        // Looking up and inserting in one step lets a single loop win a name, even before its room
        // exists.
        auto [it, fresh] = d_.rooms_.try_emplace(name);
        if (!fresh) return false;
        it->second.loop = loop_;
        it->second.seq = d_.nextSeq_++;
        return true;
    }
    void roomChanged(const services::RoomSummary& room) override {
        std::lock_guard lock(d_.mutex_);
        Room& r = d_.rooms_[room.name];
        // Numbers start at 1, so 0 marks an entry that was never claimed; a claimed room keeps the
        // age of its claim.
        if (r.seq == 0) r.seq = d_.nextSeq_++;
        r.loop = loop_;
        r.summary = room;
        r.live = true;
    }
    void roomEnded(const std::string& name) override {
        std::lock_guard lock(d_.mutex_);
        d_.rooms_.erase(name);
    }

private:
    LoopDirectory& d_;
    int loop_;
};

std::unique_ptr<services::RoomPlacement> LoopDirectory::placementFor(int loop) {
    return std::make_unique<Placement>(*this, loop);
}

}  // namespace server
