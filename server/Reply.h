#pragma once
// An HTTP answer before it is put on the wire: status, content type, body and
// extra headers. A large immutable body (the content document) is shared
// instead of copied, and an answer that never changes may bring its head
// ready-made (ResponseHead.h), so sending it copies nothing; the session
// keeps the Reply alive until it is written.

#include "server/Metrics.h"
#include "server/ResponseFile.h"
#include "server/ResponseHead.h"

#include <memory>
#include <string>
#include <string_view>

namespace verbora::server {

struct Reply {
  int status = 200;
  std::string_view contentType = "application/json";  // always a literal: the Reply does not own it
  std::string body;
  std::shared_ptr<const std::string> sharedBody;  // sent instead of `body` when set
  HeaderList headers;
  // When set, the head up to the Connection header, sent instead of one built
  // from the fields above (which are then only read for logs and metrics).
  std::shared_ptr<const std::string> sharedHead;
  // When set, the whole answer (sharedHead, the keep-alive tail for HTTP/1.1
  // and the body) as a file for sendfile(2), used for a GET on a connection
  // that stays open; other requests are sent from the fields above.
  std::shared_ptr<const ResponseFile> wholeFile;
  Route route = Route::unknown;

  std::string_view payload() const {
    return sharedBody ? std::string_view(*sharedBody) : std::string_view(body);
  }
};

}  // namespace verbora::server
