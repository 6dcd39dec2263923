#pragma once
// Every message of the realtime protocol, as plain records.
//
// A frame is one WebSocket text message holding one JSON object whose "type"
// key names the message; the other keys are the record's fields in
// declaration order (see Codec.h). Keys are lower snake case. Messages with
// no fields (join_lobby, leave_room, left_room) have only a type name in
// MessageType. docs/PROTOCOL.md describes each one with an example.

#include "engine/io/JsonRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace verbora::realtime {

namespace MessageType {
inline constexpr const char* kJoinLobby = "join_lobby";
inline constexpr const char* kLeaveRoom = "leave_room";
inline constexpr const char* kLeftRoom = "left_room";
}  // namespace MessageType

struct RoomOptions {
  int max_players = 4;
  bool visible = true;
  bool open = true;
};
VERBORA_RECORD(RoomOptions, max_players, visible, open)

// A player as other players see it: never the device id.
struct PlayerInfo {
  int actor = 0;
  std::string nickname;
};
VERBORA_RECORD(PlayerInfo, actor, nickname)

struct ObjectInfo {
  int view_id = 0;
  std::string prefab;
  int owner = 0;  // actor number
};
VERBORA_RECORD(ObjectInfo, view_id, prefab, owner)

// One change of the lobby's room list: a visible room that appeared or, with
// `removed`, went away.
struct RoomEntry {
  std::string name;
  int players = 0;
  int max_players = 0;
  bool open = true;
  bool removed = false;
};
VERBORA_RECORD(RoomEntry, name, players, max_players, open, removed)

// --- client to server ---------------------------------------------------

struct Hello {
  static constexpr const char* kType = "hello";
  int version = 0;
  std::string user_id;  // the device id; stays on the server
  std::string nickname;
};
VERBORA_RECORD(Hello, version, user_id, nickname)

struct CreateRoom {
  static constexpr const char* kType = "create_room";
  std::string name;
  RoomOptions options;
};
VERBORA_RECORD(CreateRoom, name, options)

struct JoinRoom {
  static constexpr const char* kType = "join_room";
  std::string name;
};
VERBORA_RECORD(JoinRoom, name)

struct Instantiate {
  static constexpr const char* kType = "instantiate";
  std::string prefab;
};
VERBORA_RECORD(Instantiate, prefab)

// A remote call on a networked object; the server fills `sender` when it
// relays the call to every player of the room, the caller included.
// `cache` is the caller's choice: a call that a player entering later needs
// (an announcement, the puzzle of the match) is kept for them, in place of
// the same sender's earlier kept call with the same view id and method;
// every other call is relayed live only.
struct Rpc {
  static constexpr const char* kType = "rpc";
  int view_id = 0;
  std::string method;
  std::string arg;  // one JSON text, opaque to the service; may be empty
  int sender = 0;
  bool cache = false;
};
VERBORA_RECORD(Rpc, view_id, method, arg, sender, cache)

struct Ping {
  static constexpr const char* kType = "ping";
  std::int64_t seq = 0;
};
VERBORA_RECORD(Ping, seq)

// --- server to client ---------------------------------------------------

struct Welcome {
  static constexpr const char* kType = "welcome";
  int version = 0;
};
VERBORA_RECORD(Welcome, version)

struct RoomList {
  static constexpr const char* kType = "room_list";
  std::vector<RoomEntry> rooms;
};
VERBORA_RECORD(RoomList, rooms)

struct RoomCreated {
  static constexpr const char* kType = "room_created";
  std::string name;
};
VERBORA_RECORD(RoomCreated, name)

struct CreateFailed {
  static constexpr const char* kType = "create_failed";
  std::string code;
  std::string message;
};
VERBORA_RECORD(CreateFailed, code, message)

// The local player entered a room. Cached remote calls follow as rpc frames.
struct Joined {
  static constexpr const char* kType = "joined";
  std::string name;
  int actor = 0;   // the local player's actor number
  int master = 0;  // the master client's actor number
  int max_players = 0;
  std::vector<PlayerInfo> players;  // everyone present, the local player included
  std::vector<ObjectInfo> objects;  // networked objects that exist already
};
VERBORA_RECORD(Joined, name, actor, master, max_players, players, objects)

struct JoinFailed {
  static constexpr const char* kType = "join_failed";
  std::string code;
  std::string message;   // player-facing text
  std::string node_url;  // set when the room lives on another node
};
VERBORA_RECORD(JoinFailed, code, message, node_url)

struct PlayerEntered {
  static constexpr const char* kType = "player_entered";
  int actor = 0;
  std::string nickname;
};
VERBORA_RECORD(PlayerEntered, actor, nickname)

// A player left; its objects (`destroyed` view ids) and its cached calls are
// gone from the room.
struct PlayerLeft {
  static constexpr const char* kType = "player_left";
  int actor = 0;
  std::string nickname;
  std::vector<int> destroyed;
};
VERBORA_RECORD(PlayerLeft, actor, nickname, destroyed)

struct MasterChanged {
  static constexpr const char* kType = "master_changed";
  int actor = 0;
};
VERBORA_RECORD(MasterChanged, actor)

struct Instantiated {
  static constexpr const char* kType = "instantiated";
  int view_id = 0;
  std::string prefab;
  int owner = 0;
};
VERBORA_RECORD(Instantiated, view_id, prefab, owner)

struct Pong {
  static constexpr const char* kType = "pong";
  std::int64_t seq = 0;
};
VERBORA_RECORD(Pong, seq)

struct Error {
  static constexpr const char* kType = "error";
  std::string code;
  std::string message;
};
VERBORA_RECORD(Error, code, message)

}  // namespace verbora::realtime
