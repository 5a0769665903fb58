// Service frames: each message round-trips, and every truncated or padded payload is refused.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "services/wire/backend_messages.h"
#include "services/wire/chat_messages.h"
#include "services/wire/frame.h"
#include "services/wire/room_messages.h"
#include "services/wire/session_messages.h"

namespace {

using wire::Kind;

// Decodes a buffer that must hold exactly one frame: consumed has to equal the buffer's size, so
// neither a partial frame nor a second one passes. It uses EXPECT because gtest's ASSERT macros
// need a function returning void; after a failure the caller still goes on with whatever frame
// came back.
wire::FrameView only(const std::vector<uint8_t>& bytes) {
    const auto r = wire::decodeFrame(bytes);
    EXPECT_EQ(r.status, wire::DecodeStatus::Frame);
    EXPECT_EQ(r.consumed, bytes.size());
    return r.frame;
}

// A reader must refuse every strict prefix of a valid payload and the payload with a byte more.
void expectStrict(const std::vector<uint8_t>& bytes, const std::function<bool(std::span<const uint8_t>)>& reads) {
    // The cuts are made to the payload after the frame has been decoded, so the frame's own length
    // check cannot catch them. Each message reader has to notice by itself that fields are missing
    // or bytes are left over.
    const auto f = only(bytes);
    // The whole payload must be readable first, or a reader that refuses everything would pass the
    // checks below. A failed ASSERT here leaves only this helper; the calling test carries on.
    ASSERT_TRUE(reads(f.payload));
    // An owned copy, because a byte is added to it further down.
    std::vector<uint8_t> payload(f.payload.begin(), f.payload.end());
    // n runs from 0 to size - 1, so the empty payload is tried too. A 10-byte payload gives ten
    // refusals, of 0 to 9 bytes.
    for (std::size_t n = 0; n < payload.size(); ++n)
        EXPECT_FALSE(reads(std::span(payload).first(n))) << "prefix of " << n << " bytes";
    payload.push_back(0);
    EXPECT_FALSE(reads(payload)) << "trailing byte";
}

TEST(WireMessages, SessionFramesRoundTrip) {
    std::vector<uint8_t> out;
    wire::appendHello(out, {"s1", "secret", 42, ""});
    const auto hello = wire::readHello(only(out).payload);
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->sessionId, "s1");
    EXPECT_EQ(hello->secret, "secret");
    EXPECT_EQ(hello->lastReceived, 42u);
    EXPECT_EQ(hello->ticket, "");
    expectStrict(out, [](auto p) { return wire::readHello(p).has_value(); });

    // A Hello after a redirect carries the ticket; the redirect names where to go.
    out.clear();
    wire::appendHello(out, {"s1", "secret", 42, "ticket-text"});
    EXPECT_EQ(wire::readHello(only(out).payload)->ticket, "ticket-text");
    // The append functions add to the end of the buffer. Without clearing it the earlier frame
    // would still be in front, and only() would fail on the bytes left after the first frame.
    out.clear();
    wire::appendRedirect(out, {"10.0.0.3", 7452, "ticket-text"});
    const auto redirect = wire::readRedirect(only(out).payload);
    ASSERT_TRUE(redirect);
    EXPECT_EQ(redirect->host, "10.0.0.3");
    EXPECT_EQ(redirect->port, 7452);
    EXPECT_EQ(redirect->ticket, "ticket-text");
    expectStrict(out, [](auto p) { return wire::readRedirect(p).has_value(); });
    out.clear();
    // Port 0 can be encoded and the frame itself decodes; it is the reader of the payload that
    // refuses it.
    wire::appendRedirect(out, {"10.0.0.3", 0, "ticket-text"});
    EXPECT_FALSE(wire::readRedirect(only(out).payload)) << "a redirect to port 0";

    out.clear();
    wire::appendWelcome(out, {"s1", "", true, 7, 2500});
    const auto welcome = wire::readWelcome(only(out).payload);
    ASSERT_TRUE(welcome);
    EXPECT_TRUE(welcome->resumed);
    EXPECT_EQ(welcome->lastReceived, 7u);
    EXPECT_EQ(welcome->heartbeatMs, 2500u);
    expectStrict(out, [](auto p) { return wire::readWelcome(p).has_value(); });

    out.clear();
    wire::appendError(out, {wire::ErrorCode::Oversize, "too big"});
    const auto error = wire::readError(only(out).payload);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, wire::ErrorCode::Oversize);
    EXPECT_EQ(error->message, "too big");
}

