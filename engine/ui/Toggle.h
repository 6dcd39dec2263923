#pragma once
// Toggle: an on/off switch flipped by a click; an optional checkmark node is
// shown while on. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/PointerEvents.h"

namespace verbora::ui {

class Toggle : public engine::Component, public engine::PointerClickHandler {
 public:
  Toggle();

  bool isOn() const { return m_on; }
  // Sets the state and raises onValueChanged if it changed.
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);
  bool interactable() const { return m_interactable; }
  void setInteractable(bool interactable) { m_interactable = interactable; }
  // Node made active while on.
  void setCheckmark(engine::Node& node);

  engine::Event<bool>& onValueChanged() { return m_onValueChanged; }

  void onPointerClick(const engine::PointerEventData& event) override;

 private:
  void refreshView();

  bool m_on = false;
  bool m_interactable = true;
  engine::NodeHandle m_checkmark;
  engine::Event<bool> m_onValueChanged;
};

}  // namespace verbora::ui
