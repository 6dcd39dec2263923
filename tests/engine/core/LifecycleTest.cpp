#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace verbora::engine {
namespace {

// Records every lifecycle call, tagged with the component's name.
class Recorder : public Component {
 public:
  Recorder(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}

 protected:
  void awake() override { m_log.push_back(m_name + ":awake"); }
  void onEnable() override { m_log.push_back(m_name + ":enable"); }
  void start() override { m_log.push_back(m_name + ":start"); }
  void update() override { m_log.push_back(m_name + ":update"); }
  void lateUpdate() override { m_log.push_back(m_name + ":late"); }
  void onDisable() override { m_log.push_back(m_name + ":disable"); }
  void onDestroy() override { m_log.push_back(m_name + ":destroy"); }

 private:
  std::vector<std::string>& m_log;
  std::string m_name;
};

using Log = std::vector<std::string>;

TEST(Lifecycle, OrderFromCreationThroughFrames) {
  Log log;  // before the engine, whose teardown still logs
  Engine engine;
  Node& a = engine.createNode("a");
  a.addComponent<Recorder>(log, "A");
  EXPECT_EQ(log, (Log{"A:awake", "A:enable"}));
  log.clear();
  engine.frame(0.016);
  EXPECT_EQ(log, (Log{"A:start", "A:update", "A:late"}));
  log.clear();
  engine.frame(0.016);
  EXPECT_EQ(log, (Log{"A:update", "A:late"}));
}

TEST(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
  struct Spawner : Component {
    Log* log;
    bool done = false;
    void update() override {
      if (done) return;
      done = true;
      node().addComponent<Recorder>(*log, "B");
    }
  };
  Log log;  // before the engine, whose teardown still logs
  Engine engine;
  Node& n = engine.createNode("n");
  n.addComponent<Spawner>().log = &log;
  engine.frame(0.016);
  EXPECT_EQ(log, (Log{"B:awake", "B:enable"}))
      << "no start, update or lateUpdate in the frame it was added";
  log.clear();
  engine.frame(0.016);
  EXPECT_EQ(log, (Log{"B:start", "B:update", "B:late"}));
}

TEST(Lifecycle, DeactivatingAncestorDisablesAndReactivatingEnablesWithoutSecondStart) {
  Log log;  // before the engine, whose teardown still logs
  Engine engine;
  Node& parent = engine.createNode("parent");
  Node& child = parent.createChild("child");
  child.addComponent<Recorder>(log, "C");
  engine.frame(0.016);
  log.clear();

  parent.setActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  EXPECT_EQ(log, (Log{"C:disable"}));
  log.clear();
  engine.frame(0.016);
  EXPECT_TRUE(log.empty()) << "an inactive component gets no frame calls";

  parent.setActive(true);
  engine.frame(0.016);
  EXPECT_EQ(log, (Log{"C:enable", "C:update", "C:late"}));
}

TEST(Lifecycle, EnabledFlagDrivesEnableDisable) {
  Log log;  // before the engine, whose teardown still logs
  Engine engine;
  auto& r = engine.createNode("n").addComponent<Recorder>(log, "R");
  log.clear();
  r.setEnabled(false);
  r.setEnabled(false);
  r.setEnabled(true);
  EXPECT_EQ(log, (Log{"R:disable", "R:enable"}));
}

TEST(Lifecycle, DestroyIsDeferredToEndOfFrameAndHandlesEmpty) {
  struct Killer : Component {
    NodeHandle victim;
    bool sawAliveAfterDestroy = false;
    void update() override {
      if (!victim) return;
      victim->destroy();
      sawAliveAfterDestroy = static_cast<bool>(victim);
    }
  };
  Log log;  // before the engine, whose teardown still logs
  Engine engine;
  Node& victim = engine.createNode("victim");
  Node& grandchild = victim.createChild("inner");
  auto& rec = grandchild.addComponent<Recorder>(log, "G");
  auto recHandle = rec.handleAs<Recorder>();
  auto& killer = engine.createNode("killer").addComponent<Killer>();
  killer.victim = victim.handle();
  NodeHandle victimHandle = victim.handle();
  std::size_t before = engine.nodeCount();
  log.clear();

  engine.frame(0.016);
  EXPECT_TRUE(killer.sawAliveAfterDestroy);
  EXPECT_FALSE(victimHandle);
  EXPECT_FALSE(recHandle);
  EXPECT_EQ(engine.nodeCount(), before - 2);
  EXPECT_EQ(engine.findNode("inner"), nullptr);
  // The victim's component still got its frame, then disable and destroy.
  EXPECT_EQ(log, (Log{"G:start", "G:update", "G:late", "G:disable", "G:destroy"}));
}

TEST(Lifecycle, EngineTeardownRunsOnDestroy) {
  Log log;
  {
    Engine engine;
    engine.createNode("n").addComponent<Recorder>(log, "T");
    log.clear();
  }
  EXPECT_EQ(log, (Log{"T:disable", "T:destroy"}));
}

TEST(Lifecycle, ComponentQueriesAndFind) {
  struct Marker : Component {};
  Engine engine;
  Node& root = engine.createNode("root");
  Node& a = root.createChild("a");
  Node& b = a.createChild("b");
  auto& m = b.addComponent<Marker>();
  EXPECT_EQ(root.getComponentInChildren<Marker>(), &m);
  EXPECT_EQ(b.getComponentInParent<Marker>(), &m);
  EXPECT_EQ(root.getComponent<Marker>(), nullptr);
  EXPECT_EQ(root.findChild("b"), &b);
  EXPECT_EQ(root.findPath("a/b"), &b);
  a.setActive(false);
  EXPECT_EQ(root.getComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(root.getComponentInChildren<Marker>(true), &m);
}

TEST(Lifecycle, SiblingOrder) {
  Engine engine;
  Node& p = engine.createNode("p");
  Node& a = p.createChild("a");
  Node& b = p.createChild("b");
  Node& c = p.createChild("c");
  c.setAsFirstSibling();
  EXPECT_EQ(c.siblingIndex(), 0);
  EXPECT_EQ(a.siblingIndex(), 1);
  a.setAsLastSibling();
  EXPECT_EQ(&p.child(0), &c);
  EXPECT_EQ(&p.child(1), &b);
  EXPECT_EQ(&p.child(2), &a);
  EXPECT_FALSE(p.setParent(a)) << "a node cannot move under its own descendant";
}

}  // namespace
}  // namespace verbora::engine
