/*
 * Turns WebCall descriptions into HTTP requests and copies each outcome back into the same call.
 * The send helpers fill in a call, pass it to the transport and return it, so the sender can await
 * the object that the completion callback later finishes.
 */
#include "backend/WebTransport.h"

namespace verbora {
namespace {
WebTransport* g_installed = nullptr;
}  // namespace

std::string WebCall::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    // With duplicate names the first entry wins.
    if (key == name) return value;
  }
  return {};
}

void WebCall::finish(io::WebResult outcome, long httpStatus, std::string responseText,
                     std::string errorText) {
  // Any result other than InProgress makes isDone() true.
  result = outcome;
  status = httpStatus;
  text = std::move(responseText);
  error = std::move(errorText);
}

WebTransport& WebTransport::instance() {
  if (g_installed) return *g_installed;
  // Built on first use without an installed transport, so a run that installs one beforehand does
  // not touch the shared client here.
  static CurlWebTransport curl(io::WebClient::instance());
  return curl;
}

void WebTransport::setInstance(WebTransport* transport) { g_installed = transport; }

void CurlWebTransport::send(std::shared_ptr<WebCall> call) {
  std::shared_ptr<io::WebRequest> request =
      call->method == io::HttpMethod::Get
          ? io::WebRequest::get(call->url)
          : io::WebRequest::post(call->url, call->body, call->contentType);
  for (const auto& [name, value] : call->headers) {
    if (!request->setHeader(name, value)) {
      // Nothing is sent in this case: the call is already done when send() returns, with status 0
      // and the header's name in the error.
      call->finish(io::WebResult::DataProcessingError, 0, {}, "bad request header " + name);
      return;
    }
  }
  // The captured shared_ptr keeps the call alive until completion, even if the sender has dropped
  // its own.
  request->onComplete([call](io::WebRequest& done) {
    call->finish(done.result(), done.status(), done.text(), done.error());
  });
  m_client.send(std::move(request));
}

std::shared_ptr<WebCall> sendGet(WebTransport& transport, std::string url,
                                 std::vector<std::pair<std::string, std::string>> headers) {
  auto call = std::make_shared<WebCall>();
  call->url = std::move(url);
  call->headers = std::move(headers);
  transport.send(call);
  return call;
}

std::shared_ptr<WebCall> sendJsonPost(WebTransport& transport, std::string url, std::string body,
                                      std::vector<std::pair<std::string, std::string>> headers) {
  auto call = std::make_shared<WebCall>();
  call->method = io::HttpMethod::Post;
  call->url = std::move(url);
  call->body = std::move(body);
  call->contentType = "application/json";
  call->headers = std::move(headers);
  transport.send(call);
  return call;
}

}  // namespace verbora
