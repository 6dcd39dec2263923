#pragma once
// APIManager: the game's only client of its HTTP backend.
//
// It registers the device as a player, reads the account, the content
// document and the leaderboard at start-up (ending in OnTemplateDataReceived),
// and sends every later change of coins, power-ups and profile. The base
// address arrives with ActionsContainer::OnRemoteConfigInitialized; the
// paths of APISEndPoint are appended to it as they stand.
//
// Nothing is retried in a hot loop: every read that fails (no connection,
// an error status, an answer that is not its record) waits a back-off that
// starts at timeForCallAPIAfterConnectionFail and doubles, with jitter, up to
// 30 s, and goes through the connectivity probe again, which shows the
// "Connection Lost" panel (its button retries at once) whenever the server
// cannot be reached.
//
// Updates go through the durable Outbox: written to the data folder with
// their Idempotency-Key before they are sent, sent one at a time in order,
// removed when the server has answered, resent with the same key after a
// failure (back-off from 1 s to 30 s, probe in between) and after a restart.
// A 2xx answer counts only when it is the server's success record: a garbled
// one proves nothing was stored, and resending under the same key is safe.
// The start-up chain sends what is pending before it reads the account, so
// the account read already includes it. An update the server refuses for
// good (a 4xx answer other than 408 and 429) is dropped with a log line that
// names it and the reason, and the account is read again so that the local
// copy shows what the server holds; a refused registration or profile change
// also shows the error panel with a retry.
//
// One per run, kept across scenes; the first one created is Instance() and
// the registered BackendPort until it is destroyed. Requests in flight stop
// with the component. Main thread only.

#include "backend/Outbox.h"
#include "backend/RetryBackoff.h"
#include "backend/WebTransport.h"
#include "core/BackendPort.h"
#include "core/records/AccountRecords.h"
#include "core/records/ContentRecords.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace verbora::io {
class DataFolder;
}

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
  // Reports a won level as one update: coins and league points won, the new
  // map position (league_level, current_league at a boundary), under one key,
  // so no crash between steps can leave the server paying a level twice.
  void SendLevelResult(const User_detail& record);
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
  void checkConnection(std::function<void(bool)> onDone) override {
    CheckInternetConnection(std::move(onDone));
  }

  // ---- Outbox -------------------------------------------------------------------
  // Keeps unanswered updates in `folder` (which must outlive this) and sends
  // what an earlier run left there; null keeps them in memory only.
  void setDataFolder(const io::DataFolder* folder);
  // The updates not answered yet, oldest first.
  const Outbox& outbox() const { return m_outbox; }
  // Writes the pending updates to disk; the exit path, which never waits for
  // the network.
  void flushOutbox() { m_outbox.flush(); }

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
  using Step = void (APIManager::*)();

  WebTransport& transport() const;
  std::vector<std::pair<std::string, std::string>> jsonHeaders() const;
  // Writes `entry` to the outbox (disk first), then makes sure it is sent.
  void queueUpdate(std::string kind, std::string path, std::string body);
  void kickOutbox();
  // Runs `then` once every pending update has been answered.
  void whenOutboxEmpty(std::function<void()> then);
  // Runs `step` after the next wait of `backoff`; the connection panel's
  // button runs it at once instead.
  void retryLater(const char* name, RetryBackoff& backoff, Step step);
  void showConnectionLost();
  void onUpdateRefused(const OutboxEntry& entry, const WebCall& call);
  // Reads the account again after a refusal and puts the server's balances
  // (plus what is still pending) back into the game state.
  void refreshAccount();
  engine::Task runOutbox();
  engine::Task runRefreshAccount();
  engine::Task runProbe(std::function<void(bool)> callback);
  engine::Task runGetUser();
  engine::Task runGetGameData();
  engine::Task runLeaderboard(std::function<void(bool)> onDone);
  // The current_league a ranking request names: the league of the account's
  // map level by the game's league list, the stored one before content is in.
  std::string rankingLeague() const;
  engine::Task runGetPowerUps();

  WebTransport* m_transport = nullptr;
  User_data m_myUser;
  GameJson m_gameJson;
  bool m_leaderboardCallRequired = false;
  bool m_registering = false;      // a registration of this run's start-up chain is pending
  bool m_retryUpdatesNow = false;  // the panel's button cuts the updates' wait short
  Outbox m_outbox;
  engine::TaskHandle m_sender;
  std::vector<std::function<void()>> m_afterDrain;
  RetryBackoff m_accountBackoff;
  RetryBackoff m_contentBackoff;
  RetryBackoff m_leaderboardBackoff;
  RetryBackoff m_powerUpsBackoff;
  RetryBackoff m_refreshBackoff;
  RetryBackoff m_updateBackoff;
  engine::Subscription m_remoteConfigSubscription;
};

// True when an update answered like `call` can never succeed by resending:
// an HTTP 4xx answer other than 408 (timeout) and 429 (too many requests).
bool isPermanentRefusal(const WebCall& call);

// A fresh random key for one logical update (32 hex characters).
std::string makeIdempotencyKey();

}  // namespace verbora
