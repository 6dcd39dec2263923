/*
 * Keeps the in-memory progress document and its JSON file in step. At start a missing file is
 * first written from the document's defaults, then read back like an existing one. Reading
 * replaces the document only after a successful parse, while writing always serialises the whole
 * document, so changes made in memory reach the disk only through a write.
 */
#include "backend/StorageManagement.h"

#include "engine/io/JsonRecord.h"
#include "engine/io/Log.h"

namespace verbora {
namespace {
StorageManagement* g_instance = nullptr;
}  // namespace

StorageManagement* StorageManagement::Instance() { return g_instance; }

void StorageManagement::awake() {
  if (g_instance == nullptr) g_instance = this;
}

void StorageManagement::onDestroy() {
  // Destroying a later duplicate must not clear the pointer to the first one.
  if (g_instance == this) g_instance = nullptr;
}

const io::DataFolder& StorageManagement::folder() const {
  return m_folder ? *m_folder : io::DataFolder::instance();
}

std::string StorageManagement::filePath() const {
  auto path = folder().resolve(fileName);
  return path ? path->string() : fileName;
}

void StorageManagement::start() {
  if (!folder().exists(fileName)) CreateFile();
  ReadFromFile();
  // Set even when the read failed, so it means that loading was attempted, not that the file was
  // good.
  m_loaded = true;
}

void StorageManagement::CreateFile() { WriteToFile(); }

void StorageManagement::ReadFromFile() {
  if (!folder().exists(fileName)) {
    io::logError("storage", "File not found at: " + filePath());
    return;
  }
  std::string error;
  std::optional<std::string> text = folder().readText(fileName, &error);
  if (!text) {
    io::logError("storage", "cannot read the player store",
                 {{"path", filePath()}, {"error", error}});
    return;
  }
  // Parsing into a separate object keeps a half-filled result out of playerStoreData when the text
  // is bad.
  PlayerStoreData document;
  if (io::fromJson(*text, document, &error)) {
    playerStoreData = std::move(document);
    return;
  }
  // Keep the damaged file for inspection rather than overwriting it with the
  // next write; the player goes on with a new document.
  const std::string badName = fileName + std::string(kBadFileSuffix);
  std::string moveError;
  // The copy must succeed before WriteToFile() below replaces the original; otherwise the only
  // copy of the damaged text would be overwritten.
  if (!folder().writeText(badName, *text, &moveError)) {
    io::logError("storage", "cannot keep the damaged player store aside",
                 {{"path", filePath()}, {"error", moveError}});
    return;  // the damaged file stays where it is; nothing is lost
  }
  io::logWarning("storage", "the player store did not parse; kept aside and started anew",
                 {{"path", filePath()}, {"kept", badName}, {"error", error}});
  playerStoreData = PlayerStoreData{};
  WriteToFile();
}

bool StorageManagement::WriteToFile() {
  std::string error;
  if (folder().writeText(fileName, io::toJson(playerStoreData), &error)) return true;
  io::logError("storage", "cannot write the player store",
               {{"path", filePath()}, {"error", error}});
  return false;
}

}  // namespace verbora
