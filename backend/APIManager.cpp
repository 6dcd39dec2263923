#include "backend/APIManager.h"

#include "backend/AccountMirror.h"

#include "backend/APISEndPoint.h"
#include "backend/RetryBackoff.h"
#include "backend/ServerAddress.h"
#include "core/ActionsContainer.h"
#include "core/ErrorManager.h"
#include "core/LogManager.h"
#include "core/Scenes.h"
#include "core/StaticData.h"
#include "engine/core/Engine.h"
#include "engine/io/DeviceId.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/Log.h"

#include <random>

namespace verbora {
namespace {

APIManager* g_instance = nullptr;

constexpr std::string_view kConnectionLostMessage = "Please check your internet connection & try again!";
constexpr std::string_view kConnectionLostTitle = "Connection Lost";

void debugLine(std::string_view prefix, std::string_view text) {
  std::string line(prefix);
  line += text;
  LogManager::show(line);
}

}  // namespace

bool isPermanentRefusal(const WebCall& call) {
  return call.result == io::WebResult::ProtocolError && call.status >= 400 && call.status < 500 &&
         call.status != 408 && call.status != 429;
}

std::string makeIdempotencyKey() {
  // Keys must differ between devices as well as between updates, so they are
  // drawn from the system's random source rather than the game's seedable one.
  static std::random_device source;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  key.reserve(32);
  for (int word = 0; word < 4; ++word) {
    std::uint32_t bits = source();
    for (int i = 0; i < 8; ++i) {
      key += kHex[bits & 0xF];
      bits >>= 4;
    }
  }
  return key;
}

APIManager* APIManager::Instance() { return g_instance; }

void APIManager::awake() {
  if (g_instance == nullptr) g_instance = this;
  BackendPort::registerInstance(this);
}

void APIManager::start() {
  if (uuid.empty()) uuid = io::deviceId();
  if (probeURL.empty()) probeURL = ServerAddress::probeUrl();
}

void APIManager::onEnable() {
  m_remoteConfigSubscription = ActionsContainer::OnRemoteConfigInitialized.subscribe(
      [this](std::string url) { OnRemoteConfigInitializedSuccess(url); });
}

void APIManager::onDisable() { m_remoteConfigSubscription.reset(); }

void APIManager::onDestroy() {
  BackendPort::unregisterInstance(this);
  if (g_instance == this) g_instance = nullptr;
}

WebTransport& APIManager::transport() const {
  return m_transport ? *m_transport : WebTransport::instance();
}

std::vector<std::pair<std::string, std::string>> APIManager::jsonHeaders() const {
  return {{"Content-Type", "application/json"}};
}

// ---- Start-up chain ---------------------------------------------------------

void APIManager::OnRemoteConfigInitializedSuccess(const std::string& url) {
  baseURL = url;
  GetUserData();
}

void APIManager::GetUserData() {
  CheckInternetConnection([this](bool connected) {
    if (connected) {
      GetUser();
    } else {
      invoke("GetUserData", timeForCallAPIAfterConnectionFail, &APIManager::GetUserData);
    }
  });
}

void APIManager::CheckInternetConnection(std::function<void(bool)> callback) {
  startTask(runProbe(std::move(callback)));
}

engine::Task APIManager::runProbe(std::function<void(bool)> callback) {
  if (probeURL.empty()) probeURL = ServerAddress::probeUrl();
  std::shared_ptr<WebCall> call = sendGet(transport(), probeURL);
  co_await *call;
  if (call->result == io::WebResult::ConnectionError) {
    debugLine("Internet error: ", call->error);
    if (ErrorManager* errors = ErrorManager::Instance()) {
      errors->onShowError(true, std::string(kConnectionLostMessage), std::string(kConnectionLostTitle));
    }
    callback(false);
  } else {
    callback(true);
  }
}

void APIManager::GetUser() { startTask(runGetUser()); }

engine::Task APIManager::runGetUser() {
  const std::string url =
      baseURL + formatPath(APISEndPoint::GetUserData, {StaticData::Game_ID, uuid});
  debugLine("URL path: ", url);
  std::shared_ptr<WebCall> call = sendGet(transport(), url, jsonHeaders());
  co_await *call;
  if (call->result != io::WebResult::Success) {
    debugLine("Failed to load getUserData Error: ", call->error);
    GetUserData();
    co_return;
  }
  debugLine("User data success: ", call->text);
  const io::Json tree = io::Json::parse(call->text, nullptr, /*allow_exceptions=*/false);
  User_data received;
  std::string error = tree.is_discarded() ? "the answer is not JSON" : "";
  if (error.empty()) io::fromJsonTree(tree, received, &error);
  if (!error.empty()) {
    // An answer that is not an account record cannot be acted on; asking
    // again at once would only repeat it, so wait as for a failed gate.
    debugLine("Failed to load getUserData Error: ", error);
    invoke("GetUserData", timeForCallAPIAfterConnectionFail, &APIManager::GetUserData);
    co_return;
  }
  m_myUser = std::move(received);
  if (hasDeviceId(tree)) {
    GetGameData();
  } else {
    CreateNewUser(newPlayerRecord());
  }
}

User_detail APIManager::newPlayerRecord() const {
  User_detail user;
  user.game_id = StaticData::Game_ID;
  user.device_id = uuid;
  user.cust_id = StaticData::cust_id;
  user.game_title = StaticData::Game_title;
  user.current_league = "1";
  user.league_1 = user.league_2 = user.league_3 = user.league_4 = "0";
  user.total_stars = "1000";
  user.league_level = "1";
  user.avatar_name = "User";
  user.current_avatar = "avatar_1";
  user.avatar_ids = "avatar_1";
  user.bombs = user.rockets = user.hints = "2";
  user.diamonds = "1";
  user.wins = user.losses = "0";
  return user;
}

void APIManager::CreateNewUser(User_detail user) {
  const std::string body = io::toJson(user);
  sendUpdate({std::string(APISEndPoint::UpdateCoins), body, "Create UserData is: " + body,
              "Create User Success: ", "Failed to createUser: ", makeIdempotencyKey(), true});
}

void APIManager::GetGameData() {
  CheckInternetConnection([this](bool connected) {
    if (connected) {
      callGetGameDataAPI();
    } else {
      invoke("GetGameData", timeForCallAPIAfterConnectionFail, &APIManager::GetGameData);
    }
  });
}

void APIManager::callGetGameDataAPI() { startTask(runGetGameData()); }

engine::Task APIManager::runGetGameData() {
  const std::string url = baseURL + std::string(APISEndPoint::GameData);
  debugLine("GetGameData: ", url);
  std::shared_ptr<WebCall> call = sendGet(transport(), url, jsonHeaders());
  co_await *call;
  if (call->result != io::WebResult::Success) {
    debugLine("Failed to Get GameData: ", call->error);
    GetGameData();
    co_return;
  }
  debugLine("GameData success: ", call->text);
  GameJson received;
  std::string error;
  if (!io::fromJson(call->text, received, &error)) {
    debugLine("Failed to Get GameData: ", error);
    invoke("GetGameData", timeForCallAPIAfterConnectionFail, &APIManager::GetGameData);
    co_return;
  }
  m_gameJson = std::move(received);
  ActionsContainer::onGameDataReceived.raise();
  GetLeaderboardData();
}

void APIManager::GetLeaderboardData() {
  CheckInternetConnection([this](bool connected) {
    if (connected) {
      callLeaderbordAPI();
    } else {
      invoke("GetLeaderboardData", timeForCallAPIAfterConnectionFail, &APIManager::GetLeaderboardData);
    }
  });
}

void APIManager::callLeaderbordAPI() {
  callLeaderboardData([this](bool connected) {
    if (!connected) {
      invoke("GetLeaderboardData", timeForCallAPIAfterConnectionFail, &APIManager::GetLeaderboardData);
      return;
    }
    ActionsContainer::OnLeaderboardInitialized.raise();
    if (engine().scenes().activeSceneIndex() != Scenes::kGameIndex) {
      ActionsContainer::OnTemplateDataReceived.raise();
    }
  });
}

void APIManager::callLeaderboardData(std::function<void(bool)> onDone) {
  startTask(runLeaderboard(std::move(onDone)));
}

engine::Task APIManager::runLeaderboard(std::function<void(bool)> onDone) {
  const std::string url =
      baseURL + formatPath(APISEndPoint::LeaderBoard,
                           {StaticData::Game_ID, uuid, m_myUser.data.current_league});
  std::shared_ptr<WebCall> call = sendGet(transport(), url, jsonHeaders());
  co_await *call;
  if (call->result != io::WebResult::Success) {
    debugLine("Failed to get Leaderboard data: ", call->error);
    onDone(false);
    co_return;
  }
  Leaderboard received;
  std::string error;
  if (!io::fromJson(call->text, received, &error)) {
    debugLine("Failed to get Leaderboard data: ", error);
    onDone(false);
    co_return;
  }
  usersLeaderboardData = std::move(received);
  onDone(true);
}

void APIManager::GetPowerUpsData() {
  callLeaderboardData([this](bool connected) {
    if (connected) {
      callGetPowerUpsAPI();
    } else {
      invoke("GetPowerUpsData", timeForCallAPIAfterConnectionFail, &APIManager::GetPowerUpsData);
    }
  });
}

void APIManager::callGetPowerUpsAPI() { startTask(runGetPowerUps()); }

engine::Task APIManager::runGetPowerUps() {
  const std::string url = baseURL + std::string(APISEndPoint::GetPowerUps);
  debugLine("GetPowerUpsData: ", url);
  std::shared_ptr<WebCall> call =
      sendJsonPost(transport(), url, io::toJson(GetPowerUps{uuid}), jsonHeaders());
  co_await *call;
  if (call->result != io::WebResult::Success) {
    debugLine("Failed to Get PowerUpsData: ", call->error);
    invoke("GetPowerUpsData", timeForCallAPIAfterConnectionFail, &APIManager::GetPowerUpsData);
    co_return;
  }
  debugLine("PowerUpsData success: ", call->text);
  ActionsContainer::OnTemplateDataReceived.raise();
}

// ---- Updates --------------------------------------------------------------

void APIManager::addCoin(int amount) {
  User_detail record;
  record.game_id = StaticData::Game_ID;
  record.device_id = uuid;
  record.cust_id = StaticData::cust_id;
  record.game_title = StaticData::Game_title;
  record.total_stars = std::to_string(amount);
  UpdateUserCoin(record);
}

void APIManager::UpdateUserCoin(const User_detail& record) {
  mirrorAccountUpdate(m_myUser.data, record);
  const std::string body = io::toJson(record);
  sendUpdate({std::string(APISEndPoint::UpdateCoins), body, "UpdateUserCoin: " + body,
              "Coin Update success: ", "Failed to UpdateUserCoin: ", makeIdempotencyKey()});
}

void APIManager::BuyDataItems(const BuyDatas& record) {
  mirrorCoinSpend(m_myUser.data, record);
  const std::string body = io::toJson(record);
  sendUpdate({std::string(APISEndPoint::BuySticker), body, "BuyData Items: " + body,
              "Item Buy success: ", "Failed to BuyData Items: ", makeIdempotencyKey()});
}

void APIManager::SetPowerUpsData(const Set_User_PowerUps& record) {
  Set_User_PowerUps sent = record;
  sent.device_id = uuid;
  mirrorPowerUps(m_myUser.data, sent);
  const std::string path(APISEndPoint::SetPowerUps);
  sendUpdate({path, io::toJson(sent), "SetPowerUpsData: " + baseURL + path,
              "PowerUps Update success: ", "Failed to Set PowerUpsData: ", makeIdempotencyKey()});
}

void APIManager::UpdateUserProfile(const User_detail& record) {
  mirrorAccountUpdate(m_myUser.data, record);
  const std::string body = io::toJson(record);
  sendUpdate({std::string(APISEndPoint::UpdateCoins), body, "Update User data: " + body,
              "User profile Update success: ", "Failed to update user data: ", makeIdempotencyKey()});
}

void APIManager::sendUpdate(Update update) { startTask(runUpdate(std::move(update))); }

engine::Task APIManager::runUpdate(Update update) {
  RetryBackoff backoff;
  auto headers = jsonHeaders();
  headers.emplace_back("Idempotency-Key", update.idempotencyKey);
  for (;;) {
    LogManager::show(update.beforeSend);
    std::shared_ptr<WebCall> call =
        sendJsonPost(transport(), baseURL + update.path, update.body, headers);
    co_await *call;
    if (call->result == io::WebResult::Success) {
      debugLine(update.successText, call->text);
      if (update.registersDevice) GetUser();
      co_return;
    }
    debugLine(update.failureText, call->error);
    if (isPermanentRefusal(*call)) {
      io::logWarning("api", "the server refused an update for good; it is not sent again",
                     {{"path", update.path}, {"status", call->status}, {"answer", call->text}});
      co_return;
    }
    co_await waitRealtime(backoff.nextDelay());
  }
}

}  // namespace verbora
