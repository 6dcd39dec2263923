/*
 * Gives the server tests what they run against: content files on disk, an HTTP client, a server
 * child process and PostgreSQL databases. HttpClient sends its requests through raw(), which
 * connects on demand and keeps unread bytes in m_pending, so one connection can serve several
 * requests. ServerProcess starts the binary on a port the system picks and reads that port from
 * the child's output, so port() means something only after a successful constructor. The database
 * classes do their set-up in the constructor and undo it in the destructor; an empty url() tells
 * the test that there is no database to use.
 */
#include "tests/server/TestSupport.h"

#include "tests/support/FreePort.h"
#include "tests/support/ListeningPort.h"
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>
#include <pqxx/pqxx>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace verbora::server::test {
namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char holds for bytes above 127.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// The two words cover both reading directions of the 3X2 grid: CAT runs through cells 1,2,3 and
// DOG backwards through 6,5,4. The pictures cover a relative path, a path with a leading slash and
// an absolute address. Each ofstream is a temporary that closes at the end of its statement, so
// both files are complete on return.
void writeFixtureContent(const std::string& folder) {
  // Creates the content folder itself too when it is missing; an ofstream would not.
  std::filesystem::create_directories(folder + "/images");
  std::ofstream(folder + "/verbora_json2")
      << R"({"levels_info":[{"level":1,"bonus_level":0,"grid_type":"3X2","image_url":"images/a.png",)"
      << R"("image_download":"/images/b.png","words":[{"word":"CAT","word_gridposition":"1,2,3","hint":["pet",""]},)"
      << R"({"word":"DOG","word_gridposition":"6,5,4","hint":["pet",""]}]},)"
      << R"({"level":2,"bonus_level":1,"grid_type":"3X2","image_url":"https://cdn.example/c.png","words":[]}],)"
      << R"("events":[],"dailychallenge":[],"league_rewards":[{"league_id":1,"coins":100,"bombs":1,"rockets":1,"hints":1}]})";
  std::ofstream(folder + "/images/a.png", std::ios::binary) << "\x89PNG fixture";
}

HttpClient::HttpClient(int port) : m_port(port) {}

HttpClient::~HttpClient() {
  if (m_socket >= 0) ::close(m_socket);
}

