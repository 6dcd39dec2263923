#include "tests/cluster/Http.h"

#include <curl/curl.h>

#include <mutex>

namespace verbora::cluster::test {
namespace {

std::size_t collect(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

}  // namespace

Http::Http(std::string base, std::string from) : m_base(std::move(base)), m_from(std::move(from)) {
  // curl_easy_init would set the library up itself, but not thread-safely.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  m_handle = curl_easy_init();
}

Http::~Http() { curl_easy_cleanup(static_cast<CURL*>(m_handle)); }

Answer Http::get(const std::string& target, const std::vector<std::string>& headers) {
  return perform(target, nullptr, headers);
}

Answer Http::post(const std::string& target, const std::string& body,
                  const std::vector<std::string>& headers) {
  return perform(target, &body, headers);
}

Answer Http::perform(const std::string& target, const std::string* body,
                     const std::vector<std::string>& headers) {
  CURL* curl = static_cast<CURL*>(m_handle);
  Answer answer;
  if (!curl) return answer;
  const std::string url = m_base + target;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // A connection per request: libcurl resends a request by itself when a
  // reused connection dies before any answer (as one does when the balancer
  // drops a killed node's requests), which would apply an add without a key
  // twice and report it once.
  curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 3000L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 15000L);
  curl_easy_setopt(curl, CURLOPT_INTERFACE, m_from.empty() ? nullptr : m_from.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
  curl_slist* list = nullptr;
  for (const std::string& header : headers) list = curl_slist_append(list, header.c_str());
  if (body) {
    list = curl_slist_append(list, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
  } else {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
  if (curl_easy_perform(curl) == CURLE_OK) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  } else {
    answer.body.clear();
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(list);
  return answer;
}

}  // namespace verbora::cluster::test
