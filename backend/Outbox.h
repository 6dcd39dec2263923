#pragma once
// Outbox: the account updates that the server has not answered yet, kept in
// the data folder so that none is lost when the game is closed, killed or
// the device loses power while the server is away.
//
// An update is written to the file with its Idempotency-Key before it is
// first sent and removed only when the server has answered it (accepted, or
// refused for good); a restart reads the file back and sends what is left
// with the same keys, so the server applies each update exactly once however
// often it reaches it. Entries keep their order: they are sent one at a time,
// oldest first, so an award always reaches the server before a spend that
// relies on it.
//
// The file ("outbox.json") is rewritten whole through DataFolder's atomic
// write on every change; it holds a handful of small records at most. Without
// a folder the entries live in memory only (tests that need no disk). Owned
// by APIManager; main thread only.

#include "engine/io/JsonRecord.h"

#include <string>
#include <string_view>
#include <vector>

namespace verbora::io {
class DataFolder;
}

namespace verbora {

// One update as it goes on the wire: what it is (for the log and for what a
// refusal undoes), its route, its JSON body and its key.
struct OutboxEntry {
  std::string kind;  // "registration", "coins", "spend", "powerups", "profile", "level"
  std::string path;
  std::string body;
  std::string key;
};
VERBORA_RECORD(OutboxEntry, kind, path, body, key)

struct OutboxFile {
  std::vector<OutboxEntry> pending;
};
VERBORA_RECORD(OutboxFile, pending)

class Outbox {
 public:
  static constexpr std::string_view kFileName = "outbox.json";
  static constexpr std::string_view kDamagedFileName = "outbox.json.bad";

  // Keeps the entries in `folder` (which must outlive this), reading back
  // what an earlier run left there; null keeps them in memory only. Entries
  // already held are kept in front of the ones read. False, with a reason in
  // *error, when the file exists but cannot be used: a damaged one is copied
  // to kDamagedFileName and a fresh file started; one that cannot be read at
  // all is never overwritten, and new entries then stay in memory.
  bool open(const io::DataFolder* folder, std::string* error = nullptr);

  // Appends `entry` and writes the file before returning, so the entry is on
  // disk before anything is sent. False when the write failed: the entry is
  // still held (and sent) but would not survive a crash.
  bool add(OutboxEntry entry);
  // Removes the entry with `key` and writes the file; false when none has it.
  bool remove(std::string_view key);
  // Writes the entries held now (the exit path: everything reaches the disk,
  // nothing waits for the network).
  bool flush();

  // The oldest entry; only while !empty().
  const OutboxEntry& front() const { return m_entries.front(); }
  bool empty() const { return m_entries.empty(); }
  const std::vector<OutboxEntry>& entries() const { return m_entries; }

 private:
  bool write();

  const io::DataFolder* m_folder = nullptr;
  std::vector<OutboxEntry> m_entries;
};

}  // namespace verbora
