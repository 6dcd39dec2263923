/*
 * Keeps a local copy of the player's account in step with the server. Start-up is a chain: the
 * remote configuration's address, a connection probe, the queued updates, the account, the game
 * content and then the leaderboard, where a failed read schedules its own retry with a growing or
 * reset backoff per step. Updates take another path: they change the local copy at once, then wait
 * in a stored outbox that a single sender task empties in order. When the server refuses an update
 * for good, the account is generally read again so that the copy matches what the server holds.
 */
#include "backend/APIManager.h"

#include "backend/AccountMirror.h"

#include "backend/APISEndPoint.h"
#include "backend/RetryBackoff.h"
#include "backend/ServerAddress.h"
#include "core/ActionsContainer.h"
#include "core/DataController.h"
#include "core/ErrorManager.h"
#include "core/LogManager.h"
#include "core/Scenes.h"
#include "core/StaticData.h"
#include "engine/core/Engine.h"
#include "engine/io/Decimal.h"
#include "engine/io/DeviceId.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/Log.h"

#include <algorithm>
#include <random>

namespace verbora {
namespace {

// Set by the first instance to awake and cleared only by that same instance, so a second one
// neither replaces it nor removes it.
APIManager* g_instance = nullptr;

constexpr std::string_view kConnectionLostMessage =
    "Please check your internet connection & try again!";
constexpr std::string_view kConnectionLostTitle = "Connection Lost";

constexpr std::string_view kRefusedTitle = "Not Saved";
// The sender sleeps in slices of this length, which bounds how long a press on the panel's button
// can go unnoticed.
constexpr double kPanelRetryCheckSeconds = 0.25;

void debugLine(std::string_view prefix, std::string_view text) {
  std::string line(prefix);
  line += text;
  LogManager::show(line);
}

// The log texts of each kind of update: before each attempt (followed by the
// body), on success and on failure (each followed by the answer or error).
struct UpdateTexts {
  std::string_view kind;
  std::string_view beforeSend;
  std::string_view success;
  std::string_view failure;
};

// Order matters here: textsFor falls back to index 4, the profile row, so a row inserted before it
// would change the texts of unlisted kinds.
constexpr UpdateTexts kUpdateTexts[] = {
    {"registration", "Create UserData is: ", "Create User Success: ", "Failed to createUser: "},
    {"coins", "UpdateUserCoin: ", "Coin Update success: ", "Failed to UpdateUserCoin: "},
    {"spend", "BuyData Items: ", "Item Buy success: ", "Failed to BuyData Items: "},
    {"powerups", "SetPowerUpsData: ", "PowerUps Update success: ", "Failed to Set PowerUpsData: "},
    {"profile",
     "Update User data: ", "User profile Update success: ", "Failed to update user data: "},
    {"level",
     "Update User data: ", "User profile Update success: ", "Failed to update user data: "},
};

const UpdateTexts& textsFor(std::string_view kind) {
  for (const UpdateTexts& texts : kUpdateTexts) {
    if (texts.kind == kind) return texts;
  }
  return kUpdateTexts[4];
}

// The server's reason from an error answer ({"status":"error","msg":...}),
// else the transport's error text.
std::string refusalReason(const WebCall& call) {
  // With exceptions off, a body that is not JSON gives a discarded value, which fails is_object
  // and leads to the transport's text instead of a throw.
  const io::Json tree = io::Json::parse(call.text, nullptr, /*allow_exceptions=*/false);
  if (tree.is_object() && tree.contains("msg") && tree["msg"].is_string())
    return tree["msg"].get<std::string>();
  return call.error;
}

// True when a 2xx answer to an update is the server's own success record.
// Anything else (an empty or garbled body, a page from something between the
// game and the server) proves nothing was stored, so the update is resent
// with its key: a repeat is applied once, a loss would be for good.
bool isAcceptedAnswer(const WebCall& call) {
  const io::Json tree = io::Json::parse(call.text, nullptr, /*allow_exceptions=*/false);
  // Each type is tested before the value is read, so an answer such as [] or {"status":1} counts
  // as not accepted instead of throwing.
  return tree.is_object() && tree.contains("status") && tree["status"].is_string() &&
         tree["status"].get<std::string>() == "success";
}

// Applies a pending update to an account copy, as the server will once it
// takes it.
void mirrorPending(User_detail& account, const OutboxEntry& entry) {
  // The kind decides which record the stored body is parsed into. A body that does not parse
  // leaves the account as it was. Registrations are skipped, since the start-up chain reads the
  // account from the server after one is accepted.
  if (entry.kind == "spend") {
    BuyDatas spend;
    if (io::fromJson(entry.body, spend)) mirrorCoinSpend(account, spend);
  } else if (entry.kind == "powerups") {
    Set_User_PowerUps counts;
    if (io::fromJson(entry.body, counts)) mirrorPowerUps(account, counts);
  } else if (entry.kind != "registration") {
    User_detail sent;
    if (io::fromJson(entry.body, sent)) mirrorAccountUpdate(account, sent);
  }
}

}  // namespace

// Decides between dropping an update and resending it. A 404 is final, while a 503 is not; 408
// (request timeout) and 429 (too many requests) are excluded because the same request may succeed
// later. Connection errors and unusable 2xx answers carry another result value and so are retried
// too.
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
  // Four 32-bit draws, each written as eight hex digits from the lowest four bits up, give the 32
  // characters reserved above, or 128 bits.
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
  // A uuid set beforehand wins over the device's own id. The account reads and the records built
  // here use it as the device id, so it must be in place before the start-up chain runs.
  if (uuid.empty()) uuid = io::deviceId();
  if (probeURL.empty()) probeURL = ServerAddress::probeUrl();
  // Reads wait at least the configured gate delay before their first retry.
  const double first = timeForCallAPIAfterConnectionFail;
  m_accountBackoff = RetryBackoff(first);
  m_contentBackoff = RetryBackoff(first);
  m_leaderboardBackoff = RetryBackoff(first);
  m_powerUpsBackoff = RetryBackoff(first);
  m_refreshBackoff = RetryBackoff(first);
}

