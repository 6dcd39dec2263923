#pragma once
// Opening a web page or a mail address in the user's own programs.
//
// openUrl() accepts only http://, https:// and mailto: addresses without
// spaces or control characters, and hands them to the installed UrlOpener.
// The default opener runs `xdg-open <url>` as a separate process with an
// argument list (never through a shell) and does not wait for it; tests
// install a RecordingUrlOpener instead. The installed opener is owned here
// until replaced. Main thread.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace verbora::io {

// Something that opens a checked address.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Opens `url`; false when it could not be handed on.
  virtual bool open(const std::string& url) = 0;
};

// Runs xdg-open (found on PATH) with the address as its only argument.
class XdgUrlOpener final : public UrlOpener {
 public:
  bool open(const std::string& url) override;
};

// Remembers the addresses it was given, for tests.
class RecordingUrlOpener final : public UrlOpener {
 public:
  bool open(const std::string& url) override {
    m_opened.push_back(url);
    return true;
  }
  // Every address opened so far, oldest first.
  const std::vector<std::string>& opened() const { return m_opened; }

 private:
  std::vector<std::string> m_opened;
};

// True when `url` is an http(s):// or mailto: address that openUrl() accepts.
bool isOpenableUrl(std::string_view url);

// Opens `url` with the installed opener; false when it is refused or cannot
// be opened.
bool openUrl(std::string_view url);

// Takes over `opener`; nullptr restores the XdgUrlOpener. Returns nothing:
// a test keeps a plain pointer to what it installed, valid until replaced.
void installUrlOpener(std::unique_ptr<UrlOpener> opener);

}  // namespace verbora::io
