/*
 * Routes each client frame that reaches handle() to the store, the room service or the chat
 * service, after checking the limits that apply to it. Backend calls run as store jobs, and their
 * completions carry a session id, not a pointer, so reply() looks the session up again and drops
 * the answer if it has ended. Password calls add a hashing stage between two store stages. The
 * address guards are touched only under their lock, which is released before a notice or reply
 * goes out. Private messages and status watches are checked against a friends list cached in the
 * session; what that list cannot settle waits there while the store is asked.
 */
#include "server/dispatch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <unordered_set>

#include "server/address_guards.h"
#include "server/loop_directory.h"
#include "server/off_loop_work.h"
#include "server/ordered_work.h"
#include "server/session.h"
#include "server/session_table.h"
#include "server/shared_chat.h"
#include "services/backend/backend_service.h"
#include "services/chat/chat_service.h"
#include "services/hub/embedded_hub.h"
#include "services/hub/social_network.h"
#include "services/rooms/room_service.h"

namespace server {

namespace msg = wire::backend;

namespace {

// Copies a sign-in's result into the wire reply. The daily reward travels in the general amount
// field, and the ticket is what later calls send back to name their account.
void fillLogin(wire::BackendReply& reply, const services::BackendService::Session& session) {
    reply.status = session.result.status;
    reply.playFabId = session.result.playFabId;
    reply.newlyCreated = session.result.newlyCreated;
    reply.amount = session.result.dailyReward;
    reply.ticket = session.ticket;
}

// Size charged to the byte bucket in mayRaise: a string counts its length, any other content
// counts as four bytes. A 300-character ASCII text costs 300, a number costs 4.
std::size_t contentBytes(const platform::EventContent& c) {
    if (const auto* text = std::get_if<std::string>(&c)) return text->size();
    return sizeof(int32_t);
}

// The operations whose success binds the session to an account in reply(). Registration belongs
// here because it signs the new player in as well.
bool isLogin(wire::BackendOp op) {
    using wire::BackendOp;
    return op == BackendOp::LoginWithCustomId || op == BackendOp::LoginWithSocialToken ||
           op == BackendOp::LoginWithEmail || op == BackendOp::RegisterWithEmail;
}

// Tells a session why its chat request went nowhere.
void refuseChat(Session& s, platform::ServiceErrorCode code, const std::string& why) {
    services::ChatNotice n;
    n.kind = services::ChatNoticeKind::Refused;
    n.status = platform::ServiceStatus::failure(code, why);
    s.deliver(std::move(n));
}

}  // namespace

// Apart from the log and the limits, the arguments are kept as references, and queued jobs capture
// this object. The services, the workers and this object must therefore outlive every job still
// under way.
Dispatch::Dispatch(services::EmbeddedHub& hub, services::RoomService& rooms, SharedChat& chat, AddressGuards& guards,
                   SessionTable& sessions, OrderedWork& store, OffLoopWork& passwords, Log log, EventLimits events,
                   const AbuseLimits& abuse)
    : hub_(hub),
      rooms_(rooms),
      chat_(chat),
      sessions_(sessions),
      store_(store),
      passwords_(passwords),
      log_(std::move(log)),
      guards_(guards),
      events_(events),
      abuse_(abuse) {}

// Writes out what the rate-limited log lines still hold back. The counters before the lock are
// this object's own; the sign-in guard is reached through the guards, so it is flushed with their
// lock held.
void Dispatch::flushLogs() {
    mailsRefused_.flush(log_);
    identitiesRefused_.flush(log_);
    eventsRefused_.flush(log_);
    guessesRefused_.flush(log_);
    privateRefused_.flush(log_);
    publishRefused_.flush(log_);
    watchesRefused_.flush(log_);
    std::lock_guard lock(guards_.lock);
    guards_.signIns.flushLogs();
}

// Names the loop that should handle a join, or nothing when this one should. Nothing is also the
// answer when the player is not ready to join or the frame does not parse, so that the normal path
// here produces the notice or the error.
std::optional<int> Dispatch::otherLoopFor(Session& s, const wire::FrameView& f) {
    if (!directory_ || (f.kind != wire::Kind::RoomJoin && f.kind != wire::Kind::RoomJoinRandom)) return std::nullopt;
    const auto who = rooms_.readyToJoin(s.roomConnection);
    if (!who) return std::nullopt;  // this loop's service tells the client why not
    const auto q = wire::readRoomRequest(f.kind, f.payload);
    if (!q) return std::nullopt;
    std::optional<int> loop;
    // A join by name stays here if the room is here; otherwise the directory is asked. A name the
    // directory does not know leaves the result empty, and the join then fails on this loop, where
    // joinByName counts the failure.
    if (f.kind == wire::Kind::RoomJoin)
        loop = rooms_.hasRoom(q->name) ? std::nullopt : directory_->loopOfRoom(q->name);
    else
        loop = directory_->loopForRandomJoin(who->second, who->first, q->expected);
    if (loop && *loop == loop_) return std::nullopt;
    return loop;
}

// Both counts are needed: while a password is being hashed, the session's first store job is done
// and its last one not yet submitted, so the pending count alone could read zero in the middle of
// a sign-in.
bool Dispatch::backendBusy(const Session& s) const { return store_.pending(s.id()) > 0 || s.passwordChecks > 0; }

// Returns an error frame only for a payload that does not parse or a kind a client may not send.
// Refusals by a limit or a service return nothing here; they reach the client as replies or
// notices, and the connection goes on.
std::optional<wire::ErrorFrame> Dispatch::handle(Session& s, const wire::FrameView& f) {
    ++s.received;
    if (f.kind == wire::Kind::BackendCall) {
        auto call = wire::readBackendCall(f.payload);
        if (!call) return wire::ErrorFrame{wire::ErrorCode::Malformed, "a malformed backend call"};
        backend(s, std::move(*call));
    } else if (wire::isRoomRequest(f.kind)) {
        const auto q = wire::readRoomRequest(f.kind, f.payload);
        if (!q)
            return wire::ErrorFrame{wire::ErrorCode::Malformed, std::string("a malformed ") + wire::kindName(f.kind)};
        room(s, *q);
    } else if (wire::isChatRequest(f.kind)) {
        const auto q = wire::readChatRequest(f.kind, f.payload);
        if (!q)
            return wire::ErrorFrame{wire::ErrorCode::Malformed, std::string("a malformed ") + wire::kindName(f.kind)};
        chat(s, *q);
    } else {
        return wire::ErrorFrame{wire::ErrorCode::ProtocolViolation,
                                std::string("a client may not send ") + wire::kindName(f.kind)};
    }
    return std::nullopt;
}

// --- backend ---

wire::BackendReply Dispatch::busy(uint32_t id, wire::BackendOp op, const std::string& message) {
    // Builds a refusal that carries the call's id and operation, so the client can match it to its
    // request. The code is Unavailable, meant for full queues; callers that refuse over a rate
    // change it to Busy afterwards.
    wire::BackendReply r;
    r.id = id;
    r.op = op;
    r.status = platform::ServiceStatus::failure(platform::ServiceErrorCode::Unavailable, message);
    return r;
}

// Returns the text of the refusal, or nothing when the call may go on. The operation is tested
// before the bucket, so a call of another kind takes no token from either bucket.
std::optional<std::string> Dispatch::overRate(Session& s, const wire::BackendCall& call) {
    std::lock_guard lock(guards_.lock);
    if (call.op() == wire::BackendOp::SendAccountRecoveryEmail && !guards_.recoveryMails.take(s.address))
        return "Too many recovery mails were asked for from your address; try again in a few minutes.";
    // A signed-in device makes the identities it needs; anyone else only a few now and then.
    if (call.op() == wire::BackendOp::CreateSocialIdentity && s.account.empty() &&
        !guards_.newIdentities.take(s.address))
        return "Too many new identities from your address; try again in a minute.";
    return std::nullopt;
}

// Runs the checks first, so that a refused call never reaches the store queue. What passes is
// submitted as a job that fills a shared reply, and the completion adjusts that reply and sends
// it.
void Dispatch::backend(Session& s, wire::BackendCall call) {
    if (const auto refusal = overRate(s, call)) {
        const bool mail = call.op() == wire::BackendOp::SendAccountRecoveryEmail;
        (mail ? mailsRefused_ : identitiesRefused_)
            .note(log_, std::string("a ") + (mail ? "recovery mail" : "social identity") + " from " + s.address +
                            " was refused: over its address's rate");
        wire::BackendReply r = busy(call.id, call.op(), *refusal);
        // Busy tells the client that its own address asked too often, unlike the Unavailable it
        // gets when the queue is full.
        r.status.code = platform::ServiceErrorCode::Busy;
        reply(s.id(), r);
        return;
    }
    if (call.op() == wire::BackendOp::LoginWithEmail || call.op() == wire::BackendOp::RegisterWithEmail) {
        passwordCall(s, std::move(call));
        return;
    }
    // An address over its rate of new accounts still signs its guests in; it makes no new ones.
    bool noNewAccount = false;
    // The pointer reaches into the call itself, so the flag must be changed before the call is
    // moved into the shared copy below.
    if (auto* m = std::get_if<msg::LoginWithCustomId>(&call.request); m && m->createAccount) {
        std::lock_guard lock(guards_.lock);
        noNewAccount = !guards_.signIns.mayMakeAccount(s.address);
        if (noNewAccount) m->createAccount = false;
    }
    auto result = std::make_shared<wire::BackendReply>();
    // The job and its completion outlive this function, so the call and the reply are held by
    // shared pointers. From here on the call parameter is moved from; only the shared copy may be
    // read.
    auto shared = std::make_shared<wire::BackendCall>(std::move(call));
    // The job writes the reply and the completion reads it afterwards. The id and address are
    // copied because the session may have ended by then.
    const bool queued = store_.submit(
        s.id(), [this, shared, result] { *result = answer(*shared); },
        [this, result, noNewAccount, id = s.id(), address = s.address] {
            if (result->op == wire::BackendOp::CreateSocialIdentity && result->status.ok())
                log_("social identity " + result->playFabId + " made");
            // Counted when an account was really made, not when one was asked for: signing in to
            // an existing account uses up nothing of the address's allowance.
            if (result->newlyCreated) {
                std::lock_guard lock(guards_.lock);
                guards_.signIns.accountMade(address);
            }
            // With creation switched off, an unknown custom id comes back as AccountNotFound. The
            // client had asked for a new account, so it is told the true reason, the address's
            // rate, instead.
            if (noNewAccount && result->status.code == platform::ServiceErrorCode::AccountNotFound) {
                result->status = platform::ServiceStatus::failure(
                    platform::ServiceErrorCode::Busy,
                    "Too many new accounts were made from your address; try again in an hour.");
            }
            reply(id, *result);
        });
    // A refused submit means no completion will answer, so the client is answered here.
    if (!queued) reply(s.id(), busy(shared->id, shared->op(), "Too many requests at once; try again in a moment."));
}

// One answer per message; each runs on the store worker.
struct Dispatch::Answerer {
    // The ticket and the reply are references to objects owned by the caller of std::visit, so an
    // Answerer must not be kept beyond that one visit.
    services::EmbeddedHub& hub;
    const std::string& ticket;
    wire::BackendReply& reply;

