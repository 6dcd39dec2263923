// The cluster driver itself: `./verbora cluster` and `play --server` refuse
// what they do not know before anything starts, and scripts/cluster brings
// the whole cluster up in a state folder of its own, says so again when it is
// already up, and takes down exactly the processes it started.

#include "tests/cluster/Http.h"
#include "tests/server/TestSupport.h"
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>

namespace verbora::cluster::test {
namespace {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// True while `pid` has not ended; one that ended and waits to be reaped by
// whoever adopted it counts as ended.
bool running(pid_t pid) {
  if (::kill(pid, 0) != 0) return false;
  const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  const auto close = stat.rfind(") ");
  return close != std::string::npos && stat.compare(close + 2, 1, "Z") != 0;
}

TEST(ClusterScriptTest, MistakesAreNamedAndStartNothing) {
  server::test::TempFolder folder;
  const std::string driver = std::string(VERBORA_SOURCE_DIR) + "/verbora";
  struct Case {
    std::vector<std::string> arguments;
    std::string says;
  };
  const Case cases[] = {
      {{driver, "cluster"}, "cluster takes up, down or status"},
      {{driver, "cluster", "sideways"}, "cluster takes up, down or status"},
      {{driver, "cluster", "up", "--now"}, "unknown option for cluster up: --now"},
      {{driver, "cluster", "down", "--all"}, "unknown option for cluster down: --all"},
      {{driver, "play", "--server"}, "--server needs a value"},
      {{driver, "play", "--server", "http://127.0.0.1:1/", "--bogus"},
       "unknown option for play: --bogus"},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const std::string out = folder.path() + "/out-" + std::to_string(index++);
    EXPECT_EQ(testsupport::runProgram(c.arguments, 60, out), 2);
    EXPECT_NE(readFile(out).find(c.says), std::string::npos) << readFile(out);
  }
}

class ClusterScriptUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access("/usr/sbin/haproxy", X_OK) != 0 && ::access("/usr/bin/haproxy", X_OK) != 0)
      GTEST_SKIP() << "haproxy is not installed (scripts/install-deps installs it); skipped";
    if (std::system("ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1") != 0 ||
        std::system("command -v redis-server >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "PostgreSQL or Redis is not installed; skipped";
    // PostgreSQL runs as its own user when the tests run as root; it must
    // reach its folder inside ours.
    ::chmod(m_folder.path().c_str(), 0755);
    server::test::writeFixtureContent(m_folder.path() + "/content");
    ::setenv("VERBORA_CLUSTER_DIR", state().c_str(), 1);
    // The programs under test, by links in a folder of the test's own, so
    // that the test can "rebuild" them under the running cluster.
    std::filesystem::create_directories(bin());
    for (const char* program : {"verbora-server", "verbora-realtime"}) install(program);
    ::setenv("VERBORA_CLUSTER_BIN", bin().c_str(), 1);
    ::setenv("VERBORA_CONTENT_DIR", (m_folder.path() + "/content").c_str(), 1);
    // Ports are searched upwards from here; a random start keeps two runs
    // at once apart. The range stays below the system's ephemeral ports
    // (32768 up), which every other test's connections and port-0 servers
    // take from: a port found free there can be gone before it is bound.
    std::random_device seed;
    ::setenv("VERBORA_CLUSTER_PORT", std::to_string(20000 + seed() % 12000).c_str(), 1);
  }
  void TearDown() override {
    if (!IsSkipped()) cluster("down");
    ::unsetenv("VERBORA_CLUSTER_DIR");
    ::unsetenv("VERBORA_CLUSTER_BIN");
    ::unsetenv("VERBORA_CONTENT_DIR");
    ::unsetenv("VERBORA_CLUSTER_PORT");
  }

  std::string state() const { return m_folder.path() + "/state"; }
  std::string bin() const { return m_folder.path() + "/bin"; }

  // Puts a new file at bin()/PROGRAM, as a build does: a process started
  // from the old one then shows its program as "... (deleted)".
  void install(const std::string& program) {
    const std::filesystem::path from = std::string(VERBORA_BIN_DIR) + "/" + program;
    const std::filesystem::path to = bin() + "/" + program;
    std::error_code ignored;
    std::filesystem::remove(to, ignored);
    std::error_code error;
    std::filesystem::create_hard_link(from, to, error);
    if (error) std::filesystem::copy_file(from, to);
  }

  // Runs scripts/cluster VERB; its exit code, with its output in *text.
  int cluster(const std::string& verb, std::string* text = nullptr) {
    const std::string out = m_folder.path() + "/" + verb + "-" + std::to_string(m_runs++) + ".txt";
    const int code = testsupport::runProgram(
        {std::string(VERBORA_SOURCE_DIR) + "/scripts/cluster", verb}, 120, out);
    if (text) *text = readFile(out);
    return code;
  }

  server::test::TempFolder m_folder;
  int m_runs = 0;
};

TEST_F(ClusterScriptUpTest, UpServesThroughTheBalancerAndDownStopsWhatItStarted) {
  std::string text;
  ASSERT_EQ(cluster("up", &text), 0) << text;
  std::smatch found;
  ASSERT_TRUE(std::regex_search(
      text, found, std::regex(R"(HTTP entry \(balancer\) +(http://127\.0\.0\.1:\d+)/)")))
      << text;
  const std::string entry = found[1];
  ASSERT_TRUE(std::regex_search(
      text, found, std::regex(R"(realtime entry \(balancer\) +(ws://127\.0\.0\.1:\d+/))")))
      << text;
  const std::string realtimeEntry = found[1];

  Http http(entry);
  const Answer health = http.get("/healthz");
  ASSERT_EQ(health.status, 200);
  EXPECT_EQ(nlohmann::json::parse(health.body)["storage"], "postgresql");
  const Answer config = http.get("/remote-config");
  ASSERT_EQ(config.status, 200);
  EXPECT_EQ(nlohmann::json::parse(config.body)["realtime_url"], realtimeEntry)
      << "the game is sent to the realtime nodes through the balancer";

  std::string again;
  EXPECT_EQ(cluster("up", &again), 0);
  EXPECT_NE(again.find("already up"), std::string::npos) << again;
  EXPECT_NE(again.find(entry), std::string::npos) << "the same cluster, at the same address";

  std::vector<pid_t> started;
  for (const char* name : {"haproxy", "server1", "server2", "realtime1", "realtime2", "redis"}) {
    const std::string pid = readFile(state() + "/" + name + ".pid");
    ASSERT_FALSE(pid.empty()) << name;
    started.push_back(std::stoi(pid));
    EXPECT_TRUE(running(started.back())) << name << " is not running";
  }
  const std::string postmaster = readFile(state() + "/pg/postmaster.pid");
  ASSERT_FALSE(postmaster.empty());
  started.push_back(std::stoi(postmaster));

  // A rebuild under the running cluster: its processes are still its own.
  for (const char* program : {"verbora-server", "verbora-realtime"}) install(program);
  ASSERT_EQ(cluster("status", &text), 0);
  for (const char* name : {"server1", "server2", "realtime1", "realtime2"})
    EXPECT_NE(text.find(std::string(name) + " running"), std::string::npos) << text;

  ASSERT_EQ(cluster("down", &text), 0) << text;
  for (pid_t pid : started) EXPECT_FALSE(running(pid)) << "pid " << pid << " still runs";
  ASSERT_EQ(cluster("status", &text), 0);
  EXPECT_EQ(text.find("running"), std::string::npos) << text;
  EXPECT_EQ(http.get("/healthz").status, 0) << "the balancer still answers";
}

}  // namespace
}  // namespace verbora::cluster::test
