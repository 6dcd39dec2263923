/*
 * Requests a house ad by its unit id and turns the finished call into a creative with a bounded
 * duration.
 */
#include "services/HouseAdAdapter.h"

#include "engine/io/UrlEncode.h"

#include <algorithm>

namespace verbora {

std::shared_ptr<WebCall> HouseAdAdapter::load(const std::string& unitId) const {
  WebTransport& transport = m_transport ? *m_transport : WebTransport::instance();
  return sendGet(transport, m_baseUrl + "house-ads/" + io::urlEncode(unitId));
}

bool HouseAdAdapter::readCreative(const WebCall& call, HouseAdCreative& out, std::string* error) {
  if (call.result != io::WebResult::Success) {
    if (error) *error = call.error.empty() ? "HTTP " + std::to_string(call.status) : call.error;
    return false;
  }
  // Filled locally first, so `out` stays unchanged when the body does not parse.
  HouseAdCreative creative;
  if (!io::fromJson(call.text, creative, error)) return false;
  // A duration of 0 or less becomes 1 second.
  creative.duration_seconds = std::clamp(creative.duration_seconds, 1, kMaximumDurationSeconds);
  out = std::move(creative);
  return true;
}

}  // namespace verbora
