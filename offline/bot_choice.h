// The computer's choice of pawn on the offline table: the online bot's move score, applied to the
// table's pawns (the board rules' model is built from the routes and step counters).
#pragma once

class GameScript;

namespace offline {

// Among the pawns of `colour` that are ringed and touchable, the one the online bot would move for
// the throw `throwValue` (highest score, the first in pawn order on a tie); -1 when none is.
int botPawnChoice(GameScript& table, int colour, int throwValue);

}  // namespace offline
