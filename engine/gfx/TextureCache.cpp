/*
 * Uploads cairo bitmaps as SDL textures and keeps one per owner. A caller tries find(), then
 * refresh() with the raster hash, and calls store() with a new bitmap when both return nullptr.
 * Each hit or store stamps the entry with the current frame number; endFrame() uses those stamps
 * to free idle and surplus entries and then advances the number. m_bytes tracks the sum of the
 * entries' bytes, so textures must be freed through release().
 */
#include "engine/gfx/TextureCache.h"

#include "engine/io/Log.h"

#include <algorithm>
#include <vector>

namespace verbora::gfx {

namespace {

// Rows converted and uploaded at a time: a full-screen picture then needs a
// strip of scratch pixels rather than a second copy of itself.
constexpr int kStripRows = 64;

// Undoes cairo's premultiplication for one row.
void unpremultiplyRow(const std::uint32_t* row, std::uint32_t* out, int width) {
  for (int x = 0; x < width; ++x) {
    std::uint32_t p = row[x];
    std::uint32_t a = p >> 24;
    if (a == 0) {
      out[x] = 0;
    } else if (a == 255) {
      out[x] = p;
    } else {
      // Divides by alpha with rounding: a channel of 64 at alpha 128 gives (64 * 255 + 64) / 128 =
      // 128. The clamp keeps a channel larger than its alpha from spilling into the neighbouring
      // bits.
      std::uint32_t r = std::min(255u, (((p >> 16) & 0xFF) * 255 + a / 2) / a);
      std::uint32_t g = std::min(255u, (((p >> 8) & 0xFF) * 255 + a / 2) / a);
      std::uint32_t b = std::min(255u, ((p & 0xFF) * 255 + a / 2) / a);
      out[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
}

}  // namespace

SDL_Texture* uploadBitmap(SDL_Renderer* renderer, const Bitmap& bitmap) {
  if (!bitmap.surface || bitmap.width <= 0 || bitmap.height <= 0) return nullptr;
  cairo_surface_t* surface = bitmap.surface.get();
  // Cairo requires a flush before its pixels are read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STATIC, bitmap.width, bitmap.height);
  if (!texture) {
    io::logWarning("gfx", "texture not created", {{"error", SDL_GetError()}});
    return nullptr;
  }
  // SDL blends straight alpha on every renderer (the software one has no
  // custom blend modes), so undo cairo's premultiplication once here.
  int stripRows = std::min(kStripRows, bitmap.height);
  // For a 1080x1920 bitmap this holds 64 rows, 276,480 bytes, against 8,294,400 for the whole
  // picture.
  std::vector<std::uint32_t> pixels(std::size_t(bitmap.width) * stripRows);
  for (int top = 0; top < bitmap.height; top += stripRows) {
    // The last strip may be shorter: a height of 150 uploads 64, 64 and 22 rows.
    int rows = std::min(stripRows, bitmap.height - top);
    for (int y = 0; y < rows; ++y) {
      // Source rows are addressed by cairo's stride, which may include padding, while the scratch
      // rows are packed at width * 4 bytes.
      const auto* row =
          reinterpret_cast<const std::uint32_t*>(data + std::size_t(top + y) * stride);
      unpremultiplyRow(row, pixels.data() + std::size_t(y) * bitmap.width, bitmap.width);
    }
    SDL_Rect strip{0, top, bitmap.width, rows};
    SDL_UpdateTexture(texture, &strip, pixels.data(), bitmap.width * 4);
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

// At least one idle frame is enforced; with 0, endFrame() would free even the entries used in the
// frame just drawn.
TextureCache::TextureCache(SDL_Renderer* renderer, std::size_t byteBudget, int maxIdleFrames)
    : m_renderer(renderer), m_budget(byteBudget), m_maxIdle(std::max(1, maxIdleFrames)) {}

TextureCache::~TextureCache() { clear(); }

// Frees the texture and takes its bytes off the total, but leaves the entry in the map. Zeroing
// both fields makes a second call harmless.
void TextureCache::release(Entry& entry) {
  if (entry.texture.texture) SDL_DestroyTexture(entry.texture.texture);
  entry.texture.texture = nullptr;
  m_bytes -= entry.bytes;
  entry.bytes = 0;
}

const CachedTexture* TextureCache::find(std::uint64_t owner, std::uint64_t version, int width,
                                        int height) {
  auto it = m_entries.find(owner);
  if (it == m_entries.end()) return nullptr;
  Entry& e = it->second;
  // Compares the size that was asked for, not the bitmap's own size, which is stored separately
  // and may differ. A mismatch leaves lastUsed alone, so failed lookups do not keep an entry
  // alive.
  if (e.version != version || e.requestWidth != width || e.requestHeight != height) return nullptr;
  e.lastUsed = m_frame;
  return &e.texture;
}

const CachedTexture* TextureCache::refresh(std::uint64_t owner, std::uint64_t version, int width,
                                           int height, std::uint64_t hash) {
  auto it = m_entries.find(owner);
  if (it == m_entries.end()) return nullptr;
  Entry& e = it->second;
  if (e.hash != hash || e.requestWidth != width || e.requestHeight != height) return nullptr;
  // Adopting the version lets the next find() succeed without hashing again.
  e.version = version;
  e.lastUsed = m_frame;
  return &e.texture;
}

const CachedTexture* TextureCache::store(std::uint64_t owner, std::uint64_t version, int width,
                                         int height, std::uint64_t hash, Bitmap bitmap) {
  Entry& e = m_entries[owner];
  // Drops the owner's previous texture first; for a newly inserted entry this does nothing.
  release(e);
  e.texture.texture = uploadBitmap(m_renderer, bitmap);
  e.texture.width = bitmap.width;
  e.texture.height = bitmap.height;
  e.texture.bleed = bitmap.bleed;
  e.texture.tinted = bitmap.tinted;
  e.version = version;
  e.hash = hash;
  e.requestWidth = width;
  e.requestHeight = height;
  e.lastUsed = m_frame;
  // An empty bitmap counts as 0 bytes, yet its entry stays, so find() returns it with a null
  // texture and the caller need not rasterise again.
  e.bytes = e.texture.texture ? std::size_t(bitmap.width) * bitmap.height * 4 : 0;
  m_bytes += e.bytes;
  ++m_rasterised;
  return &e.texture;
}

void TextureCache::evict(std::uint64_t owner) {
  auto it = m_entries.find(owner);
  if (it == m_entries.end()) return;
  release(it->second);
  m_entries.erase(it);
  ++m_evicted;
}

void TextureCache::endFrame() {
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    // With a limit of 180, an entry last used in frame 10 goes at the end of frame 190.
    if (m_frame - it->second.lastUsed >= std::uint64_t(m_maxIdle)) {
      release(it->second);
      it = m_entries.erase(it);
      ++m_evicted;
    } else {
      ++it;
    }
  }
  if (m_bytes > m_budget) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> byAge;  // (lastUsed, owner)
    for (const auto& [owner, e] : m_entries) {
      // Textures used this frame are exempt, so the total can stay above the budget when one frame
      // needs more than that.
      if (e.lastUsed != m_frame) byAge.emplace_back(e.lastUsed, owner);
    }
    std::sort(byAge.begin(), byAge.end());
    // Oldest first, ties by owner id. Walking a separate list matters because evict() erases from
    // m_entries.
    for (const auto& [used, owner] : byAge) {
      if (m_bytes <= m_budget) break;
      evict(owner);
    }
  }
  ++m_frame;
}

// Brings m_bytes back to zero through release(). The frame number and the two counters carry on,
// and these entries are not counted as evicted.
void TextureCache::clear() {
  for (auto& [owner, e] : m_entries) release(e);
  m_entries.clear();
}

TextureCacheStats TextureCache::stats() const {
  return {m_entries.size(), m_bytes, m_rasterised, m_evicted};
}

}  // namespace verbora::gfx
