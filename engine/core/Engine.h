#pragma once
// The engine: the node tree, time, scenes, input and the frame loop.
//
// One Engine per game (tests make as many as they like). It owns, and tears
// down in one place: the canvas (root node) with every node and component,
// the FrameClock, the SceneManager, the PointerRouter, the Scheduler (delayed
// calls and tasks) and the TweenRunner. Nothing in the engine is global;
// components reach it through node().engine().
//
// frame(dt) runs the named phases in order:
//   input       queued pointer/text input is delivered
//   update      start() of newly enabled components, update() of every
//               enabled component, then due delayed calls and tasks, then tweens
//   lateUpdate  lateUpdate() of every enabled component
//   layout      rect transforms and layout groups are resolved if anything changed
//   endOfFrame  endOfFrame() awaits resume, destroyed nodes and components are
//               freed, a pending scene load runs; layout is resolved again if
//               that changed the tree
// A renderer reads the tree after frame() returns (walkDrawOrder) and must
// not change it.
//
// Canvas: a root node of the configured size (1080 x 1920 by default), with
// its pivot and anchors at the lower-left corner, so canvas units equal world
// units, the origin is the bottom-left corner and y grows upwards. The window
// loop converts window pixels to canvas units before posting input.
//
// Main thread only. Engine's destructor runs onDisable/onDestroy of every
// component still alive.

#include "engine/core/ApplicationState.h"
#include "engine/core/FrameClock.h"
#include "engine/core/Geometry.h"
#include "engine/core/Node.h"
#include "engine/core/PointerRouter.h"
#include "engine/core/SceneManager.h"
#include "engine/sched/Scheduler.h"
#include "engine/tween/TweenRunner.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace verbora::engine {

struct EngineConfig {
  Vec2 canvasSize{1080, 1920};
};

enum class FramePhase { Idle, Input, Update, LateUpdate, Layout, EndOfFrame };

// What the renderer gets for each node it visits.
struct DrawItem {
  const Node* node;
  const Affine* world;  // local (pivot origin) to canvas
  Rect rect;            // the node's rect in its local space
  double alpha;         // accumulated alpha
  int depth;            // 0 for the canvas
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  // ---- Services (valid for the engine's life) ---------------------------
  FrameClock& clock() { return m_clock; }
  const FrameClock& clock() const { return m_clock; }
  SceneManager& scenes() { return m_scenes; }
  PointerRouter& pointer() { return m_pointer; }
  Scheduler& scheduler() { return m_scheduler; }
  TweenRunner& tweens() { return m_tweens; }
  // Foreground and focus, as the window loop reports them.
  ApplicationState& application() { return m_application; }

  // ---- Tree ----------------------------------------------------------------
  // The root node; its size is the canvas size.
  Node& canvas() { return *m_canvas; }
  const Node& canvas() const { return *m_canvas; }
  Vec2 canvasSize() const { return m_canvasSize; }
  void setCanvasSize(Vec2 size);
  // Creates an active node under the canvas (or under `parent`).
  Node& createNode(std::string name);
  Node& createNode(std::string name, Node& parent);
  // The first node with this name anywhere under the canvas, or nullptr.
  Node* findNode(std::string_view name) const;
  // Keeps a node and its subtree across scene loads; a node that is not a
  // direct child of the canvas is moved there first (keeping its world place).
  void keepAcrossScenes(Node& node);
  // Number of nodes alive (the canvas included).
  std::size_t nodeCount() const { return m_nodeCount; }

  // ---- Frame ---------------------------------------------------------------
  // Runs one frame lasting `unscaledDelta` real seconds.
  void frame(double unscaledDelta);
  // Runs frames of `step` seconds until `seconds` have passed (tests).
  void runFor(double seconds, double step = 1.0 / 60.0);
  FramePhase phase() const { return m_phase; }
  // Resolves rect transforms and layout groups now if anything changed.
  void resolveLayout();
  // True when a change is waiting for the layout pass.
  bool isLayoutDirty() const { return m_layoutDirty; }

  // ---- Drawing -------------------------------------------------------------
  // Calls `visit` for every active node under the canvas in draw order
  // (depth first, children in sibling order, the canvas first). Returning
  // false from `visit` skips that node's children. Resolves layout first.
  void walkDrawOrder(const std::function<bool(const DrawItem&)>& visit) const;
  // Bumped whenever the tree's structure, placement or alpha changed in the
  // last layout pass; a renderer may skip work when it did not change.
  std::uint64_t layoutVersion() const { return m_layoutVersion; }

  // ---- Screen ---------------------------------------------------------------
  // The region of the canvas free of notches and system bars (canvas units);
  // the whole canvas by default.
  Rect safeArea() const { return m_safeArea; }
  void setSafeArea(Rect area) { m_safeArea = area; }
  // The window loop keeps the display awake while this is set.
  bool keepScreenAwake() const { return m_keepScreenAwake; }
  void setKeepScreenAwake(bool keep) { m_keepScreenAwake = keep; }

  // ---- Engine internals (used by Node, Component, SceneManager) -----------
  NodeId allocateNodeId() { return m_nextNodeId++; }
  std::uint64_t allocateComponentId() { return m_nextComponentId++; }
  // Called on every change of placement, size, alpha or activity. Changes
  // made by layout groups during the pass itself do not re-dirty the tree.
  void markLayoutDirty() {
    if (m_inLayout) return;
    m_layoutDirty = true;
    ++m_epoch;
  }
  // Rises with every change; a node's cached values are current when
  // resolved at the present epoch.
  std::uint64_t layoutEpoch() const { return m_epoch; }
  bool isInLayout() const { return m_inLayout; }
  void nodeCreated() { ++m_nodeCount; }
  void nodeFreed() { --m_nodeCount; }
  void requestDestroy(Node& node);
  void requestDestroy(Component& component);
  void registerFrameCalls(Component& component);
  void unregisterFrameCalls(Component& component);
  void queueStart(Component& component);
  // Destroys the scene's nodes and builds another (SceneManager).
  void replaceScene(const std::function<void(Engine&)>& builder);

 private:
  void runStarts();
  void runUpdates();
  void runLateUpdates();
  void freeDestroyed();
  void destroyNow(Node& node);
  void destroyComponentNow(Component& component);
  void teardown(Node& node);
  void compactLists();
  void layoutNode(Node& node);

  FrameClock m_clock;
  ApplicationState m_application;
  Scheduler m_scheduler;
  TweenRunner m_tweens;
  std::unique_ptr<Node> m_canvas;
  SceneManager m_scenes;
  PointerRouter m_pointer;

  Vec2 m_canvasSize;
  Rect m_safeArea;
  bool m_keepScreenAwake = false;
  FramePhase m_phase = FramePhase::Idle;
  bool m_layoutDirty = true;
  bool m_inLayout = false;
  std::uint64_t m_layoutVersion = 0;
  std::uint64_t m_epoch = 1;
  NodeId m_nextNodeId = 1;
  std::uint64_t m_nextComponentId = 1;
  std::size_t m_nodeCount = 0;

  // Per-frame lists hold components only while they are enabled and active:
  // a component is removed (its slot nulled) in the same call that disables
  // or destroys it, so no entry ever outlives its component.
  std::vector<Component*> m_updates;
  std::vector<Component*> m_lateUpdates;
  std::vector<ComponentHandle<Component>> m_starts;
  std::vector<ComponentHandle<Component>> m_startScratch;
  std::size_t m_nulledSlots = 0;
  std::vector<NodeHandle> m_destroyNodes;
  std::vector<ComponentHandle<Component>> m_destroyComponents;
};

}  // namespace verbora::engine