TEST(WireMessages, RoomRequestsRoundTrip) {
    wire::RoomRequest create;
    create.kind = Kind::RoomCreate;
    create.name = "12345678";
    create.options.maxPlayers = 2;
    // One text value and one int32_t value, so that a single property set covers two value types.
    create.options.customProperties = {{"m", std::string("Classic|TwoPlayer|500")}, {"fp", int32_t{1}}};
    create.options.lobbyProperties = {"m", "v"};
    wire::RoomRequest event;
    event.kind = Kind::RoomRaiseEvent;
    event.code = 175;
    event.content = std::string(";D;PLAYER");
    wire::RoomRequest connect;
    connect.kind = Kind::RoomConnect;
    connect.settings.appId = "app";
    connect.settings.userId = "ID";
    connect.settings.authParameters = {{"Token", "t"}, {"username", "ID"}};
    wire::RoomRequest timeout;
    timeout.kind = Kind::RoomSetBackgroundTimeout;
    // 12.5 is 8 + 4 + 0.5 and so exact in a float, which lets the loop compare seconds with plain
    // equality.
    timeout.seconds = 12.5f;
    // Each request fills only the fields of its own kind and leaves the rest at their defaults.
    // That is why one set of comparisons serves all four: a field the kind does not use must come
    // back as the default it had in q.
    for (const auto& q : {create, event, connect, timeout}) {
        std::vector<uint8_t> out;
        ASSERT_TRUE(wire::appendRoomRequest(out, q));
        const auto f = only(out);
        // The kind comes from the decoded frame and is handed over beside the payload; the reader
        // needs it to know which request it is reading.
        const auto back = wire::readRoomRequest(f.kind, f.payload);
        ASSERT_TRUE(back) << wire::kindName(q.kind);
        EXPECT_EQ(back->name, q.name);
        EXPECT_EQ(back->options.customProperties, q.options.customProperties);
        EXPECT_EQ(back->options.lobbyProperties, q.options.lobbyProperties);
        EXPECT_EQ(back->content, q.content);
        EXPECT_EQ(back->settings.authParameters, q.settings.authParameters);
        EXPECT_EQ(back->seconds, q.seconds);
        expectStrict(out, [&](auto p) { return wire::readRoomRequest(f.kind, p).has_value(); });
    }
}

TEST(WireMessages, EventsOverFourKilobytesAreNotEncoded) {
    wire::RoomRequest event;
    event.kind = Kind::RoomRaiseEvent;
    // The limit is inclusive: content of 4096 characters is still encoded, 4097 is one too many.
    event.content = std::string(4096, 'x');
    std::vector<uint8_t> out;
    EXPECT_TRUE(wire::appendRoomRequest(out, event));
    // Emptied before the refused call, so that the last check can tell whether that call wrote
    // anything.
    out.clear();
    event.content = std::string(4097, 'x');
    EXPECT_FALSE(wire::appendRoomRequest(out, event));
    // A refusal must leave the buffer untouched. Part of a frame left behind would stand in front
    // of whatever is appended next.
    EXPECT_TRUE(out.empty());
}

