/*
 * Builds the text of an answer's head by appending to a string the caller owns. appendResponseHead
 * writes the status line and the header lines but leaves the head open, so the text from
 * responseHeadTail must follow it: that settles the Connection header and adds the blank line that
 * ends the head.
 */
#include "server/ResponseHead.h"

#include "server/JsonText.h"

#include <boost/beast/http/status.hpp>

namespace verbora::server {

void appendResponseHead(std::string& out, int status, std::string_view contentType,
                        std::optional<std::size_t> contentLength, const HeaderList& headers) {
  out += "HTTP/1.1 ";
  appendDecimal(out, status);
  out += ' ';
  auto reason =
      boost::beast::http::obsolete_reason(static_cast<boost::beast::http::status>(status));
  out.append(reason.data(), reason.size());
  out += "\r\nServer: verbora-server\r\n";
  if (!contentType.empty()) {
    out += "Content-Type: ";
    out += contentType;
    out += "\r\n";
  }
  // A length of 0 is still written; only an absent value leaves the line out.
  if (contentLength) {
    out += "Content-Length: ";
    appendDecimal(out, static_cast<std::int64_t>(*contentLength));
    out += "\r\n";
  }
  for (const auto& [name, value] : headers) {
    out += name;
    out += ": ";
    out += value;
    out += "\r\n";
  }
}

std::string_view responseHeadTail(bool keepAlive, unsigned version) {
  if (!keepAlive) return "Connection: close\r\n\r\n";
  // HTTP/1.1 keeps a connection open by default; 1.0 only when told.
  return version >= 11 ? std::string_view("\r\n")
                       : std::string_view("Connection: keep-alive\r\n\r\n");
}

bool statusHasBody(int status) { return status >= 200 && status != 204 && status != 304; }

}  // namespace verbora::server
