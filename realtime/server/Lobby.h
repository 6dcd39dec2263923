#pragma once
// The node's rooms by code, and the sessions that follow the room list.
//
// Owned by the Service and shared by every I/O thread, so each function
// takes the lobby's lock. Lock order is lobby, then room: the lobby may call
// into a room under its lock, a room never calls the lobby.

#include "realtime/server/Room.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace verbora::realtime {

class Lobby {
 public:
  enum class CreateStatus { created, exists, tooManyRooms };

  Lobby(RoomLimits limits, int maxRooms);

  // Creates the room, sends "room_created" and makes `session` its first actor (and so its master)
  // in one step, so nobody can enter between the two. *room and *actor are
  // set on success.
  CreateStatus create(RoomCode code, RoomOptions options, const std::shared_ptr<Session>& session,
                      const std::string& nickname, std::shared_ptr<Room>* room, int* actor);

  // The room with this code, or null.
  std::shared_ptr<Room> find(RoomCode code) const;

  // Drops `room` if it is closed and still registered; true when it was.
  bool removeIfEmpty(const std::shared_ptr<Room>& room);

  // Adds a follower of the room list: it receives the visible rooms now and
  // every change later, until it leaves or goes away.
  void subscribe(const std::shared_ptr<Session>& session);
  void unsubscribe(const Session* session);

  // The codes of every room; for releasing them from a shared registry at
  // shutdown.
  std::vector<RoomCode> codes() const;
  std::size_t roomCount() const;

 private:
  // Followers locked for sending are kept in `holders`, declared before the
  // lock, so that none is destroyed under it (see Room).
  void announce(const RoomEntry& entry, std::vector<std::shared_ptr<Session>>& holders);

  const RoomLimits m_limits;
  const int m_maxRooms;
  mutable std::mutex m_mutex;
  std::unordered_map<RoomCode, std::shared_ptr<Room>> m_rooms;
  std::unordered_map<const Session*, std::weak_ptr<Session>> m_followers;
};

}  // namespace verbora::realtime