TEST(WireMessages, RoomNoticesRoundTrip) {
    auto room = std::make_shared<platform::RoomState>();
    room->name = "R";
    room->maxPlayers = 4;
    room->isOpen = false;
    room->customProperties = {{"bt", std::string("1,2;2.0,2.1")}};
    room->players = {{1, "A"}, {2, "B"}};
    room->masterActorNumber = 1;
    services::RoomNotice joined;
    joined.kind = services::RoomNoticeKind::JoinedRoom;
    joined.room = room;
    joined.localActorNumber = 2;
    services::RoomNotice list;
    list.kind = services::RoomNoticeKind::RoomList;
    list.rooms = std::make_shared<std::vector<platform::RoomInfo>>(
        std::vector<platform::RoomInfo>{{"R", 2, 4, true, {{"pc", int32_t{500}}}}});
    // The copy shares the room list with the first notice through the shared pointer; both are
    // only read from here on.
    services::RoomNotice changes = list;
    changes.kind = services::RoomNoticeKind::RoomListChanges;
    // Two names of different lengths, one with a space in it, so a wrong boundary between entries
    // shows up in the comparison.
    changes.removed = {"gone", "also gone"};
    services::RoomNotice failed;
    failed.kind = services::RoomNoticeKind::JoinRoomFailed;
    failed.status = platform::ServiceStatus::failure(platform::ServiceErrorCode::RoomFull, "full");
    services::RoomNotice event;
    event.kind = services::RoomNoticeKind::Event;
    event.event = {51, std::string("0;1;6"), 3};
    for (const auto& n : {joined, list, changes, failed, event}) {
        std::vector<uint8_t> out;
        ASSERT_TRUE(wire::appendRoomNotice(out, n));
        const auto f = only(out);
        const auto back = wire::readRoomNotice(f.kind, f.payload);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->kind, n.kind);
        EXPECT_EQ(back->status.code, n.status.code);
        EXPECT_EQ(back->localActorNumber, n.localActorNumber);
        EXPECT_EQ(back->event.content, n.event.content);
        EXPECT_EQ(back->event.senderActor, n.event.senderActor);
        // Whether there is a room is itself part of the message: only the joined notice has one,
        // and the others must come back with a null pointer, not with an empty room.
        EXPECT_EQ(back->room != nullptr, n.room != nullptr);
        if (n.room) {
            EXPECT_EQ(back->room->players.size(), 2u);
            // Players keep their order: index 1 is the second one put in, actor 2.
            EXPECT_EQ(back->room->players[1].name, "B");
            EXPECT_EQ(back->room->customProperties, n.room->customProperties);
            EXPECT_FALSE(back->room->isOpen);
        }
        if (n.rooms) {
            // at() throws on an empty list, which gtest reports as a failure, where operator[]
            // would be undefined behaviour.
            EXPECT_EQ(back->rooms->at(0).customProperties, n.rooms->at(0).customProperties);
        }
        EXPECT_EQ(back->removed, n.removed);
        expectStrict(out, [&](auto p) { return wire::readRoomNotice(f.kind, p).has_value(); });
    }
}

TEST(WireMessages, ChatFramesRoundTrip) {
    wire::ChatRequest invite;
    invite.kind = Kind::ChatPrivate;
    invite.target = "FRIEND";
    // The semicolons belong to the text. The message has to come back as one string, unsplit.
    invite.message = "INVITE_TO_PLAY_PRIVATE;Ann;500;12345678";
    std::vector<uint8_t> out;
    ASSERT_TRUE(wire::appendChatRequest(out, invite));
    auto f = only(out);
    const auto q = wire::readChatRequest(f.kind, f.payload);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->target, "FRIEND");
    EXPECT_EQ(q->message, invite.message);
    expectStrict(out, [&](auto p) { return wire::readChatRequest(f.kind, p).has_value(); });

    services::ChatNotice status;
    status.kind = services::ChatNoticeKind::StatusUpdate;
    status.user = "FRIEND";
    status.userStatus = 2;
    status.gotMessage = true;
    status.message = "hi";
    services::ChatNotice message;
    message.kind = services::ChatNoticeKind::ChannelMessages;
    message.channel = "invitationsChannel";
    message.senders = {"A"};
    message.messages = {"hello"};
    for (const auto& n : {status, message}) {
        out.clear();
        ASSERT_TRUE(wire::appendChatNotice(out, n));
        // f is reused for each notice, and the lambda below captures it by reference; that works
        // because expectStrict calls the lambda only before it returns.
        f = only(out);
        const auto back = wire::readChatNotice(f.kind, f.payload);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->kind, n.kind);
        EXPECT_EQ(back->user, n.user);
        EXPECT_EQ(back->userStatus, n.userStatus);
        EXPECT_EQ(back->messages, n.messages);
        expectStrict(out, [&](auto p) { return wire::readChatNotice(f.kind, p).has_value(); });
    }
}

