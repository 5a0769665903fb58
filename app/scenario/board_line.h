// The running match's board as one line that reads the same on every device of the match: seats by
// player id, pawns by their step on their own route ("ID [a, b, c, d] | ID [...]"; a step is -1 in
// the yard, 0 on the start square). Empty when no match is running.
#pragma once

#include <string>

namespace platform {
class Device;
}

namespace app::scenario {

std::string boardLine(platform::Device& d);

}  // namespace app::scenario
