/*
 * Keeps the table of rooms and tells followers when a visible one appears or goes. create() and
 * removeIfEmpty() change the table and announce the change under the same lock, so followers are
 * posted changes in the order they happened. subscribe() sends the current list under that lock
 * too, so no creation or removal falls between the list and the later changes.
 */
#include "realtime/server/Lobby.h"

#include "realtime/protocol/Codec.h"
#include "realtime/server/Session.h"

namespace verbora::realtime {

Lobby::Lobby(RoomLimits limits, int maxRooms) : m_limits(limits), m_maxRooms(maxRooms) {}

Lobby::CreateStatus Lobby::create(RoomCode code, RoomOptions options,
                                  const std::shared_ptr<Session>& session,
                                  const std::string& nickname, std::shared_ptr<Room>* room,
                                  int* actor) {
  std::vector<std::shared_ptr<Session>> holders;
  std::lock_guard lock(m_mutex);
  // Tested before the cap, so a taken code gives exists even when the lobby is full.
  if (m_rooms.contains(code)) return CreateStatus::exists;
  if (static_cast<int>(m_rooms.size()) >= m_maxRooms) return CreateStatus::tooManyRooms;
  auto made = std::make_shared<Room>(code, options, m_limits);
  // The creator hears of the room before it hears that it entered it.
  session->send(std::make_shared<const std::string>(encode(RoomCreated{code.text()})));
  // Joined before the room enters the table, so find() cannot hand it to another player ahead of
  // the creator.
  made->join(session, nickname, actor, Room::Entry::creator);
  m_rooms.emplace(code, made);
  if (options.visible) announce(made->entry(false), holders);
  *room = made;
  return CreateStatus::created;
}

std::shared_ptr<Room> Lobby::find(RoomCode code) const {
  std::lock_guard lock(m_mutex);
  auto found = m_rooms.find(code);
  return found == m_rooms.end() ? nullptr : found->second;
}

bool Lobby::removeIfEmpty(const std::shared_ptr<Room>& room) {
  std::vector<std::shared_ptr<Session>> holders;
  std::lock_guard lock(m_mutex);
  auto found = m_rooms.find(room->code());
  // The pointer comparison matters when the code has been reused: a late call for the old room
  // must not erase the new one.
  if (found == m_rooms.end() || found->second != room || !room->isEmpty()) return false;
  m_rooms.erase(found);
  if (room->options().visible) announce(room->entry(true), holders);
  return true;
}

void Lobby::subscribe(const std::shared_ptr<Session>& session) {
  std::lock_guard lock(m_mutex);
  // Keyed by address, so subscribing twice replaces the entry and a change is still posted once.
  m_followers[session.get()] = session;
  RoomList list;
  for (const auto& [code, room] : m_rooms) {
    if (room->options().visible) list.rooms.push_back(room->entry(false));
  }
  session->send(std::make_shared<const std::string>(encode(list)));
}

void Lobby::unsubscribe(const Session* session) {
  std::lock_guard lock(m_mutex);
  m_followers.erase(session);
}

std::vector<RoomCode> Lobby::codes() const {
  std::lock_guard lock(m_mutex);
  std::vector<RoomCode> all;
  for (const auto& [code, room] : m_rooms) all.push_back(code);
  return all;
}

std::size_t Lobby::roomCount() const {
  std::lock_guard lock(m_mutex);
  return m_rooms.size();
}

void Lobby::announce(const RoomEntry& entry, std::vector<std::shared_ptr<Session>>& holders) {
  RoomList change;
  change.rooms.push_back(entry);
  auto frame = std::make_shared<const std::string>(encode(change));
  // Each follower's own thread writes it: a lobby may have thousands, and
  // writing to all of them here would hold the lobby's lock meanwhile.
  for (const auto& [key, follower] : m_followers) {
    // lock() gives null for a session already destroyed, which is skipped without erasing its
    // entry.
    if (auto session = follower.lock()) {
      session->post(frame);
      holders.push_back(std::move(session));
    }
  }
}

}  // namespace verbora::realtime
