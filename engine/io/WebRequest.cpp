/*
 * Builds requests and checks their headers; the transfer itself is run by WebClient. abort() goes
 * through the client while a transfer is running and settles the result here otherwise.
 */
#include "engine/io/WebRequest.h"

#include "engine/io/WebClient.h"

namespace verbora::io {
namespace {

// RFC 9110 token characters.
bool isTokenCharacter(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  for (char allowed : std::string_view("!#$%&'*+-.^_`|~")) {
    if (c == static_cast<unsigned char>(allowed)) return true;
  }
  return false;
}

}  // namespace

std::shared_ptr<WebRequest> WebRequest::get(std::string url) {
  // The constructor is public for make_shared, but Token is private to the class, so outside code
  // has to use get() or post().
  return std::make_shared<WebRequest>(Token{}, HttpMethod::Get, std::move(url), "", "");
}

std::shared_ptr<WebRequest> WebRequest::post(std::string url, std::string body,
                                             std::string contentType) {
  return std::make_shared<WebRequest>(Token{}, HttpMethod::Post, std::move(url), std::move(body),
                                      std::move(contentType));
}

WebRequest::WebRequest(Token, HttpMethod method, std::string url, std::string body,
                       std::string contentType)
    : m_method(method),
      m_url(std::move(url)),
      m_uploadBody(std::move(body)),
      m_contentType(std::move(contentType)) {}

// In flight the client holds a reference, so a request is only destroyed
// once its transfer has been released.
WebRequest::~WebRequest() = default;

bool WebRequest::setHeader(std::string_view name, std::string_view value) {
  if (name.empty()) return false;
  for (unsigned char c : name) {
    if (!isTokenCharacter(c)) return false;
  }
  // A line break in the value would end the header and let the rest pass as another one.
  for (char c : value) {
    if (c == '\r' || c == '\n' || c == '\0') return false;
  }
  // Repeated names are kept as separate headers, in the order added.
  m_headers.emplace_back(name, value);
  return true;
}

void WebRequest::abort() {
  if (isDone()) return;
  if (m_client) {
    m_client->abort(*this);
    return;
  }
  // Not handed to a client: marking it done is enough, as send() returns a finished request
  // without starting it.
  m_callback = nullptr;
  m_result = WebResult::ConnectionError;
  m_error = "Request aborted";
}

}  // namespace verbora::io
