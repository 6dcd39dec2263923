/*
 * Checks when a cached texture may be reused and when it must go, using small bitmaps rasterised
 * on a software target. Entries are stored under an id, a version and a pixel size, then looked up
 * with find() or carried to a new version with refresh(). Calls to endFrame() drive the ageing and
 * the memory budget, so the eviction test depends on where those calls fall between stores and
 * lookups.
 */
#include "engine/gfx/TextureCache.h"

#include "GfxFixture.h"
#include "engine/gfx/Rasterizer.h"

namespace verbora::gfx {
namespace {

class TextureCacheTest : public SoftwareTarget {
 protected:
  Bitmap square() { return rasterizer.rasterize(Visual{ImageVisual{}}, {0, 0, 10, 10}, 1.0); }
  PictureLibrary pictures;
  // Built from pictures, so it must stay declared after it: members are initialised in declaration
  // order.
  Rasterizer rasterizer{pictures};
};

TEST_F(TextureCacheTest, AnEntryHoldsForItsVersionAndPixelSizeOnly) {
  TextureCache cache(renderer);
  const CachedTexture* stored = cache.store(7, 1, 10, 10, 111, square());
  ASSERT_NE(stored, nullptr);
  ASSERT_NE(stored->texture, nullptr);
  EXPECT_EQ(cache.find(7, 1, 10, 10), stored);
  EXPECT_EQ(cache.find(7, 2, 10, 10), nullptr) << "a new version must be re-rasterised";
  EXPECT_EQ(cache.find(7, 1, 20, 20), nullptr) << "a new pixel size must be re-rasterised";
  EXPECT_EQ(cache.find(8, 1, 10, 10), nullptr);
}

TEST_F(TextureCacheTest, AVersionBumpWithTheSameRasterKeepsTheTexture) {
  TextureCache cache(renderer);
  SDL_Texture* first = cache.store(7, 1, 10, 10, 111, square())->texture;
  EXPECT_EQ(cache.refresh(7, 2, 10, 10, 222), nullptr) << "different pixels";
  // The fifth argument stands for the raster's content: 111 matches the stored entry and moves it
  // to version 2, while 222 above did not.
  const CachedTexture* kept = cache.refresh(7, 2, 10, 10, 111);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->texture, first);
  EXPECT_NE(cache.find(7, 2, 10, 10), nullptr) << "the refreshed version is now current";
  // Still one, from the store() above: a refresh does not count as a rasterisation.
  EXPECT_EQ(cache.stats().rasterised, 1u);
}

TEST_F(TextureCacheTest, UnusedEntriesAreFreedAndTheBudgetIsKept) {
  TextureCache cache(renderer, 1u << 20, 3);
  cache.store(1, 1, 10, 10, 1, square());
  cache.store(2, 1, 10, 10, 1, square());
  // Entry 1 was used in the first frame only; after three more it is idle.
  for (int frame = 0; frame < 4; ++frame) {
    // The lookup is itself the use that keeps entry 2 alive; without it both entries would go idle
    // together.
    EXPECT_NE(cache.find(2, 1, 10, 10), nullptr);
    cache.endFrame();
  }
  EXPECT_EQ(cache.find(1, 1, 10, 10), nullptr) << "idle for three frames";
  EXPECT_NE(cache.find(2, 1, 10, 10), nullptr);

  // A budget of one 12x12 bitmap (10 + a clear pixel each side): the older
  // entry goes when a second one arrives.
  TextureCache small(renderer, 12 * 12 * 4, 100);
  // One bitmap takes 12 * 12 * 4 = 576 bytes, which is the whole budget, and two would need 1152.
  // The idle limit of 100 frames rules out ageing as the cause of the eviction.
  small.store(1, 1, 10, 10, 1, square());
  small.endFrame();
  small.store(2, 1, 10, 10, 1, square());
  small.endFrame();
  EXPECT_EQ(small.stats().entries, 1u);
  EXPECT_NE(small.find(2, 1, 10, 10), nullptr);
}

}  // namespace
}  // namespace verbora::gfx
