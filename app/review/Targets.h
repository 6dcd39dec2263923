#pragma once
// The screens the program can snapshot (or show) by name:
//   board, board-trace, board-lens, board-found   the fixture word-search board:
//                     as dealt, mid-trace, after a Lens, after a found word
//   theme             the art-kit sheet
//   splash            the start-up scene while the start-up data is on its way
//   home, ranking, game, levelcomplete
//                     the real scenes after the real start-up chain, run
//                     against an in-process stand-in server (StandInServer) and
//                     driven by the ScriptedPlayer
//   dictionary        the dictionary panel showing a word with three meanings
//                     and its IPA (a fixture answer of the dictionary service)
//
// A TargetWorld holds what a target runs on — a throw-away data folder with
// its own settings, and the stand-in server installed as the web transport —
// so a snapshot never touches the player's progress or needs a server.
// Main thread only.

#include "app/scenes/AppServices.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace verbora {
class WebTransport;
}
namespace verbora::engine {
class Engine;
}
namespace verbora::io {
class DataFolder;
class Prefs;
}  // namespace verbora::io

namespace verbora::review {

using scenes::AppServices;

class TargetWorld {
 public:
  // Creates the private folder and installs the stand-in server; `base` gives
  // the sound and the picture library.
  explicit TargetWorld(const AppServices& base);
  // Restores the real transport and removes the folder.
  ~TargetWorld();
  TargetWorld(const TargetWorld&) = delete;
  TargetWorld& operator=(const TargetWorld&) = delete;

  // The services scenes are built with; valid for this world's life.
  const AppServices& services() const { return m_services; }
  io::Prefs& prefs() { return *m_prefs; }
  // Swaps the stand-in server for one that never answers, as on a network
  // that is not there yet.
  void silenceBackend();
  // Stores the fake content's first event as already won, so the event
  // list shows a won card.
  void storeWonEvent();

 private:
  std::filesystem::path m_root;
  std::unique_ptr<io::Prefs> m_prefs;
  std::unique_ptr<io::DataFolder> m_folder;
  std::unique_ptr<WebTransport> m_backend;
  std::unique_ptr<WebTransport> m_silent;
  AppServices m_services;
};

// The target names, for usage texts.
const std::vector<std::string>& targetNames();
// Builds target `name` into `engine` on `world`; false when there is no such target.
bool buildTarget(std::string_view name, engine::Engine& engine, TargetWorld& world);
// True once the target shows what it is for (at once for still targets);
// `failure` names the reason when its script gave up (then also true).
bool isTargetReady(engine::Engine& engine, std::string* failure);

}  // namespace verbora::review
