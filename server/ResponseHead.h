#pragma once
// The head of an HTTP/1.1 answer (status line and header lines), written as
// text the session puts on the wire as it is.
//
// A head is split in two so that answers which never change (the content
// document, its 304) can be built once and shared: the shareable part ends
// before the Connection header, and the tail that depends on the request
// (keep-alive or close, and the blank line) is a constant picked per answer.
// Pure functions, any thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace verbora::server {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Appends "HTTP/1.1 <status> <reason>", the Server header, Content-Type
// (unless empty), Content-Length (when given) and `headers`, each line ending
// in CRLF.
void appendResponseHead(std::string& out, int status, std::string_view contentType,
                        std::optional<std::size_t> contentLength, const HeaderList& headers);

// The rest of the head for a request of HTTP `version` (10 or 11): the
// Connection header where one is needed, then the blank line. The text is a
// constant, valid for the whole program.
std::string_view responseHeadTail(bool keepAlive, unsigned version);

// False for statuses that never carry a body (1xx, 204, 304).
bool statusHasBody(int status);

}  // namespace verbora::server
