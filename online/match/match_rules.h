// The match rules live with the rules that the room service shares.
#pragma once

#include "rules/match_rules.h"
