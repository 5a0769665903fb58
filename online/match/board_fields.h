// How the board's pawn and square references print when inspected: as their scene objects.
#pragma once

#include "online/match/board_rules.h"
#include "platform/reflect.h"

namespace platform {
template <>
struct FieldTraits<online::PawnState*> {
    static Value get(const online::PawnState* p) { return p ? Value(p->node) : Value(); }
    static constexpr bool settable = false;
};
template <>
struct FieldTraits<online::SquareState*> {
    static Value get(const online::SquareState* s) { return s ? Value(s->node) : Value(); }
    static constexpr bool settable = false;
};
}  // namespace platform
