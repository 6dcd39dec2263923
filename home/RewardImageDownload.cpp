/*
 * Fetches one gallery picture, shows it and lets the player save it. onDownloadImage sets up the
 * cell and starts the download() task, which repeats until the picture arrives or the server
 * refuses it for good. The save button needs both an unlocked level and kept bytes, and these can
 * come in either order: download() and levelUnlocked() each check for the other. onClaimBtn then
 * shows the advertisement and saves from its answer.
 */
#include "home/RewardImageDownload.h"

#include "backend/APIManager.h"
#include "backend/WebTransport.h"
#include "core/ActionsContainer.h"
#include "core/AdsPort.h"
#include "core/AudioManager.h"
#include "core/DataController.h"
#include "core/LogManager.h"
#include "engine/core/Node.h"
#include "engine/io/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/SceneKit.h"
#include "services/NativeServices.h"

#include <algorithm>
#include <memory>
#include <span>

namespace verbora {

namespace {

// Compares the eight-byte PNG signature and wants at least one byte after it.
bool isPng(const std::string& bytes) {
  return bytes.size() > 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

}  // namespace

double RewardImageDownload::retryDelay(int failures) {
  double delay = kFirstRetrySeconds;
  // Failures 1, 2, 3 and 4 give 2, 4, 8 and 16 seconds; the fifth reaches 32 and is cut to 30. The
  // loop stops there, so a large count cannot make the number grow further.
  for (int i = 1; i < failures && delay < kLongestRetrySeconds; ++i) delay *= 2;
  return std::min(delay, kLongestRetrySeconds);
}

void RewardImageDownload::start() {
  const bool ads = AdsPort::isOn();
  if (ui::Image* face = claimFace.get()) {
    const ui::PanelLook& look = ads ? adsClaim : normalClaim;
    face->setColor(look.color);
    face->setShape(look.shape);
  }
}

void RewardImageDownload::onEnable() {
  m_events += ActionsContainer::onLevelComplete.subscribe([this] { levelUnlocked(); });
}

void RewardImageDownload::onDisable() { m_events.reset(); }

void RewardImageDownload::onDestroy() {
  // Decoded pictures are large: a closed section gives its pictures back.
  if (!m_pictureName.empty() && pictures.remove) pictures.remove(m_pictureName);
}

void RewardImageDownload::onDownloadImage(int lvlIndex, bool isOpen, std::string url) {
  imgURL = std::move(url);
  lvlNo = lvlIndex;
  isUnlock = isOpen;
  ui::setShown(claimObj, false);
  ui::setShown(lockObj, !isUnlock);
  if (ui::Label* number = levelTxt.get()) number->setText("Level " + std::to_string(lvlNo));
  // Without an address the cell keeps its number and lock, but never gets a picture to save.
  if (imgURL.empty()) return;
  startTask(download());
}

engine::Task RewardImageDownload::download() {
  std::string url = imgURL;
  // An address without a scheme is relative and gets the backend's base in front; a full one is
  // used as it is.
  if (url.find("://") == std::string::npos) {
    if (APIManager* api = APIManager::Instance()) url = api->baseURL + url;
  }
  const std::string name = "gallery_level_" + std::to_string(lvlNo);
  while (true) {
    ++m_attempts;
    std::shared_ptr<WebCall> call = sendGet(WebTransport::instance(), url);
    co_await *call;
    bool ok = call->result == io::WebResult::Success && !call->text.empty();
    // Bytes that do not decode count as a failed attempt, just like an empty answer.
    if (ok && pictures.add && !pictures.add(name, call->text)) ok = false;
    if (ok) {
      // Has to come before showUnlocked(), which shows the save button only when m_bytes is
      // filled.
      m_bytes = std::move(call->text);
      if (pictures.add) {
        m_pictureName = name;
        if (ui::Image* picture = img.get()) {
          picture->setPicture(name);
          picture->setColor(ui::Color::white());
        }
      }
      // Read after the wait, because the level may have been finished while the picture was
      // loading.
      if (isUnlock) showUnlocked();
      co_return;
    }
    if (isPermanentRefusal(*call)) {
      io::logWarning("gallery", "level picture missing", {{"url", url}, {"status", call->status}});
      co_return;
    }
    // Never again at once: a server in trouble is not hammered by every cell.
    LogManager::show("Failed to download image: " + call->error);
    co_await wait(retryDelay(m_attempts));
  }
}

void RewardImageDownload::showUnlocked() {
  ui::setShown(lockObj, false);
  ui::setShown(claimObj, hasPicture());
}

void RewardImageDownload::levelUnlocked() {
  const DataController* data = DataController::Instance();
  // The current level has already moved on when this runs: the cell of level 7 unlocks when it is
  // 8.
  if (!data || data->currentLeagueLevel != lvlNo + 1) return;
  isUnlock = true;
  ui::setShown(lockObj, false);
  // If the picture is still loading the button stays hidden, and download() shows it later.
  ui::setShown(claimObj, hasPicture());
}

void RewardImageDownload::onClaimBtn() {
  if (!isUnlock || !hasPicture() || m_saving) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->onBtnClick();
  m_saving = true;
  // Only the first answer of the advertisement counts. The flag is shared with the callback rather
  // than kept in the cell, so it can be read even after the cell is destroyed.
  auto answered = std::make_shared<bool>(false);
  auto self = handleAs<RewardImageDownload>();
  AdsPort::showRewarded([self, answered](bool success) {
    if (*answered) return;
    *answered = true;
    RewardImageDownload* cell = self.get();
    if (!cell) return;
    // Cleared before the checks below, so the player can press again after a cancelled
    // advertisement or a picture that was not saved.
    cell->m_saving = false;
    if (!success) return;
    // The file name ends in .png, so bytes of another format are not stored under it.
    if (!isPng(cell->m_bytes)) {
      io::logWarning("gallery", "level picture is not a PNG; not saved", {{"level", cell->lvlNo}});
      return;
    }
    NativeServices* services = NativeServices::Instance();
    if (!services) return;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(cell->m_bytes.data());
    services->SaveImage(
        std::span<const std::uint8_t>(bytes, cell->m_bytes.size()),
        std::string(NativeServices::kProductName) + "_" + std::to_string(cell->lvlNo) + ".png");
  });
}

}  // namespace verbora
