#pragma once
// Component: behaviour attached to a Node, with the lifecycle of a scene
// component.
//
// Lifecycle, in order:
//   awake()      once, inside Node::addComponent (the constructor has run;
//                fields can be set on the returned reference afterwards)
//   onEnable()   when the component becomes enabled and its node active in
//                the hierarchy (also inside addComponent when both hold)
//   start()      once, before the first update after it was first enabled;
//                components added during a frame start in the next frame
//   update()     every frame while enabled and active, in creation order
//   lateUpdate() every frame after all updates, same rule
//   onDisable()  when it stops being enabled-and-active, and before onDestroy
//   onDestroy()  once, at the end of the frame in which it (or its node) was
//                destroyed; the component is freed right after
//
// Scheduling: invoke/startTask register with the engine's Scheduler under
// this component's id. Tasks stop (their frames are destroyed without
// resuming) when the component is disabled or destroyed; delayed calls run
// while disabled and are cancelled when it is destroyed.
//
// Ownership: the node owns its components. Keep a ComponentHandle, not a
// pointer, across frames. Main thread only.

#include "engine/core/Handle.h"
#include "engine/core/PointerEvents.h"
#include "engine/sched/Scheduler.h"
#include "engine/sched/Task.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace verbora::engine {

class Engine;
class Node;

class Component {
 public:
  Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  // The node this component is on; valid for the component's whole life.
  Node& node() const { return *m_node; }
  Engine& engine() const;
  // Unique for the engine's life; the owner id of this component's calls and tasks.
  std::uint64_t id() const { return m_id; }

  bool enabled() const { return m_enabled; }
  // Enables or disables; onEnable/onDisable follow when the node is active.
  void setEnabled(bool enabled);
  // True when enabled and the node is active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Destroys this component at the end of the frame.
  void destroy();
  bool isDestroying() const { return m_destroyRequested; }

  // A weak handle to this component, typed as T (T must be this component's
  // type or a base of it).
  template <class T>
  ComponentHandle<T> handleAs() {
    static_assert(std::is_base_of_v<Component, T>);
    return ComponentHandle<T>(m_anchor);
  }
  // Shorthands for the node's component queries.
  template <class T>
  T* getComponent() const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;

  // ---- Delayed calls by name -------------------------------------------
  // Calls `fn` after `seconds` of scaled time.
  void invoke(std::string name, double seconds, std::function<void()> fn);
  // Calls a member function of this component after `seconds`.
  template <class C>
  void invoke(std::string name, double seconds, void (C::*method)()) {
    C* self = static_cast<C*>(this);
    invoke(std::move(name), seconds, [self, method] { (self->*method)(); });
  }
  // Calls `fn` after `delay`, then every `rate` seconds until cancelled.
  void invokeRepeating(std::string name, double delay, double rate, std::function<void()> fn);
  template <class C>
  void invokeRepeating(std::string name, double delay, double rate, void (C::*method)()) {
    C* self = static_cast<C*>(this);
    invokeRepeating(std::move(name), delay, rate, [self, method] { (self->*method)(); });
  }
  // Cancels this component's pending calls with the name.
  void cancelInvoke(std::string_view name);
  // Cancels all of this component's pending calls.
  void cancelInvoke();
  bool isInvoking(std::string_view name) const;
  bool isInvoking() const;

  // ---- Sequences ---------------------------------------------------------
  // Runs the task at once up to its first suspension; returns a handle to
  // stop it, empty if it already finished. A task started on a component
  // that is not active and enabled is dropped without running.
  TaskHandle startTask(Task task);
  void stopTask(TaskHandle handle);
  // Stops every task of this component.
  void stopAllTasks();

  // Awaitables, so member coroutines can write `co_await wait(0.5)`.
  static WaitSeconds wait(double seconds) { return {seconds}; }
  static WaitRealtime waitRealtime(double seconds) { return {seconds}; }
  static NextFrame nextFrame() { return {}; }
  static EndOfFrame endOfFrame() { return {}; }
  static WaitUntil waitUntil(std::function<bool()> predicate) { return {std::move(predicate)}; }

  // ---- Pointer targets -----------------------------------------------------
  // True when pointer hits on this node should stop here. Defaults to true
  // for components implementing a pointer handler interface; visuals answer
  // with their raycastTarget flag.
  virtual bool isRaycastTarget() const;
  // An explicit hit rectangle in node-local units, replacing the node's rect
  // for hit tests (a collider); std::nullopt to use the rect.
  virtual std::optional<Rect> hitRect() const { return std::nullopt; }

 protected:
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  // Called in the layout pass after this node's rect is resolved and before
  // its children are; layout groups place their children here.
  virtual void onLayout() {}

  // Requests a layout pass (a layout group whose settings changed).
  void markLayoutDirty();

