// Bytes from a client, handled as a connection handles them: the head
// parsed within the server's limits, its framing judged, the body read, and
// the request answered by the real router over a real (temporary) SQLite
// database, content document and house ads. Nothing may crash, and every
// request that is answered gets a well-formed status.

#include "server/AccountApi.h"
#include "server/ContentStore.h"
#include "server/HouseAds.h"
#include "server/Metrics.h"
#include "server/Ranking.h"
#include "server/RateLimiter.h"
#include "server/RequestFraming.h"
#include "server/Router.h"
#include "server/Settings.h"
#include "server/SqliteStorage.h"
#include "server/WorkerPool.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/http.hpp>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>

namespace {

namespace http = boost::beast::http;
using namespace verbora::server;

struct World {
  World() {
    folder =
        std::filesystem::temp_directory_path() / ("verbora-fuzz-http-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "content" / "images");
    std::ofstream(folder / "content" / "verbora_json2")
        << R"({"levels_info":[{"level":1,"bonus_level":0,"grid_type":"3X2","image_url":"images/a.png","words":[]}]})";
    std::ofstream(folder / "content" / "images" / "a.png") << "png";
    settings.dataDirectory = (folder / "data").string();
    settings.contentDirectory = (folder / "content").string();
    std::filesystem::create_directories(settings.dataDirectory);
    storage =
        std::make_unique<SqliteStorage>(settings.dataDirectory + "/verbora.sqlite3", "normal", 1);
    api = std::make_unique<AccountApi>(*storage, ranking, 3600, &registrations, &metrics);
    content = std::make_unique<ContentStore>(settings.contentDirectory, kPublicUrl);
    houseAds = std::make_unique<HouseAds>(settings, kPublicUrl);
    router = std::make_unique<Router>(settings, kPublicUrl, *api, *content, *houseAds, metrics,
                                      *storage, workers, writes);
  }
  ~World() {
    workers.join();
    router.reset();
    houseAds.reset();
    content.reset();
    api.reset();
    storage.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  static constexpr const char* kPublicUrl = "http://127.0.0.1:8470/";
  std::filesystem::path folder;
  Settings settings;
  Ranking ranking{100};
  Metrics metrics;
  RateLimiter registrations{30 / 60.0, 60};
  RateLimiter writes{100, 2000};
  WorkerPool workers{1};
  std::unique_ptr<SqliteStorage> storage;
  std::unique_ptr<AccountApi> api;
  std::unique_ptr<ContentStore> content;
  std::unique_ptr<HouseAds> houseAds;
  std::unique_ptr<Router> router;
};

// Feeds `rest` to the parser until `finished` holds; false when the bytes
// are refused or run out first (a connection would wait for more).
template <class Finished>
bool feed(http::request_parser<http::string_body>& parser, std::string_view& rest,
          Finished finished) {
  while (!finished()) {
    boost::beast::error_code error;
    std::size_t used = parser.put(boost::asio::buffer(rest.data(), rest.size()), error);
    rest.remove_prefix(used);
    if (error && error != http::error::need_more) return false;
    if (used == 0) return false;  // no progress: the parser waits for bytes that are not coming
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  // A connection answers requests one after another until one is refused.
  for (int request = 0; request < 4 && !rest.empty(); ++request) {
    http::request_parser<http::string_body> parser;
    parser.body_limit(world.settings.maxBodyBytes);
    parser.header_limit(16 * 1024);
    parser.eager(true);
    if (!feed(parser, rest, [&] { return parser.is_header_done(); })) return 0;
    const auto& head = parser.get();
    std::vector<std::string_view> codings;
    auto [first, last] = head.equal_range(http::field::transfer_encoding);
    for (auto field = first; field != last; ++field) codings.push_back(field->value());
    Framing framing =
        judgeFraming(codings, head.count(http::field::content_length) > 0, head.version());
    if (framing == Framing::unknownLength || framing == Framing::unsupportedCoding)
      return 0;  // 400/501 and close
    if (!feed(parser, rest, [&] { return parser.is_done(); })) return 0;
    HttpRequest message = parser.release();
    std::promise<Reply> answered;
    auto reply = answered.get_future();
    world.router->route(message, "127.0.0.1",
                        [&answered](Reply made) { answered.set_value(std::move(made)); });
    Reply made = reply.get();
    if (made.status < 100 || made.status > 599) std::abort();
    std::string headText;
    appendResponseHead(headText, made.status, made.contentType, made.payload().size(),
                       made.headers);
    if (!message.keep_alive()) return 0;
  }
  return 0;
}
