#pragma once
// The tests' stand-in for the game's backend port. Header-only; link the core library and gtest.

#include "core/BackendPort.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace verbora::testsupport {

// The tests' one backend (BackendPort): it records every call, serves the
// account and content the test puts in it, and holds each leaderboard
// refresh until the test answers it (answerLeaderboard), or answers at once
// with `leaderboardAnswer` when that is set. Registers itself while it lives.
class FakeBackend : public BackendPort {
 public:
  FakeBackend() { BackendPort::registerInstance(this); }
  ~FakeBackend() override { BackendPort::unregisterInstance(this); }

  void addCoin(int amount) override {
    calls.push_back("addCoin");
    added.push_back(amount);
  }
  void BuyDataItems(const BuyDatas& record) override {
    calls.push_back("BuyDataItems");
    spends.push_back(record);
  }
  void SetPowerUpsData(const Set_User_PowerUps& record) override {
    calls.push_back("SetPowerUpsData");
    powerUps.push_back(record);
  }
  bool isLeaderboardCallRequired() const override { return leaderboardRequired; }
  void callLeaderboardData(std::function<void(bool)> onDone) override {
    calls.push_back("callLeaderboardData");
    if (leaderboardAnswer) {
      onDone(*leaderboardAnswer);
    } else {
      pendingLeaderboard.push_back(std::move(onDone));
    }
  }
  const User_data& myUser() const override { return user; }
  const GameJson& gameJson() const override { return content; }
  std::string deviceId() const override { return "device-1"; }
  void checkConnection(std::function<void(bool)> onDone) override {
    calls.push_back("checkConnection");
    onDone(reachable);
  }
  bool reachable = true;  // what checkConnection answers

  // Answers the oldest pending leaderboard request.
  void answerLeaderboard(bool connected) {
    ASSERT_FALSE(pendingLeaderboard.empty());
    auto done = std::move(pendingLeaderboard.front());
    pendingLeaderboard.erase(pendingLeaderboard.begin());
    done(connected);
  }

  // Content with `count` levels numbered 1..count.
  void setLevelCount(int count) {
    content.levels_info.clear();
    for (int i = 1; i <= count; ++i) {
      LevelData level;
      level.level = i;
      content.levels_info.push_back(level);
    }
  }

  std::vector<std::string> calls;
  std::vector<int> added;
  std::vector<BuyDatas> spends;
  std::vector<Set_User_PowerUps> powerUps;
  std::vector<std::function<void(bool)>> pendingLeaderboard;
  bool leaderboardRequired = false;
  std::optional<bool> leaderboardAnswer;
  User_data user;
  GameJson content;
};

}  // namespace verbora::testsupport
