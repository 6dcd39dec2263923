#pragma once
// Which node owns which room code.
//
// A single node needs no directory beyond its own Lobby, so the embedded
// default (LocalDirectory) answers at once. With several nodes the codes
// live in Redis (RedisDirectory), so two nodes never create the same code
// and a node can tell a client where a room it does not hold lives.
// Completions may run on any thread; callers post them to their own.

#include "realtime/protocol/RoomCode.h"

#include <functional>
#include <string>
#include <vector>

namespace verbora::realtime {

class RoomDirectory {
 public:
  enum class Claim { claimed, taken, unavailable };

  // Where a code lives: nowhere, on the node at `url` (possibly this one),
  // or unknown because the directory cannot be reached.
  struct Location {
    enum class Kind { none, owner, unavailable };
    Kind kind = Kind::none;
    std::string url;
  };

  virtual ~RoomDirectory() = default;

  // Records this node as the owner of `code` unless another owner is known.
  virtual void claim(RoomCode code, std::function<void(Claim)> done) = 0;

  // Forgets this node's ownership of `code`; a code owned elsewhere stays.
  virtual void release(RoomCode code) = 0;

  // Where `code` lives.
  virtual void locate(RoomCode code, std::function<void(Location)> done) = 0;

  // Confirms this node's ownership of the codes of its live rooms, so that
  // claims of rooms that live on do not expire and claims of a node that
  // died do. The node calls it periodically.
  virtual void renew(std::vector<RoomCode> codes) = 0;

  // This node's own public address.
  virtual const std::string& ownUrl() const = 0;
};

// The directory of a node that is alone: every claim succeeds (the Lobby
// still refuses a code it holds), nothing is located elsewhere.
class LocalDirectory final : public RoomDirectory {
 public:
  explicit LocalDirectory(std::string ownUrl) : m_ownUrl(std::move(ownUrl)) {}
  void claim(RoomCode, std::function<void(Claim)> done) override { done(Claim::claimed); }
  void release(RoomCode) override {}
  void locate(RoomCode, std::function<void(Location)> done) override {
    done(Location{Location::Kind::none, {}});
  }
  void renew(std::vector<RoomCode>) override {}
  const std::string& ownUrl() const override { return m_ownUrl; }

 private:
  std::string m_ownUrl;
};

}  // namespace verbora::realtime
