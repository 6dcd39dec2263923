/*
 * Drives one websocket connection as a chain of asynchronous steps, run on the caller's thread by
 * poll() or pollFor(). start() resolves, connects and shakes hands; a read loop then passes each
 * frame to dispatch(), which updates the room mirror before calling the owner's handler.
 * Operations encode a frame into one outbound queue, written one frame at a time, and their
 * answers arrive later through dispatch(). Network failures and closes end in fail(). Each
 * asynchronous handler first compares its captured generation with the current one, so work left
 * from an earlier connection does nothing.
 */
#include "realtime/client/RealtimeClient.h"

#include "realtime/protocol/Codec.h"
#include "realtime/protocol/Limits.h"
#include "realtime/protocol/RoomCode.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <deque>
#include <optional>

namespace verbora::realtime {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using net::ip::tcp;

namespace {

constexpr std::size_t kMaxIncomingBytes = 1024 * 1024;  // a join with its cached calls can be large
// A frame counts until its write has finished; at this limit queue() drops new frames without
// telling the caller.
constexpr std::size_t kMaxQueuedFrames = 4096;
constexpr auto kConnectTimeout = std::chrono::seconds(10);

struct Address {
  std::string host, port, target;
};

// Splits the URL into the parts the resolver and the handshake need. After the scheme, "host:80/a"
// gives host "host", port "80" and target "/a"; without a slash the target is "/". The port must
// be written out, and an empty host or port is refused.
std::optional<Address> parseUrl(std::string_view url) {
  if (!url.starts_with("ws://")) return std::nullopt;
  url.remove_prefix(5);
  Address address;
  auto slash = url.find('/');
  std::string_view authority = url.substr(0, slash);
  address.target = slash == std::string_view::npos ? "/" : std::string(url.substr(slash));
  auto colon = authority.rfind(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == authority.size())
    return std::nullopt;
  address.host = std::string(authority.substr(0, colon));
  address.port = std::string(authority.substr(colon + 1));
  if (!std::all_of(address.port.begin(), address.port.end(),
                   [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return address;
}

// The nickname as the server takes it: control characters replaced, and at
// most kMaxNicknameBytes, cut before a UTF-8 continuation byte so that no
// character is split.
std::string fitNickname(std::string nickname) {
  for (char& c : nickname) {
    // The cast matters where char is signed: bytes of multi-byte characters would be negative
    // there and would all turn into spaces.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  if (nickname.size() <= kMaxNicknameBytes) return nickname;
  // nickname[end] is the first byte to be dropped, and it exists because the name is longer than
  // the limit. With a limit of 64 and a three-byte character at bytes 62 to 64, end moves back
  // from 64 to 62 and the whole character goes.
  std::size_t end = kMaxNicknameBytes;
  while (end > 0 && (static_cast<unsigned char>(nickname[end]) & 0xC0) == 0x80) --end;
  nickname.resize(end);
  return nickname;
}

}  // namespace

struct RealtimeClient::Impl {
  explicit Impl(RealtimeClient& owner) : owner(owner) {}

  RealtimeClient& owner;
  // Declared first so it is destroyed last: pending handlers die with it
  // without running.
  net::io_context io{1};
  // Null until the first start(), which makes a new stream for each connection.
  std::unique_ptr<websocket::stream<beast::tcp_stream>> socket;
  tcp::resolver resolver{io};
  beast::flat_buffer buffer;
  std::deque<std::string> outbound;
  // True while a frame or the close is being sent; queue() then only appends.
  bool writing = false;
  bool open = false;             // handshake done, writes may start
  bool closing = false;          // disconnect() asked; the close frame follows the queued frames
  std::uint64_t generation = 0;  // bumps per connection so stale handlers do nothing
  State state = State::disconnected;
  std::string host;
  std::string userId, nickname;  // said again in hello when a join moves to another node
  bool following = false;        // joined the lobby on this connection
  std::string lastJoinName;
  bool redirected = false;   // the current join was already moved once
  bool redirecting = false;  // the next welcome belongs to a moved join

  bool start(std::string_view url);
  // Moves to the node at `url` and repeats the lobby and the join there.
  bool redirect(const std::string& url);

  std::string roomName;
  int actor = 0;
  int master = 0;
  int maxPlayers = 0;
  std::vector<PlayerInfo> players;
  std::map<int, ObjectInfo> objects;

  void queue(std::string frame) {
    // Refusing frames while closing lets the queue run empty, which is the moment writeNext()
    // sends the close.
    if (state == State::disconnected || closing || outbound.size() >= kMaxQueuedFrames) return;
    outbound.push_back(std::move(frame));
    // Before the handshake frames only collect here. During a write, its completion handler goes
    // on to the next one.
    if (open && !writing) writeNext();
  }

  void writeNext() {
    if (outbound.empty()) {
      writing = false;
      if (closing) sendClose();
      return;
    }
    writing = true;
    socket->text(true);
    socket->async_write(net::buffer(outbound.front()),
                        [this, g = generation](beast::error_code error, std::size_t) {
                          if (g != generation) return;
                          if (error) return fail("write failed: " + error.message());
                          // The write reads straight from the front string, so it is removed only
                          // after completion. Appending to a deque leaves that string in place.
                          outbound.pop_front();
                          writeNext();
                        });
  }

  // A clean close lets the server see the player leave at once. Beast allows
  // one write-type operation at a time, so it waits for the queue.
  void sendClose() {
    writing = true;
    socket->async_close(websocket::close_code::normal, [this, g = generation](beast::error_code) {
      if (g == generation) fail("disconnected");
    });
  }

  void readNext() {
    socket->async_read(buffer, [this, g = generation](beast::error_code error, std::size_t) {
      if (g != generation) return;
      if (error) {
        std::string cause = error.message();
        // The server's close frame says why even when the TCP teardown
        // after it fails.
        if (error == websocket::error::closed ||
            socket->reason().code != websocket::close_code::none) {
          // A normal close without a reason text reads "closed by server (code 1000)".
          cause = "closed by server (code " + std::to_string(socket->reason().code) + ")";
          if (!socket->reason().reason.empty())
            cause += ": " + std::string(socket->reason().reason.c_str());
        }
        return fail(cause);
      }
      std::string text = beast::buffers_to_string(buffer.data());
      buffer.consume(buffer.size());
      readNext();  // before dispatch: a handler may disconnect
      dispatch(text);
    });
  }

  // Empties the room mirror. isInRoom() looks only at roomName, so this is also what ends
  // membership locally.
  void clearRoom() {
    roomName.clear();
    actor = master = maxPlayers = 0;
    players.clear();
    objects.clear();
  }

  void fail(const std::string& cause) {
    // Lets onDisconnected run once per connection, even if several pending operations fail.
    if (state == State::disconnected) return;
    // Closing the socket below makes pending operations complete with an error; the new number
    // makes their handlers return.
    ++generation;
    state = State::disconnected;
    open = writing = closing = following = redirecting = false;
    outbound.clear();
    clearRoom();
    if (socket) {
      beast::error_code ignored;
      beast::get_lowest_layer(*socket).socket().close(ignored);
    }
    // Runs last, when state is already disconnected as connect() requires, so the handler may
    // connect again.
    if (owner.handlers.onDisconnected) owner.handlers.onDisconnected(cause);
  }

  // Decodes a frame's body into `out`. A mismatch goes to onError and returns false, so dispatch()
  // leaves the mirror alone; the connection stays up.
  template <class T>
  bool read(const Frame& frame, T& out) {
    std::string error;
    if (decodeBody(frame, out, &error)) return true;
    if (owner.handlers.onError)
      owner.handlers.onError(Error{"malformed", "server frame: " + error});
    return false;
  }

  void dispatch(const std::string& text);
};

void RealtimeClient::Impl::dispatch(const std::string& text) {
  ClientHandlers& on = owner.handlers;
  if (on.onFrame) on.onFrame(text);
  std::string error;
  auto frame = decodeFrame(text, &error);
  if (!frame) {
    if (on.onError) on.onError(Error{"malformed", "server frame: " + error});
    return;
  }
  const std::string& type = frame->type;
  if (type == Welcome::kType) {
    state = State::connected;
    // A welcome after a moved join is kept from the game, which already had onConnected for the
    // first node.
    if (redirecting) {
      redirecting = false;
    } else if (on.onConnected) {
      on.onConnected();
    }
  } else if (type == RoomList::kType) {
    RoomList list;
    if (read(*frame, list) && on.onRoomList) on.onRoomList(list.rooms);
  } else if (type == RoomCreated::kType) {
    RoomCreated created;
    if (read(*frame, created) && on.onRoomCreated) on.onRoomCreated(created.name);
  } else if (type == CreateFailed::kType) {
    CreateFailed failed;
    if (read(*frame, failed) && on.onCreateRoomFailed) on.onCreateRoomFailed(failed);
  } else if (type == Joined::kType) {
    Joined joined;
    if (!read(*frame, joined)) return;
    roomName = joined.name;
    actor = joined.actor;
    master = joined.master;
    maxPlayers = joined.max_players;
    players = joined.players;
    // The joined frame replaces the whole mirror, so nothing from an earlier room remains.
    objects.clear();
    for (const ObjectInfo& object : joined.objects) objects[object.view_id] = object;
    if (on.onJoinedRoom) on.onJoinedRoom(joined);
  } else if (type == JoinFailed::kType) {
    JoinFailed failed;
    if (!read(*frame, failed)) return;
    if (failed.code == "elsewhere" && !failed.node_url.empty() && !redirected) {
      // Set before the move, because redirect() repeats the join through queue() and not
      // joinRoom(). A second "elsewhere" therefore finds it true and goes to onJoinRoomFailed.
      redirected = true;
      if (redirect(failed.node_url)) return;
    }
    if (on.onJoinRoomFailed) on.onJoinRoomFailed(failed);
  } else if (type == MessageType::kLeftRoom) {
    clearRoom();
    if (on.onLeftRoom) on.onLeftRoom();
  } else if (type == PlayerEntered::kType) {
    PlayerEntered entered;
    if (!read(*frame, entered)) return;
    players.push_back({entered.actor, entered.nickname});
    if (on.onPlayerEntered) on.onPlayerEntered(players.back());
  } else if (type == PlayerLeft::kType) {
    PlayerLeft left;
    if (!read(*frame, left)) return;
    std::erase_if(players, [&](const PlayerInfo& p) { return p.actor == left.actor; });
    // The server names the objects that went with the player; the others stay in the mirror.
    for (int viewId : left.destroyed) objects.erase(viewId);
    if (on.onPlayerLeft) on.onPlayerLeft(left);
  } else if (type == MasterChanged::kType) {
    MasterChanged changed;
    if (!read(*frame, changed)) return;
    master = changed.actor;
    if (on.onMasterChanged) on.onMasterChanged(master);
  } else if (type == Instantiated::kType) {
    Instantiated made;
    if (!read(*frame, made)) return;
    ObjectInfo object{made.view_id, made.prefab, made.owner};
    objects[object.view_id] = object;
    if (on.onInstantiated) on.onInstantiated(object);
  } else if (type == Rpc::kType) {
    Rpc call;
    if (read(*frame, call) && on.onRpc) on.onRpc(call);
  } else if (type == Pong::kType) {
    Pong pong;
    if (read(*frame, pong) && on.onPong) on.onPong(pong.seq);
  } else if (type == Error::kType) {
    Error failure;
    // An error frame is only reported; it changes neither the state nor the room.
    if (read(*frame, failure) && on.onError) on.onError(failure);
  }
  // Unknown types are skipped: a newer server may say more than we know.
}

RealtimeClient::RealtimeClient() : m_impl(std::make_unique<Impl>(*this)) {}

RealtimeClient::~RealtimeClient() {
  ++m_impl->generation;  // no handler runs from here on
}

// Begins a new connection and returns before anything is resolved. Later failures come through
// onDisconnected, and false means only that the URL did not parse. It leaves `following` and
// `redirecting` to connect() and redirect().
bool RealtimeClient::Impl::start(std::string_view url) {
  auto address = parseUrl(url);
  if (!address) return false;
  ++generation;
  if (io.stopped()) io.restart();  // never while a handler runs: io is not stopped then
  // Must come before the hello, since queue() drops frames while disconnected.
  state = State::connecting;
  open = writing = closing = false;
  outbound.clear();
  buffer.clear();
  clearRoom();
  socket = std::make_unique<websocket::stream<beast::tcp_stream>>(io);
  socket->read_message_max(kMaxIncomingBytes);
  host = address->host + ":" + address->port;
  // The queue was just emptied, so the hello goes out ahead of whatever the game asks for while
  // connecting.
  queue(encode(Hello{kProtocolVersion, userId, nickname}));
  auto g = generation;
  std::string target = address->target;
  resolver.async_resolve(
      address->host, address->port,
      [this, g, target](beast::error_code error, tcp::resolver::results_type results) {
        if (g != generation) return;
        if (error) return fail("resolve failed: " + error.message());
        beast::get_lowest_layer(*socket).expires_after(kConnectTimeout);
        beast::get_lowest_layer(*socket).async_connect(
            results, [this, g, target](beast::error_code error, const tcp::endpoint&) {
              if (g != generation) return;
              if (error) return fail("connect failed: " + error.message());
              // The websocket stream's own timeouts, set below, take over from the TCP stream's
              // timer; the two should not run together.
              beast::get_lowest_layer(*socket).expires_never();
              // Sends small frames at once instead of letting TCP gather them.
              beast::get_lowest_layer(*socket).socket().set_option(tcp::no_delay(true));
              socket->set_option(
                  websocket::stream_base::timeout::suggested(beast::role_type::client));
              socket->async_handshake(host, target, [this, g](beast::error_code error) {
                if (g != generation) return;
                if (error) return fail("handshake failed: " + error.message());
                open = true;
                readNext();
                // Sends the hello and whatever was queued behind it.
                if (!writing) writeNext();
              });
            });
      });
  return true;
}

bool RealtimeClient::Impl::redirect(const std::string& url) {
  // An address this client cannot dial (not ws://host:port) leaves the
  // connection as it is; the join is refused instead. Closing first would
  // leave a dead connection that no handler ever hears of.
  if (!parseUrl(url)) return false;
  // The old connection goes quietly: to the game this is one join that
  // takes a little longer.
  ++generation;
  beast::error_code ignored;
  beast::get_lowest_layer(*socket).socket().close(ignored);
  // Set without fail(), so onDisconnected does not run.
  state = State::disconnected;
  bool follow = following;
  if (!start(url)) return false;
  redirecting = true;
  following = follow;
  // Queued behind the new hello, lobby first and then the join, as the new node knows nothing of
  // the old connection.
  if (follow) queue(encodeEmpty(MessageType::kJoinLobby));
  queue(encode(JoinRoom{lastJoinName}));
  return true;
}

bool RealtimeClient::connect(std::string_view url, std::string userId, std::string nickname) {
  Impl& d = *m_impl;
  if (d.state != State::disconnected) return false;
  // Checked before the stored names change, so a refused call leaves everything as it was.
  if (!parseUrl(url)) return false;
  d.userId = std::move(userId);
  d.nickname = fitNickname(std::move(nickname));
  d.following = d.redirecting = false;
  return d.start(url);
}

void RealtimeClient::disconnect() {
  Impl& d = *m_impl;
  if (d.state == State::disconnected) return;
  // Without a finished handshake there is no websocket to close, so queued frames are discarded
  // and onDisconnected runs inside this call.
  if (!d.open) return d.fail("disconnected");
  if (d.closing) return;
  d.closing = true;
  // If a write is under way, writeNext() sends the close once the queue is empty.
  if (!d.writing) d.sendClose();
}

void RealtimeClient::poll() { m_impl->io.poll(); }

bool RealtimeClient::pollFor(std::chrono::milliseconds wait) {
  Impl& d = *m_impl;
  // An io_context that ran out of work stays stopped until restarted. With no work pending, the
  // wait below ends at once and the result is false.
  if (d.io.stopped()) d.io.restart();
  std::size_t ran = d.io.run_one_for(wait);
  ran += d.io.poll();
  return ran > 0;
}

void RealtimeClient::joinLobby() {
  // Remembered so that redirect() can ask for the lobby again on the new node.
  m_impl->following = true;
  m_impl->queue(encodeEmpty(MessageType::kJoinLobby));
}

// True means the name and options passed the checks and the request was handed to queue(). Whether
// the room exists is known only from onRoomCreated or onCreateRoomFailed.
bool RealtimeClient::createRoom(std::string_view name, RoomOptions options) {
  if (!RoomCode::parse(name) || options.max_players < 1 || options.max_players > kMaxPlayersPerRoom)
    return false;
  m_impl->queue(encode(CreateRoom{std::string(name), options}));
  return true;
}

void RealtimeClient::joinRoom(std::string_view name) {
  m_impl->lastJoinName = std::string(name);
  // Gives each join its own single move to another node.
  m_impl->redirected = false;
  m_impl->queue(encode(JoinRoom{std::string(name)}));
}

void RealtimeClient::leaveRoom() { m_impl->queue(encodeEmpty(MessageType::kLeaveRoom)); }

bool RealtimeClient::instantiate(std::string_view prefab) {
  if (!isIdentifier(prefab)) return false;
  m_impl->queue(encode(Instantiate{std::string(prefab)}));
  return true;
}

bool RealtimeClient::rpc(int viewId, std::string_view method, std::string_view arg,
                         Caching caching) {
  if (!isIdentifier(method)) return false;
  std::string frame =
      encode(Rpc{viewId, std::string(method), std::string(arg), 0, caching == Caching::keep});
  // Measures the whole encoded frame, so the method name and JSON escaping count as well as `arg`.
  if (frame.size() > kMaxFrameBytes) return false;
  m_impl->queue(std::move(frame));
  return true;
}

void RealtimeClient::ping(std::int64_t seq) { m_impl->queue(encode(Ping{seq})); }

// Skips the checks made by the other operations, but still waits its turn in the queue and is
// dropped when disconnected or closing.
void RealtimeClient::sendRaw(std::string text) { m_impl->queue(std::move(text)); }

// Becomes connected only with the server's welcome, not when the handshake ends.
RealtimeClient::State RealtimeClient::state() const { return m_impl->state; }
bool RealtimeClient::isInRoom() const { return !m_impl->roomName.empty(); }
const std::string& RealtimeClient::roomName() const { return m_impl->roomName; }
int RealtimeClient::actorNumber() const { return m_impl->actor; }
int RealtimeClient::masterActor() const { return m_impl->master; }
int RealtimeClient::maxPlayers() const { return m_impl->maxPlayers; }
const std::vector<PlayerInfo>& RealtimeClient::players() const { return m_impl->players; }
const std::map<int, ObjectInfo>& RealtimeClient::objects() const { return m_impl->objects; }

}  // namespace verbora::realtime
