/*
 * Sorts a request by its Transfer-Encoding lines into one of the Framing verdicts. judgeFraming
 * first turns down a head that has Content-Length as well; judgeTransferEncoding then walks the
 * comma lists and draws its verdict from three running values once the last element is read.
 * Nothing is kept between calls.
 */
#include "server/RequestFraming.h"

#include <string>

namespace verbora::server {
namespace {

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// `lowerCase` must already be in lower case, since only `text` is folded, and only its ASCII
// letters.
bool equalsIgnoringCase(std::string_view text, std::string_view lowerCase) {
  if (text.size() != lowerCase.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerCase[i]) return false;
  }
  return true;
}

}  // namespace

Framing judgeTransferEncoding(const std::vector<std::string_view>& fieldValues, unsigned version) {
  if (fieldValues.empty()) return Framing::plain;
  // HTTP/1.0 has no transfer codings; a 1.0 message carrying one was framed
  // by something that does not speak our version.
  if (version < 11) return Framing::unknownLength;
  // These run on across lines, so the two lines "gzip" and "chunked" count like the one line
  // "gzip, chunked".
  int codings = 0;
  int chunkedCount = 0;
  bool lastIsChunked = false;
  for (std::string_view value : fieldValues) {
    while (true) {
      auto comma = value.find(',');
      std::string_view item = trim(value.substr(0, comma));
      if (!item.empty()) {  // a list may carry empty elements
        ++codings;
        // Parameters (";q=...") never belong to chunked.
        lastIsChunked = equalsIgnoringCase(item, "chunked");
        if (lastIsChunked) ++chunkedCount;
      }
      if (comma == std::string_view::npos) break;
      value.remove_prefix(comma + 1);
    }
  }
  // "gzip, chunked" gives codings 2 and chunkedCount 1 with chunked last, so unsupportedCoding;
  // "chunked, gzip", or a value of nothing but commas, gives unknownLength.
  if (codings == 0 || !lastIsChunked || chunkedCount > 1) return Framing::unknownLength;
  return codings == 1 ? Framing::chunked : Framing::unsupportedCoding;
}

Framing judgeFraming(const std::vector<std::string_view>& transferEncodings, bool hasContentLength,
                     unsigned version) {
  if (!transferEncodings.empty() && hasContentLength) return Framing::unknownLength;
  return judgeTransferEncoding(transferEncodings, version);
}

}  // namespace verbora::server
