/*
 * Finds redis-server on PATH, runs it as a child process on one loopback port and talks to it
 * through short-lived clients. The constructor fixes both the binary and the port, so a server
 * started again after a kill answers at the same URL. start() reports success only once command()
 * has read PONG, and stop() goes through resume() so that the paused flag is clear for the next
 * start.
 */
#include "tests/server/RedisTestServer.h"

#include "server/redis/RedisClient.h"
#include "tests/support/FreePort.h"

#include <hiredis/hiredis.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace verbora::server::test {
namespace {

std::string findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/usr/sbin";
  // The bound is <= so that an empty last entry is still tried; an empty entry leaves the bare
  // name, which means the current folder. With "/a:/b", from takes 0 and 3, then 6 ends the loop.
  for (std::size_t from = 0; from <= folders.size();) {
    std::size_t to = folders.find(':', from);
    if (to == std::string::npos) to = folders.size();
    std::filesystem::path candidate = std::filesystem::path(folders.substr(from, to - from)) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    from = to + 1;
  }
  return {};
}

}  // namespace

RedisServer::RedisServer()
    : m_binary(findProgram("redis-server")), m_port(testsupport::freeLoopbackPort()) {}

bool RedisServer::start() {
  if (m_binary.empty()) return false;
  if (!m_child.start({m_binary, "--port", std::to_string(m_port), "--bind", "127.0.0.1", "--save",
                      "", "--appendonly", "no"},
                     testsupport::Redirect::discard(), testsupport::Redirect::discard()))
    return false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (command({"PING"}) == "PONG") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void RedisServer::stop() {
  resume();
  m_child.kill();
}

void RedisServer::pause() {
  if (m_child.isRunning() && !m_paused) ::kill(m_child.pid(), SIGSTOP);
  m_paused = true;
}

void RedisServer::resume() {
  if (m_child.isRunning() && m_paused) ::kill(m_child.pid(), SIGCONT);
  m_paused = false;
}

std::string RedisServer::command(const std::vector<std::string>& arguments) {
  // A new client for each call, so no connection outlives a restart.
  redis::Client client(url(), {1000, 1});
  std::string text;
  client.run({arguments}, [&](std::size_t, redisReply* reply) {
    if (reply->type == REDIS_REPLY_INTEGER)
      text = std::to_string(reply->integer);
    else
      text = std::string(redis::textOf(reply));
    return true;
  });
  return text;
}

}  // namespace verbora::server::test
