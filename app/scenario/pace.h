// How fast a scenario's frames run against the real clock. Headless frames run as fast as they can;
// devices that talk to another process's ludo-server must keep to its real clock (or a known
// multiple of it), or their time-outs would expire in the other processes' blink.
#pragma once

namespace app::headless {
class Cluster;
}

namespace app::scenario {

// From now on the cluster's frames run at most `speed` times as fast as real time (0: as fast as
// they can, the default).
void setPace(headless::Cluster& cluster, double speed);

}  // namespace app::scenario