    services::BackendService& b() { return hub.backend(); }
    void operator()(const msg::LoginWithCustomId& m) {
        fillLogin(reply, b().loginWithCustomId(m.titleId, m.customId, m.createAccount));
    }
    void operator()(const msg::LoginWithSocialToken& m) {
        fillLogin(reply, b().loginWithSocialToken(m.titleId, m.accessToken, m.createAccount));
    }
    // std::visit needs an overload for each alternative of the request, so these two exist
    // although backend() sends both kinds elsewhere before answer() can see them.
    void operator()(const msg::LoginWithEmail&) {}     // passwordCall
    void operator()(const msg::RegisterWithEmail&) {}  // passwordCall
    void operator()(const msg::SendAccountRecoveryEmail& m) {
        reply.status = b().sendAccountRecoveryEmail(m.titleId, m.email);
    }
    void operator()(const msg::LinkSocialAccount& m) {
        reply.status = b().linkSocialAccount(ticket, m.accessToken, m.forceLink);
    }
    void operator()(const msg::UpdateDisplayName& m) { reply.status = b().updateDisplayName(ticket, m.displayName); }
    void operator()(const msg::GetUserData& m) {
        auto r = b().getUserData(ticket, m.playFabId);
        reply.status = r.status;
        reply.playFabId = r.playFabId;
        reply.data = std::move(r.data);
    }
    void operator()(const msg::UpdateUserData& m) {
        reply.status = b().updateUserData(
            ticket, m.data, m.isPublic ? platform::UserDataPermission::Public : platform::UserDataPermission::Private);
    }
    void operator()(const msg::AddFriend& m) { reply.status = b().addFriend(ticket, m.friendPlayFabId); }
    void operator()(const msg::RemoveFriend& m) { reply.status = b().removeFriend(ticket, m.friendPlayFabId); }
    void operator()(const msg::GetFriendsList& m) {
        auto r = b().getFriendsList(ticket, m.includeSocialFriends);
        reply.status = r.status;
        reply.friends = std::move(r.friends);
    }
    void operator()(const msg::GetRoomServiceToken& m) {
        auto r = b().getRoomServiceToken(ticket, m.appId);
        reply.status = r.status;
        reply.token = std::move(r.token);
    }
    void operator()(const msg::CoinTransaction& m) {
        platform::CoinRequest request;
        request.kind = static_cast<platform::CoinTransaction>(m.kind);
        request.item = m.item;
        request.code = m.code;
        auto r = b().coinTransaction(ticket, request);
        reply.status = r.status;
        reply.amount = r.amount;
        reply.data = std::move(r.changed);
    }
    void operator()(const msg::CreateSocialIdentity& m) {
        // Always a new identity: a client holds tokens only for the identities it was issued.
        services::EmbeddedSocialNetwork& social = hub.socialNetwork();
        std::string error;
        const std::string id = social.createUser(m.name, error);
        // An empty id means failure. A save error that is set blames the storage; without one, the
        // name given was not acceptable. The text comes from createUser in both cases.
        if (id.empty()) {
            reply.status =
                platform::ServiceStatus::failure(social.saveError().empty() ? platform::ServiceErrorCode::InvalidInput
                                                                            : platform::ServiceErrorCode::StorageFailed,
                                                 error);
        } else {
            reply.playFabId = id;
            reply.token = social.issueAccessToken(id);
        }
    }
};

// Id and operation are filled in before the visit, so the reply matches its request whatever the
// overload sets. It runs off the loop and therefore uses the hub and the call, not the session.
wire::BackendReply Dispatch::answer(const wire::BackendCall& call) {
    wire::BackendReply reply;
    reply.id = call.id;
    reply.op = call.op();
    std::visit(Answerer{hub_, call.ticket, reply}, call.request);
    return reply;
}

// Signs in or registers with a password in three stages: store, hashing, store. The hashing has
// its own workers so that a slow hash does not hold up the store's queue. The same step object
// passes through all three, and each stage starts only from the completion of the one before.
void Dispatch::passwordCall(Session& s, wire::BackendCall call) {
    using Step = services::BackendService::PasswordStep;
    const auto* login = std::get_if<msg::LoginWithEmail>(&call.request);
    // Empty for a registration, where it is not used: the guard is told of an e-mail only when the
    // call is a login.
    const std::string email = login ? login->email : std::string();
    // The guards are asked under their lock; the refusal goes out after it.
    std::optional<std::string> refusal;
    // Holds this call's place in the address's queue. It stays null on refusal; otherwise the
    // copies captured below keep it until the last callback of the call is destroyed, also when
    // the session ends midway.
    std::shared_ptr<void> place;
    {
        std::lock_guard lock(guards_.lock);
        SignInGuard& guard = guards_.signIns;
        // A login is checked against the waits of its address and e-mail, a registration against
        // the address's allowance of new accounts. A place is asked for only if that check passed,
        // so a refused call does not occupy one.
        if (login)
            refusal = guard.passwordWait(s.address, email);
        else if (!guard.mayMakeAccount(s.address))
            refusal = "Too many new accounts were made from your address; try again in an hour.";
        if (!refusal && !(place = guard.queuePlace(s.address)))
            refusal = "Too many sign-ins from your address at once; try again in a moment.";
    }
    if (refusal) {
        wire::BackendReply r = busy(call.id, call.op(), *refusal);
        r.status.code = platform::ServiceErrorCode::Busy;
        reply(s.id(), r);
        return;
    }
    auto step = std::make_shared<Step>();
    auto shared = std::make_shared<wire::BackendCall>(std::move(call));
    const std::string id = s.id();
    // Every answer passes here: the guard counts it, and the place in the queue goes with the last copy.
    const auto answered = [this, id, address = s.address, email, isLogin = login != nullptr,
                           place](const wire::BackendReply& r) {
        {
            std::lock_guard lock(guards_.lock);
            if (isLogin) guards_.signIns.passwordAnswered(address, email, r.status);
            if (r.newlyCreated) guards_.signIns.accountMade(address);
        }
        reply(id, r);
    };
    // 1. The store's part (the account's stored hash), on the store worker.
    const bool queued = store_.submit(
        id,
        [this, step, shared] {
            services::BackendService& b = hub_.backend();
            if (const auto* m = std::get_if<msg::LoginWithEmail>(&shared->request))
                *step = b.beginEmailLogin(m->titleId, m->email, m->password);
            else if (const auto* m = std::get_if<msg::RegisterWithEmail>(&shared->request))
                *step = b.beginEmailRegistration(m->titleId, m->email, m->password, m->userName);
        },
        [this, step, shared, id, answered] {
            wire::BackendReply r;
            r.id = shared->id;
            r.op = shared->op();
            // The first stage can settle the call by itself. Its answer then goes out at once, and
            // no hashing worker is used.
            if (step->answer) {
                fillLogin(r, *step->answer);
                answered(r);
                return;
            }
            // 2. The hashing, on the password workers.
            services::BackendService& b = hub_.backend();
            // The session is looked up by id because it may have ended while the store worked. In
            // that case the call stops here and no password is hashed for it.
            Session* owner = sessions_.find(id);
            if (!owner) return;
            // The reply prepared so far is copied into the completion, so the last stage only has
            // to add the sign-in's outcome to the right id and operation.
            const bool hashing = passwords_.submit(
                [&b, step] { b.runPasswordStep(*step); },
                [this, step, r, id, answered] {
                    Session* waiting = sessions_.find(id);
                    if (!waiting) return;
                    // Lowered before the last store job is submitted, which from then on keeps the
                    // session busy through the store's pending count.
                    --waiting->passwordChecks;
                    // 3. The store's part again (the new account, the sign-in), in the session's order.
                    auto result = std::make_shared<wire::BackendReply>(r);
                    const bool finishing = store_.submit(
                        id, [this, step, result] { fillLogin(*result, hub_.backend().finishPasswordStep(*step)); },
                        [result, answered] { answered(*result); });
                    if (!finishing) reply(id, busy(r.id, r.op, "Too many requests at once; try again in a moment."));
                });
            if (hashing) {
                // Raised only for a job that was accepted, to pair with the decrement in its
                // completion. A refused job has no completion, and counting it would leave the
                // session busy for good.
                ++owner->passwordChecks;
                return;
            }
            log_("an e-mail sign-in was refused: " + std::to_string(kMaxPasswordChecks) + " password checks under way");
            reply(id, busy(r.id, r.op, "The server is busy signing players in; try again in a moment."));
        });
    if (!queued) reply(id, busy(shared->id, shared->op(), "Too many requests at once; try again in a moment."));
}

// Delivers a backend answer and applies its effects to the session. It takes an id, since most
// answers arrive after a wait in which the session may have ended; the answer is then dropped.
void Dispatch::reply(const std::string& sessionId, const wire::BackendReply& reply) {
    Session* s = sessions_.find(sessionId);
    if (!s) return;
    // The account is bound before the reply is queued, so the session already counts as signed in
    // when the client learns of it. The call may end sessions of that account, which is why the
    // pointer is fetched again.
    if (isLogin(reply.op) && reply.status.ok() && !reply.playFabId.empty()) sessions_.signedIn(*s, reply.playFabId);
    s = sessions_.find(sessionId);  // a cap on the account's sessions never ends the newest, but be sure
    if (!s) return;
    // The friends changed: the next private message asks the store again.
    if ((reply.op == wire::BackendOp::AddFriend || reply.op == wire::BackendOp::RemoveFriend) && reply.status.ok() &&
        !s->friends.asking)
        s->friends.at = {};
    std::vector<uint8_t> frame;
    // False means the reply does not fit. The buffer is cleared of whatever was appended, and a
    // short refusal with the same id goes out, so the client is not left waiting.
    if (!wire::appendBackendReply(frame, reply)) {
        frame.clear();
        wire::appendBackendReply(frame,
                                 busy(reply.id, reply.op, "The answer is larger than the network front carries."));
    }
    s->push(std::move(frame));
}

// --- rooms and chat ---

void Dispatch::room(Session& s, const wire::RoomRequest& q) {
    // Each request is passed on under the session's own room connection id, so a client cannot act
    // for another connection. Joins by name and events go through a limit first; the others go
    // straight to the service.
    services::RoomService& r = rooms_;
    const services::ConnectionId id = s.roomConnection;
    using wire::Kind;
    switch (q.kind) {
        case Kind::RoomConnect:
            r.connect(id, q.settings);
            break;
        case Kind::RoomDisconnect:
            r.disconnect(id);
            break;
        case Kind::RoomJoinLobby:
            r.joinLobby(id);
            break;
        case Kind::RoomLeaveLobby:
            r.leaveLobby(id);
            break;
        case Kind::RoomJoinRandom:
            r.joinRandomRoom(id, q.expected);
            break;
        case Kind::RoomCreate:
            r.createRoom(id, q.name, q.options);
            break;
        case Kind::RoomJoin:
            joinByName(s, q.name);
            break;
        case Kind::RoomLeave:
            r.leaveRoom(id);
            break;
        case Kind::RoomSetOpen:
            r.setRoomOpen(id, q.flag);
            break;
        case Kind::RoomSetVisible:
            r.setRoomVisible(id, q.flag);
            break;
        case Kind::RoomRemoveStalled:
            r.removeStalledPlayer(id, q.name);
            break;
        // The service stamps the sender: the frame has no field that could name another one.
        case Kind::RoomRaiseEvent:
            // An event over the limit is dropped here, before the service sees it, so it costs the
            // other players in the room nothing.
            if (mayRaise(s, contentBytes(q.content))) r.raiseEvent(id, q.code, q.content);
            break;
        case Kind::RoomSetBackgroundTimeout:
            // The session keeps the value that sessions_ returned for the client's request, and
            // the service gets that same value, so the two agree.
            s.backgroundTimeout = sessions_.backgroundTimeout(q.seconds);
            r.setBackgroundTimeout(id, s.backgroundTimeout);
            break;
        case Kind::RoomSetPaused:
            s.appPaused = q.flag;
            r.setPaused(id, s.appPaused);
            break;
        default:
            break;
    }
}

// Says whether an event may be raised, and charges one event and its bytes if so. A rate of zero
// or less switches off both limits, the one on bytes included.
bool Dispatch::mayRaise(Session& s, std::size_t bytes) {
    if (events_.perSecond <= 0) return true;
    const auto now = TokenBucket::Clock::now();
    // Both buckets are asked, so that a refusal by one does not spend the other.
    const bool count = s.events.take(events_.burst, events_.perSecond, 1, now);
    // Asked only if the count bucket agreed. Take a 500-byte text: if the count allows it but the
    // byte bucket refuses, the event is dropped and its count token returned, so small events can
    // still pass.
    const bool size = count && s.eventBytes.take(events_.byteBurst, events_.bytesPerSecond, double(bytes), now);
    if (count && size) return true;
    if (count) s.events.tokens += 1;  // given back: the event was not raised
    eventsRefused_.note(log_, "room events of a session from " + s.address + " were dropped: over " +
                                  (count ? std::to_string(int(events_.bytesPerSecond)) + " bytes"
                                         : std::to_string(int(events_.perSecond)) + " events") +
                                  " a second");
    // The client hears of drops at most about once a second: 50 events dropped within one second
    // give one notice, not 50 more messages to a client that is already sending too much.
    if (now - s.lastRefusal > std::chrono::seconds(1)) {
        s.lastRefusal = now;
        services::RoomNotice n;
        n.kind = services::RoomNoticeKind::Refused;
        n.status = platform::ServiceStatus::failure(
            platform::ServiceErrorCode::Busy,
            "Too many room events: the server dropped some. A player sends a few a second at most.");
        s.deliver(std::move(n));
    }
    return false;
}

void Dispatch::chat(Session& s, const wire::ChatRequest& q) {
    // Private messages and watches branch off because they need the sender's friends list, which
    // may have to come from the store. The remaining requests go to the chat service at once.
    if (q.kind == wire::Kind::ChatPrivate) {
        privateMessage(s, q.target, q.message);
        return;
    }
    // The invitations channel carries what the service writes: a client hears why its line went nowhere.
    if (q.kind == wire::Kind::ChatPublish && q.target == services::ChatService::kInvitationsChannel) {
        publishRefused_.note(log_, "a message of a session from " + s.address +
                                       " into the invitations channel was dropped: only the service writes there");
        refuseChat(s, platform::ServiceErrorCode::NotAllowed, "Only the game writes into the invitations channel.");
        return;
    }
    if (q.kind == wire::Kind::ChatAddFriends) {
        watch(s, q.names);
        return;
    }
    // A watch still waiting for the friends list is undone too, so that the two keep their order.
    if (q.kind == wire::Kind::ChatRemoveFriends)
        std::erase_if(s.friends.watches, [&](const std::string& u) {
            return std::find(q.names.begin(), q.names.end(), u) != q.names.end();
        });
    chat_.use([&](services::ChatService& chat) { request(chat, s.chatConnection, q); });
}

void Dispatch::request(services::ChatService& chat, uint64_t id, const wire::ChatRequest& q) {
    using wire::Kind;
    switch (q.kind) {
        case Kind::ChatConnect:
            chat.connect(id, q.settings);
            break;
        case Kind::ChatDisconnect:
            chat.disconnect(id);
            break;
        case Kind::ChatSubscribe:
            chat.subscribe(id, q.names);
            break;
        case Kind::ChatUnsubscribe:
            chat.unsubscribe(id, q.names);
            break;
        case Kind::ChatPublish:
            chat.publish(id, q.target, q.message);
            break;
        case Kind::ChatSetStatus:
            chat.setStatus(id, q.status, q.message);
            break;
        case Kind::ChatAddFriends:
            chat.addFriends(id, q.names);
            break;
        case Kind::ChatRemoveFriends:
            chat.removeFriends(id, q.names);
            break;
        default:
            break;
    }
}

namespace {
std::string wholeSeconds(double s) { return std::to_string(static_cast<long long>(std::ceil(s))); }
}  // namespace

// Joins a room by name and slows down those who keep asking for names that no room has. Failures
// are counted per session and per address, so a new session from the same address does not start
// afresh.
void Dispatch::joinByName(Session& s, const std::string& name) {
    const auto now = FailureBackoff::Clock::now();
    double wait = 0;
    {
        std::lock_guard lock(guards_.lock);
        // The longer of the two waits holds. During a wait the room service is not asked, so the
        // client does not learn whether the name exists, and the attempt adds no further failure.
        wait = std::max(guards_.roomGuessesBySession.waitFor(s.id(), now),
                        guards_.roomGuessesByAddress.waitFor(s.address, now));
    }
    if (wait > 0) {
        services::RoomNotice n;
        n.kind = services::RoomNoticeKind::JoinRoomFailed;
        n.status = platform::ServiceStatus::failure(
            platform::ServiceErrorCode::Busy,
            "Too many games that do not exist were asked for: try again in " + wholeSeconds(wait) + " seconds.");
        s.deliver(std::move(n));
        return;
    }
    // Only a name without a room counts as a failure. A join that succeeds or fails for another
    // reason ends here.
    if (rooms_.joinRoom(s.roomConnection, name) != platform::ServiceErrorCode::RoomNotFound) return;
    double mine = 0, theirs = 0;
    int failures = 0;
    {
        std::lock_guard lock(guards_.lock);
        mine = guards_.roomGuessesBySession.failed(s.id(), now);
        theirs = guards_.roomGuessesByAddress.failed(s.address, now);
        failures = guards_.roomGuessesByAddress.failures(s.address, now);
    }
    // The first failures may bring no wait at all; the log hears of them once one does.
    if (mine > 0 || theirs > 0)
        guessesRefused_.note(log_, "room joins by name from " + s.address + " wait " +
                                       wholeSeconds(std::max(mine, theirs)) + " s: " + std::to_string(failures) +
                                       " names that no room has");
}

void Dispatch::refusePrivate(Session& s) {
    privateRefused_.note(log_, "a private message of a session from " + s.address +
                                   " was dropped: its target is not a friend of the sender");
    refuseChat(s, platform::ServiceErrorCode::NotAllowed, "Private messages go only to your friends.");
}

// Sends at once to a known friend, refuses when a fresh list lacks the target, and otherwise
// queues the message until the store has given the list.
void Dispatch::privateMessage(Session& s, const std::string& target, const std::string& message) {
    const auto send = [&] {
        chat_.use([&](services::ChatService& chat) { chat.sendPrivate(s.chatConnection, target, message); });
    };
    const std::string user = chat_.use([&](services::ChatService& chat) { return chat.userOf(s.chatConnection); });
    KnownFriends& f = s.friends;
    // Not connected (the chat service ignores it), or a note to oneself: nobody else is bothered.
    if (user.empty() || target == user) {
        send();
        return;
    }
    // The connection now speaks for another user, so the old list and everything waiting for it
    // are discarded; they must not be used in the new user's name.
    if (f.of != user) f = KnownFriends{user, {}, {}, false, {}, {}};
    const auto now = TokenBucket::Clock::now();
    const bool known = f.at != TokenBucket::Clock::time_point{};
    // The queue must be empty even for a known friend, or this message would overtake earlier ones
    // still waiting. A known friend is accepted however old the list is.
    if (f.waiting.empty() && known && f.ids.count(target)) {
        send();
        return;
    }
    // Age decides whether a missing target is refused or asked about. With a refresh of 30
    // seconds, a list 10 seconds old is final, while one 40 seconds old leads to a new question,
    // as the friendship may be newer.
    const bool fresh = known && std::chrono::duration<double>(now - f.at).count() < abuse_.friendsRefreshSeconds;
    if ((f.waiting.empty() && fresh) || f.waiting.size() >= kMaxWaitingPrivateMessages) {
        refusePrivate(s);
        return;
    }
    f.waiting.emplace_back(target, message);
    // One question serves every message queued meanwhile; a second is not started while the first
    // is under way.
    if (!f.asking) askFriends(s, user);
}

void Dispatch::watch(Session& s, const std::vector<std::string>& users) {
    const std::string user = chat_.use([&](services::ChatService& chat) { return chat.userOf(s.chatConnection); });
    KnownFriends& f = s.friends;
    if (user.empty()) {  // not connected: the chat service ignores it
        chat_.use([&](services::ChatService& chat) { chat.addFriends(s.chatConnection, users); });
        return;
    }
    if (f.of != user) f = KnownFriends{user, {}, {}, false, {}, {}};
    const bool known = f.at != TokenBucket::Clock::time_point{};
    // The user's own name passes as known, so watching oneself does not send a question to the
    // store.
    const bool allKnown = known && std::all_of(users.begin(), users.end(),
                                               [&](const std::string& u) { return u == user || f.ids.count(u); });
    const bool fresh =
        known && std::chrono::duration<double>(TokenBucket::Clock::now() - f.at).count() < abuse_.friendsRefreshSeconds;
    // Settled now if all names are known, if the list is too fresh to be worth asking for again,
    // or if the waiting names would exceed the limit. In the last case the names are judged by the
    // list held at present, even if it is old or empty.
    if (allKnown || fresh || f.watches.size() + users.size() > platform::ChatLimits::maxWatchedFriends) {
        watchKnown(s, users);
        return;
    }
    f.watches.insert(f.watches.end(), users.begin(), users.end());
    if (!f.asking) askFriends(s, user);
}

// Adds the names that are friends and refuses the rest with a single notice. Of three names with
// two friends among them, two are watched and the client is told once that the third was not.
void Dispatch::watchKnown(Session& s, const std::vector<std::string>& users) {
    std::vector<std::string> friends;
    for (const auto& u : users)
        if (u == s.friends.of || s.friends.ids.count(u)) friends.push_back(u);
    if (!friends.empty()) chat_.use([&](services::ChatService& chat) { chat.addFriends(s.chatConnection, friends); });
    // Repeated names are kept in both lists, so equal sizes mean that no name was left out.
    if (friends.size() == users.size()) return;
    watchesRefused_.note(log_, "status watches of a session from " + s.address +
                                   " were dropped: they name players who are not friends of the watcher");
    refuseChat(s, platform::ServiceErrorCode::NotAllowed, "Only your friends' status can be watched.");
}

// Loads the user's friends from the store, then settles the watches and messages that waited. The
// flag is set before submitting, so later requests join the queue instead of asking again.
void Dispatch::askFriends(Session& s, const std::string& user) {
    s.friends.asking = true;
    auto ids = std::make_shared<std::unordered_set<std::string>>();
    const bool queued = store_.submit(
        s.id(),
        [this, ids, user] {
            // The worker fills a set of its own and does not touch the session; the completion
            // moves the ids over.
            for (const auto& f : hub_.backend().friendsOf(user, true)) ids->insert(f.friendPlayFabId);
        },
        [this, ids, user, id = s.id()] {
            Session* s = sessions_.find(id);
            if (!s) return;
            KnownFriends& f = s->friends;
            // Cleared before the user is compared, so that a list arriving for a former user does
            // not leave the flag set.
            f.asking = false;
            if (f.of != user) return;  // the connection speaks for someone else now: its messages went
            f.ids = std::move(*ids);
            f.at = TokenBucket::Clock::now();
            // The queues are emptied before anything is sent. The explicit clear matters because a
            // moved-from vector is not guaranteed to be empty, and an entry left behind would
            // block direct sending.
            const auto waiting = std::move(f.waiting);
            f.waiting.clear();
            const auto watches = std::move(f.watches);
            f.watches.clear();
            if (!watches.empty()) watchKnown(*s, watches);
            // Messages go out in the order they were queued, each judged by the new list. One
            // refused target does not stop those after it.
            for (const auto& entry : waiting) {
                const auto& target = entry.first;
                const auto& message = entry.second;
                if (f.ids.count(target))
                    chat_.use(
                        [&](services::ChatService& chat) { chat.sendPrivate(s->chatConnection, target, message); });
                else
                    refusePrivate(*s);
            }
        });
    if (queued) return;
    // No completion will come, so the flag must be taken back, or later messages would wait for an
    // answer that never arrives. Everything queued is dropped, and one notice covers it all.
    s.friends.asking = false;
    s.friends.waiting.clear();
    s.friends.watches.clear();
    refuseChat(s, platform::ServiceErrorCode::Busy, "Too many requests at once; try again in a moment.");
}

}  // namespace server
