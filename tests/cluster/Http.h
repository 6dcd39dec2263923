#pragma once
// A blocking HTTP client for the cluster tests, from a chosen loopback
// address (127.0.0.2, 127.0.0.3, ...) so that players behind the balancer
// have addresses of their own. A new connection for every request (see
// Http.cpp for why); every request has a connect and a total time-out. One
// thread uses an Http at a time.

#include <string>
#include <vector>

namespace verbora::cluster::test {

struct Answer {
  long status = 0;  // 0: no answer (refused, reset or timed out)
  std::string body;
};

class Http {
 public:
  // `base` is "http://host:port"; an empty `from` lets the system choose.
  explicit Http(std::string base, std::string from = {});
  ~Http();
  Http(const Http&) = delete;
  Http& operator=(const Http&) = delete;

  Answer get(const std::string& target, const std::vector<std::string>& headers = {});
  Answer post(const std::string& target, const std::string& body,
              const std::vector<std::string>& headers = {});

 private:
  Answer perform(const std::string& target, const std::string* body,
                 const std::vector<std::string>& headers);
  std::string m_base;
  std::string m_from;
  void* m_handle;
};

}  // namespace verbora::cluster::test
