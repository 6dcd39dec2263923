#pragma once
// StandInServer: an in-process stand-in for verbora-server, so the snapshots
// of the home, ranking, game and level-complete screens run the real
// start-up chain without a network or a server. It answers the remote
// configuration, the probe, the account, the content document (the fixture
// level, renumbered as the first levels of the map), the leaderboard (a fixed
// cast of players) and the power-ups, and accepts every update. Calls are
// answered at once, on the caller's frame.
//
// Install it with WebTransport::setInstance() for as long as the engine
// runs; main thread only.

#include "backend/WebTransport.h"
#include "core/records/ContentRecords.h"

#include <string>

namespace verbora::review {

class StandInServer : public WebTransport {
 public:
  // The base address the fake's remote configuration names.
  static constexpr const char* kBaseUrl = "http://verbora.invalid/";
  // The device the fake account belongs to.
  static constexpr const char* kDeviceId = "snapshot-player";

  // A fake whose levels are `level`, renumbered 1..levelCount.
  StandInServer(const LevelData& level, int levelCount);

  void send(std::shared_ptr<WebCall> call) override;

  // The event the snapshot player has already won (the targets store it).
  static constexpr int kWonEventId = 1;

  // Coins the account starts with and the map level it is on.
  int coins = 1250;
  int mapLevel = 4;

 private:
  std::string account() const;
  std::string leaderboard() const;

  std::string m_content;
};

}  // namespace verbora::review
