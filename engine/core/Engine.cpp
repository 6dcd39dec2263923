/*
 * Owns the node tree under one canvas and drives it frame by frame: input, starts and updates,
 * scheduled work and tweens, late updates, layout, then end-of-frame work, destruction and scene
 * changes. User hooks can add, disable or destroy things at nearly every step, so the code defers:
 * new starts wait in a queue, frame-list slots are nulled rather than erased, and destroy requests
 * are held as handles until the end of the frame.
 */
#include "engine/core/Engine.h"

#include <algorithm>

namespace verbora::engine {

namespace {
constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
}

Engine::Engine(EngineConfig config)
    : m_canvas(new Node(*this, nullptr, "Canvas")),
      m_scenes(*this),
      m_pointer(*this),
      m_canvasSize(config.canvasSize),
      m_safeArea{0, 0, config.canvasSize.x, config.canvasSize.y} {
  m_canvas->m_anchorMin = {0, 0};
  m_canvas->m_anchorMax = {0, 0};
  m_canvas->m_pivot = {0, 0};
  m_canvas->m_sizeDelta = m_canvasSize;
  m_updates.reserve(256);
  m_lateUpdates.reserve(64);
}

Engine::~Engine() {
  // Everything still alive gets its onDisable and onDestroy, children first,
  // while the scheduler and the tweens still exist.
  while (m_canvas->childCount() > 0) destroyNow(m_canvas->child(m_canvas->childCount() - 1));
  // destroyNow ignores the canvas because it has no parent, so the canvas's own components are
  // destroyed here.
  for (std::size_t i = m_canvas->m_components.size(); i-- > 0;)
    destroyComponentNow(*m_canvas->m_components[i]);
  m_scheduler.clear();
  m_tweens.clear();
  m_canvas.reset();
}

void Engine::setCanvasSize(Vec2 size) {
  m_canvasSize = size;
  m_canvas->setSizeDelta(size);
}

Node& Engine::createNode(std::string name) { return m_canvas->createChild(std::move(name)); }

Node& Engine::createNode(std::string name, Node& parent) {
  return parent.createChild(std::move(name));
}

Node* Engine::findNode(std::string_view name) const { return m_canvas->findChild(name); }

void Engine::keepAcrossScenes(Node& node) {
  if (&node == m_canvas.get()) return;
  // replaceScene looks for the kept flag only on direct children of the canvas, so a deeper node
  // has to move up to survive.
  if (node.parent() != m_canvas.get()) node.setParent(*m_canvas, KeepWorld::Yes);
  node.m_keptAcrossScenes = true;
}

// ---- Frame --------------------------------------------------------------------

void Engine::frame(double unscaledDelta) {
  // Comes first, since the scheduler and tweens take this frame's deltas from the clock.
  m_clock.beginFrame(unscaledDelta);
  m_scheduler.beginFrame(m_clock.deltaTime(), m_clock.unscaledDeltaTime());

  m_phase = FramePhase::Input;
  m_pointer.deliverQueued();

  m_phase = FramePhase::Update;
  // Ahead of the updates, so a component queued before this point gets start() and its first
  // update() in the same frame.
  runStarts();
  runUpdates();
  m_scheduler.runDue();
  m_tweens.advance(m_clock.deltaTime(), m_clock.unscaledDeltaTime());

  m_phase = FramePhase::LateUpdate;
  runLateUpdates();

  m_phase = FramePhase::Layout;
  resolveLayout();

  m_phase = FramePhase::EndOfFrame;
  m_scheduler.runEndOfFrame();
  freeDestroyed();
  // Hooks and the builder may request more destruction while a scene is replaced, hence the second
  // pass.
  if (m_scenes.performPendingLoad()) freeDestroyed();
  compactLists();
  // Places what destruction or a new scene changed since the first layout; it costs nothing when
  // the layout is not dirty.
  resolveLayout();
  m_phase = FramePhase::Idle;
}

void Engine::runFor(double seconds, double step) {
  if (step <= 0) return;
  // Whole steps, then the remainder, so the clock lands on `seconds` exactly
  // as far as the sum of doubles allows.
  double done = 0;
  // The tolerance absorbs rounding: 0.2 + 0.1 comes out slightly above 0.3, and without it the
  // third step of runFor(0.3, 0.1) would run as a remainder. runFor(0.25, 0.1) gives frames of
  // 0.1, 0.1 and 0.05.
  while (done + step <= seconds + 1e-9) {
    frame(step);
    done += step;
  }
  if (seconds - done > 1e-9) frame(seconds - done);
}

void Engine::runStarts() {
  if (m_starts.empty()) return;
  // Swapping first means that components queued by a start() land in m_starts and wait for the
  // next frame.
  m_startScratch.swap(m_starts);
  for (auto& handle : m_startScratch) {
    Component* c = handle.get();
    // A component disabled and enabled again before starting is queued twice, so m_started filters
    // the duplicate. One that is not live is dropped here and queued again by its next runEnable.
    if (!c || !c->m_live || c->m_started) continue;
    c->m_started = true;
    c->start();
  }
  m_startScratch.clear();
}

void Engine::runUpdates() {
  // The count is fixed up front, so components registered during the loop wait a frame. Indexing
  // stays valid if push_back reallocates the list.
  const std::size_t count = m_updates.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = m_updates[i];
    // Null marks a component unregistered since the last compaction; an unstarted one was enabled
    // after runStarts.
    if (c && c->m_started) c->update();
  }
}

