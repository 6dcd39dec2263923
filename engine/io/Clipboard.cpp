/*
 * Routes the static clipboard calls to one process-wide backend slot, which is filled on first use
 * and never left null.
 */
#include "engine/io/Clipboard.h"

namespace verbora::io {
namespace {

// The slot is never deleted, so static destructors can still use it.
std::unique_ptr<ClipboardBackend>& backendSlot() {
  static std::unique_ptr<ClipboardBackend>* slot =
      new std::unique_ptr<ClipboardBackend>(std::make_unique<MemoryClipboard>());
  return *slot;
}

}  // namespace

void Clipboard::setText(std::string_view text) { backendSlot()->setText(text); }

std::string Clipboard::getText() { return backendSlot()->getText(); }

void Clipboard::install(std::unique_ptr<ClipboardBackend> backend) {
  backendSlot() = backend ? std::move(backend) : std::make_unique<MemoryClipboard>();
}

}  // namespace verbora::io
