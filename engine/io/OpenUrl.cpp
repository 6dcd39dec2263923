/*
 * Checks an address and passes it to the installed opener, by default one that starts xdg-open.
 * openUrl() runs isOpenableUrl() first; the openers do not repeat the check.
 */
#include "engine/io/OpenUrl.h"

#include "engine/io/Log.h"

#include <spawn.h>
#include <sys/wait.h>
#include <cctype>
#include <cerrno>
#include <thread>

extern char** environ;

namespace verbora::io {
namespace {

std::unique_ptr<UrlOpener>& openerSlot() {
  // The slot is allocated once and never freed, so it stays usable while other statics are
  // destroyed at exit.
  static std::unique_ptr<UrlOpener>* slot =
      new std::unique_ptr<UrlOpener>(std::make_unique<XdgUrlOpener>());
  return *slot;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // Only `text` is lowered, so `prefix` must be given in lower case.
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool isOpenableUrl(std::string_view url) {
  for (unsigned char c : url) {
    if (c <= ' ' || c == 0x7f) return false;
  }
  for (std::string_view scheme : {"http://", "https://"}) {
    // The address needs a host, not just the scheme.
    if (startsWithIgnoringCase(url, scheme))
      return url.size() > scheme.size() && url[scheme.size()] != '/';
  }
  // "mailto:" is 7 characters long, so the bare scheme is refused.
  return startsWithIgnoringCase(url, "mailto:") && url.size() > 7;
}

bool openUrl(std::string_view url) {
  if (!isOpenableUrl(url)) {
    logWarning("openurl", "address refused: only http(s) and mailto addresses are opened",
               {{"url", url.substr(0, 200)}});
    return false;
  }
  return openerSlot()->open(std::string(url));
}

void installUrlOpener(std::unique_ptr<UrlOpener> opener) {
  openerSlot() = opener ? std::move(opener) : std::make_unique<XdgUrlOpener>();
}

bool XdgUrlOpener::open(const std::string& url) {
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  // posix_spawnp returns the error number instead of setting errno, hence `status` is what gets
  // logged.
  int status = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
  if (status != 0) {
    logWarning("openurl", "cannot run xdg-open", {{"errno", status}});
    return false;
  }
  // Reap the helper when it ends so it does not linger as a zombie; the game
  // never waits for the browser.
  std::thread([child] {
    int ignored = 0;
    while (waitpid(child, &ignored, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace verbora::io
