#pragma once
// The device's unique identifier, the player's only identity on the backend.
//
// It is 32 lower-case hex characters drawn from the system's random source
// the first time the game runs and kept in the data folder as the file
// "device_id"; later runs read it back. A missing or malformed file gets a
// new id (and a new player). The environment variable VERBORA_DEVICE_ID,
// when set to 1-128 printable ASCII characters without spaces, replaces the
// stored id for that run without touching the file, so two copies of the
// game on one machine can play as two players.
//
// Main thread (it reads and may write the data folder).

#include "engine/io/DataFolder.h"

#include <string>

namespace verbora::io {

// The id for this run from `folder`, creating and storing one when needed.
std::string loadDeviceId(const DataFolder& folder);

// The game's id: loadDeviceId(DataFolder::instance()) on first call, the same
// text afterwards; the reference stays valid until the process exits.
const std::string& deviceId();

// A fresh random id (32 lower-case hex characters).
std::string generateDeviceId();

}  // namespace verbora::io