  // Which per-frame calls this component receives. Every component gets
  // update and lateUpdate by default; components that never use them (the
  // visuals) opt out so that a large static tree costs nothing per frame.
  enum class FrameCalls { None, UpdateOnly, LateUpdateOnly, Both };
  void setFrameCalls(FrameCalls calls);

 public:
  // False when this component opted out of update and lateUpdate.
  bool receivesFrameCalls() const { return m_frameCalls != FrameCalls::None; }

 public:
  // ---- Engine internals ----------------------------------------------------
  enum Flags : unsigned {
    kPointerDown = 1u << 3,
    kPointerUp = 1u << 4,
    kPointerEnter = 1u << 5,
    kPointerExit = 1u << 6,
    kPointerClick = 1u << 7,
    kDrag = 1u << 8,
    kScroll = 1u << 9,
    kTextInput = 1u << 10,
  };
  // Handler flags of a component type, computed at compile time in addComponent.
  template <class T>
  static constexpr unsigned flagsFor();
  unsigned flags() const { return m_flags; }
  // The handler interfaces of this component, or nullptr.
  PointerDownHandler* asPointerDown() const { return m_down; }
  PointerUpHandler* asPointerUp() const { return m_up; }
  PointerEnterHandler* asPointerEnter() const { return m_enter; }
  PointerExitHandler* asPointerExit() const { return m_exit; }
  PointerClickHandler* asPointerClick() const { return m_click; }
  DragHandler* asDrag() const { return m_drag; }
  ScrollHandler* asScroll() const { return m_scroll; }
  TextInputHandler* asTextInput() const { return m_text; }

 private:
  friend class Node;
  friend class Engine;

  template <class T>
  void bindHandlers(T& self);
  void runEnable();
  void runDisable();
  // Whether onEnable has run without a matching onDisable.
  bool m_live = false;
  bool m_enabled = true;
  bool m_awoken = false;
  bool m_started = false;
  bool m_destroyRequested = false;
  bool m_destroyed = false;
  unsigned m_flags = 0;
  FrameCalls m_frameCalls = FrameCalls::Both;
  std::size_t m_updateSlot = static_cast<std::size_t>(-1);
  std::size_t m_lateSlot = static_cast<std::size_t>(-1);
  Node* m_node = nullptr;
  std::uint64_t m_id = 0;
  std::shared_ptr<detail::ComponentAnchor> m_anchor;
  PointerDownHandler* m_down = nullptr;
  PointerUpHandler* m_up = nullptr;
  PointerEnterHandler* m_enter = nullptr;
  PointerExitHandler* m_exit = nullptr;
  PointerClickHandler* m_click = nullptr;
  DragHandler* m_drag = nullptr;
  ScrollHandler* m_scroll = nullptr;
  TextInputHandler* m_text = nullptr;
};

template <class T>
constexpr unsigned Component::flagsFor() {
  unsigned f = 0;
  if (std::is_base_of_v<PointerDownHandler, T>) f |= kPointerDown;
  if (std::is_base_of_v<PointerUpHandler, T>) f |= kPointerUp;
  if (std::is_base_of_v<PointerEnterHandler, T>) f |= kPointerEnter;
  if (std::is_base_of_v<PointerExitHandler, T>) f |= kPointerExit;
  if (std::is_base_of_v<PointerClickHandler, T>) f |= kPointerClick;
  if (std::is_base_of_v<DragHandler, T>) f |= kDrag;
  if (std::is_base_of_v<ScrollHandler, T>) f |= kScroll;
  if (std::is_base_of_v<TextInputHandler, T>) f |= kTextInput;
  return f;
}

template <class T>
void Component::bindHandlers(T& self) {
  if constexpr (std::is_base_of_v<PointerDownHandler, T>)
    m_down = static_cast<PointerDownHandler*>(&self);
  if constexpr (std::is_base_of_v<PointerUpHandler, T>)
    m_up = static_cast<PointerUpHandler*>(&self);
  if constexpr (std::is_base_of_v<PointerEnterHandler, T>)
    m_enter = static_cast<PointerEnterHandler*>(&self);
  if constexpr (std::is_base_of_v<PointerExitHandler, T>)
    m_exit = static_cast<PointerExitHandler*>(&self);
  if constexpr (std::is_base_of_v<PointerClickHandler, T>)
    m_click = static_cast<PointerClickHandler*>(&self);
  if constexpr (std::is_base_of_v<DragHandler, T>) m_drag = static_cast<DragHandler*>(&self);
  if constexpr (std::is_base_of_v<ScrollHandler, T>) m_scroll = static_cast<ScrollHandler*>(&self);
  if constexpr (std::is_base_of_v<TextInputHandler, T>)
    m_text = static_cast<TextInputHandler*>(&self);
}

}  // namespace verbora::engine
