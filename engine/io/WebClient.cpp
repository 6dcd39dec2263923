/*
 * Drives HTTP transfers on one curl multi handle. send() sets up an easy handle from the request,
 * adds it to the multi handle and stores the request in m_active under that easy handle. poll()
 * lets curl work, matches its completion messages to requests through m_active, has finish() turn
 * curl's code into a result, and then runs callbacks. Finishing, aborting and a failed add all end
 * in release(), which frees the curl objects and erases the map entry.
 */
#include "engine/io/WebClient.h"

#include "engine/io/Log.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <vector>

namespace verbora::io {
namespace {

// The once_flag is shared by all clients, so making several, even on different threads,
// initialises curl a single time.
void initialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Compares names without regard to case, as HTTP header names require: "content-type" matches
// "Content-Type".
bool hasHeader(const std::vector<std::pair<std::string, std::string>>& headers,
               std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (key.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < key.size() && same; ++i) {
      same = std::tolower(static_cast<unsigned char>(key[i])) ==
             std::tolower(static_cast<unsigned char>(name[i]));
    }
    if (same) return true;
  }
  return false;
}

// A positive whole number of milliseconds from `variable`, else `fallback`.
std::chrono::milliseconds millisecondsFromEnvironment(const char* variable,
                                                      std::chrono::milliseconds fallback) {
  const char* text = std::getenv(variable);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  // The whole text must be a number: "5000" is taken, while "5s" stops at 's' and yields the
  // fallback. The upper bound is one day (86,400,000 ms); it also rejects overflowing input, which
  // strtoll clamps to its largest value.
  if (*end != '\0' || value <= 0 || value > 24LL * 3600 * 1000) return fallback;
  return std::chrono::milliseconds(value);
}

}  // namespace

WebClient::Timeouts WebClient::timeoutsFromEnvironment() {
  Timeouts timeouts;
  timeouts.connect =
      millisecondsFromEnvironment(kConnectTimeoutVariable, Timeouts::kDefaultConnect);
  timeouts.total = millisecondsFromEnvironment(kTotalTimeoutVariable, Timeouts::kDefaultTotal);
  return timeouts;
}

void WebClient::setDefaultTimeouts(Timeouts timeouts) {
  if (timeouts.connect.count() <= 0) timeouts.connect = Timeouts::kDefaultConnect;
  if (timeouts.total.count() <= 0) timeouts.total = Timeouts::kDefaultTotal;
  m_timeouts = timeouts;
}

WebClient::WebClient() {
  initialiseCurlOnce();
  m_multi = curl_multi_init();
}

WebClient::~WebClient() {
  while (!m_active.empty()) {
    // This copy keeps the request alive while abort() erases its map entry. Each round removes one
    // entry, so the loop starts again from begin() instead of holding an iterator.
    std::shared_ptr<WebRequest> request = m_active.begin()->second;
    abort(*request);
  }
  curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

WebClient& WebClient::instance() {
  // The environment is read when the client is made, so later changes to the variables have no
  // effect on it.
  static WebClient* client = [] {
    auto* made = new WebClient();
    made->setDefaultTimeouts(timeoutsFromEnvironment());
    return made;
  }();
  return *client;
}

std::shared_ptr<WebRequest> WebClient::send(std::shared_ptr<WebRequest> request) {
  if (!request || request->m_sent || request->isDone()) return request;
  // Set before anything can fail, so a request whose start failed is not started by a second
  // send().
  request->m_sent = true;
  CURL* easy = curl_easy_init();
  if (!easy || !m_multi) {
    if (easy) curl_easy_cleanup(easy);
    request->m_result = WebResult::ConnectionError;
    request->m_error = "cannot start a transfer";
    return request;
  }
  WebRequest& r = *request;
  r.m_easy = easy;
  r.m_client = this;
  r.m_errorBuffer[0] = '\0';

  curl_easy_setopt(easy, CURLOPT_URL, r.m_url.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &r);
  // curl writes into this buffer during the transfer, so it lives in the request, which outlasts
  // the easy handle.
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r.m_errorBuffer);
  // Keeps curl from using signals for its time-outs, which would be unsafe in a program with
  // several threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  // Lets curl refuse early when the server announces a body above the cap; this arrives in
  // finish() as CURLE_FILESIZE_EXCEEDED.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.m_maxResponseBytes));
  const auto total = r.m_timeout.count() > 0 ? r.m_timeout : m_timeouts.total;
  const auto connect = r.m_connectTimeout.count() > 0 ? r.m_connectTimeout : m_timeouts.connect;
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(total.count()));
  // Connecting is part of the total, so it gets the smaller limit: a request with a total of 3000
  // ms and the built-in 5000 ms connect default connects within 3000.
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(std::min(connect, total).count()));

  // The body cap is checked here as well, since a server may send more than
  // it announced or announce nothing.
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &r);
  curl_easy_setopt(
      easy, CURLOPT_WRITEFUNCTION,
      +[](char* data, size_t size, size_t count, void* user) -> size_t {
        auto* target = static_cast<WebRequest*>(user);
        size_t bytes = size * count;
        // With a cap of 100 and 90 bytes held, a chunk of 10 fits and one of 20 is refused.
        // Returning 0 makes curl stop with a write error; m_tooLarge tells finish() the real
        // cause.
        if (target->m_body.size() + bytes > target->m_maxResponseBytes) {
          target->m_tooLarge = true;
          return 0;
        }
        target->m_body.append(data, bytes);
        return bytes;
      });

  curl_slist* headers = nullptr;
  if (r.m_method == HttpMethod::Post) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // The size must be set before COPYPOSTFIELDS: curl then copies exactly that many bytes, where
    // it would otherwise stop at the first NUL of a binary body.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(r.m_uploadBody.size()));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, r.m_uploadBody.c_str());
    // A Content-Type set through setHeader() wins, so the header is not sent twice.
    if (!r.m_contentType.empty() && !hasHeader(r.m_headers, "Content-Type")) {
      headers = curl_slist_append(headers, ("Content-Type: " + r.m_contentType).c_str());
    }
    // Sending the body at once spares a round trip that small bodies never need.
    headers = curl_slist_append(headers, "Expect:");
  }
  for (const auto& [name, value] : r.m_headers) {
    // "Name;" is curl's way of sending a header whose value is empty.
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    headers = curl_slist_append(headers, line.c_str());
  }
  // curl uses the list without copying it, so the request keeps it until release() frees it.
  r.m_headerList = headers;
  if (headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

  if (curl_multi_add_handle(static_cast<CURLM*>(m_multi), easy) != CURLM_OK) {
    // The request is not in m_active yet, so the erase in release() finds nothing, and the local
    // shared_ptr keeps `r` valid.
    release(r);
    r.m_result = WebResult::ConnectionError;
    r.m_error = "cannot start a transfer";
    return request;
  }
  // From here the client shares ownership, and the caller may drop its handle.
  m_active.emplace(easy, request);
  return request;
}

