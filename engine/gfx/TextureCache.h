#pragma once
// Rasterised visuals kept as SDL textures until the visual changes.
//
// One entry per owner (a visual component's id). An entry is valid for the
// owner's current version and pixel size; when either changes the caller
// re-rasterises, unless the description hashes the same as before (a
// version bump that only moved a tint), in which case refresh() keeps the
// texture. Entries not used for `maxIdleFrames` frames are freed, and the
// least recently used go first when the byte budget is exceeded.
//
// Textures belong to the SDL_Renderer given at construction; the cache must
// be destroyed before it. Main thread only. Pointers returned stay valid
// until the next store(), evict() or endFrame().

#include "engine/gfx/Rasterizer.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace verbora::gfx {

struct CachedTexture {
  SDL_Texture* texture = nullptr;  // null for an empty visual
  int width = 0;
  int height = 0;
  Insets bleed;  // pixels
  bool tinted = false;
};

struct TextureCacheStats {
  std::size_t entries = 0;
  std::size_t bytes = 0;
  std::uint64_t rasterised = 0;  // stores since the cache was made
  std::uint64_t evicted = 0;
};

class TextureCache {
 public:
  explicit TextureCache(SDL_Renderer* renderer, std::size_t byteBudget = 96u << 20,
                        int maxIdleFrames = 180);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The texture for exactly this owner, version and requested pixel size, or
  // nullptr when it has to be made again. Marks the entry used this frame.
  const CachedTexture* find(std::uint64_t owner, std::uint64_t version, int pixelWidth,
                            int pixelHeight);
  // When the owner's entry has the same pixel size and raster hash, adopts
  // `version` and returns it (no re-rasterising); otherwise nullptr.
  const CachedTexture* refresh(std::uint64_t owner, std::uint64_t version, int pixelWidth,
                               int pixelHeight, std::uint64_t hash);
  // Uploads `bitmap` as the owner's texture, replacing any previous one.
  const CachedTexture* store(std::uint64_t owner, std::uint64_t version, int pixelWidth,
                             int pixelHeight, std::uint64_t hash, Bitmap bitmap);
  // Frees the owner's texture (a destroyed component).
  void evict(std::uint64_t owner);
  // Ends a frame: frees idle entries and trims to the byte budget.
  void endFrame();
  // Frees everything.
  void clear();

  TextureCacheStats stats() const;

 private:
  struct Entry {
    CachedTexture texture;
    std::uint64_t version = 0;
    std::uint64_t hash = 0;
    int requestWidth = 0;
    int requestHeight = 0;
    std::uint64_t lastUsed = 0;
    std::size_t bytes = 0;
  };
  void release(Entry& entry);

  SDL_Renderer* m_renderer;
  std::size_t m_budget;
  int m_maxIdle;
  std::uint64_t m_frame = 1;
  std::size_t m_bytes = 0;
  std::uint64_t m_rasterised = 0;
  std::uint64_t m_evicted = 0;
  std::unordered_map<std::uint64_t, Entry> m_entries;
};

// Creates a straight-alpha SDL texture from a premultiplied bitmap (null for
// an empty bitmap or when the renderer refuses).
SDL_Texture* uploadBitmap(SDL_Renderer* renderer, const Bitmap& bitmap);

}  // namespace verbora::gfx
