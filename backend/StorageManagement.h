#pragma once
// StorageManagement: the device-only progress document (PlayerStoreData) and
// its file, playerData.json in the data folder.
//
// Components change playerStoreData in memory and then call WriteToFile(),
// which replaces the whole file atomically (a temporary file renamed over
// it), so a crash leaves the old document or the new one, never a mix. The
// file is read once, before the first frame. A file that exists but does not
// parse is kept aside as "playerData.json.bad" for inspection, and a new,
// empty document is used and written in its place.
//
// One per run, kept across scenes; the first one created is Instance() until
// it is destroyed. Main thread only.

#include "backend/PlayerStoreData.h"
#include "engine/core/Component.h"
#include "engine/io/DataFolder.h"

#include <string>

namespace verbora {

class StorageManagement : public engine::Component {
 public:
  // The first StorageManagement created, or null.
  static StorageManagement* Instance();

  // The file's name in the data folder (a setting of the component).
  std::string fileName = "playerData.json";
  // The document; read and change it directly, then call WriteToFile().
  PlayerStoreData playerStoreData;
  // Counted up by the level map after each finished level; not stored.
  int currentLevelIndexInStorageList = 0;

  // The data folder used (DataFolder::instance() unless set before start);
  // `folder` must outlive this component.
  void setDataFolder(const io::DataFolder* folder) { m_folder = folder; }
  // The full path of the file.
  std::string filePath() const;

  // Writes the in-memory document as a new file.
  void CreateFile();
  // Replaces the in-memory document with the file's; keeps it when the file
  // is missing, and sets a bad file aside (see the type comment).
  void ReadFromFile();
  // Writes the whole in-memory document to the file. Returns false (and
  // logs) when the write failed; the previous file is then unchanged.
  bool WriteToFile();

  // True once the file has been read (before the first frame).
  bool isLoaded() const { return m_loaded; }

  static constexpr std::string_view kBadFileSuffix = ".bad";

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  const io::DataFolder& folder() const;

  const io::DataFolder* m_folder = nullptr;
  bool m_loaded = false;
};

}  // namespace verbora
