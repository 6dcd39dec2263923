#pragma once
// A server program started beside the realtime benchmarks: run from the
// folder of the benchmark binary, its "listening port=N" line read from its
// stdout, stopped with SIGTERM when this goes. Its resident memory and CPU
// time are read from /proc. When VERBORA_BENCH_SERVER_CPUS names cores
// ("0-3" or "0,2,4-5") the server runs on those alone, so that it and the
// load client (pinned with taskset) do not take each other's cores. Main
// thread of the benchmark only.

#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace verbora::realtime {

class BenchProcess {
 public:
  // Starts `program` (a file in the benchmark binary's folder) with `arguments`.
  BenchProcess(const std::string& program, std::vector<std::string> arguments) {
    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string folder = std::string(self, length > 0 ? length : 0);
    arguments.insert(arguments.begin(), folder.substr(0, folder.rfind('/')) + "/" + program);
    int output[2];
    if (pipe(output) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      if (const char* cpus = std::getenv("VERBORA_BENCH_SERVER_CPUS")) pinTo(cpus);
      dup2(output[1], STDOUT_FILENO);
      ::close(output[0]);
      ::close(output[1]);
      std::vector<char*> argv;
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    ::close(output[1]);
    std::string line;
    pollfd descriptor{output[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && ::poll(&descriptor, 1, 10000) > 0) {
      char c;
      if (::read(output[0], &c, 1) != 1) break;
      line += c;
    }
    ::close(output[0]);
    if (line.starts_with("listening port=")) m_port = std::atoi(line.c_str() + 15);
  }
  ~BenchProcess() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
  }
  BenchProcess(const BenchProcess&) = delete;
  BenchProcess& operator=(const BenchProcess&) = delete;

  bool started() const { return m_port > 0; }
  int port() const { return m_port; }
  std::string url() const { return "ws://127.0.0.1:" + std::to_string(m_port) + "/"; }

  // Resident memory in KiB.
  long residentKilobytes() const {
    std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
    std::string key;
    while (status >> key) {
      if (key == "VmRSS:") {
        long value = 0;
        status >> value;
        return value;
      }
    }
    return 0;
  }
  // User plus system CPU seconds used so far.
  double cpuSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(m_pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i) fields >> skip;  // fields 3..13
    long user = 0, system = 0;
    fields >> user >> system;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

 private:
  // Restricts this process to the cores in `list` ("0-3,6"); a list that
  // names no core leaves it as it is.
  static void pinTo(const char* list) {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::istringstream parts(list);
    std::string part;
    while (std::getline(parts, part, ',')) {
      int first = 0, last = 0;
      char dash = 0;
      std::istringstream range(part);
      if (!(range >> first)) continue;
      last = (range >> dash >> last && dash == '-') ? last : first;
      for (int cpu = first; cpu <= last && cpu < CPU_SETSIZE; ++cpu) CPU_SET(cpu, &set);
    }
    if (CPU_COUNT(&set) > 0) sched_setaffinity(0, sizeof set, &set);
  }

  pid_t m_pid = -1;
  int m_port = 0;
};

}  // namespace verbora::realtime
