#include "realtime/server/Session.h"

#include "realtime/protocol/Limits.h"
#include "realtime/server/Lobby.h"
#include "realtime/server/Log.h"
#include "realtime/server/RoomDirectory.h"

#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket/error.hpp>

#include <algorithm>

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/uio.h>

namespace verbora::realtime {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

bool SessionRegistry::add(const std::shared_ptr<Session>& session, int limit) {
  std::lock_guard lock(m_mutex);
  if (static_cast<int>(m_sessions.size()) >= limit) return false;
  m_sessions[session.get()] = session;
  m_count = static_cast<int>(m_sessions.size());
  return true;
}

void SessionRegistry::remove(const Session* session) {
  std::lock_guard lock(m_mutex);
  m_sessions.erase(session);
  m_count = static_cast<int>(m_sessions.size());
}

bool SessionRegistry::shedIdlest(std::chrono::steady_clock::duration idleFor) {
  std::shared_ptr<Session> idlest;  // released after the lock, like closeAll's
  {
    std::lock_guard lock(m_mutex);
    auto latest = std::chrono::steady_clock::now() - idleFor;
    for (const auto& [key, weak] : m_sessions) {
      auto session = weak.lock();
      if (!session || session->isInRoom() || session->lastActive() > latest) continue;
      if (!idlest || session->lastActive() < idlest->lastActive()) idlest = std::move(session);
    }
    if (!idlest) return false;
    m_sessions.erase(idlest.get());
    m_count = static_cast<int>(m_sessions.size());
  }
  idlest->shed();
  return true;
}

void SessionRegistry::closeAll() {
  // Locked sessions are released after the lock: a last reference dropped
  // under it would run the destructor, which takes the lock again.
  std::vector<std::shared_ptr<Session>> holders;
  std::lock_guard lock(m_mutex);
  for (const auto& [key, weak] : m_sessions) {
    if (auto session = weak.lock()) {
      session->close("going away");
      holders.push_back(std::move(session));
    }
  }
}

Session::Session(net::ip::tcp::socket socket, SessionContext& context)
    : m_socket(std::move(socket)),
      m_context(context),
      m_helloTimer(m_socket.get_executor()),
      m_pingTimer(m_socket.get_executor()),
      m_roomAttempts(context.settings.joinRate, context.settings.joinBurst) {
  m_tokens = context.settings.rateBurst;
  m_tokensAt = std::chrono::steady_clock::now();
  m_lastActive = m_tokensAt.time_since_epoch().count();
  beast::error_code error;
  auto peer = beast::get_lowest_layer(m_socket).socket().remote_endpoint(error);
  if (!error) m_address = peer.address().to_string();
}

Session::~Session() {
  m_context.sessions.remove(this);
  if (m_following) m_context.lobby.unsubscribe(this);
  departRoom();
}

void Session::start() {
  websocket::stream_base::timeout timeout;
  timeout.handshake_timeout = std::chrono::seconds(10);
  // The keep-alive pings and the idle time-out are ours (see pingLoop):
  // Beast's pings would be written beside the batched writes, and its idle
  // time-out without them ends a connection after that time whatever it
  // hears.
  timeout.idle_timeout = websocket::stream_base::none();
  timeout.keep_alive_pings = false;
  m_socket.set_option(timeout);
  m_socket.control_callback([this](websocket::frame_type kind, beast::string_view) {
    m_lastHeard = std::chrono::steady_clock::now();
    // Beast answers a ping with a pong of its own; from then on frames go
    // through Beast one by one, on this thread, so that its pong is never
    // written into the middle of a batch or beside another thread's write.
    if (kind == websocket::frame_type::ping) {
      stopDirect();
      m_peerPings = true;
    }
  });
  m_socket.next_layer().onBeforeClose([this] { stopDirect(); });
  m_descriptor = beast::get_lowest_layer(m_socket).socket().native_handle();
  m_socket.read_message_max(m_context.settings.maxFrameBytes);
  m_socket.set_option(websocket::stream_base::decorator([](websocket::response_type& response) {
    response.set(beast::http::field::server, "verbora-realtime");
  }));
  m_socket.async_accept(
      [self = shared_from_this()](beast::error_code error) { self->onAccept(error); });
}

void Session::onAccept(beast::error_code error) {
  if (error) return drop("handshake failed");
  m_open = true;
  m_lastWritten = m_lastHeard = std::chrono::steady_clock::now();
  pingLoop();
  if (!m_writing) writeNext();
  m_helloTimer.expires_after(std::chrono::seconds(m_context.settings.helloTimeoutSeconds));
  m_helloTimer.async_wait([self = shared_from_this()](beast::error_code error) {
    if (!error && !self->m_greeted) {
      self->sendError("hello_timeout", "No hello received");
      self->close("hello timeout");
    }
  });
  readNext();
}

void Session::readNext() {
  m_socket.async_read(m_buffer,
                      [self = shared_from_this()](beast::error_code error, std::size_t bytes) {
                        self->onRead(error, bytes);
                      });
}

void Session::onRead(beast::error_code error, std::size_t) {
  if (error) {
    // Beast has already sent close code 1009 for an oversized frame.
    if (error == websocket::error::message_too_big) {
      io::logWarning(kLogComponent, "frame_too_big", {{"actor", std::to_string(m_actor)}});
    }
    return drop(error == websocket::error::closed ? "closed by peer" : "read failed");
  }
  m_lastHeard = std::chrono::steady_clock::now();
  m_lastActive = m_lastHeard.time_since_epoch().count();
  std::string text = beast::buffers_to_string(m_buffer.data());
  m_buffer.consume(m_buffer.size());
  if (!m_socket.got_text()) {
    sendError("binary_frame", "Only text frames are accepted");
  } else if (!takeToken()) {
    sendError("rate_limited", "Too many frames; this one was dropped");
  } else {
    handle(text);
  }
  if (!m_dropped) readNext();
}

bool Session::takeToken() {
  auto now = std::chrono::steady_clock::now();
  double seconds = std::chrono::duration<double>(now - m_tokensAt).count();
  m_tokensAt = now;
  m_tokens =
      std::min(m_context.settings.rateBurst, m_tokens + seconds * m_context.settings.ratePerSecond);
  if (m_tokens < 1) return false;
  m_tokens -= 1;
  return true;
}

void Session::send(SharedFrame frame) {
  queue(std::move(frame));
  flush();
}

void Session::queue(SharedFrame frame) {
  std::lock_guard lock(m_inboxMutex);
  m_inbox.push_back(Outgoing{std::move(frame), nullptr, 0, 0});
  // With the socket idle the caller's flush() writes it; otherwise the
  // session's thread must hear of it.
  if (!m_direct) postDrain();
}

void Session::flush() {
  // A thread that finds the lock taken can leave: whoever holds it took it
  // after this thread queued, and either writes what is queued (a flush),
  // will flush it (a queue), or leaves it to the session's thread.
  std::unique_lock lock(m_inboxMutex, std::try_to_lock);
  if (!lock.owns_lock()) return;
  // The inbox holds only what no write has begun, so its order is the
  // peer's order whichever thread writes. Under the lock, so that two
  // threads' frames never interleave on the wire.
  while (m_direct && !m_inbox.empty()) {
    Outgoing& front = m_inbox.front();
    std::size_t sent = writeDirect(*front.frame);
    if (sent == frameHeader(front.frame->size()).size() + front.frame->size()) {
      m_inbox.erase(m_inbox.begin());
      continue;
    }
    front.sent = sent;
    m_direct = false;  // the session's thread writes the rest
    postDrain();
  }
}

void Session::post(SharedFrame frame) {
  std::lock_guard lock(m_inboxMutex);
  m_inbox.push_back(Outgoing{std::move(frame), nullptr, 0, 0});
  postDrain();
}

void Session::postDrain() {
  if (m_drainPosted) return;
  m_drainPosted = true;
  net::post(m_socket.get_executor(), [self = shared_from_this()] { self->drainInbox(); });
}

std::size_t Session::writeDirect(const std::string& frame) {
  FrameHeader header = frameHeader(frame.size());
  iovec parts[2] = {{header.data(), header.size()},
                    {const_cast<char*>(frame.data()), frame.size()}};
  msghdr message{};
  message.msg_iov = parts;
  message.msg_iovlen = 2;
  // Never blocks: a full socket leaves the frame to the session's thread,
  // which waits for the peer and judges whether it is slow.
  ssize_t written = ::sendmsg(m_descriptor, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
  return written > 0 ? static_cast<std::size_t>(written) : 0;
}

void Session::stopDirect() {
  std::lock_guard lock(m_inboxMutex);
  m_direct = false;
  if (!m_inbox.empty()) postDrain();
}

void Session::allowDirect() {
  std::lock_guard lock(m_inboxMutex);
  // Frames queued but not yet flushed are this thread's to write now.
  if (!m_inbox.empty()) {
    m_direct = false;
    return postDrain();
  }
  m_direct = m_outbound.empty() && m_open && !m_closing && !m_dropped && !m_peerPings && !m_pingDue;
}

void Session::sendReplay(std::shared_ptr<const std::vector<SharedFrame>> frames) {
  std::lock_guard lock(m_inboxMutex);
  m_inbox.push_back(Outgoing{nullptr, std::move(frames), 0, 0});
  // The replay is paced by the session's thread; later frames queue behind it.
  m_direct = false;
  postDrain();
}

void Session::drainInbox() {
  {
    std::lock_guard lock(m_inboxMutex);
    m_drainPosted = false;
  }
  takeInbox();
}

void Session::takeInbox() {
  std::vector<Outgoing> items;
  {
    std::lock_guard lock(m_inboxMutex);
    items.swap(m_inbox);
    if (!items.empty()) m_direct = false;  // this thread writes them
  }
  for (Outgoing& item : items) enqueue(std::move(item));
}

void Session::shed() {
  net::post(m_socket.get_executor(), [self = shared_from_this()] {
    if (self->m_greeted)
      io::logInfo(kLogComponent, "shed_idle", {{"actor", std::to_string(self->m_actor)}});
    self->drop("shed idle");
  });
}

void Session::close(std::string reason, CloseCode code) {
  net::post(m_socket.get_executor(),
            [self = shared_from_this(), reason = std::move(reason), code]() mutable {
              if (self->m_closing || self->m_dropped) return;
              // Before the handshake there is no WebSocket to close politely.
              if (!self->m_open) return self->drop("closed before handshake");
              self->stopDirect();
              self->m_closing = true;
              self->m_closeReason = std::move(reason);
              self->m_closeCode = code;
              if (!self->m_writing) self->writeNext();
            });
}

void Session::enqueue(Outgoing item) {
  if (m_dropped) return;
  // Once closing, nothing new; but the rest of a frame another thread
  // began must go out, or the close frame would land inside it.
  if (m_closing && item.sent == 0) return;
  if (item.replay) {
    if (item.replay->empty()) return;
  } else {
    const Settings& settings = m_context.settings;
    bool over = m_outboundFrames >= settings.maxQueuedFrames ||
                m_outboundBytes + item.frame->size() > settings.maxQueuedBytes;
    // Past the bounds the peer is dropped only if it is the one behind;
    // four times past the byte bound it is dropped anyway, to bound the
    // memory a peer can hold.
    bool farOver = m_outboundBytes + item.frame->size() > 4 * settings.maxQueuedBytes;
    if (farOver || (over && isPeerBehind())) {
      io::logWarning(kLogComponent, "slow_peer_dropped",
                     {{"actor", std::to_string(m_actor)},
                      {"queued", std::to_string(m_outboundFrames)},
                      {"unsent", std::to_string(unsentBytes())}});
      return drop("slow peer");
    }
    ++m_outboundFrames;
    m_outboundBytes += item.frame->size();
  }
  m_outbound.push_back(std::move(item));
  if (!m_writing && m_open) writeNext();
}

int Session::unsentBytes() {
  int unsent = 0;
  if (ioctl(beast::get_lowest_layer(m_socket).socket().native_handle(), SIOCOUTQ, &unsent) != 0)
    return 0;
  return unsent;
}

bool Session::isPeerBehind() {
  // A server that falls behind writes late, but each write it makes is
  // taken at once. A peer that does not read leaves bytes in its socket
  // and lets no write finish for a while.
  if (!m_writing) return false;
  auto stalled = std::chrono::steady_clock::now() - m_lastWritten;
  return stalled >= std::chrono::milliseconds(m_context.settings.slowPeerMilliseconds) &&
         unsentBytes() > 0;
}

void Session::pingLoop() {
  // Checked four times per idle time: a ping goes out between a half and
  // three quarters of it, leaving the answer a quarter at least.
  auto half = std::chrono::milliseconds(m_context.settings.idleTimeoutSeconds * 500);
  m_pingTimer.expires_after(half / 2);
  m_pingTimer.async_wait([self = shared_from_this(), half](beast::error_code error) {
    if (error || self->m_dropped) return;
    // A peer that reads nothing for the slow-peer time while frames wait
    // is dropped even if no new frame arrives to notice it.
    if (self->m_outboundFrames > 0 && self->isPeerBehind()) return self->drop("slow peer");
    // Nothing heard, not even a pong, for the idle time: the peer is gone,
    // and its room slot is freed.
    auto quiet = std::chrono::steady_clock::now() - self->m_lastHeard;
    if (quiet >= 2 * half) return self->drop("idle timeout");
    if (quiet >= half && !self->m_peerPings) {
      self->stopDirect();
      self->m_pingDue = true;
      if (!self->m_writing) self->writeNext();
    }
    self->pingLoop();
  });
}

void Session::writeNext() {
  if (m_dropped || !m_open) return;
  // Claimed before the inbox is taken, so that taking it (which may queue
  // frames) starts no second write. Whatever another thread queued comes
  // first, above all the rest of a frame it began to write.
  m_writing = true;
  takeInbox();
  if (m_dropped) return;
  if (m_outbound.empty() && (!m_pingDue || m_peerPings)) {
    m_writing = false;
    if (m_closing) {
      m_writing = true;  // the close frame is the last write
      auto code = m_closeCode == CloseCode::policyViolation ? websocket::close_code::policy_error
                                                            : websocket::close_code::going_away;
      websocket::close_reason reason(code, m_closeReason);
      m_socket.async_close(
          reason, [self = shared_from_this()](beast::error_code) { self->drop("closed"); });
      return;
    }
    allowDirect();
    return;
  }
  m_lastWritten =
      std::chrono::steady_clock::now();  // a stall is timed from the start of this write
  // The rest of a frame that another thread began must go out as raw bytes,
  // even to a peer written to through Beast.
  std::size_t skip = m_outbound.empty() || m_outbound.front().replay ? 0 : m_outbound.front().sent;
  if (m_peerPings && skip == 0) {
    // One frame through Beast, which also writes the pongs.
    m_pingDue = false;
    m_inFlight.push_back(takeFrame());
    m_socket.text(true);
    m_socket.async_write(net::buffer(*m_inFlight.front()),
                         [self = shared_from_this()](beast::error_code error, std::size_t) {
                           self->onWrite(error);
                         });
    return;
  }
  // Every frame waiting, up to a bound, in one gathered write: server
  // frames are not masked, so each is a 2-, 4- or 10-byte header and the
  // text. Replays are paced the same way, a batch per write.
  const std::size_t maxFrames = m_peerPings ? 1 : kMaxBatchFrames;
  m_headers.clear();
  m_buffers.clear();
  std::size_t bytes = 0;
  while (!m_outbound.empty() && m_inFlight.size() < maxFrames && bytes < kMaxBatchBytes) {
    m_inFlight.push_back(takeFrame());
    bytes += m_inFlight.back()->size();
  }
  m_headers.reserve(m_inFlight.size() + 1);
  for (const SharedFrame& frame : m_inFlight) m_headers.push_back(frameHeader(frame->size()));
  bool ping = m_pingDue && !m_peerPings;
  m_pingDue = false;
  if (ping) m_headers.push_back({0x89, 0x00});  // FIN + ping, empty payload
  for (std::size_t i = 0; i < m_headers.size(); ++i) {
    const FrameHeader& head = m_headers[i];
    std::size_t from = i == 0 ? skip : 0;
    if (from < head.size())
      m_buffers.push_back(net::buffer(head.data() + from, head.size() - from));
    if (i >= m_inFlight.size()) continue;  // the ping has no text
    const std::string& text = *m_inFlight[i];
    std::size_t textFrom = from > head.size() ? from - head.size() : 0;
    m_buffers.push_back(net::buffer(text.data() + textFrom, text.size() - textFrom));
  }
  net::async_write(
      beast::get_lowest_layer(m_socket).socket(), m_buffers,
      [self = shared_from_this()](beast::error_code error, std::size_t) { self->onWrite(error); });
}

SharedFrame Session::takeFrame() {
  Outgoing& front = m_outbound.front();
  SharedFrame frame;
  if (front.replay) {
    frame = (*front.replay)[front.next++];
    if (front.next == front.replay->size()) m_outbound.pop_front();
  } else {
    frame = std::move(front.frame);
    --m_outboundFrames;
    m_outboundBytes -= frame->size();
    m_outbound.pop_front();
  }
  return frame;
}

Session::FrameHeader Session::frameHeader(std::size_t size) {
  FrameHeader header;
  header.push_back(0x81);  // FIN + text
  if (size < 126) {
    header.push_back(static_cast<std::uint8_t>(size));
  } else if (size <= 0xFFFF) {
    header.push_back(126);
    header.push_back(static_cast<std::uint8_t>(size >> 8));
    header.push_back(static_cast<std::uint8_t>(size));
  } else {
    header.push_back(127);
    for (int shift = 56; shift >= 0; shift -= 8)
      header.push_back(static_cast<std::uint8_t>(size >> shift));
  }
  return header;
}

void Session::onWrite(beast::error_code error) {
  m_inFlight.clear();
  m_lastWritten = std::chrono::steady_clock::now();
  if (m_dropped) return m_outbound.clear();
  if (error) return drop("write failed");
  writeNext();
}

void Session::drop(const char* why) {
  if (m_dropped) return;
  stopDirect();  // before the socket closes and its number can be reused
  m_dropped = true;
  m_helloTimer.cancel();
  m_pingTimer.cancel();
  // The frame being written (m_inFlight) stays until its write completes:
  // the socket still reads from it.
  m_outbound.clear();
  m_outboundFrames = 0;
  m_outboundBytes = 0;
  // Leave now rather than when the last handler lets go, so the others hear
  // of the departure at once.
  departRoom();
  if (m_following) {
    m_following = false;
    m_context.lobby.unsubscribe(this);
  }
  beast::error_code ignored;
  beast::get_lowest_layer(m_socket).socket().shutdown(net::ip::tcp::socket::shutdown_both, ignored);
  beast::get_lowest_layer(m_socket).close();
  if (m_greeted)
    io::logInfo(kLogComponent, "disconnected", {{"actor", std::to_string(m_actor)}, {"why", why}});
}

// Answers go through the inbox too, so that they keep their place among the
// room's frames (a "left_room" never overtakes a call relayed before it).
template <class T>
void Session::reply(const T& message) {
  send(std::make_shared<const std::string>(encode(message)));
}

void Session::sendError(const std::string& code, const std::string& message) {
  reply(Error{code, message});
}

void Session::handle(const std::string& text) {
  std::string error;
  auto frame = decodeFrame(text, &error);
  if (!frame) return sendError("malformed", error);
  const std::string& type = frame->type;
  if (type == Hello::kType) return onHello(*frame);
  if (!m_greeted) return sendError("hello_required", "Send hello first");
  if (type == MessageType::kJoinLobby) {
    if (!m_following) {
      m_following = true;
      m_context.lobby.subscribe(shared_from_this());
    }
    return;
  }
  if (type == CreateRoom::kType) return onCreateRoom(*frame);
  if (type == JoinRoom::kType) return onJoinRoom(*frame);
  if (type == MessageType::kLeaveRoom) {
    if (!m_room) return sendError("not_in_room", "Not in a room");
    departRoom();
    return send(std::make_shared<const std::string>(encodeEmpty(MessageType::kLeftRoom)));
  }
  if (type == Instantiate::kType) return onInstantiate(*frame);
  if (type == Rpc::kType) return onRpc(*frame);
  if (type == Ping::kType) {
    Ping ping;
    if (!decodeBody(*frame, ping, &error)) return sendError("malformed", error);
    return reply(Pong{ping.seq});
  }
  sendError("unknown_type", "Unknown message type \"" + type.substr(0, kMaxIdentifierBytes) + "\"");
}

void Session::onHello(const Frame& frame) {
  if (m_greeted) return sendError("already_greeted", "Hello was already received");
  Hello hello;
  std::string error;
  if (!decodeBody(frame, hello, &error)) return sendError("malformed", error);
  if (hello.version != kProtocolVersion) {
    sendError("version", "Protocol version " + std::to_string(kProtocolVersion) + " is required");
    return close("wrong protocol version");
  }
  // A refused hello closes the connection at once with the reason, rather
  // than leaving the peer to wait for the hello timeout.
  if (!isPrintableText(hello.user_id, kMaxUserIdBytes)) {
    sendError("bad_user_id", "user_id is missing or too long");
    return close("user_id is missing or longer than " + std::to_string(kMaxUserIdBytes) + " bytes",
                 CloseCode::policyViolation);
  }
  if (!hello.nickname.empty() && !isPrintableText(hello.nickname, kMaxNicknameBytes)) {
    sendError("bad_nickname", "nickname is too long or has control characters");
    return close("nickname is longer than " + std::to_string(kMaxNicknameBytes) +
                     " bytes or has control characters",
                 CloseCode::policyViolation);
  }
  m_greeted = true;
  m_helloTimer.cancel();
  m_nickname = hello.nickname;
  reply(Welcome{kProtocolVersion});
}

void Session::onCreateRoom(const Frame& frame) {
  CreateRoom request;
  std::string error;
  if (!decodeBody(frame, request, &error)) return reply(CreateFailed{"malformed", error});
  if (m_room || m_pending) return reply(CreateFailed{"already_in_room", "Already in a room"});
  // "exists" tells whether a code is in use, so creating counts as a guess.
  if (!takeRoomAttempt(true)) return;
  auto code = RoomCode::parse(request.name);
  if (!code)
    return reply(CreateFailed{"bad_code", "Room code must be six digits from 100000 to 999998"});
  if (request.options.max_players < 1 || request.options.max_players > kMaxPlayersPerRoom) {
    return reply(CreateFailed{"bad_options",
                              "max_players must be 1 to " + std::to_string(kMaxPlayersPerRoom)});
  }
  if (m_context.lobby.find(*code)) return reply(CreateFailed{"exists", "Room already exists"});
  m_pending = true;
  auto executor = m_socket.get_executor();
  m_context.directory.claim(*code, [self = shared_from_this(), executor, code = *code,
                                    options = request.options](RoomDirectory::Claim claim) {
    net::post(executor, [self, code, options, claim] {
      self->m_pending = false;
      if (claim == RoomDirectory::Claim::taken)
        return self->reply(CreateFailed{"exists", "Room already exists"});
      if (claim == RoomDirectory::Claim::unavailable) {
        return self->reply(CreateFailed{"unavailable", "Service unavailable, try again"});
      }
      if (self->m_dropped) return self->m_context.directory.release(code);
      std::shared_ptr<Room> room;
      int actor = 0;
      switch (self->m_context.lobby.create(code, options, self, self->m_nickname, &room, &actor)) {
        case Lobby::CreateStatus::created:
          self->m_room = room;
          self->m_inRoom = true;
          self->m_actor = actor;
          io::logInfo(kLogComponent, "room_created",
                      {{"room", code.text()}, {"actor", std::to_string(actor)}});
          return;
        case Lobby::CreateStatus::exists:
          // Our own room under this code: its directory entry stays.
          return self->reply(CreateFailed{"exists", "Room already exists"});
        case Lobby::CreateStatus::tooManyRooms:
          self->m_context.directory.release(code);
          return self->reply(CreateFailed{"too_many_rooms", "Service is full, try again later"});
      }
    });
  });
}

void Session::onJoinRoom(const Frame& frame) {
  JoinRoom request;
  std::string error;
  if (!decodeBody(frame, request, &error)) return reply(JoinFailed{"malformed", error, {}});
  if (m_room || m_pending) return reply(JoinFailed{"already_in_room", "Already in a room", {}});
  if (!takeRoomAttempt(false)) return;
  auto code = RoomCode::parse(request.name);
  if (!code) return reply(JoinFailed{"not_found", "Room does not exist", {}});
  if (auto room = m_context.lobby.find(*code)) {
    int actor = 0;
    switch (room->join(shared_from_this(), m_nickname, &actor)) {
      case Room::JoinStatus::joined:
        m_room = room;
        m_inRoom = true;
        m_actor = actor;
        io::logInfo(kLogComponent, "joined",
                    {{"room", code->text()}, {"actor", std::to_string(actor)}});
        return;
      case Room::JoinStatus::full:
        return reply(JoinFailed{"full", "Room is full", {}});
      // To someone outside, a closed room looks like no room: telling the
      // two apart would confirm a guessed code.
      case Room::JoinStatus::closed:
        return reply(JoinFailed{"not_found", "Room does not exist", {}});
      case Room::JoinStatus::gone:
        return reply(JoinFailed{"not_found", "Room does not exist", {}});
    }
  }
  m_pending = true;
  auto executor = m_socket.get_executor();
  m_context.directory.locate(
      *code, [self = shared_from_this(), executor](RoomDirectory::Location where) {
        net::post(executor, [self, where = std::move(where)] {
          self->m_pending = false;
          using Kind = RoomDirectory::Location::Kind;
          if (where.kind == Kind::unavailable) {
            return self->reply(JoinFailed{"unavailable", "Service unavailable, try again", {}});
          }
          if (where.kind == Kind::owner && where.url != self->m_context.directory.ownUrl()) {
            return self->reply(JoinFailed{"elsewhere", "Room is on another server", where.url});
          }
          self->reply(JoinFailed{"not_found", "Room does not exist", {}});
        });
      });
}

bool Session::takeRoomAttempt(bool creating) {
  // Both buckets are asked, so a connection's refused attempts still spend
  // its address's tokens and a flood from many connections stays bounded.
  bool connectionOk = m_roomAttempts.take();
  bool addressOk = m_context.joinLimiter.tryAttempt(m_address);
  if (connectionOk && addressOk) return true;
  static constexpr const char* kText = "Too many attempts, try again later";
  if (creating) {
    reply(CreateFailed{"rate_limited", kText});
  } else {
    reply(JoinFailed{"rate_limited", kText, {}});
  }
  return false;
}

void Session::onInstantiate(const Frame& frame) {
  Instantiate request;
  std::string error;
  if (!decodeBody(frame, request, &error)) return sendError("malformed", error);
  if (!m_room) return sendError("not_in_room", "Not in a room");
  if (!isIdentifier(request.prefab)) return sendError("bad_prefab", "prefab must be a short name");
  int viewId = 0;
  if (m_room->instantiate(m_actor, request.prefab, &viewId) != Room::CallStatus::sent) {
    sendError("too_many_objects", "Too many networked objects");
  }
}

void Session::onRpc(const Frame& frame) {
  Rpc request;
  std::string error;
  if (!decodeBody(frame, request, &error)) return sendError("malformed", error);
  if (!m_room) return sendError("not_in_room", "Not in a room");
  if (!isIdentifier(request.method)) return sendError("bad_method", "method must be a short name");
  switch (m_room->call(m_actor, std::move(request))) {
    case Room::CallStatus::sent:
      return;
    case Room::CallStatus::unknownView:
      return sendError("unknown_view", "No object with this view id");
    case Room::CallStatus::cacheFull:
      return sendError("cache_full", "The room's call cache is full");
    default:
      return sendError("not_in_room", "Not in a room");
  }
}

void Session::departRoom() {
  if (!m_room) return;
  std::shared_ptr<Room> room = std::move(m_room);
  m_room = nullptr;
  m_inRoom = false;
  bool empty = room->leave(m_actor);
  io::logInfo(kLogComponent, "left",
              {{"room", room->code().text()}, {"actor", std::to_string(m_actor)}});
  m_actor = 0;
  if (empty && m_context.lobby.removeIfEmpty(room)) {
    m_context.directory.release(room->code());
    io::logInfo(kLogComponent, "room_closed", {{"room", room->code().text()}});
  }
}

}  // namespace verbora::realtime
