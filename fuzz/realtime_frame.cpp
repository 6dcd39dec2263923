// The realtime protocol's frame codec on arbitrary text: a frame decodes
// into its type and, for a known type, into its record, or is refused with
// a reason; nothing crashes, and a decoded record encodes to a frame that
// decodes to the same type.

#include "realtime/protocol/Codec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace verbora::realtime;

template <class Message>
void tryBody(const Frame& frame) {
  Message message;
  std::string error;
  if (!decodeBody(frame, message, &error)) return;
  std::string encoded = encode(message);
  auto again = decodeFrame(encoded, &error);
  if (!again || again->type != Message::kType) std::abort();
}

template <class... Messages>
void tryEvery(const Frame& frame) {
  // Every record, whatever the frame's type says: a peer chooses the type.
  (tryBody<Messages>(frame), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto frame = decodeFrame(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (!frame) return 0;
  tryEvery<Hello, CreateRoom, JoinRoom, Instantiate, Rpc, Ping, Welcome, RoomList, RoomCreated,
           CreateFailed, Joined, JoinFailed, PlayerEntered, PlayerLeft, MasterChanged, Instantiated,
           Pong, Error>(*frame);
  return 0;
}
