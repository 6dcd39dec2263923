/*
 * Shares the game's link, opens its store page and saves pictures into an album folder. Sharing
 * and rating both build on appURL, which ensureAppUrl() fills on first need; SaveImage() checks
 * the name, finds and creates the album, then writes. Results reach the player as toasts through
 * DataController, while failed saves go to the log.
 */
#include "services/NativeServices.h"

#include "core/DataController.h"
#include "core/LogManager.h"
#include "engine/io/Clipboard.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Log.h"
#include "engine/io/OpenUrl.h"
#include "engine/io/UrlEncode.h"
#include "services/NativeServicesPictures.h"

#include <cstdlib>

namespace verbora {

namespace {

NativeServices* g_instance = nullptr;
constexpr std::string_view kLogComponent = "NativeServices";

void toast(std::string_view text) {
  // Without a DataController the message is dropped; the action that raised it still counts as
  // done.
  if (DataController* data = DataController::Instance())
    data->onShowToastMessage(std::string(text));
}

}  // namespace

NativeServices::NativeServices() { setFrameCalls(FrameCalls::None); }

NativeServices* NativeServices::Instance() { return g_instance; }

void NativeServices::awake() {
  if (!g_instance) g_instance = this;
}

void NativeServices::onDestroy() {
  if (g_instance == this) g_instance = nullptr;
}

void NativeServices::start() { ensureAppUrl(); }

void NativeServices::ensureAppUrl() {
  // An address set beforehand is kept whole. Otherwise the package identifier is appended to the
  // prefix from the environment, or to the default prefix when that variable is unset or empty.
  if (!appURL.empty()) return;
  const char* configured = std::getenv(kStoreUrlVariable);
  appURL =
      std::string(configured && *configured ? std::string_view(configured) : kDefaultStorePrefix) +
      std::string(kPackageIdentifier);
}

std::string NativeServices::shareText(std::string_view body) const {
  return std::string(body) + appURL + "\n\nEnjoy playing!!";
}

void NativeServices::OnShare(std::string_view title, std::string_view body, std::string_view) {
  // Needed before shareText(), which reads appURL and would leave the link out if sharing came
  // before start().
  ensureAppUrl();
  const std::string text = shareText(body);
  // The clipboard gets the plain text; only the mail link below carries the encoded form.
  io::Clipboard::setText(text);
  // Every part of the link is encoded: the text is the player's and may hold
  // anything, and openUrl refuses addresses with spaces.
  io::openUrl("mailto:?subject=" + io::urlEncode(title) + "&body=" + io::urlEncode(text));
  toast(kShareToast);
}

std::optional<std::filesystem::path> NativeServices::albumFolder() const {
  // A folder set on the object takes precedence over the user's own pictures folder.
  std::optional<std::filesystem::path> pictures =
      picturesFolder ? picturesFolder : gallery::picturesFolderOfUser();
  if (!pictures) return std::nullopt;
  return *pictures / std::string(kProductName);
}

bool NativeServices::SaveImage(std::span<const std::uint8_t> png, std::string_view fileName) {
  LogManager::show("Save IMG: " + std::to_string(png.size()));
  // A plain, visible name only: it must not reach outside the album, nor
  // hide itself or clash with the writer's temporary files.
  if (fileName.empty() || fileName.front() == '.' || fileName.find('/') != std::string_view::npos ||
      !io::DataFolder::isSafeName(fileName)) {
    io::logWarning(kLogComponent, "refused picture name");
    return false;
  }
  const auto album = albumFolder();
  if (!album) {
    io::logWarning(kLogComponent, "no pictures folder (HOME unset)");
    return false;
  }
  std::error_code ec;
  // An album that already exists is not an error, so later saves pass through here too. Failures
  // arrive in ec rather than as exceptions.
  std::filesystem::create_directories(*album, ec);
  if (ec) {
    io::logWarning(kLogComponent, "cannot make the album folder: " + ec.message());
    return false;
  }
  std::string error;
  if (!io::DataFolder(*album).writeBytes(fileName, png, &error)) {
    io::logWarning(kLogComponent, "picture not saved: " + error);
    return false;
  }
  // Reached only once the picture has been written, so the player is not told of a save that
  // failed.
  toast(kSavedToast);
  return true;
}

void NativeServices::OnRateApplication() {
  ensureAppUrl();
  io::openUrl(appURL);
}

}  // namespace verbora
