#include "realtime/server/Room.h"

#include "realtime/protocol/Codec.h"
#include "realtime/protocol/Limits.h"
#include "realtime/server/Session.h"

#include <algorithm>

namespace verbora::realtime {
namespace {

template <class T>
SharedFrame makeFrame(const T& message) {
  return std::make_shared<const std::string>(encode(message));
}

}  // namespace

Room::Holders::~Holders() {
  for (const std::shared_ptr<Session>& session : m_sessions) session->flush();
}

void Room::Holders::add(std::shared_ptr<Session> session) {
  // A member sent several frames is flushed once; they are few, so a scan.
  for (const std::shared_ptr<Session>& held : m_sessions) {
    if (held == session) return;
  }
  m_sessions.push_back(std::move(session));
}

Room::Room(RoomCode code, RoomOptions options, RoomLimits limits)
    : m_code(code), m_options(options), m_limits(limits) {}

Room::JoinStatus Room::join(const std::shared_ptr<Session>& session, const std::string& nickname,
                            int* actor, Entry entry) {
  Holders holders;
  std::lock_guard lock(m_mutex);
  if (m_closed) return JoinStatus::gone;
  if (static_cast<int>(m_members.size()) >= m_options.max_players) return JoinStatus::full;
  if (!m_options.open && entry != Entry::creator) return JoinStatus::closed;
  Member member{m_nextActor++, nickname, session, 0};
  if (m_members.empty()) m_master = member.actor;
  m_members.push_back(member);
  *actor = member.actor;

  Joined joined;
  joined.name = m_code.text();
  joined.actor = member.actor;
  joined.master = m_master;
  joined.max_players = m_options.max_players;
  for (const Member& each : m_members) joined.players.push_back({each.actor, each.nickname});
  for (const auto& [viewId, object] : m_objects) joined.objects.push_back(object);
  session->queue(makeFrame(joined));
  holders.add(session);
  if (!m_cache.empty()) {
    // One snapshot of shared frames rather than a frame each: the joiner's
    // session feeds it to the socket as writes complete, so a full cache is
    // never a backlog that makes the joiner look slow.
    auto replay = std::make_shared<std::vector<SharedFrame>>();
    replay->reserve(m_cache.size());
    for (const CachedCall& cached : m_cache) replay->push_back(cached.frame);
    session->sendReplay(std::move(replay));
  }

  SharedFrame entered = makeFrame(PlayerEntered{member.actor, nickname});
  for (const Member& each : m_members) {
    if (each.actor == member.actor) continue;
    if (auto other = each.session.lock()) {
      other->queue(entered);
      holders.add(std::move(other));
    }
  }
  return JoinStatus::joined;
}

bool Room::leave(int actor) {
  Holders holders;
  std::lock_guard lock(m_mutex);
  auto found = std::find_if(m_members.begin(), m_members.end(),
                            [&](const Member& m) { return m.actor == actor; });
  if (found == m_members.end()) return m_members.empty();
  PlayerLeft left{actor, found->nickname, {}};
  m_members.erase(found);
  for (auto it = m_objects.begin(); it != m_objects.end();) {
    if (it->second.owner == actor) {
      left.destroyed.push_back(it->first);
      it = m_objects.erase(it);
    } else {
      ++it;
    }
  }
  // The leaver's calls, and calls on objects that no longer exist, would
  // only confuse a later joiner.
  std::erase_if(m_cache, [&](const CachedCall& cached) {
    bool drop = cached.sender == actor || std::find(left.destroyed.begin(), left.destroyed.end(),
                                                    cached.viewId) != left.destroyed.end();
    if (drop) m_cacheBytes -= cached.frame->size();
    return drop;
  });
  if (m_members.empty()) {
    // With no time-to-live an empty room is gone, cache and all.
    m_closed = true;
    m_cache.clear();
    m_cacheBytes = 0;
    return true;
  }
  broadcast(makeFrame(left), holders);
  if (m_master == actor) {
    // The longest-present player takes over, as every member can predict.
    m_master = m_members.front().actor;
    broadcast(makeFrame(MasterChanged{m_master}), holders);
  }
  return false;
}

Room::CallStatus Room::instantiate(int actor, const std::string& prefab, int* viewId) {
  Holders holders;
  std::lock_guard lock(m_mutex);
  Member* member = findMember(actor);
  if (!member) return CallStatus::notMember;
  if (objectCount(actor) >= kMaxObjectsPerActor || member->objectsMade + 1 >= kViewIdsPerActor) {
    return CallStatus::tooManyObjects;
  }
  *viewId = actor * kViewIdsPerActor + ++member->objectsMade;
  m_objects[*viewId] = ObjectInfo{*viewId, prefab, actor};
  broadcast(makeFrame(Instantiated{*viewId, prefab, actor}), holders);
  return CallStatus::sent;
}

Room::CallStatus Room::call(int actor, Rpc rpc) {
  Holders holders;
  std::lock_guard lock(m_mutex);
  if (!findMember(actor)) return CallStatus::notMember;
  if (!m_objects.contains(rpc.view_id)) return CallStatus::unknownView;
  rpc.sender = actor;
  SharedFrame frame = makeFrame(rpc);
  if (!rpc.cache) {
    broadcast(frame, holders);
    return CallStatus::sent;
  }
  // The same sender's kept call with this view id and method is replaced:
  // the next match's puzzle takes the place of the last one's, so rounds of
  // Play Again never fill the cache.
  auto replaces = [&](const CachedCall& cached) {
    return cached.sender == actor && cached.viewId == rpc.view_id && cached.method == rpc.method;
  };
  std::size_t calls = 1, bytes = frame->size();
  for (const CachedCall& cached : m_cache) {
    if (cached.sender != actor || replaces(cached)) continue;
    ++calls;
    bytes += cached.frame->size();
  }
  // A call that cannot be kept is refused rather than delivered, so that a
  // later joiner never sees a different history from the players present.
  // Each member has its own share, so a member that fills it silences only
  // itself.
  const std::size_t share = static_cast<std::size_t>(kMaxPlayersPerRoom);
  if (calls > m_limits.cacheLimit / share || bytes > m_limits.cacheBytes / share)
    return CallStatus::cacheFull;
  std::erase_if(m_cache, [&](const CachedCall& cached) {
    if (!replaces(cached)) return false;
    m_cacheBytes -= cached.frame->size();
    return true;
  });
  m_cache.push_back({actor, rpc.view_id, rpc.method, frame});
  m_cacheBytes += frame->size();
  broadcast(frame, holders);
  return CallStatus::sent;
}

RoomEntry Room::entry(bool removed) const {
  std::lock_guard lock(m_mutex);
  return RoomEntry{m_code.text(), static_cast<int>(m_members.size()), m_options.max_players,
                   m_options.open, removed};
}

bool Room::isEmpty() const {
  std::lock_guard lock(m_mutex);
  return m_members.empty();
}

void Room::broadcast(const SharedFrame& frame, Holders& holders) {
  for (const Member& member : m_members) {
    if (auto session = member.session.lock()) {
      session->queue(frame);
      holders.add(std::move(session));
    }
  }
}

Room::Member* Room::findMember(int actor) {
  for (Member& member : m_members) {
    if (member.actor == actor) return &member;
  }
  return nullptr;
}

int Room::objectCount(int actor) const {
  int count = 0;
  for (const auto& [viewId, object] : m_objects) count += object.owner == actor;
  return count;
}

}  // namespace verbora::realtime
