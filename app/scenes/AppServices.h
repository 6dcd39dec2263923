#pragma once
// What the scenes are built with: where sound goes, where pictures,
// settings and files live, where the server is and which device the game
// speaks for. A pointer left null means the process-wide default (no sound,
// io::Prefs::instance(), io::DataFolder::instance()), so the window passes
// almost nothing while snapshots and tests pass private ones. The backend is
// reached through WebTransport::instance(): a snapshot installs its
// in-process fake there before building. Everything pointed to must outlive
// the engine the scenes are built in.

#include <string>

namespace verbora::gfx {
class PictureLibrary;
}
namespace verbora::audio {
class AudioSystem;
}
namespace verbora::io {
class DataFolder;
class Prefs;
}  // namespace verbora::io

namespace verbora::scenes {

struct AppServices {
  audio::AudioSystem* audio = nullptr;      // null: scenes play no sound
  io::Prefs* prefs = nullptr;               // null: the player's stored settings
  const io::DataFolder* folder = nullptr;   // null: the player's data folder
  gfx::PictureLibrary* pictures = nullptr;  // null: downloaded level pictures are not shown
  std::string serverUrl;                    // empty: VERBORA_SERVER_URL or the default
  std::string deviceId;                     // empty: this device's identifier

  // The settings the scenes use (prefs, or the process-wide ones).
  io::Prefs& settings() const;
};

}  // namespace verbora::scenes
