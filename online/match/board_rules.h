// The board rules live with the rules that the room service shares.
#pragma once

#include "rules/board_rules.h"