void Engine::runLateUpdates() {
  const std::size_t count = m_lateUpdates.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = m_lateUpdates[i];
    if (c && c->m_started) c->lateUpdate();
  }
}

void Engine::registerFrameCalls(Component& c) {
  using FC = Component::FrameCalls;
  if ((c.m_frameCalls == FC::UpdateOnly || c.m_frameCalls == FC::Both) &&
      c.m_updateSlot == kNoSlot) {
    c.m_updateSlot = m_updates.size();
    m_updates.push_back(&c);
  }
  if ((c.m_frameCalls == FC::LateUpdateOnly || c.m_frameCalls == FC::Both) &&
      c.m_lateSlot == kNoSlot) {
    c.m_lateSlot = m_lateUpdates.size();
    m_lateUpdates.push_back(&c);
  }
}

void Engine::unregisterFrameCalls(Component& c) {
  if (c.m_updateSlot != kNoSlot) {
    // Erasing would shift later entries under a running update loop, so the slot is only blanked
    // until compactLists.
    m_updates[c.m_updateSlot] = nullptr;
    c.m_updateSlot = kNoSlot;
    ++m_nulledSlots;
  }
  if (c.m_lateSlot != kNoSlot) {
    m_lateUpdates[c.m_lateSlot] = nullptr;
    c.m_lateSlot = kNoSlot;
    ++m_nulledSlots;
  }
}

void Engine::compactLists() {
  if (m_nulledSlots == 0) return;
  std::erase(m_updates, nullptr);
  std::erase(m_lateUpdates, nullptr);
  // unregisterFrameCalls indexes by these slots, so they must follow the move: after [A, null, C]
  // becomes [A, C], C's slot goes from 2 to 1. The order is kept.
  for (std::size_t i = 0; i < m_updates.size(); ++i) m_updates[i]->m_updateSlot = i;
  for (std::size_t i = 0; i < m_lateUpdates.size(); ++i) m_lateUpdates[i]->m_lateSlot = i;
  m_nulledSlots = 0;
}

void Engine::queueStart(Component& c) { m_starts.push_back(c.handleAs<Component>()); }

// ---- Destruction ------------------------------------------------------------

void Engine::requestDestroy(Node& node) { m_destroyNodes.push_back(node.handle()); }

void Engine::requestDestroy(Component& c) {
  m_destroyComponents.push_back(c.handleAs<Component>());
}

void Engine::freeDestroyed() {
  // onDestroy may destroy more; keep going until nothing is queued.
  while (!m_destroyNodes.empty() || !m_destroyComponents.empty()) {
    std::vector<ComponentHandle<Component>> components;
    // Taken into a local list because onDestroy can queue more while this one is walked. A handle
    // is empty if an earlier destruction already took its target.
    components.swap(m_destroyComponents);
    for (auto& handle : components) {
      if (Component* c = handle.get()) destroyComponentNow(*c);
    }
    std::vector<NodeHandle> nodes;
    nodes.swap(m_destroyNodes);
    for (auto& handle : nodes) {
      if (Node* n = handle.get()) destroyNow(*n);
    }
  }
}

void Engine::teardown(Node& node) {
  for (std::size_t i = node.m_children.size(); i-- > 0;) {
    // Hooks may have removed siblings, so the index is checked again.
    if (i < node.m_children.size()) teardown(*node.m_children[i]);
  }
  for (std::size_t i = 0; i < node.m_components.size(); ++i) {
    Component& c = *node.m_components[i];
    if (c.m_destroyed) continue;
    c.runDisable();
    // Order matters: the flag is set before onDestroy so that the hook cannot re-enable the
    // component, forgetOwner follows so that calls scheduled inside the hook go too, and the
    // anchor is cleared last so that handles still resolve during it.
    c.m_destroyed = true;
    c.onDestroy();
    m_scheduler.forgetOwner(c.m_id);
    c.m_anchor->component = nullptr;
  }
  m_tweens.killOwner(node.m_id);
  node.m_anchor->node = nullptr;
}

