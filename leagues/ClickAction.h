#pragma once
// ClickAction: runs an action when the Button on the same node is clicked,
// for as long as the node lives. Scene builders use it to wire buttons to the
// screens' handlers without keeping the subscription elsewhere. Actions
// should reach their targets through handles, which read empty once the
// target is gone. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <functional>

namespace verbora::engine {
class Node;
}
namespace verbora::ui {
class Button;
}

namespace verbora {

class ClickAction : public engine::Component {
 public:
  explicit ClickAction(std::function<void()> action) : m_action(std::move(action)) {}

 protected:
  void awake() override;

 private:
  std::function<void()> m_action;
  engine::Subscription m_click;
};

// Adds a Button to `node` unless it has one, and a ClickAction running
// `action` on each click; returns the button.
ui::Button& bindClick(engine::Node& node, std::function<void()> action);

// The same, calling `method` on the component behind `target` when it still lives.
template <class T>
ui::Button& bindClick(engine::Node& node, engine::ComponentHandle<T> target, void (T::*method)()) {
  return bindClick(node, [target, method] {
    if (T* object = target.get()) (object->*method)();
  });
}

}  // namespace verbora