void APIManager::onEnable() {
  // The subscription is held in a member so that onDisable can end it; the callback uses this and
  // must not outlive the enabled state.
  m_remoteConfigSubscription = ActionsContainer::OnRemoteConfigInitialized.subscribe(
      [this](std::string url) { OnRemoteConfigInitializedSuccess(url); });
  // Updates queued while disabled (or left by a stopped sender) go on.
  if (!m_outbox.empty() && !baseURL.empty()) kickOutbox();
}

void APIManager::onDisable() { m_remoteConfigSubscription.reset(); }

void APIManager::onDestroy() {
  // Flushed before the instance is taken down, while the outbox and its folder are still at hand.
  m_outbox.flush();
  BackendPort::unregisterInstance(this);
  if (g_instance == this) g_instance = nullptr;
}

void APIManager::setDataFolder(const io::DataFolder* folder) { m_outbox.open(folder); }

// A transport set on this object takes precedence over the shared one, and every request here goes
// through this choice.
WebTransport& APIManager::transport() const {
  return m_transport ? *m_transport : WebTransport::instance();
}

std::vector<std::pair<std::string, std::string>> APIManager::jsonHeaders() const {
  return {{"Content-Type", "application/json"}};
}

// Arms one step to run again in two ways: by a timer, or earlier by the connection panel's button.
// The name ties the two together, so whichever comes first disarms the other and the step runs
// once per failure.
void APIManager::retryLater(const char* name, RetryBackoff& backoff, Step step) {
  const std::string key(name);
  invoke(key, backoff.nextDelay(), [this, key, step] {
    // The timer won, so the button's handler is withdrawn before the step runs; the step may fail
    // and register a new one under the same name.
    if (ErrorManager* errors = ErrorManager::Instance()) errors->clearRetry(key);
    (this->*step)();
  });
  // While the connection panel is up, its button tries the step at once.
  if (ErrorManager* errors = ErrorManager::Instance(); errors && errors->isShown()) {
    errors->setRetry(key, [this, key, step] {
      // No pending timer means the step has already been started, and a second run would send the
      // same request twice.
      if (!isInvoking(key)) return;
      cancelInvoke(key);
      (this->*step)();
    });
  }
}

void APIManager::showConnectionLost() {
  if (ErrorManager* errors = ErrorManager::Instance()) {
    errors->onShowError(true, std::string(kConnectionLostMessage),
                        std::string(kConnectionLostTitle));
  }
}

// ---- Start-up chain ---------------------------------------------------------