void Engine::destroyNow(Node& node) {
  Node* parent = node.m_parent;
  if (!parent) return;
  teardown(node);
  markLayoutDirty();
  auto& siblings = parent->m_children;
  // Searched only after teardown, whose hooks may have reordered or shrunk the sibling list.
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [&](const auto& c) { return c.get() == &node; });
  if (it != siblings.end()) {
    // Held in a local so that the node's destructor runs after the list is consistent again. The
    // `node` reference dangles once this block ends.
    std::unique_ptr<Node> owned = std::move(*it);
    siblings.erase(it);
  }
}

void Engine::destroyComponentNow(Component& c) {
  Node& node = c.node();
  // A component already torn down skips its hooks and is only removed from the list.
  if (!c.m_destroyed) {
    c.runDisable();
    c.m_destroyed = true;
    c.onDestroy();
    m_scheduler.forgetOwner(c.m_id);
    c.m_anchor->component = nullptr;
  }
  auto& list = node.m_components;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) {
    std::unique_ptr<Component> owned = std::move(*it);
    list.erase(it);
  }
  markLayoutDirty();
}

// ---- Scenes --------------------------------------------------------------------

void Engine::replaceScene(const std::function<void(Engine&)>& builder) {
  m_pointer.resetGestures();
  for (std::size_t i = m_canvas->childCount(); i-- > 0;) {
    // Destroying one child can run hooks that remove others, leaving the index past the end.
    if (i >= m_canvas->childCount()) continue;
    Node& child = m_canvas->child(i);
    if (!child.m_keptAcrossScenes) destroyNow(child);
  }
  if (builder) builder(*this);
  // Kept nodes (overlays, services) stay above the new scene, in their order.
  std::vector<Node*> kept;
  // Gathered first because setAsLastSibling changes the list being scanned.
  for (auto& child : m_canvas->m_children) {
    if (child->m_keptAcrossScenes) kept.push_back(child.get());
  }
  for (Node* n : kept) n->setAsLastSibling();
}

// ---- Layout -------------------------------------------------------------------

void Engine::resolveLayout() {
  // m_inLayout stops an onLayout handler from starting a nested pass.
  if (!m_layoutDirty || m_inLayout) return;
  m_inLayout = true;
  // Cleared before the pass, so a change that marks the layout dirty during it leads to another
  // pass later.
  m_layoutDirty = false;
  layoutNode(*m_canvas);
  m_inLayout = false;
  ++m_layoutVersion;
}

void Engine::layoutNode(Node& node) {
  // Parents resolve before their children, which depend on the parent's rect. Inactive nodes are
  // resolved too, but their onLayout is not called.
  node.resolveFromParent();
  if (node.m_activeInHierarchy) {
    for (std::size_t i = 0; i < node.m_components.size(); ++i) {
      Component& c = *node.m_components[i];
      if (!c.m_live) continue;
      Vec2 before = node.m_sizeDelta;
      c.onLayout();
      // A group that sizes itself to its children changed its own rect.
      if (!(node.m_sizeDelta == before)) node.resolveFromParent();
    }
  }
  for (std::size_t i = 0; i < node.m_children.size(); ++i) layoutNode(*node.m_children[i]);
}

// ---- Drawing --------------------------------------------------------------------

namespace {
bool walk(const Node& node, int depth, const std::function<bool(const DrawItem&)>& visit) {
  if (!node.activeInHierarchy()) return true;
  DrawItem item{&node, &node.worldMatrix(), node.rect(), node.worldAlpha(), depth};
  // Returning false from visit skips only this node's children. The walk goes on with its
  // siblings, since the recursive results are ignored.
  if (!visit(item)) return true;
  for (const auto& child : node.children()) walk(*child, depth + 1, visit);
  return true;
}
}  // namespace

void Engine::walkDrawOrder(const std::function<bool(const DrawItem&)>& visit) const {
  // Brings rects and matrices up to date when something changed since the last pass; the cast is
  // needed because that modifies the engine.
  const_cast<Engine*>(this)->resolveLayout();
  walk(*m_canvas, 0, visit);
}

}  // namespace verbora::engine
