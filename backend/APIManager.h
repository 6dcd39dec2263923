#pragma once
// APIManager: the game's only client of its HTTP backend.
//
// It registers the device as a player, reads the account, the content
// document and the leaderboard at start-up (ending in OnTemplateDataReceived),
// and sends every later change of coins, power-ups and profile. The base
// address arrives with ActionsContainer::OnRemoteConfigInitialized; the
// paths of APISEndPoint are appended to it as they stand.
//
// Reads that fail go back through the connectivity probe (after
// timeForCallAPIAfterConnectionFail when the probe says offline). Updates
// are resent with the same record after a back-off that doubles from 0.5 s
// to 30 s, and each update carries one Idempotency-Key on all its attempts,
// so the server applies it once however often it is resent. An update the
// server refuses for good (a 4xx answer other than 408 and 429, such as an
// overspend) is logged and dropped: sending it again could never succeed.
//
// One per run, kept across scenes; the first one created is Instance() and
// the registered BackendPort until it is destroyed. Requests in flight stop
// with the component. Main thread only.

#include "backend/WebTransport.h"
#include "core/BackendPort.h"
#include "core/records/AccountRecords.h"
#include "core/records/ContentRecords.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <functional>
#include <memory>
#include <string>

namespace verbora {

class APIManager : public engine::Component, public BackendPort {
 public:
  // The first APIManager created, or null.
  static APIManager* Instance();

  // ---- State (read by many screens) -------------------------------------
  std::string baseURL;                           // set from the remote configuration
  double timeForCallAPIAfterConnectionFail = 2;  // seconds before a gated read is tried again
  std::string uuid;  // sent as device_id; read before the first frame unless set already
  // The leaderboard as last received; replaced whole by each successful read.
  Leaderboard usersLeaderboardData;
  // Address of the connectivity probe; ServerAddress::probeUrl() unless set.
  std::string probeURL;

  // ---- Start-up chain -------------------------------------------------------
  // Stores the base address and starts the account read.
  void OnRemoteConfigInitializedSuccess(const std::string& url);
  // Probes, then reads the account; retried after the delay while offline.
  void GetUserData();
  // Asks the probe address; callback(false) only when it cannot be reached,
  // after showing the connection panel.
  void CheckInternetConnection(std::function<void(bool)> callback);
  // Reads the account; registers an unknown device.
  void GetUser();
  // Registers the device with `user`, then reads the account again.
  void CreateNewUser(User_detail user);
  // Probes, then downloads the content document.
  void GetGameData();
  void callGetGameDataAPI();
  // Probes, then refreshes the leaderboard and raises the start-up events.
  void GetLeaderboardData();
  void callLeaderbordAPI();
  // Gated by the leaderboard read, then reads the power-up counts.
  void GetPowerUpsData();
  void callGetPowerUpsAPI();

  // ---- Updates ----------------------------------------------------------------
  // Reports `amount` coins added (not the new balance).
  void addCoin(int amount) override;
  void UpdateUserCoin(const User_detail& record);
  void BuyDataItems(const BuyDatas& record) override;
  // Sends `record` with its device_id replaced by uuid.
  void SetPowerUpsData(const Set_User_PowerUps& record) override;
  void UpdateUserProfile(const User_detail& record);

  // ---- BackendPort --------------------------------------------------------------
  bool isLeaderboardCallRequired() const override { return m_leaderboardCallRequired; }
  // Set by the level map when opening a level must refresh the ranking first.
  void setLeaderboardCallRequired(bool required) { m_leaderboardCallRequired = required; }
  void callLeaderboardData(std::function<void(bool)> onDone) override;
  // Valid until the next successful account read.
  const User_data& myUser() const override { return m_myUser; }
  // Valid until the next successful content read.
  const GameJson& gameJson() const override { return m_gameJson; }
  std::string deviceId() const override { return uuid; }

  // The transport requests go through (WebTransport::instance() unless set);
  // `transport` must outlive this component.
  void setTransport(WebTransport* transport) { m_transport = transport; }

  // The account record a device the server does not know is registered with.
  User_detail newPlayerRecord() const;

 protected:
  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  // One logical update: its route, body, log texts and idempotency key, the
  // same on every attempt.
  struct Update {
    std::string path;
    std::string body;
    std::string beforeSend;  // the log line before each attempt
    std::string successText;
    std::string failureText;
    std::string idempotencyKey;
    bool registersDevice = false;
  };

  WebTransport& transport() const;
  std::vector<std::pair<std::string, std::string>> jsonHeaders() const;
  void sendUpdate(Update update);
  engine::Task runUpdate(Update update);
  engine::Task runProbe(std::function<void(bool)> callback);
  engine::Task runGetUser();
  engine::Task runGetGameData();
  engine::Task runLeaderboard(std::function<void(bool)> onDone);
  engine::Task runGetPowerUps();

  WebTransport* m_transport = nullptr;
  User_data m_myUser;
  GameJson m_gameJson;
  bool m_leaderboardCallRequired = false;
  engine::Subscription m_remoteConfigSubscription;
};

// True when an update answered like `call` can never succeed by resending:
// an HTTP 4xx answer other than 408 (timeout) and 429 (too many requests).
bool isPermanentRefusal(const WebCall& call);

// A fresh random key for one logical update (32 hex characters).
std::string makeIdempotencyKey();

}  // namespace verbora
