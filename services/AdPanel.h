#pragma once
// AdPanel: the full-screen face of a house advertisement (app-open,
// interstitial or rewarded): a full-screen Image in the creative's colours,
// a title Label, the creative's text, a countdown Label and a close Button.
// The countdown runs on real time; when it reaches zero the advertisement
// has been watched to the end and the panel closes itself. The close button
// ends it at any moment; for a rewarded advertisement that is "closed early".
//
// AdsManager creates the panel under the canvas, keeps it across scene
// loads while it shows, and the panel destroys its own node when it ends.
// The panel is built in an AdPanelLook (sizes and weights; the colours are
// the creative's own). The names below are the nodes' names.
// Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/SceneKit.h"
#include "services/HouseAdAdapter.h"

#include <functional>
#include <string_view>

namespace verbora::engine {
class Engine;
}
namespace verbora::ui {
class Label;
}

namespace verbora {

// How the panel's words and close button look; each label takes its colour
// from the creative.
struct AdPanelLook {
  ui::TextLook title{.size = 84};
  ui::TextLook text{.size = 52, .bold = false};
  ui::TextLook countdown{.size = 64, .bold = false};
  ui::PanelLook close{.color = ui::Color::black().withAlpha(0.4f), .raycastTarget = true};
  ui::TextLook closeMark{.color = ui::Color::white(), .bold = false};
};

class AdPanel : public engine::Component {
 public:
  enum class Outcome { WatchedToEnd, ClosedEarly };
  using Finished = std::function<void(Outcome)>;

  static constexpr std::string_view kPanelName = "AdPanel";
  static constexpr std::string_view kTitleName = "AdTitle";
  static constexpr std::string_view kTextName = "AdText";
  static constexpr std::string_view kCountdownName = "AdCountdown";
  static constexpr std::string_view kCloseName = "AdClose";

  // Builds and shows a panel for `creative` on top of everything; `finished`
  // runs once, when the panel ends. The panel lives until then.
  static AdPanel& show(engine::Engine& engine, const HouseAdCreative& creative, Finished finished,
                       const AdPanelLook& look = {});

  // Ends the panel as if its close button was pressed.
  void close();
  // Whole seconds left on the countdown, as the countdown label shows them.
  int secondsLeft() const;
  bool isFinished() const { return m_finished; }

 protected:
  void update() override;
  void onDestroy() override;

 private:
  void build(const HouseAdCreative& creative, const AdPanelLook& look);
  void finish(Outcome outcome);
  void showCountdown();

  Finished m_onFinished;
  double m_remaining = 0;
  bool m_finished = false;
  engine::ComponentHandle<ui::Label> m_countdown;
};

}  // namespace verbora