// Reuses the open socket if there is one. Code that drops a connection must set m_socket back to
// -1, or the next request would be sent on a closed descriptor.
bool HttpClient::connect() {
  if (m_socket >= 0) return true;
  m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
  // With these timeouts a silent server makes recv or send fail after 10 seconds instead of
  // blocking the test for good.
  timeval timeout{static_cast<time_t>(kSocketTimeout.count()), 0};
  setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  setsockopt(m_socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(m_port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(m_socket);
    m_socket = -1;
    return false;
  }
  return true;
}

// Each entry of headers is a whole "Name: value" line without its line ending, which is added
// here. The last CRLF makes the empty line that ends the request head.
HttpResponse HttpClient::get(const std::string& target, const std::vector<std::string>& headers) {
  std::string request =
      "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
  for (const auto& header : headers) request += header + "\r\n";
  return raw(request + "\r\n");
}

// Content-Length is taken from the body and added after the caller's headers, so callers should
// not pass one themselves.
HttpResponse HttpClient::post(const std::string& target, const std::string& body,
                              const std::vector<std::string>& headers) {
  std::string request =
      "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
  for (const auto& header : headers) request += header + "\r\n";
  request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  return raw(request);
}

// Sends the bytes as they are, then reads one answer in two steps: up to the empty line that ends
// the head, then as many body bytes as Content-Length names. Without that header the body is
// empty. Status stays 0 if no complete head arrives.
HttpResponse HttpClient::raw(const std::string& bytes) {
  HttpResponse response;
  if (!connect()) return response;
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a connection closed by the server into an error return;
    // otherwise SIGPIPE would end the test program.
    ssize_t n = ::send(m_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server may answer (413) before reading everything
    sent += static_cast<std::size_t>(n);
  }
  // Appends whatever has arrived to m_pending; false means the peer closed, an error occurred or
  // the timeout ran out.
  auto fill = [this]() {
    char buffer[65536];
    ssize_t n = ::recv(m_socket, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    m_pending.append(buffer, static_cast<std::size_t>(n));
    return true;
  };
  std::size_t headerEnd;
  // The search covers the whole buffer after every read, so an end mark split between two reads is
  // still found.
  while ((headerEnd = m_pending.find("\r\n\r\n")) == std::string::npos) {
    if (!fill()) {
      ::close(m_socket);
      m_socket = -1;
      m_pending.clear();
      return response;
    }
  }
  std::string head = m_pending.substr(0, headerEnd);
  m_pending.erase(0, headerEnd + 4);
  // For "HTTP/1.1 200 OK" the first space is at 8, so the three characters from 9 give 200.
  response.status = std::atoi(head.substr(head.find(' ') + 1, 3).c_str());
  std::size_t lineStart = head.find("\r\n");
  while (lineStart != std::string::npos) {
    // lineStart is the position of the CRLF before a header line. With "HTTP/1.1 200 OK" followed
    // by "A: b" and a further line, lineStart is 15 and next is 21, so the line starts at 17 and
    // has 21 - 15 - 2 = 4 characters.
    std::size_t next = head.find("\r\n", lineStart + 2);
    std::string line = head.substr(
        lineStart + 2, next == std::string::npos ? std::string::npos : next - lineStart - 2);
    auto colon = line.find(':');
    if (colon != std::string::npos) {
      std::string value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.erase(0, 1);
      // A header that comes twice keeps its last value.
      response.headers[lower(line.substr(0, colon))] = value;
    }
    lineStart = next;
  }
  std::size_t length =
      response.headers.count("content-length") ? std::stoul(response.headers["content-length"]) : 0;
  while (m_pending.size() < length) {
    // If the connection ends early, the status and headers are still returned, with a body shorter
    // than announced.
    if (!fill()) break;
  }
  response.body = m_pending.substr(0, length);
  // Bytes past this body stay in m_pending as the start of the next answer.
  m_pending.erase(0, std::min(length, m_pending.size()));
  if (lower(response.headers["connection"]) == "close") {
    ::close(m_socket);
    m_socket = -1;
    m_pending.clear();
  }
  return response;
}

ServerProcess::ServerProcess(std::vector<std::string> arguments, const ServerOptions& options) {
  std::string binary = std::string(VERBORA_BIN_DIR) + "/verbora-server";
  // Most server tests bring no content document; the server starts without
  // one only when told to.
  arguments.insert(arguments.begin(), {binary, "--port", "0", "--host", "127.0.0.1", "--access-log",
                                       "0", "--allow-empty-content"});
  // Stdout must be a pipe, because the listening port is read from it below; only stderr is open
  // to choice.
  testsupport::Redirect err = options.stderrFile.empty()
                                  ? testsupport::Redirect::inherit()
                                  : testsupport::Redirect::truncate(options.stderrFile);
  // The child inherits the soft descriptor limit; lowering ours only for
  // the fork keeps the test's own limit (and the hard one) as it was.
  rlimit saved{};
  getrlimit(RLIMIT_NOFILE, &saved);
  if (options.descriptorLimit != 0) {
    rlimit lowered = saved;
    lowered.rlim_cur = options.descriptorLimit;
    setrlimit(RLIMIT_NOFILE, &lowered);
  }
  const bool started = m_child.start(arguments, testsupport::Redirect::pipe(), err);
  // Restored before the result is looked at, so a failed start does not leave the test program
  // with the lowered limit.
  if (options.descriptorLimit != 0) setrlimit(RLIMIT_NOFILE, &saved);
  if (!started) {
    ADD_FAILURE() << m_child.error();
    return;
  }
  std::string line;
  m_port = testsupport::readListeningPort(m_child, std::chrono::seconds(60), &line);
  if (m_port == 0) ADD_FAILURE() << "verbora-server did not start; first output: " << line;
}

// Also returns -1 when the child is no longer running, which lets the destructor call it after an
// earlier terminate() or kill().
int ServerProcess::terminate() {
  if (!m_child.isRunning()) return -1;
  std::optional<testsupport::Exit> exit = m_child.stop(std::chrono::seconds(30));
  return exit ? exit->status() : -1;
}

ServerProcess::~ServerProcess() { terminate(); }

PostgresDatabase::PostgresDatabase() {
  const char* admin = std::getenv("VERBORA_TEST_PG_URL");
  if (!admin || !*admin) return;
  m_adminUrl = admin;
  static std::atomic<int> counter{0};
  // The pid separates test programs running at the same time, the counter separates objects within
  // one program.
  m_name = "verbora_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
  {
    pqxx::connection connection(m_adminUrl);
    // CREATE DATABASE and DROP DATABASE cannot run inside a transaction block, hence
    // nontransaction.
    pqxx::nontransaction work(connection);
    work.exec("DROP DATABASE IF EXISTS " + work.quote_name(m_name));
    work.exec("CREATE DATABASE " + work.quote_name(m_name));
  }
  auto hostStart = m_adminUrl.find("://") + 3;
  auto slash = m_adminUrl.find('/', hostStart);
  auto query = m_adminUrl.find('?', hostStart);
  std::string base = m_adminUrl.substr(0, slash == std::string::npos ? query : slash);
  m_url = base + "/" + m_name + (query == std::string::npos ? "" : m_adminUrl.substr(query));
}

PostgresDatabase::~PostgresDatabase() {
  if (m_name.empty()) return;
  // An exception that left the destructor would end the whole test program.
  try {
    pqxx::connection connection(m_adminUrl);
    pqxx::nontransaction work(connection);
    // FORCE ends sessions still connected to the database, which would otherwise make the drop
    // fail.
    work.exec("DROP DATABASE IF EXISTS " + work.quote_name(m_name) + " WITH (FORCE)");
  } catch (const std::exception&) {
    // A database left behind is named by pid and is harmless.
  }
}

// Wraps a command in runuser when the tests run as root, so that initdb, start and stop all run as
// the user who owns the cluster's files.
std::vector<std::string> DurablePostgres::asOwner(std::vector<std::string> command) const {
  if (m_asPostgres) command.insert(command.begin(), {"/usr/sbin/runuser", "-u", "postgres", "--"});
  return command;
}

// Picks the binaries, makes the folder, runs initdb, then starts the server. Each failing step
// sets m_error and returns with m_url still empty; the destructor then removes the folder, so the
// logs named in m_error last only as long as the object.
DurablePostgres::DurablePostgres() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ignored)) {
    std::string bin = (entry.path() / "bin").string();
    // The paths are compared as text, so version folder 16 wins over 15 whatever order the
    // directory is listed in.
    if (std::filesystem::exists(bin + "/initdb") && bin > m_bin) m_bin = bin;
  }
  if (m_bin.empty()) {
    m_error = "PostgreSQL is not installed";
    return;
  }
  static std::atomic<int> counter{0};
  m_folder = (std::filesystem::temp_directory_path() /
              ("verbora-pg-" + std::to_string(getpid()) + "-" + std::to_string(counter++)))
                 .string();
  // Clears what an earlier process with the same pid may have left, since initdb refuses a data
  // directory that is not empty.
  std::filesystem::remove_all(m_folder, ignored);
  std::filesystem::create_directories(m_folder);
  std::string user = "postgres";
  if (getuid() == 0) {
    // PostgreSQL refuses to run as root; its files belong to the postgres user.
    passwd* owner = getpwnam("postgres");
    if (!owner || ::chown(m_folder.c_str(), owner->pw_uid, owner->pw_gid) != 0) {
      m_error = "running as root without a postgres user";
      return;
    }
    m_asPostgres = true;
  } else if (passwd* self = getpwuid(getuid())) {
    user = self->pw_name;
  }
  const std::string data = m_folder + "/data";
  // initdb's own syncing only protects the template files; commits made
  // later are synced by the server's fsync=on.
  if (testsupport::runProgram(
          asOwner({m_bin + "/initdb", "-D", data, "-U", user, "-A", "trust", "--no-sync"}), 60,
          m_folder + "/initdb.log") != 0) {
    m_error = "initdb failed; see " + m_folder + "/initdb.log";
    return;
  }
  const int port = testsupport::freeLoopbackPort();
  // With -w, pg_ctl returns only once the server accepts connections or 30 seconds have passed.
  // The -k option puts the Unix socket in the test's folder, so the system's default socket
  // directory is not needed.
  if (testsupport::runProgram(
          asOwner({m_bin + "/pg_ctl", "-D", data, "-l", m_folder + "/server.log", "-w", "-t", "30",
                   "-o",
                   "-p " + std::to_string(port) + " -k " + m_folder +
                       " -c listen_addresses=127.0.0.1 -c fsync=on -c synchronous_commit=on",
                   "start"}),
          45, m_folder + "/pg_ctl.log") != 0) {
    m_error = "PostgreSQL did not start; see " + m_folder + "/server.log";
    return;
  }
  m_started = true;
  m_url = "postgresql://" + user + "@127.0.0.1:" + std::to_string(port) + "/postgres";
}

DurablePostgres::~DurablePostgres() {
  // Immediate mode skips the clean shutdown, which costs nothing as the data is deleted next.
  // Waiting with -w keeps the server from still using the folder while it is removed.
  if (m_started) {
    testsupport::runProgram(
        asOwner({m_bin + "/pg_ctl", "-D", m_folder + "/data", "-m", "immediate", "-w", "stop"}),
        30);
  }
  std::error_code ignored;
  if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
}

}  // namespace verbora::server::test
