/*
 * Turns a request into a Reply and hands it to `done`, on the calling thread or on a worker. The
 * constructor prepares what stays fixed: base path, proxy list, remote configuration and the heads
 * of the content document. After that, route splits the target, strips the base path, checks the
 * idempotency key and tries the account table before the GET-only paths. Account work that throws
 * a standard exception is answered with 503 on either thread. The router's own fields are set
 * during construction and only read later, so concurrent calls need no lock on them.
 */
#include "server/Router.h"

#include "engine/io/JsonRecord.h"
#include "server/AccountApi.h"
#include "server/ContentStore.h"
#include "server/HouseAds.h"
#include "server/Log.h"
#include "server/RateLimiter.h"
#include "server/Settings.h"
#include "server/Storage.h"
#include "server/Validation.h"

#include <fstream>
#include <sstream>

namespace verbora::server {
namespace http = boost::beast::http;
namespace {

// Leaves contentType at the Reply's JSON default, so `body` must already be JSON text.
Reply jsonReply(Route route, int status, std::string body) {
  Reply reply;
  reply.route = route;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

Reply errorReply(Route route, int status, std::string_view message) {
  return jsonReply(route, status, errorBody(message));
}

// Gives -1 for a character that is no hex digit; percentDecode tests the sign before it combines
// two digits.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes "%2F" as 2 * 16 + 15 = 47, the slash. A percent sign without two hex digits after it, as
// in "100%" or "%zz", is kept as plain text instead of failing the request.
std::string percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string pathOf(const std::string& url) {
  auto scheme = url.find("://");
  auto slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  return slash == std::string::npos ? "/" : url.substr(slash);
}

}  // namespace

Target parseTarget(std::string_view target) {
  Target parsed;
  auto question = target.find('?');
  // Splitting comes before decoding here and in the loop below, so an encoded "?", "&" or "="
  // stays part of its value. "/a?x=1&x=2&y" gives the path "/a", x as "1" and y as an empty
  // string.
  parsed.path = percentDecode(target.substr(0, question));
  if (question == std::string_view::npos) return parsed;
  std::string_view query = target.substr(question + 1);
  while (!query.empty()) {
    auto amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    auto equals = pair.find('=');
    std::string key = percentDecode(pair.substr(0, equals));
    std::string value =
        equals == std::string_view::npos ? "" : percentDecode(pair.substr(equals + 1));
    if (!key.empty())
      parsed.query.emplace(std::move(key), std::move(value));  // the first value wins
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return parsed;
}

// The content store must be loaded before the router is built, because prepareContentHeads runs
// once, here, and contentDocument relies on the heads it leaves.
Router::Router(const Settings& settings, const std::string& publicUrl, AccountApi& api,
               const ContentStore& content, const HouseAds& houseAds, Metrics& metrics,
               Storage& storage, WorkerPool& workers, RateLimiter& writes)
    : m_settings(settings),
      m_basePath(pathOf(publicUrl)),
      m_api(api),
      m_content(content),
      m_houseAds(houseAds),
      m_metrics(metrics),
      m_storage(storage),
      m_workers(workers),
      m_writes(writes) {
  // Entries are later compared with the peer address as exact text, so each must be spelled the
  // way the peer address is; ranges are not understood.
  std::string_view proxies = settings.trustedProxies;
  while (!proxies.empty()) {
    auto comma = proxies.find(',');
    std::string_view item = proxies.substr(0, comma);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (!item.empty()) m_trustedProxies.emplace_back(item);
    if (comma == std::string_view::npos) break;
    proxies.remove_prefix(comma + 1);
  }
  io::Json config = io::Json::object();
  config["parent_domain"] = publicUrl;
  config["ad_show"] = settings.adShow;
  config["appopen_android_mobile"] = settings.appOpenUnit;
  config["interstitial_android_mobile"] = settings.interstitialUnit;
  config["rewarded_android_mobile"] = settings.rewardedUnit;
  config["banner_android_mobile"] = settings.bannerUnit;
  config["realtime_url"] = settings.realtimeUrl;
  // Kept as finished text and served as it is, so a setting changed after construction does not
  // show in it.
  m_remoteConfig = io::dumpJson(config);
  prepareContentHeads();
  // The audio path is joined to publicUrl with no separator, so publicUrl has to end in a slash.
  m_dictionary = std::make_unique<dictionary::DictionaryService>(dictionary::DictionaryOptions{
      settings.dictionaryDirectory, settings.dataDirectory + "/dictionary-audio",
      publicUrl + "dictionary/audio/"});
}

// Runs `work` on the pool and passes its Reply to `done` on the worker's thread. `done` sits
// behind a shared pointer because both the task and the refusal branch at the end need it, though
// just one of them uses it.
void Router::runOnWorker(Route route, std::function<Reply()> work, Done done) {
  // The shared done is answered here if the pool refuses the task (it has
  // ended: the server is past shutting down).
  auto answer = std::make_shared<Done>(std::move(done));
  const bool queued = m_workers.post([route, work = std::move(work), answer]() mutable {
    Done done = std::move(*answer);
    Reply reply;
    try {
      reply = work();
    } catch (const std::exception& error) {
      io::logError(kLogComponent, "storage_failed",
                   {{"route", std::string(routeName(route))}, {"error", error.what()}});
      reply = errorReply(route, 503, "storage unavailable, try again");
    }
    // Work may leave the route unset, as the audio look-up in routeDictionary does, so it is
    // filled in here.
    reply.route = route;
    // Called outside the try, so an exception from `done` itself does not lead to a second answer.
    done(std::move(reply));
  });
  if (!queued) (*answer)(errorReply(route, 503, "server is stopping, try again"));
}

// X-Forwarded-For counts only when the peer is a listed proxy; from another peer the header is
// ignored, since a client could write anything into it.
std::string Router::clientAddress(const HttpRequest& request, std::string_view peerAddress) const {
  bool trusted = false;
  for (const std::string& proxy : m_trustedProxies) trusted = trusted || proxy == peerAddress;
  if (!trusted) return std::string(peerAddress);
  // The last hop is the one the trusted proxy added; earlier ones, and
  // earlier X-Forwarded-For lines (a proxy may append a line of its own),
  // are whatever the client claimed.
  std::string_view forwarded;
  // Each turn overwrites the one before, which leaves the last line of the field.
  for (auto [field, end] = request.equal_range("X-Forwarded-For"); field != end; ++field)
    forwarded = field->value();
  auto comma = forwarded.rfind(',');
  std::string_view last = comma == std::string_view::npos ? forwarded : forwarded.substr(comma + 1);
  while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
  while (!last.empty() && last.back() == ' ') last.remove_suffix(1);
  // "a, b, c" yields "c". An empty or overlong entry falls back to the peer, so the key handed to
  // the rate limiter is never empty through this header and never takes more than 64 characters
  // from it.
  return last.empty() || last.size() > 64 ? std::string(peerAddress) : std::string(last);
}

void Router::route(const HttpRequest& request, std::string_view peerAddress, Done done) {
  Target target = parseTarget(request.target());
  // With the base "/api/", the path "/api/healthz" loses its first five characters and gets one
  // slash back, giving "/healthz". A base of "/" needs no stripping and is skipped.
  std::string path = target.path;
  // Routes live under the path of the public address (the game appends its
  // paths to that address); the root works too, for a proxy that strips it.
  if (m_basePath.size() > 1 && path.rfind(m_basePath, 0) == 0)
    path = "/" + path.substr(m_basePath.size());
  // HEAD is routed like GET and gets the same Reply, body included; nothing here drops the body.
  const bool isGet = request.method() == http::verb::get || request.method() == http::verb::head;
  const bool isPost = request.method() == http::verb::post;
  std::string key(request["Idempotency-Key"]);
  // A request without the header reads as an empty key and passes. The check stands before the
  // routing, so a bad key is answered with 400 on GET paths too.
  if (!key.empty() && !isValidIdempotencyKey(key)) {
    done(errorReply(Route::unknown, 400, "Idempotency-Key must be 1 to 128 printable characters"));
    return;
  }

  struct RouteEntry {
    const char* path;
    Route route;
    bool post;
  };
  // `post` tells the method a route takes, not whether it writes: /getpowers.php takes POST but is
  // not among the writes picked out by isWrite below.
  static constexpr RouteEntry kAccountRoutes[] = {
      {"/getmultiplayerrecord.php", Route::account, false},
      {"/getleaderboarddata.php", Route::leaderboard, false},
      {"/updatecoins.php", Route::updateCoins, true},
      {"/buystickers.php", Route::buyStickers, true},
      {"/getpowers.php", Route::getPowers, true},
      {"/postpowers.php", Route::postPowers, true},
  };
  for (const RouteEntry& entry : kAccountRoutes) {
    if (path != entry.path) continue;
    if (entry.post ? !isPost : !isGet) {
      done(errorReply(entry.route, 405, entry.post ? "use POST" : "use GET"));
      return;
    }
    AccountApi& api = m_api;
    Route route = entry.route;
    const bool isWrite =
        route == Route::updateCoins || route == Route::buyStickers || route == Route::postPowers;
    std::string client;
    if (isWrite) {
      client = clientAddress(request, peerAddress);
      // A positive result is the number of seconds to wait. The limit is taken before the work is
      // queued, so a refused write costs neither a worker nor a storage call.
      if (int wait = m_writes.take(client); wait > 0) {
        m_metrics.count(ServerEvent::writeLimited);
        Reply reply = errorReply(route, 429, "too many writes from this address; retry later");
        reply.headers.emplace_back("Retry-After", std::to_string(wait));
        done(std::move(reply));
        return;
      }
    }
    // The work may run after route has returned, so it owns its query, body, key and client and
    // refers only to the API, which outlives it. `target.query` must not be read after this move.
    auto work = [&api, route, query = std::move(target.query), body = request.body(), key,
                 client = std::move(client)]() -> Reply {
      ApiReply answer;
      switch (route) {
        case Route::account:
          answer = api.getAccount(query);
          break;
        case Route::leaderboard:
          answer = api.getLeaderboard(query);
          break;
        case Route::updateCoins:
          answer = api.updateCoins(body, key, client);
          break;
        case Route::buyStickers:
          answer = api.buyStickers(body, key);
          break;
        case Route::getPowers:
          answer = api.getPowers(body);
          break;
        // Stands for postPowers; a route added to the table needs a case of its own or it would
        // land here.
        default:
          answer = api.postPowers(body, key);
          break;
      }
      Reply reply = jsonReply(route, answer.status, std::move(answer.body));
      if (answer.retryAfterSeconds > 0)
        reply.headers.emplace_back("Retry-After", std::to_string(answer.retryAfterSeconds));
      return reply;
    };
    // SQLite reads take microseconds from the page cache; the hop to a
    // worker and back would cost more than the read. A leaderboard shared
    // in Redis waits on the network, which an I/O thread must not.
    const bool waitsOnRedis = route == Route::leaderboard && !m_settings.redisUrl.empty();
    // Reads that use POST, such as getPowers, still go to a worker, because only GET entries
    // qualify for the short way.
    if (!entry.post && m_storage.hasLocalReads() && !waitsOnRedis) {
      try {
        done(work());
      } catch (const std::exception& error) {
        io::logError(kLogComponent, "storage_failed",
                     {{"route", std::string(routeName(route))}, {"error", error.what()}});
        done(errorReply(route, 503, "storage unavailable, try again"));
      }
      return;
    }
    runOnWorker(route, std::move(work), std::move(done));
    return;
  }

  // Only paths outside the account table get this far, so the method can be judged once for the
  // branches below.
  if (!isGet) {
    done(errorReply(Route::unknown, path == "/" ? 404 : 405, "only GET is served here"));
    return;
  }
  if (path == "/verbora_json2") {
    done(contentDocument(request));
  } else if (path == "/remote-config") {
    done(jsonReply(Route::remoteConfig, 200, m_remoteConfig));
  } else if (path.rfind("/images/", 0) == 0) {
    // The offset is the length of the prefix just matched, 8 here and 11 and 12 for the two below,
    // and must change with it: "/images/a.png" passes on "a.png".
    done(image(path.substr(8)));
  } else if (path == "/house-ads") {
    done(jsonReply(Route::houseAd, 200, m_houseAds.all()));
  } else if (path.rfind("/house-ads/", 0) == 0) {
    const std::string* creative = m_houseAds.creative(path.substr(11));
    done(creative ? jsonReply(Route::houseAd, 200, *creative)
                  : errorReply(Route::houseAd, 404, "no house ad for this unit"));
  } else if (path == "/healthz") {
    // The answer is 200 even when the content document is missing; only the "content" field tells.
    io::Json health = io::Json::object();
    health["status"] = "ok";
    health["storage"] = m_storage.kind();
    health["content"] = m_content.isLoaded() ? "loaded" : "missing";
    done(jsonReply(Route::health, 200, io::dumpJson(health)));
  } else if (path.rfind("/dictionary/", 0) == 0) {
    routeDictionary(path.substr(12), std::move(done));
  } else if (path == "/metrics") {
    Reply reply =
        jsonReply(Route::metrics, 200, m_metrics.render() + m_dictionary->renderMetrics());
    reply.contentType = "text/plain; version=0.0.4";
    done(std::move(reply));
  } else {
    done(errorReply(Route::unknown, 404, "no such route"));
  }
}

namespace {

// Vary is sent with both variants so that a cache keeps them apart, and no-cache lets it store the
// document but makes it ask again with the ETag before each use.
HeaderList contentHeaders(const std::string& tag, bool gzip) {
  HeaderList headers = {{"ETag", tag}, {"Vary", "Accept-Encoding"}, {"Cache-Control", "no-cache"}};
  if (gzip) headers.emplace_back("Content-Encoding", "gzip");
  return headers;
}

std::shared_ptr<const std::string> makeHead(int status, std::string_view contentType,
                                            std::optional<std::size_t> length,
                                            const HeaderList& headers) {
  auto head = std::make_shared<std::string>();
  appendResponseHead(*head, status, contentType, length, headers);
  return head;
}

}  // namespace

// Builds the heads for the plain and the gzip variant, each with its own tag and length. Without a
// loaded document they stay null, and contentDocument answers 503 before it would use them.
void Router::prepareContentHeads() {
  if (!m_content.isLoaded()) return;
  for (bool gzip : {false, true}) {
    const std::string& tag = gzip ? m_content.gzipTag() : m_content.identityTag();
    const std::string& body = gzip ? *m_content.gzipped() : *m_content.identity();
    ContentHeads& heads = gzip ? m_gzipHeads : m_identityHeads;
    heads.full = makeHead(200, "application/json", body.size(), contentHeaders(tag, gzip));
    // For these arguments the tail is just the blank line, which fixes the file to HTTP/1.1 on a
    // connection that stays open. If create returns null, the reply still has its shared head and
    // body to send from.
    std::string whole = *heads.full;
    whole += responseHeadTail(true, 11);
    whole += body;
    heads.fullFile = ResponseFile::create(whole);
    // A 304 carries the validators but neither type nor length nor encoding.
    heads.notModified = makeHead(304, {}, std::nullopt, contentHeaders(tag, false));
  }
}

Reply Router::contentDocument(const HttpRequest& request) const {
  if (!m_content.isLoaded())
    return errorReply(Route::content, 503, "content document not available");
  const bool gzip = acceptsGzip(request[http::field::accept_encoding]);
  const ContentHeads& heads = gzip ? m_gzipHeads : m_identityHeads;
  Reply reply;
  reply.route = Route::content;
  std::string_view ifNoneMatch = request[http::field::if_none_match];
  // Either tag counts as a match, since both variants hold the same document; the 304 then carries
  // the tag of the variant picked by Accept-Encoding.
  if (!ifNoneMatch.empty() && (matchesIfNoneMatch(ifNoneMatch, m_content.identityTag()) ||
                               matchesIfNoneMatch(ifNoneMatch, m_content.gzipTag()))) {
    reply.status = 304;
    reply.sharedHead = heads.notModified;
    return reply;
  }
  // The head, file and body must come from the same variant, because the head states that
  // variant's length and encoding.
  reply.sharedHead = heads.full;
  reply.wholeFile = heads.fullFile;
  reply.sharedBody = gzip ? m_content.gzipped() : m_content.identity();
  return reply;
}

Reply Router::image(const std::string& name) const {
  // The name comes from the URL, already percent-decoded, so it has to pass this check before it
  // is joined to a directory.
  if (!isValidImageName(name)) return errorReply(Route::image, 404, "no such picture");
  // Read from disk for each request, so a replaced picture is served at once, though clients may
  // keep their copy for 86400 seconds, one day.
  std::ifstream file(m_settings.contentDirectory + "/images/" + name, std::ios::binary);
  if (!file) return errorReply(Route::image, 404, "no such picture");
  std::stringstream bytes;
  bytes << file.rdbuf();
  Reply reply;
  reply.route = Route::image;
  reply.contentType = "image/png";
  reply.body = bytes.str();
  reply.headers.emplace_back("Cache-Control", "public, max-age=86400");
  return reply;
}

}  // namespace verbora::server
