#pragma once
// One client connection: a WebSocket that speaks the realtime protocol.
//
// A session lives on the I/O thread whose io_context accepted it; all its
// own state is touched only there. Other threads (rooms, the lobby) reach it
// only through send(), queue()/flush(), post() and close(). It is kept
// alive by its pending handlers; when the last one finishes it leaves its
// room and the room list in its destructor.
//
// A frame for a peer whose socket is idle is written at once by the thread
// that sends it (a room's fan-out then costs no hop to each member's
// thread), as one non-blocking raw WebSocket frame under the session's
// inbox lock. Whatever does not go out whole (the socket is full, or a
// write is already under way) waits in one queue with one write in flight
// on the session's thread, which takes every frame waiting (up to a bound)
// as one gathered write of raw frames, bypassing Beast's one-message
// writes; Beast then must not write on its own, so the keep-alive pings and
// the idle time-out are the session's, and a peer that pings (Beast answers
// it) is written to through Beast one frame at a time, on its own thread.
// The queue is bounded in frames and bytes: a peer past the bounds that
// does not read is dropped rather than buffered without end, while a peer
// that reads is kept even when the server has fallen behind. A room's
// cached calls enter the queue as one snapshot that is written as the
// socket drains, outside those bounds (the cache is bounded on its own).
// Incoming frames are bounded in size and rate-limited with a token
// bucket; room create and join attempts have a bucket of their own and
// share one per network address.

#include "realtime/protocol/Codec.h"
#include "realtime/server/JoinLimiter.h"
#include "realtime/server/Room.h"
#include "realtime/server/SessionStream.h"
#include "realtime/server/Settings.h"
#include "realtime/server/TokenBucket.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <boost/container/deque.hpp>
#include <boost/container/static_vector.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace verbora::realtime {

class Lobby;
class RoomDirectory;
class Session;

// Every live session, for the connection limit and for closing them all on
// shutdown. Any thread may call.
class SessionRegistry {
 public:
  // False when the limit is reached (the session is then not added).
  bool add(const std::shared_ptr<Session>& session, int limit);
  void remove(const Session* session);
  // Drops the session that has been idle longest, if one has been idle for
  // at least `idleFor`: outside any room and without a frame from its peer.
  // It leaves the registry at once. True when one was dropped.
  bool shedIdlest(std::chrono::steady_clock::duration idleFor);
  // Asks every session to close with "going away".
  void closeAll();
  int count() const { return m_count.load(); }

 private:
  std::mutex m_mutex;
  std::unordered_map<const Session*, std::weak_ptr<Session>> m_sessions;
  std::atomic<int> m_count{0};
};

