#pragma once
// Maps each request to its route and produces the Reply.
//
// Answers from memory (content document, remote configuration, house ads,
// health, metrics, pictures from the content folder) are made on the
// calling I/O thread. Account routes block on the storage, so they run on
// the worker pool and `done` is called there; the caller moves the Reply
// back to its connection. Thread-safe; the router and everything it
// references live until the server has stopped.

#include "server/Reply.h"
#include "server/WorkerPool.h"
#include "server/dictionary/DictionaryService.h"

#include <boost/beast/http.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace verbora::server {

class AccountApi;
class ContentStore;
class HouseAds;
class RateLimiter;
class Storage;
struct Settings;

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;

// A request target split into its decoded path and query values.
struct Target {
  std::string path;
  std::map<std::string, std::string, std::less<>> query;
};

// Splits and percent-decodes a request target ("+" stays as it is: the game
// inserts query values without encoding them).
Target parseTarget(std::string_view target);

class Router {
 public:
  using Done = std::function<void(Reply)>;

  // `writes` limits the write routes per client address.
  Router(const Settings& settings, const std::string& publicUrl, AccountApi& api,
         const ContentStore& content, const HouseAds& houseAds, Metrics& metrics, Storage& storage,
         WorkerPool& workers, RateLimiter& writes);

  // Answers `request`, which came from `peerAddress`, through `done`,
  // exactly once.
  void route(const HttpRequest& request, std::string_view peerAddress, Done done);

  // The client a request counts against: the peer, or for a trusted proxy
  // the last address of the last X-Forwarded-For line (the one it added).
  std::string clientAddress(const HttpRequest& request, std::string_view peerAddress) const;

 private:
  // The content document's answers never change, so their heads are built
  // once (see ResponseHead.h) and shared by every response.
  struct ContentHeads {
    std::shared_ptr<const std::string> full, notModified;
    std::shared_ptr<const ResponseFile> fullFile;  // null when no in-memory file could be made
  };
  void prepareContentHeads();
  Reply contentDocument(const HttpRequest& request) const;
  Reply image(const std::string& name) const;
  void runOnWorker(Route route, std::function<Reply()> work, Done done);
  void routeDictionary(std::string rest, Done done);

  const Settings& m_settings;
  std::string m_basePath;  // path of the public address, e.g. "/" or "/api/"
  std::string m_remoteConfig;
  AccountApi& m_api;
  const ContentStore& m_content;
  const HouseAds& m_houseAds;
  Metrics& m_metrics;
  Storage& m_storage;
  WorkerPool& m_workers;
  RateLimiter& m_writes;
  std::vector<std::string> m_trustedProxies;
  ContentHeads m_identityHeads, m_gzipHeads;
  std::unique_ptr<dictionary::DictionaryService> m_dictionary;
};

}  // namespace verbora::server
