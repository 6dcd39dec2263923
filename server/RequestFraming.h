#pragma once
// Whether a request's head lets the server know where its body ends.
//
// A body's length comes from Content-Length or from a final "chunked"
// transfer coding. Any other Transfer-Encoding (an unknown coding, a coding
// after chunked, chunked twice, any coding on HTTP/1.0) leaves the length
// unknown, and reading on would take the rest of the body for the next
// request, which is how a request is smuggled past whatever looked at the
// first one. Such a request is refused and its connection closed. A coding
// before chunked is well framed but one this server does not decode.
// Pure functions, any thread.

#include <string_view>
#include <vector>

namespace verbora::server {

enum class Framing {
  plain,             // no Transfer-Encoding: Content-Length (or no body) frames it
  chunked,           // exactly "chunked": the parser reads the chunks
  unknownLength,     // 400, then close
  unsupportedCoding  // 501, then close
};

// Judges the Transfer-Encoding field values of one request (every line of
// the field, in order) for an HTTP version of 10 or 11.
Framing judgeTransferEncoding(const std::vector<std::string_view>& fieldValues, unsigned version);

// The same, for a head that may also carry Content-Length: both at once is
// refused, since two parties may each believe another length.
Framing judgeFraming(const std::vector<std::string_view>& transferEncodings, bool hasContentLength,
                     unsigned version);

}  // namespace verbora::server
