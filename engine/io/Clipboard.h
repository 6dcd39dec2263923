#pragma once
// The system clipboard, for copying texts such as a room code.
//
// The engine starts with an in-memory clipboard (headless runs and tests);
// the window layer installs one backed by the windowing system once its
// window exists. The installed backend is owned here until it is replaced or
// the process exits. Main thread.

#include <memory>
#include <string>
#include <string_view>

namespace verbora::io {

// Where clipboard texts go.
class ClipboardBackend {
 public:
  virtual ~ClipboardBackend() = default;
  virtual void setText(std::string_view text) = 0;
  virtual std::string getText() const = 0;
};

// Keeps the text in memory; the default backend.
class MemoryClipboard final : public ClipboardBackend {
 public:
  void setText(std::string_view text) override { m_text = text; }
  std::string getText() const override { return m_text; }

 private:
  std::string m_text;
};

class Clipboard {
 public:
  // Puts `text` on the clipboard.
  static void setText(std::string_view text);
  // The clipboard's text ("" when it holds none).
  static std::string getText();
  // Takes over `backend` as the clipboard; nullptr restores a fresh
  // in-memory one. The previous backend is destroyed.
  static void install(std::unique_ptr<ClipboardBackend> backend);
};

}  // namespace verbora::io
