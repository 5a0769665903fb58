// Backend frames.
#include "services/wire/backend_messages.h"

#include "services/wire/fields.h"
#include "services/wire/frame.h"

namespace wire {
namespace {

// Transport bounds, above the backend's own limits (which it answers with InvalidInput).
constexpr std::size_t kTextCap = 16384;
// A count above this makes the reader fail before a single entry is read.
constexpr std::size_t kMapCap = 1024;

// The entry count goes first, then each key followed by its value; readData takes them back in the
// same order, so the two change together.
void writeData(Writer& w, const platform::UserData& d) {
    w.u32(static_cast<uint32_t>(d.size()));
    for (const auto& [k, v] : d) {
        w.str(k);
        w.str(v);
    }
}

platform::UserData readData(Reader& r) {
    platform::UserData d;
    // An entry takes at least 8 bytes, the two length prefixes of an empty key and an empty value.
    // A count of 3 with only 20 bytes left therefore fails here, before the loop.
    const uint32_t n = r.count(kMapCap, 8);
    for (uint32_t i = 0; i < n && r.ok(); ++i) {
        // The key is read in its own statement because an assignment evaluates its right side
        // first: with both reads on one line, the value would be taken from the key's bytes.
        std::string k = r.str(kTextCap);
        d[std::move(k)] = r.str(kTextCap);
    }
    // After a failed read this may hold only some of the entries; the callers drop it when done()
    // turns out false.
    return d;
}

// Refusing 0 matters as much as the upper end, since readBackendCall subtracts 1 to get a variant
// index.
bool validOp(uint8_t op) { return op >= 1 && op <= kLastBackendOp; }

}  // namespace

namespace {

// Overload resolution picks the encoding from the field's type, so a message field of a new type
// needs both a writeField and a matching readField.
void writeField(Writer& w, const std::string& v) { w.str(v); }
void writeField(Writer& w, bool v) { w.boolean(v); }
void writeField(Writer& w, int32_t v) { w.i32(v); }
void writeField(Writer& w, const platform::UserData& v) { writeData(w, v); }
void readField(Reader& r, std::string& v) { v = r.str(kTextCap); }
void readField(Reader& r, bool& v) { v = r.boolean(); }
void readField(Reader& r, int32_t& v) { v = r.i32(); }
void readField(Reader& r, platform::UserData& v) { v = readData(r); }

// Reads the message at place `index` of BackendRequest into `out`.
template <std::size_t I = 0>
bool readRequest(Reader& r, std::size_t index, BackendRequest& out) {
    // The recursion ends at compile time; variant_alternative_t does not compile for an index
    // equal to the variant's size.
    if constexpr (I < std::variant_size_v<BackendRequest>) {
        // Turns the run-time index into a type by stepping through the places: index 2 passes 0
        // and 1, then builds LoginWithEmail.
        if (index != I) return readRequest<I + 1>(r, index, out);
        std::variant_alternative_t<I, BackendRequest> m;
        // The comma fold runs left to right, so the fields are read in the order of the message's
        // fields(), which is also the order they were written in.
        std::apply([&](auto&... f) { (readField(r, f), ...); }, m.fields());
        out = std::move(m);
        return true;
    } else {
        return false;
    }
}

}  // namespace

void appendBackendCall(std::vector<uint8_t>& out, const BackendCall& c) {
    Writer w;
    w.u32(c.id);
    // The number comes from the variant's active alternative, so it cannot disagree with the
    // fields written below.
    w.u8(static_cast<uint8_t>(c.op()));
    w.str(c.ticket);
    std::visit(
        [&](const auto& m) {
            // fields() ties the members for reading and writing alike; here they are only read.
            auto& fields = const_cast<std::decay_t<decltype(m)>&>(m);
            std::apply([&](const auto&... f) { (writeField(w, f), ...); }, fields.fields());
        },
        c.request);
    appendFrame(out, Kind::BackendCall, w.bytes());
}

std::optional<BackendCall> readBackendCall(std::span<const uint8_t> payload) {
    Reader r(payload);
    BackendCall c;
    c.id = r.u32();
    const uint8_t op = r.u8();
    c.ticket = r.str(kTextCap);
    // validOp has to come first: op 0 would wrap to a huge index, while op 3 gives index 2. done()
    // comes last and also refuses bytes left over after the message.
    if (!validOp(op) || !readRequest(r, op - 1u, c.request) || !r.done()) return std::nullopt;
    return c;
}

bool appendBackendReply(std::vector<uint8_t>& out, const BackendReply& m) {
    Writer w;
    w.u32(m.id);
    w.u8(static_cast<uint8_t>(m.op));
    w.u32(static_cast<uint32_t>(m.status.code));
    w.str(m.status.message);
    w.str(m.playFabId);
    w.str(m.ticket);
    w.boolean(m.newlyCreated);
    writeData(w, m.data);
    w.u32(static_cast<uint32_t>(m.friends.size()));
    for (const auto& f : m.friends) {
        w.str(f.friendPlayFabId);
        w.str(f.displayName);
        w.boolean(f.viaSocialNetwork);
    }
    w.str(m.token);
    w.i32(m.amount);
    // Measured before appendFrame, so a refused reply leaves `out` as it was.
    if (w.bytes().size() > payloadCap(Kind::BackendReply)) return false;
    appendFrame(out, Kind::BackendReply, w.bytes());
    return true;
}

std::optional<BackendReply> readBackendReply(std::span<const uint8_t> payload) {
    Reader r(payload);
    BackendReply m;
    m.id = r.u32();
    const uint8_t op = r.u8();
    const uint32_t code = r.u32();
    m.status.message = r.str(kTextCap);
    m.playFabId = r.str(kTextCap);
    m.ticket = r.str(kTextCap);
    m.newlyCreated = r.boolean();
    m.data = readData(r);
    // A friend takes at least 9 bytes: two length prefixes of 4 and one flag byte.
    const uint32_t n = r.count(1u << 16, 9);
    for (uint32_t i = 0; i < n && r.ok(); ++i) {
        platform::FriendInfo f;
        f.friendPlayFabId = r.str(kTextCap);
        f.displayName = r.str(kTextCap);
        f.viaSocialNetwork = r.boolean();
        m.friends.push_back(std::move(f));
    }
    m.token = r.str(kTextCap);
    m.amount = r.i32();
    // Both numbers are compared raw and cast only afterwards, so an out-of-range operation or
    // status code never reaches the returned reply.
    if (!r.done() || !validOp(op) || code > static_cast<uint32_t>(platform::ServiceErrorCode::Unavailable))
        return std::nullopt;
    m.op = static_cast<BackendOp>(op);
    m.status.code = static_cast<platform::ServiceErrorCode>(code);
    return m;
}

}  // namespace wire
