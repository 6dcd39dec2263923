#pragma once
// The house-ad adapter: the advertising network AdsManager talks to. Its ad
// units are served by the game's own server, one creative per unit id at
// "<base address>house-ads/<unit id>" (title, text, colours, picture and how
// long it shows); loading a unit means fetching its creative.
//
// A plain object owned by AdsManager; loads complete through the transport
// on the main thread. Main thread only.

#include "backend/WebTransport.h"
#include "engine/io/JsonRecord.h"

#include <memory>
#include <string>

namespace verbora {

// One creative as the server describes it.
struct HouseAdCreative {
  std::string unit_id;
  std::string kind;  // "appopen", "interstitial", "rewarded", "banner"
  std::string title;
  std::string text;
  std::string background;  // "#RRGGBB"
  std::string foreground;
  std::string accent;
  std::string image;  // picture address
  int duration_seconds = 5;
};
VERBORA_RECORD(HouseAdCreative, unit_id, kind, title, text, background, foreground, accent, image,
               duration_seconds)

class HouseAdAdapter {
 public:
  // Longest a creative may ask to show, so a bad record cannot trap the
  // player behind an advertisement.
  static constexpr int kMaximumDurationSeconds = 60;

  // The server address the creatives are fetched under (ends with "/").
  void setBaseUrl(std::string baseUrl) { m_baseUrl = std::move(baseUrl); }
  const std::string& baseUrl() const { return m_baseUrl; }
  // `transport` must outlive the adapter; WebTransport::instance() unless set.
  void setTransport(WebTransport* transport) { m_transport = transport; }

  // Starts loading the creative of `unitId`; await the call, then read it
  // with readCreative().
  std::shared_ptr<WebCall> load(const std::string& unitId) const;

  // The creative a finished load delivered; false (with a reason in *error)
  // when the load failed or its answer is not a creative.
  static bool readCreative(const WebCall& call, HouseAdCreative& out, std::string* error);

 private:
  std::string m_baseUrl;
  WebTransport* m_transport = nullptr;
};

}  // namespace verbora
