#include "app/theme/ArtKit.h"

#include "app/theme/Emoji.h"
#include "app/theme/GameArt.h"
#include "app/theme/Icons.h"
#include "engine/gfx/Rasterizer.h"

#include <SDL.h>

#include <cstdlib>

namespace verbora::theme {
namespace {

// A white rounded piece; the board tints it. The corner radius is a share of
// the shorter side, so a piece stretched into a neighbour stays a capsule.
gfx::Painter piece(double radiusShare) {
  return [radiusShare](cairo_t* cr, double w, double h) {
    double r = std::min(w, h) * radiusShare;
    gfx::roundedRectPath(cr, 0, 0, w, h, r);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
  };
}

}  // namespace

void installArtKit(gfx::PictureLibrary& pictures, const std::filesystem::path& assetsFolder) {
  registerIcons(pictures);
  registerEmojiPictures(pictures);
  registerGameArt(pictures);
  pictures.addPainter("cell_plain", piece(0.24));
  pictures.addPainter("trail_head", piece(0.30));
  pictures.addPainter("trail_mid", piece(0.30));
  pictures.addPainter("trail_tail", piece(0.30));
  pictures.addPainter("cell_finish", piece(0.24));
  pictures.setSearchPath({assetsFolder / "pictures", assetsFolder});
}

std::filesystem::path defaultAssetsFolder() {
  if (const char* assets = std::getenv("VERBORA_ASSETS_DIR"); assets && *assets) return assets;
  std::filesystem::path base;
  if (char* path = SDL_GetBasePath()) {
    base = path;
    SDL_free(path);
  }
  return base / ".." / "assets";
}

}  // namespace verbora::theme