void APIManager::OnRemoteConfigInitializedSuccess(const std::string& url) {
  // Stored first, because the chain started on the next line builds its request addresses from it.
  baseURL = url;
  GetUserData();
}

// Entry point of the account step, and also where its failures return to, so each retry probes the
// connection and drains the outbox again before reading.
void APIManager::GetUserData() {
  CheckInternetConnection([this](bool connected) {
    if (!connected) {
      retryLater("GetUserData", m_accountBackoff, &APIManager::GetUserData);
      return;
    }
    // Updates left unanswered, by this run or an earlier one, reach the
    // server first, so the account read below already includes them.
    whenOutboxEmpty([this] { GetUser(); });
  });
}

void APIManager::CheckInternetConnection(std::function<void(bool)> callback) {
  startTask(runProbe(std::move(callback)));
}

engine::Task APIManager::runProbe(std::function<void(bool)> callback) {
  // Filled in here as well as in start, so a probe that runs before start still has an address.
  if (probeURL.empty()) probeURL = ServerAddress::probeUrl();
  std::shared_ptr<WebCall> call = sendGet(transport(), probeURL);
  co_await *call;
  // Only a failure to connect counts as offline. An HTTP error such as 500 still shows that
  // something answered, so the callback gets true and the following request deals with the
  // server's state.
  if (call->result == io::WebResult::ConnectionError) {
    debugLine("Internet error: ", call->error);
    showConnectionLost();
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
    retryLater("GetUserData", m_accountBackoff, &APIManager::GetUserData);
    co_return;
  }
  debugLine("User data success: ", call->text);
  // The tree is kept beside the parsed record because hasDeviceId looks at the raw answer to tell
  // a known device from a new one.
  const io::Json tree = io::Json::parse(call->text, nullptr, /*allow_exceptions=*/false);
  User_data received;
  std::string error = tree.is_discarded() ? "the answer is not JSON" : "";
  if (error.empty()) io::fromJsonTree(tree, received, &error);
  if (!error.empty()) {
    debugLine("Failed to load getUserData Error: ", error);
    retryLater("GetUserData", m_accountBackoff, &APIManager::GetUserData);
    co_return;
  }
  // Reset only once an answer has been parsed, so a server that keeps sending unusable answers
  // meets growing waits like one that fails outright.
  m_accountBackoff.reset();
  m_myUser = std::move(received);
  // A known device moves on to the game content. An unknown one registers first, and the chain
  // resumes from the sender when the registration is accepted.
  if (hasDeviceId(tree)) {
    GetGameData();
  } else {
    CreateNewUser(newPlayerRecord());
  }
}

// The starting account of an unknown device. Numbers are written as text, as elsewhere in this
// record, and fields not set here keep their defaults.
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
  // Marks that the start-up chain is waiting on this registration. A registration left over from
  // an earlier run is sent with the flag down; there the step parked in whenOutboxEmpty reads the
  // account instead, so it is not read twice.
  m_registering = true;
  queueUpdate("registration", std::string(APISEndPoint::UpdateCoins), io::toJson(user));
}

