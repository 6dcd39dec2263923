#pragma once
// Places a fresh account at a given level before a run of the scripted
// player, through the server's normal routes: it checks that the device is
// unknown, reads the content document to learn how many levels there are
// (so the stored league is the league of that level), and creates the
// account with the record a new player gets, but at that level. Blocking,
// with a time-out per request and capped, waiting retries; for the
// command line only, before the engine runs. Main thread only.

#include <string>

namespace verbora::scenes {

// Creates the account of `deviceId` on the server at `serverUrl` (ending in
// "/") at `level`. Empty on success, else why not (a known device, a server
// that cannot be reached or refuses).
std::string placeNewAccount(const std::string& serverUrl, const std::string& deviceId, int level);

}  // namespace verbora::scenes
