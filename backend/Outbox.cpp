/*
 * Holds the pending updates in a vector, the working copy, and mirrors it whole to one JSON file
 * after each add or remove. open() merges the file into the vector and also decides whether the
 * file may be written at all: with m_folder null, later writes do nothing and still report
 * success.
 */
#include "backend/Outbox.h"

#include "engine/io/DataFolder.h"
#include "engine/io/Log.h"

#include <algorithm>

namespace verbora {

bool Outbox::open(const io::DataFolder* folder, std::string* error) {
  m_folder = folder;
  if (!m_folder || !m_folder->exists(kFileName)) return true;
  std::string reason;
  std::optional<std::string> text = m_folder->readText(kFileName, &reason);
  if (!text) {
    io::logError("outbox", "cannot read the pending updates; keeping new ones in memory",
                 {{"reason", reason}});
    if (error) *error = reason;
    // Never overwrite what may be the only record of earned coins.
    m_folder = nullptr;
    return false;
  }
  OutboxFile file;
  if (!io::fromJson(*text, file, &reason)) {
    // A damaged file is kept aside for a person to look at; new updates go
    // to a fresh file so that they stay durable.
    io::logError("outbox",
                 "the pending updates are damaged; kept as " + std::string(kDamagedFileName),
                 {{"reason", reason}});
    if (error) *error = reason;
    // The fresh file may replace the damaged one only once the copy exists; if copying fails, the
    // folder is given up and the damaged text stays where it is.
    if (!m_folder->writeText(kDamagedFileName, *text)) m_folder = nullptr;
    return false;
  }
  for (OutboxEntry& entry : file.pending) {
    // The key identifies an update, so opening the same folder twice adds nothing twice. Entries
    // without a key or a path are left out, and the next write drops them from the file.
    const bool known = std::any_of(m_entries.begin(), m_entries.end(),
                                   [&](const OutboxEntry& held) { return held.key == entry.key; });
    if (!known && !entry.key.empty() && !entry.path.empty()) m_entries.push_back(std::move(entry));
  }
  if (!m_entries.empty()) {
    io::logInfo("outbox", "updates left by an earlier run will be sent",
                {{"count", static_cast<long long>(m_entries.size())}});
  }
  return true;
}

bool Outbox::add(OutboxEntry entry) {
  m_entries.push_back(std::move(entry));
  return write();
}

bool Outbox::remove(std::string_view key) {
  auto it = std::find_if(m_entries.begin(), m_entries.end(),
                         [&](const OutboxEntry& entry) { return entry.key == key; });
  if (it == m_entries.end()) return false;
  m_entries.erase(it);
  // A failed write does not bring the entry back. The file then still lists it, and a restart
  // would send it again under the same key.
  write();
  return true;
}

bool Outbox::flush() { return write(); }

bool Outbox::write() {
  if (!m_folder) return true;
  OutboxFile file;
  file.pending = m_entries;
  std::string error;
  if (!m_folder->writeText(kFileName, io::toJson(file), &error)) {
    io::logError("outbox", "cannot write the pending updates", {{"reason", error}});
    return false;
  }
  return true;
}

}  // namespace verbora
