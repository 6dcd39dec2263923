#pragma once
// One room: its players, their networked objects and the ordered cache of
// the remote calls that late joiners need (those sent with `cache` set).
//
// Rooms are shared by the sessions in them, which run on different I/O
// threads, so every public function takes the room's lock. Under the lock a
// frame is only queued for each member, which is what gives every member
// the same order of events; the writes happen after the lock is released,
// by the calling thread when a member's socket is idle (see Session). The lobby
// owns the rooms; a room that has been left by its last player is closed
// for good and the lobby drops it.

#include "realtime/protocol/Messages.h"
#include "realtime/protocol/RoomCode.h"

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace verbora::realtime {

class Session;
using SharedFrame = std::shared_ptr<const std::string>;

// The room's cache bounds. Each member may fill only its share
// (limit / kMaxPlayersPerRoom), so that no member can crowd out the calls
// of the others.
struct RoomLimits {
  std::size_t cacheLimit = 256;
  std::size_t cacheBytes = 1024 * 1024;
};

class Room {
 public:
  enum class JoinStatus { joined, full, closed, gone };
  // The creator enters even a room that is not open to others.
  enum class Entry { creator, guest };
  enum class CallStatus { sent, unknownView, cacheFull, notMember, tooManyObjects };

  Room(RoomCode code, RoomOptions options, RoomLimits limits);

  RoomCode code() const { return m_code; }
  const RoomOptions& options() const { return m_options; }

  // Adds the session as a new actor: it receives "joined", then every cached
  // call in order (handed over as one snapshot that the session writes as
  // its socket drains); the others receive "player_entered". On success
  // *actor is its actor number.
  JoinStatus join(const std::shared_ptr<Session>& session, const std::string& nickname, int* actor,
                  Entry entry = Entry::guest);

  // Removes the actor, its objects and its cached calls, hands the master
  // role on if it held it and tells the others. Returns true when the room
  // is now empty (and therefore closed).
  bool leave(int actor);

  // Creates a networked object owned by `actor`; everyone, the owner
  // included, receives "instantiated". *viewId is the new id.
  CallStatus instantiate(int actor, const std::string& prefab, int* viewId);

  // Relays a remote call from `actor` to every member; keeps it for later
  // joiners when `rpc.cache` is set, replacing that actor's earlier kept
  // call with the same view id and method. A call to keep that does not fit
  // the actor's share of the cache is refused (cacheFull) and sent to nobody.
  CallStatus call(int actor, Rpc rpc);

  // The room as the lobby lists it; `removed` marks a room that went away.
  RoomEntry entry(bool removed) const;

  bool isEmpty() const;

 private:
  struct Member {
    int actor = 0;
    std::string nickname;
    std::weak_ptr<Session> session;
    int objectsMade = 0;  // view ids used so far, never reused in the room
  };
  struct CachedCall {
    int sender = 0;
    int viewId = 0;
    std::string method;
    SharedFrame frame;
  };

  // Members whose session was locked for sending. Declared before the lock
  // in each function, so that when it goes, after the lock is released,
  // each is flushed (what was queued for it under the lock is written) and
  // then let go: should one of them hold the last reference, the session
  // is destroyed (and leaves this room) after the lock, not under it.
  class Holders {
   public:
    Holders() = default;
    Holders(const Holders&) = delete;
    Holders& operator=(const Holders&) = delete;
    ~Holders();
    void add(std::shared_ptr<Session> session);

   private:
    std::vector<std::shared_ptr<Session>> m_sessions;
  };
  void broadcast(const SharedFrame& frame, Holders& holders);
  Member* findMember(int actor);
  int objectCount(int actor) const;

  const RoomCode m_code;
  const RoomOptions m_options;
  const RoomLimits m_limits;
  mutable std::mutex m_mutex;
  std::vector<Member> m_members;        // in order of entry
  std::map<int, ObjectInfo> m_objects;  // by view id
  std::deque<CachedCall> m_cache;
  std::size_t m_cacheBytes = 0;
  int m_nextActor = 1;
  int m_master = 0;
  bool m_closed = false;
};

}  // namespace verbora::realtime