void WebClient::poll() {
  int running = 0;
  curl_multi_perform(static_cast<CURLM*>(m_multi), &running);

  std::vector<std::shared_ptr<WebRequest>> finished;
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(static_cast<CURLM*>(m_multi), &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    auto it = m_active.find(message->easy_handle);
    if (it == m_active.end()) continue;
    // finish() erases the map entry, so this copy keeps the request alive for its callback.
    std::shared_ptr<WebRequest> request = it->second;
    finish(*request, message->data.result);
    finished.push_back(std::move(request));
  }
  // Callbacks run after the bookkeeping, so they may send or abort freely.
  for (const std::shared_ptr<WebRequest>& request : finished) {
    // Moving the callback out ensures it runs at most once, and frees its captures afterwards. A
    // callback that captures its own request's shared_ptr would otherwise keep that request alive
    // for ever.
    auto callback = std::move(request->m_callback);
    request->m_callback = nullptr;
    if (callback) callback(*request);
  }
}

void WebClient::pollFor(std::chrono::milliseconds wait) {
  // Without active transfers there is nothing to wait for, so the call returns without sleeping.
  if (!m_active.empty()) {
    curl_multi_poll(static_cast<CURLM*>(m_multi), nullptr, 0, static_cast<int>(wait.count()),
                    nullptr);
  }
  poll();
}

void WebClient::finish(WebRequest& request, int curlCode) {
  auto code = static_cast<CURLcode>(curlCode);
  long status = 0;
  // Read before release() frees the easy handle. After redirects this is the status of the last
  // answer.
  curl_easy_getinfo(static_cast<CURL*>(request.m_easy), CURLINFO_RESPONSE_CODE, &status);
  request.m_status = status;
  // Tested first, because a body refused by the write callback also ends with CURLE_WRITE_ERROR
  // and would get a less exact message below.
  if (request.m_tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    request.m_result = WebResult::DataProcessingError;
    request.m_error =
        "response larger than " + std::to_string(request.m_maxResponseBytes) + " bytes";
    request.m_body.clear();
  } else if (code == CURLE_OK) {
    // A 404 is a ProtocolError and keeps its body for the caller; a 304 counts as Success.
    if (status >= 400) {
      request.m_result = WebResult::ProtocolError;
      request.m_error = "HTTP/1.1 " + std::to_string(status);
    } else {
      request.m_result = WebResult::Success;
    }
  } else if (code == CURLE_BAD_CONTENT_ENCODING || code == CURLE_WRITE_ERROR) {
    request.m_result = WebResult::DataProcessingError;
    request.m_error = curl_easy_strerror(code);
  } else {
    request.m_result = WebResult::ConnectionError;
    // Time-outs get a fixed text; other failures prefer curl's detailed message and fall back to
    // its general one for the code.
    request.m_error = code == CURLE_OPERATION_TIMEDOUT ? std::string("Request timeout")
                      : request.m_errorBuffer[0]       ? std::string(request.m_errorBuffer)
                                                       : std::string(curl_easy_strerror(code));
  }
  logDebug("web", "request finished",
           {{"url", request.m_url}, {"status", status}, {"error", request.m_error}});
  release(request);
}

void WebClient::abort(WebRequest& request) {
  // Keep the request alive until the bookkeeping is done.
  std::shared_ptr<WebRequest> keep;
  if (auto it = m_active.find(request.m_easy); it != m_active.end()) keep = it->second;
  // Dropped before release(), so no later step can run it.
  request.m_callback = nullptr;
  request.m_result = WebResult::ConnectionError;
  request.m_error = "Request aborted";
  release(request);
}

void WebClient::release(WebRequest& request) {
  if (request.m_easy) {
    // curl requires an easy handle to leave its multi handle before it is cleaned up. The header
    // list goes last, since the easy handle refers to it.
    curl_multi_remove_handle(static_cast<CURLM*>(m_multi), static_cast<CURL*>(request.m_easy));
    curl_easy_cleanup(static_cast<CURL*>(request.m_easy));
  }
  curl_slist_free_all(static_cast<curl_slist*>(request.m_headerList));
  request.m_headerList = nullptr;
  request.m_client = nullptr;
  // Saved as the map key, because the field is cleared before the erase.
  void* easy = request.m_easy;
  request.m_easy = nullptr;
  m_active.erase(easy);  // May drop the last reference: touch nothing after.
}

}  // namespace verbora::io
