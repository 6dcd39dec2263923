#pragma once
// An HTTP answer before it is put on the wire: status, content type, body and
// extra headers. A large immutable body (the content document) is shared
// instead of copied; the session keeps the Reply alive until it is written.

#include "server/Metrics.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace verbora::server {

struct Reply {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  std::shared_ptr<const std::string> sharedBody;  // sent instead of `body` when set
  std::vector<std::pair<std::string, std::string>> headers;
  Route route = Route::unknown;

  std::string_view payload() const { return sharedBody ? std::string_view(*sharedBody) : std::string_view(body); }
};

}  // namespace verbora::server
