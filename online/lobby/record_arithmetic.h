// Record arithmetic lives with the rules that the room service shares.
#pragma once

#include "rules/record_arithmetic.h"
