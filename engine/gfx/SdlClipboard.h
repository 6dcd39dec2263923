#pragma once
// The system clipboard through SDL, installed into io::Clipboard once the
// window exists (SDL's clipboard needs the video subsystem). Main thread.

#include "engine/io/Clipboard.h"

namespace verbora::gfx {

class SdlClipboard final : public io::ClipboardBackend {
 public:
  void setText(std::string_view text) override;
  std::string getText() const override;
};

// Installs an SdlClipboard as the process clipboard.
void installSdlClipboard();

}  // namespace verbora::gfx
