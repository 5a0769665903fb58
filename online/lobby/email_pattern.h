// The e-mail address pattern of the register dialog, matched in one pass (no backtracking, so any
// length of input is answered at once).
#pragma once

#include <string_view>

namespace lobby {

// True when the whole text is an address: a local part ("quoted text" whose closing quote has no
// backslash before it, or a run from [0-9a-z] to [0-9a-z] of letters, digits, _ and
// !#$%&'*+-/=?^{}|~` with single dots), "@", then "[d.d.d.d]" with 1 to 3 digits each, or labels
// each followed by a dot (a label starts with [0-9a-z] and holds letters, digits, _ and -) and a
// final label of 2 to 24 of [a-z0-9-] from [a-z0-9] to [a-z0-9]. Case-sensitive.
bool isEmailAddress(std::string_view text);

}  // namespace lobby
