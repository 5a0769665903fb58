// How records and seats print when inspected: a record as its "KEY=VALUE" entries (none when no
// record is loaded), a seat as its player id (none when absent).
#pragma once

#include <memory>

#include "online/lobby/my_player_data.h"
#include "online/lobby/player_object.h"
#include "platform/reflect.h"

namespace platform {
template <>
struct FieldTraits<std::shared_ptr<PlayerObject>> {
    static Value get(const std::shared_ptr<PlayerObject>& p) { return p ? Value(p->id) : Value(); }
    static constexpr bool settable = false;
};
template <>
struct FieldTraits<MyPlayerData> {
    static Value get(const MyPlayerData& d) {
        if (!d.data) return Value();
        ValueList out;
        for (const auto& [key, value] : *d.data) out.push_back(key + "=" + value);
        return out;
    }
    static constexpr bool settable = false;
};
}  // namespace platform
