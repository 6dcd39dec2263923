/*
 * Passes clipboard text between the engine and SDL, logging a refused write rather than reporting
 * it to the caller.
 */
#include "engine/gfx/SdlClipboard.h"

#include "engine/io/Log.h"

#include <SDL.h>

#include <string>

namespace verbora::gfx {

void SdlClipboard::setText(std::string_view text) {
  // SDL needs a terminating null, which a view may lack.
  std::string copy(text);
  if (SDL_SetClipboardText(copy.c_str()) != 0) {
    io::logWarning("gfx", "clipboard refused the text", {{"error", SDL_GetError()}});
  }
}

std::string SdlClipboard::getText() const {
  char* text = SDL_GetClipboardText();
  std::string out = text ? text : "";
  // SDL's buffer is ours to free, once copied; null is fine here.
  SDL_free(text);
  return out;
}

void installSdlClipboard() { io::Clipboard::install(std::make_unique<SdlClipboard>()); }

}  // namespace verbora::gfx
