#pragma once
// A loopback port for a test's own server: the system's choice for port 0,
// free at the moment of asking (the caller binds it soon after).

namespace verbora::testsupport {

// A port nothing listens on right now, or 0 when none could be had.
int freeLoopbackPort();

}  // namespace verbora::testsupport