TEST(WireMessages, BackendFramesRoundTrip) {
    // Each operation travels as its own message, with exactly its own fields.
    const std::vector<wire::BackendRequest> requests = {
        wire::backend::UpdateUserData{{{"Coins", "5000"}, {"Chats", ""}}, true},
        wire::backend::RegisterWithEmail{"T", "a@b.org", "secret", "Ann"},
        wire::backend::GetFriendsList{true},
        wire::backend::CreateSocialIdentity{"Ann"},
        wire::backend::CoinTransaction{4, -1, "Trick"},
    };
    std::vector<uint8_t> out;
    for (const auto& request : requests) {
        wire::BackendCall call;
        call.id = 9;
        call.ticket = "ticket";
        call.request = request;
        out.clear();
        wire::appendBackendCall(out, call);
        const auto c = wire::readBackendCall(only(out).payload);
        ASSERT_TRUE(c);
        // Nothing here sets an op on the call: it follows from which request the call holds. The
        // reply further down differs, as its op is a field filled in by hand.
        EXPECT_EQ(c->op(), call.op());
        EXPECT_EQ(c->ticket, "ticket");
        expectStrict(out, [](auto p) { return wire::readBackendCall(p).has_value(); });
    }
    // The loop above compares only op and ticket, so the fields of two requests are checked
    // separately from here. They are picked by position: the first entry of the list must stay
    // UpdateUserData and the last CoinTransaction, or get_if returns null and the ASSERT ends the
    // test.
    wire::BackendCall update;
    update.request = requests[0];
    out.clear();
    wire::appendBackendCall(out, update);
    const auto back = wire::readBackendCall(only(out).payload);
    ASSERT_TRUE(back);
    // get_if points into the request held by back, so the pointer is good only as long as back is.
    const auto* data = std::get_if<wire::backend::UpdateUserData>(&back->request);
    ASSERT_TRUE(data);
    // The extra parentheses are needed because the preprocessor would otherwise split the braced
    // list into macro arguments at its commas.
    EXPECT_EQ(data->data, (platform::UserData{{"Coins", "5000"}, {"Chats", ""}}));
    EXPECT_TRUE(data->isPublic);
    wire::BackendCall coins;
    coins.request = requests.back();
    out.clear();
    wire::appendBackendCall(out, coins);
    const auto coinsBack = wire::readBackendCall(only(out).payload);
    ASSERT_TRUE(coinsBack);
    const auto* asked = std::get_if<wire::backend::CoinTransaction>(&coinsBack->request);
    ASSERT_TRUE(asked);
    // Compares the three fields in one go; the item of -1 also shows that a negative number keeps
    // its sign.
    EXPECT_EQ(std::tie(asked->kind, asked->item, asked->code), std::make_tuple(4, -1, std::string("Trick")));
    out.clear();
    wire::appendBackendCall(out, update);
    auto f = only(out);

    wire::BackendReply reply;
    reply.id = 9;
    reply.op = wire::BackendOp::GetFriendsList;
    // The flag differs between the two friends, so a reader that gave both the same value would be
    // caught by one that should be true.
    reply.friends = {{"F1", "F1", false}, {"F2", "F2", true}};
    reply.amount = -250000;  // a purchase: the change of the balance travels with its sign
    out.clear();
    ASSERT_TRUE(wire::appendBackendReply(out, reply));
    f = only(out);
    const auto r = wire::readBackendReply(f.payload);
    ASSERT_TRUE(r);
    // ASSERT, not EXPECT, since the next line indexes the second friend.
    ASSERT_EQ(r->friends.size(), 2u);
    EXPECT_TRUE(r->friends[1].viaSocialNetwork);
    EXPECT_EQ(r->amount, -250000);
    expectStrict(out, [](auto p) { return wire::readBackendReply(p).has_value(); });
}

// Values out of their ranges are malformed, not cast into the enumerations.
TEST(WireMessages, OutOfRangeCodesAreRefused) {
    services::RoomNotice n;
    n.kind = services::RoomNoticeKind::LeftLobby;
    std::vector<uint8_t> out;
    ASSERT_TRUE(wire::appendRoomNotice(out, n));
    std::vector<uint8_t> bad = out;
    // The patched positions are counted from the first payload byte and so depend on the field
    // layout; if a field moves or changes size, they must move with it. The frame's length stays
    // the same, so only() still accepts it and the refusal has to come from the message reader.
    bad[wire::kHeaderSize] = 200;  // notice kind
    EXPECT_FALSE(wire::readRoomNotice(Kind::RoomNotice, only(bad).payload));
    // Starts again from the good bytes, so the kind is valid once more and only the status code
    // can cause the refusal.
    bad = out;
    bad[wire::kHeaderSize + 4] = 99;  // status code (low byte)
    EXPECT_FALSE(wire::readRoomNotice(Kind::RoomNotice, only(bad).payload));
    wire::BackendCall call;
    out.clear();
    wire::appendBackendCall(out, call);
    bad = out;
    // 0 is outside the accepted operations, so a zeroed op is refused instead of being taken for
    // some default request.
    bad[wire::kHeaderSize + 4] = 0;  // op
    EXPECT_FALSE(wire::readBackendCall(only(bad).payload));
}

}  // namespace
