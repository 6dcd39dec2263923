#pragma once
// A connection to verbora-realtime for the game's main thread.
//
// The client runs its own io_context but never a thread: poll(), called once
// per frame, moves the socket forward without blocking and runs the
// handlers below on the caller's thread, in the order the server sent the
// events. Operations may be called any time after connect(); what is called
// before the connection is open is queued and sent in order once it is.
// Handlers may call operations, but must not destroy the client. One
// thread owns a client; the game keeps one for the whole run.
//
// Mirrors of the room (players, master, objects) are updated before the
// matching handler runs, so a handler sees the state after the event.

#include "realtime/protocol/Messages.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace verbora::realtime {

struct ClientHandlers {
  std::function<void()> onConnected;                              // hello answered
  std::function<void(const std::string& cause)> onDisconnected;   // once per connection
  std::function<void(const std::vector<RoomEntry>&)> onRoomList;  // full list first, then changes
  std::function<void(const std::string& name)> onRoomCreated;
  std::function<void(const CreateFailed&)> onCreateRoomFailed;
  std::function<void(const Joined&)> onJoinedRoom;  // also after creating; cached calls follow
  std::function<void(const JoinFailed&)> onJoinRoomFailed;
  std::function<void()> onLeftRoom;
  std::function<void(const PlayerInfo&)> onPlayerEntered;
  std::function<void(const PlayerLeft&)> onPlayerLeft;  // its objects are already gone
  std::function<void(int actor)> onMasterChanged;
  std::function<void(const ObjectInfo&)> onInstantiated;
  std::function<void(const Rpc&)> onRpc;
  std::function<void(std::int64_t seq)> onPong;
  std::function<void(const Error&)> onError;
  // Every frame as received, before it is handled; for the diagnostic log.
  std::function<void(const std::string& frame)> onFrame;
};

class RealtimeClient {
 public:
  enum class State { disconnected, connecting, connected };

  RealtimeClient();
  ~RealtimeClient();
  RealtimeClient(const RealtimeClient&) = delete;
  RealtimeClient& operator=(const RealtimeClient&) = delete;

  // Set before connect(); read on every poll().
  ClientHandlers handlers;

  // Starts connecting to `url` (ws://host:port/) and says hello with the
  // player's device id and nickname. A nickname longer than the server
  // takes (64 bytes) is cut at a character boundary, and control
  // characters become spaces, so that the hello is never refused for it.
  // False, with nothing started, when the URL is not ws://host:port or a
  // connection is already open or opening.
  bool connect(std::string_view url, std::string userId, std::string nickname);

  // Sends what is queued, then closes; onDisconnected runs on a later
  // poll(). Operations called after it are dropped.
  void disconnect();

  // Runs whatever is ready without blocking.
  void poll();
  // Waits up to `wait` for one event, then runs what is ready; for tools and
  // tests without a frame loop. Returns true if anything ran.
  bool pollFor(std::chrono::milliseconds wait);

  void joinLobby();
  // False (nothing sent) when `name` is not a valid room code or the
  // options ask for more than four players.
  bool createRoom(std::string_view name, RoomOptions options = {});
  // Joins the room of that name. When several nodes share rooms and the
  // room lives on another node, the client moves its connection there
  // (once per join, without onDisconnected or onConnected) and joins there;
  // a second redirect, or one to an address it cannot dial, is a refused
  // join (onJoinRoomFailed, code "elsewhere") on the connection it has.
  void joinRoom(std::string_view name);
  void leaveRoom();
  // Asks for a networked object; onInstantiated brings its view id.
  bool instantiate(std::string_view prefab);
  // Whether the room keeps a call for players who enter later.
  enum class Caching {
    live,  // delivered to the players present only (progress, finish, play again)
    keep,  // also kept for later joiners, in place of this player's earlier
           // kept call with the same view id and method (announcement, puzzle)
  };
  // A remote call on `viewId`, delivered to everyone in the room, this
  // player included. `arg` is one JSON text. False (nothing sent) when the
  // method is not a short name or the frame would be too large.
  bool rpc(int viewId, std::string_view method, std::string_view arg,
           Caching caching = Caching::live);
  void ping(std::int64_t seq);
  // Sends a frame as given; for tests and tools that probe the server.
  void sendRaw(std::string text);

  State state() const;
  bool isConnected() const { return state() == State::connected; }
  bool isInRoom() const;
  // The current room's name, empty outside a room.
  const std::string& roomName() const;
  int actorNumber() const;  // 0 outside a room
  int masterActor() const;  // 0 outside a room
  bool isMasterClient() const { return isInRoom() && actorNumber() == masterActor(); }
  int maxPlayers() const;
  // Players present, local player included, in order of entry; valid until
  // the next poll().
  const std::vector<PlayerInfo>& players() const;
  // Networked objects in the room by view id; valid until the next poll().
  const std::map<int, ObjectInfo>& objects() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace verbora::realtime