void APIManager::GetGameData() {
  CheckInternetConnection([this](bool connected) {
    if (connected) {
      callGetGameDataAPI();
    } else {
      retryLater("GetGameData", m_contentBackoff, &APIManager::GetGameData);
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
    // A server without content answers 503 until someone adds it: waiting
    // spares it the whole player base asking again at once.
    debugLine("Failed to Get GameData: ", call->error);
    retryLater("GetGameData", m_contentBackoff, &APIManager::GetGameData);
    co_return;
  }
  debugLine("GameData success: ", call->text);
  GameJson received;
  std::string error;
  if (!io::fromJson(call->text, received, &error)) {
    debugLine("Failed to Get GameData: ", error);
    retryLater("GetGameData", m_contentBackoff, &APIManager::GetGameData);
    co_return;
  }
  m_contentBackoff.reset();
  // Stored before the event is raised, so listeners can read the new content. The leaderboard
  // comes after it because rankingLeague needs the number of levels.
  m_gameJson = std::move(received);
  ActionsContainer::onGameDataReceived.raise();
  GetLeaderboardData();
}

void APIManager::GetLeaderboardData() {
  CheckInternetConnection([this](bool connected) {
    if (connected) {
      callLeaderbordAPI();
    } else {
      retryLater("GetLeaderboardData", m_leaderboardBackoff, &APIManager::GetLeaderboardData);
    }
  });
}

void APIManager::callLeaderbordAPI() {
  callLeaderboardData([this](bool connected) {
    if (!connected) {
      retryLater("GetLeaderboardData", m_leaderboardBackoff, &APIManager::GetLeaderboardData);
      return;
    }
    m_leaderboardBackoff.reset();
    ActionsContainer::OnLeaderboardInitialized.raise();
    // Outside the game scene the leaderboard's arrival also raises the template event; during a
    // level only the leaderboard event goes out.
    if (engine().scenes().activeSceneIndex() != Scenes::kGameIndex) {
      ActionsContainer::OnTemplateDataReceived.raise();
    }
  });
}

void APIManager::callLeaderboardData(std::function<void(bool)> onDone) {
  startTask(runLeaderboard(std::move(onDone)));
}

std::string APIManager::rankingLeague() const {
  // The stored league can come from another league list (an older build,
  // another content size) and changes only at the next boundary; the level
  // is what the player has played, so the ranking follows the level.
  const DataController* data = DataController::Instance();
  // Without the data controller or any levels there is nothing to derive a league from, so the
  // stored one is used.
  if (!data || m_gameJson.levels_info.empty()) return m_myUser.data.current_league;
  const int level = io::parseDecimal(m_myUser.data.league_level, 1);
  return std::to_string(data->rankedLeague(level, m_gameJson.levels_info.size()));
}

// Schedules no retry itself. It reports through onDone exactly once on every path, because the
// start-up chain and the power-up read share it and each waits on its own backoff.
engine::Task APIManager::runLeaderboard(std::function<void(bool)> onDone) {
  const std::string url =
      baseURL + formatPath(APISEndPoint::LeaderBoard, {StaticData::Game_ID, uuid, rankingLeague()});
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
  // Replaced only after a full parse, so a failed refresh leaves the previous ranking in place.
  usersLeaderboardData = std::move(received);
  onDone(true);
}

// The leaderboard read stands in for the connection probe here: the power-ups are asked for only
// after it succeeds, and any failure in it repeats both.
void APIManager::GetPowerUpsData() {
  callLeaderboardData([this](bool connected) {
    if (connected) {
      callGetPowerUpsAPI();
    } else {
      retryLater("GetPowerUpsData", m_powerUpsBackoff, &APIManager::GetPowerUpsData);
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
    retryLater("GetPowerUpsData", m_powerUpsBackoff, &APIManager::GetPowerUpsData);
    co_return;
  }
  m_powerUpsBackoff.reset();
  debugLine("PowerUpsData success: ", call->text);
  ActionsContainer::OnTemplateDataReceived.raise();
}

// ---- Updates --------------------------------------------------------------

void APIManager::addCoin(int amount) {
  // Only the identifying fields and total_stars are filled; the rest keep their defaults. The
  // local change and the queueing are left to UpdateUserCoin.
  User_detail record;
  record.game_id = StaticData::Game_ID;
  record.device_id = uuid;
  record.cust_id = StaticData::cust_id;
  record.game_title = StaticData::Game_title;
  record.total_stars = std::to_string(amount);
  UpdateUserCoin(record);
}

void APIManager::UpdateUserCoin(const User_detail& record) {
  // The local copy changes before anything is sent, so the player sees the new balance without
  // waiting. If the server refuses it later, refreshAccount replaces the copy.
  mirrorAccountUpdate(m_myUser.data, record);
  queueUpdate("coins", std::string(APISEndPoint::UpdateCoins), io::toJson(record));
}

void APIManager::BuyDataItems(const BuyDatas& record) {
  mirrorCoinSpend(m_myUser.data, record);
  queueUpdate("spend", std::string(APISEndPoint::BuySticker), io::toJson(record));
}

void APIManager::SetPowerUpsData(const Set_User_PowerUps& record) {
  Set_User_PowerUps sent = record;
  // The device id is overwritten whatever the caller passed, and the same completed record is used
  // for the local copy and the request body so that the two agree.
  sent.device_id = uuid;
  mirrorPowerUps(m_myUser.data, sent);
  queueUpdate("powerups", std::string(APISEndPoint::SetPowerUps), io::toJson(sent));
}

void APIManager::UpdateUserProfile(const User_detail& record) {
  mirrorAccountUpdate(m_myUser.data, record);
  queueUpdate("profile", std::string(APISEndPoint::UpdateCoins), io::toJson(record));
}

void APIManager::SendLevelResult(const User_detail& record) {
  User_detail sent = record;
  // Unlike the power-up update, this keeps a device id the caller has set and fills in only an
  // empty one.
  if (sent.device_id.empty()) sent.device_id = uuid;
  mirrorAccountUpdate(m_myUser.data, sent);
  queueUpdate("level", std::string(APISEndPoint::UpdateCoins), io::toJson(sent));
}

// The common way into the outbox for new updates. The key is made once here and stored with the
// entry, so every resend, even after a restart, carries the same key and the server can recognise
// a repeat.
void APIManager::queueUpdate(std::string kind, std::string path, std::string body) {
  // On disk before the first attempt: a crash from here on resends it.
  m_outbox.add({std::move(kind), std::move(path), std::move(body), makeIdempotencyKey()});
  kickOutbox();
}

void APIManager::kickOutbox() {
  // One sender at a time: a second would pick up the same front entry and break the order of the
  // updates. A running sender reaches new entries through its own loop.
  if (m_outbox.empty() || engine().scheduler().isRunning(m_sender)) return;
  m_sender = startTask(runOutbox());
}

// Runs the step at once, inside this call, when nothing is queued; otherwise the step waits until
// the sender has emptied the outbox, including entries added meanwhile.
void APIManager::whenOutboxEmpty(std::function<void()> then) {
  if (m_outbox.empty()) {
    then();
    return;
  }
  m_afterDrain.push_back(std::move(then));
  kickOutbox();
}

// Sends the front entry until it is accepted or refused for good, and only then moves to the next,
// so a later update never overtakes an earlier one.
engine::Task APIManager::runOutbox() {
  while (!m_outbox.empty()) {
    // A copy, because the outbox can change while the task is suspended at the request below.
    const OutboxEntry entry = m_outbox.front();
    const UpdateTexts& texts = textsFor(entry.kind);
    auto headers = jsonHeaders();
    headers.emplace_back("Idempotency-Key", entry.key);
    LogManager::show(std::string(texts.beforeSend) + entry.body);
    std::shared_ptr<WebCall> call =
        sendJsonPost(transport(), baseURL + entry.path, entry.body, headers);
    co_await *call;
    if (call->result == io::WebResult::Success && !isAcceptedAnswer(*call)) {
      // Turning the result into a processing error sends it down the retry path;
      // isPermanentRefusal accepts only protocol errors, so the entry stays queued.
      call->result = io::WebResult::DataProcessingError;
      call->error = "the answer is not the server's success record";
    }
    if (call->result == io::WebResult::Success) {
      debugLine(texts.success, call->text);
      m_outbox.remove(entry.key);
      m_updateBackoff.reset();
      // The flag limits this to a registration the start-up chain is waiting for. Reading the
      // account again now finds the device and carries the chain on.
      if (entry.kind == "registration" && m_registering) {
        m_registering = false;
        GetUser();
      }
      continue;
    }
    debugLine(texts.failure, call->error);
    if (isPermanentRefusal(*call)) {
      // Removed before the refusal is handled, since the refresh it starts lays the queued entries
      // over the server's account and would otherwise show the refused change again.
      m_outbox.remove(entry.key);
      onUpdateRefused(entry, *call);
      continue;
    }
    // No answer or a server error: the probe shows the connection panel
    // when the server is gone, and the wait keeps a failing server from
    // being hammered. The panel's button cuts the wait short.
    std::shared_ptr<WebCall> probe = sendGet(transport(), probeURL);
    co_await *probe;
    if (probe->result == io::WebResult::ConnectionError) {
      debugLine("Internet error: ", probe->error);
      showConnectionLost();
      if (ErrorManager* errors = ErrorManager::Instance()) {
        // The button only raises a flag; the sender, still in its wait below, notices it and sends
        // again itself, so no second sender is started.
        errors->setRetry("updates", [this] { m_retryUpdatesNow = true; });
      }
    }
    // Lowered right before the wait, so a press belonging to an earlier round does not cancel this
    // one.
    m_retryUpdatesNow = false;
    // Sleeps the backoff in slices while watching the flag. A delay of 0.6 s becomes waits of
    // 0.25, 0.25 and 0.1 s, and a press ends it after the current slice.
    for (double left = m_updateBackoff.nextDelay(); left > 0 && !m_retryUpdatesNow;
         left -= kPanelRetryCheckSeconds) {
      co_await waitRealtime(std::min(left, kPanelRetryCheckSeconds));
    }
    if (ErrorManager* errors = ErrorManager::Instance()) errors->clearRetry("updates");
  }
  // Copied first: a follow-up may queue another wait.
  std::vector<std::function<void()>> then = std::move(m_afterDrain);
  m_afterDrain.clear();
  // Reached only with an empty outbox, so each parked step can count on the server having answered
  // every update queued before it.
  for (auto& step : then) step();
}

// Reacts to an update that has already left the outbox. A registration or profile change can be
// tried again from the panel; other kinds are logged, and the account is read again to undo their
// local effect.
void APIManager::onUpdateRefused(const OutboxEntry& entry, const WebCall& call) {
  const std::string reason = refusalReason(call);
  io::logWarning("api", "the server refused an update for good; it is not sent again",
                 {{"update", entry.kind},
                  {"path", entry.path},
                  {"key", entry.key},
                  {"status", call.status},
                  {"reason", reason}});
  if (entry.kind == "registration") {
    m_registering = false;
    if (ErrorManager* errors = ErrorManager::Instance()) {
      errors->onShowError(true, "The server did not register this device: " + reason,
                          std::string(kRefusedTitle));
      // The retry goes through the whole account step, which checks whether the device is known
      // before it registers again. The early return skips the refresh, as an unregistered device
      // has no account to read.
      errors->setRetry("registration", [this] { GetUserData(); });
    }
    return;
  }
  if (entry.kind == "profile") {
    if (ErrorManager* errors = ErrorManager::Instance()) {
      errors->onShowError(true, "The server did not save this change: " + reason,
                          std::string(kRefusedTitle));
      // The handler runs after this call has ended, so it needs its own copy; it is mutable
      // because the key is replaced in that copy.
      OutboxEntry again = entry;
      errors->setRetry("profile", [this, again]() mutable {
        // A fresh key makes this a new update rather than a repeat of the refused one.
        again.key = makeIdempotencyKey();
        // The refresh below puts the server's values back into the local copy, so the change has
        // to be applied again when the player retries.
        mirrorPending(m_myUser.data, again);
        m_outbox.add(std::move(again));
        kickOutbox();
      });
    }
  }
  // The local copy assumed the update would be taken: read what the server
  // holds so that coins and counts show the truth again.
  refreshAccount();
}

void APIManager::refreshAccount() {
  // A retry is already scheduled and will fetch the newest state, so another request now would add
  // nothing.
  if (isInvoking("refreshAccount")) return;
  startTask(runRefreshAccount());
}

// Reads the account as runGetUser does, but without restarting the start-up chain: it registers
// nothing, loads no content and retries under its own name and backoff.
engine::Task APIManager::runRefreshAccount() {
  const std::string url =
      baseURL + formatPath(APISEndPoint::GetUserData, {StaticData::Game_ID, uuid});
  std::shared_ptr<WebCall> call = sendGet(transport(), url, jsonHeaders());
  co_await *call;
  User_data received;
  if (call->result != io::WebResult::Success || !io::fromJson(call->text, received)) {
    debugLine("Failed to load getUserData Error: ", call->error);
    invoke("refreshAccount", m_refreshBackoff.nextDelay(),
           [this] { startTask(runRefreshAccount()); });
    co_return;
  }
  if (received.data.device_id.empty()) {
    // The server does not know this device (its data was reset): there is
    // no balance to restore, and asking again would not change that.
    io::logWarning("api", "the server does not know this device; the local balances stay",
                   {{"device", uuid}});
    co_return;
  }
  m_refreshBackoff.reset();
  // What is still queued will be taken later; the copy shows it already.
  for (const OutboxEntry& entry : m_outbox.entries()) mirrorPending(received.data, entry);
  // Swapped in only after the queued updates have been laid over it. Otherwise, coins from an
  // update still waiting to be sent would vanish from the screen until the next read.
  m_myUser = std::move(received);
  // The data controller is given the balances as well, so that it follows the corrected account.
  if (DataController* data = DataController::Instance()) data->applyAccountBalances(m_myUser.data);
}

}  // namespace verbora