// What a session needs from the node; outlives every session.
struct SessionContext {
  const Settings& settings;
  Lobby& lobby;
  RoomDirectory& directory;
  SessionRegistry& sessions;
  JoinLimiter& joinLimiter;
};

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(boost::asio::ip::tcp::socket socket, SessionContext& context);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Accepts the WebSocket handshake and starts reading. Call once, on the
  // session's thread, after the session is in a shared_ptr.
  void start();

  // The executor of the I/O thread this session runs on.
  boost::asio::any_io_executor executor() { return m_socket.get_executor(); }

  // Sends a frame to this peer: at once when its socket is idle, else
  // after what is queued. Any thread; the frame is shared, never copied,
  // so a room broadcast costs one buffer. The same as queue() and flush().
  void send(SharedFrame frame);

  // Puts a frame in this peer's order without writing it yet. A room
  // queues for all its members under its lock, which fixes one order for
  // every member, and flushes each after releasing it, so that no member's
  // write waits on the room's lock. Any thread; flush() must follow.
  void queue(SharedFrame frame);
  // Writes what was queued, in order, if the socket is idle; otherwise the
  // session's thread writes it. Any thread.
  void flush();
  // Queues a frame for the session's own thread to write: for a sender
  // with many peers at once (the lobby's announcements to every follower),
  // so that one thread does not make all the writes. Any thread.
  void post(SharedFrame frame);

  // Queues a room's cached calls, in order, after what is queued already.
  // Any thread. They are written as the socket drains and do not count
  // towards the queue's bounds.
  void sendReplay(std::shared_ptr<const std::vector<SharedFrame>> frames);

  // Drops the connection at once to free its descriptor for a newcomer.
  // Any thread.
  void shed();

  // When the peer last sent a frame (or connected), and whether it is in a
  // room; read by other threads to choose an idle connection to shed.
  std::chrono::steady_clock::time_point lastActive() const {
    return std::chrono::steady_clock::time_point(
        std::chrono::steady_clock::duration(m_lastActive.load()));
  }
  bool isInRoom() const { return m_inRoom.load(); }

  // Closes the connection with `reason` after what is already queued: with
  // close code 1001 (going away) by default, 1008 (policy violation) for a
  // peer that is refused. Any thread.
  enum class CloseCode { goingAway, policyViolation };
  void close(std::string reason, CloseCode code = CloseCode::goingAway);

 private:
  void onAccept(boost::beast::error_code error);
  void readNext();
  void onRead(boost::beast::error_code error, std::size_t bytes);
  // One entry of the outbound queue: a live frame (of which `sent` bytes,
  // header included, were already written by another thread), or a replay
  // snapshot with the position of the next frame to write from it.
  struct Outgoing {
    SharedFrame frame;
    std::shared_ptr<const std::vector<SharedFrame>> replay;
    std::size_t next = 0;
    std::size_t sent = 0;
  };
  // Under the inbox lock: writes `frame` to the socket without waiting;
  // the bytes that went out (0 when none could).
  std::size_t writeDirect(const std::string& frame);
  // The session's thread takes the socket back (to write, close or hand
  // writing to Beast): no other thread writes to it until allowDirect().
  // Whatever waits in the inbox is then the session thread's to write.
  void stopDirect();
  // Under the inbox lock: has the session's thread take the inbox.
  void postDrain();
  // The session's thread has nothing to write: other threads may write to
  // the socket directly, if it is open and nothing waits.
  void allowDirect();
  // Moves what other threads queued into the outbound queue.
  void takeInbox();
  void enqueue(Outgoing item);
  // False (with an answer sent) when this connection or its address has no
  // room attempt left.
  bool takeRoomAttempt(bool creating);
  void drainInbox();
  void writeNext();
  void onWrite(boost::beast::error_code error);
  void drop(const char* why);
  // The next frame of the queue, taken off it.
  SharedFrame takeFrame();
  // Bytes written to the socket that the peer has not yet acknowledged.
  int unsentBytes();
  // True when the peer, not the server, is behind: a write has waited on
  // the socket for the slow-peer time with bytes still unsent.
  bool isPeerBehind();
  // Every quarter of the idle time: sends a WebSocket ping once half of it
  // passed without a frame, drops a peer that sent nothing (not even a
  // pong) for all of it, or that is found behind while frames wait.
  void pingLoop();
  // A WebSocket frame header for an unmasked text frame of `size` bytes.
  using FrameHeader = boost::container::static_vector<std::uint8_t, 10>;
  static FrameHeader frameHeader(std::size_t size);
  static constexpr std::size_t kMaxBatchFrames = 64;
  static constexpr std::size_t kMaxBatchBytes = 256 * 1024;
  bool takeToken();

  void handle(const std::string& text);
  void onHello(const Frame& frame);
  void onCreateRoom(const Frame& frame);
  void onJoinRoom(const Frame& frame);
  void leaveRoom();
  void sendError(const std::string& code, const std::string& message);
  void onInstantiate(const Frame& frame);
  void onRpc(const Frame& frame);
  // Leaves the room without answering: for leave_room and the destructor.
  void departRoom();
  template <class T>
  void reply(const T& message);

  // Frames from any thread wait here in the order send() was called, and
  // are moved to the outbound queue on the session's thread. Posting each
  // frame on its own would not keep that order: Asio runs a post made from
  // the session's own thread after posts made meanwhile from other threads.
  // Both queues take no memory until used (Boost's deque allocates on the
  // first push, the standard one on construction): most connections are
  // idle, and with direct writes their frames rarely wait at all.
  std::mutex m_inboxMutex;
  std::vector<Outgoing> m_inbox;  // rarely more than a frame or two
  bool m_drainPosted = false;
  // The socket is open and idle, nothing waits in the inbox or the queue:
  // send() may write to it from any thread. Under the inbox lock.
  bool m_direct = false;
  int m_descriptor = -1;  // the socket's, for those writes

  boost::beast::websocket::stream<SessionStream> m_socket;
  SessionContext& m_context;
  boost::beast::flat_buffer m_buffer;
  boost::asio::steady_timer m_helloTimer;
  boost::container::deque<Outgoing> m_outbound;
  std::size_t m_outboundFrames = 0;  // live frames only; replays are bounded by the cache
  std::size_t m_outboundBytes = 0;
  // The frames the socket is writing, their headers and the gathered
  // buffers; kept until the write completes.
  std::vector<SharedFrame> m_inFlight;
  std::vector<FrameHeader> m_headers;
  std::vector<boost::asio::const_buffer> m_buffers;
  std::chrono::steady_clock::time_point
      m_lastWritten;  // when the current (or last) write started or completed
  std::chrono::steady_clock::time_point
      m_lastHeard;  // the last frame or control frame from the peer
  boost::asio::steady_timer m_pingTimer;
  bool m_open = false;       // the handshake is done: frames may be written
  bool m_pingDue = false;    // a keep-alive ping goes with the next write
  bool m_peerPings = false;  // the peer sent a ping: write through Beast from now on
  bool m_writing = false;
  bool m_closing = false;
  bool m_dropped = false;
  std::string m_closeReason;
  CloseCode m_closeCode = CloseCode::goingAway;
  std::string m_address;  // the peer's IP address, for the per-address join bucket

  bool m_greeted = false;
  bool m_pending = false;  // a create or join waits for the directory
  std::string m_nickname;
  bool m_following = false;
  std::shared_ptr<Room> m_room;
  int m_actor = 0;

  double m_tokens = 0;
  std::chrono::steady_clock::time_point m_tokensAt;
  TokenBucket m_roomAttempts;
  std::atomic<std::chrono::steady_clock::rep> m_lastActive{0};
  std::atomic<bool> m_inRoom{false};
};

}  // namespace verbora::realtime
