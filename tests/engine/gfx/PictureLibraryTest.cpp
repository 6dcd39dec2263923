/*
 * Checks how named pictures are found, decoded and drawn, by rasterising them into small bitmaps
 * and reading single pixels back. Test pictures are made in memory: an SDL surface is filled with
 * flat colours, saved as BMP bytes and handed to the library under a name, so the expected pixel
 * values are exact. Painters and providers cover names that have no image data. The last test
 * follows the library's count of decoded bytes and decodes to see what is dropped and when it is
 * decoded again.
 */
#include "engine/gfx/PictureLibrary.h"

#include "engine/gfx/Rasterizer.h"
#include "engine/io/Log.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace verbora::gfx {
namespace {

// Collects log lines for as long as it lives. The sink holds this object's address, so the
// destructor has to replace it with an empty one before lines goes away.
class LogCapture {
 public:
  LogCapture() {
    io::setLogSink([this](std::string_view line) { lines.emplace_back(line); });
  }
  ~LogCapture() { io::setLogSink({}); }
  int count(std::string_view needle) const {
    int n = 0;
    // The comparison adds 0 or 1, so a line that contains the text twice still counts once.
    for (const auto& line : lines) n += line.find(needle) != std::string::npos;
    return n;
  }
  std::vector<std::string> lines;
};

// The ARGB pixel at the centre of a bitmap's rect.
std::uint32_t centre(const Bitmap& bitmap) {
  // Cairo may hold back drawing, so the surface is flushed before its memory is read directly.
  cairo_surface_flush(bitmap.surface.get());
  const unsigned char* data = cairo_image_surface_get_data(bitmap.surface.get());
  int stride = cairo_image_surface_get_stride(bitmap.surface.get());
  // The stride is in bytes and may exceed width times four, so the row is found on the byte
  // pointer before the cast to pixels.
  return reinterpret_cast<const std::uint32_t*>(data +
                                                (bitmap.height / 2) * stride)[bitmap.width / 2];
}

TEST(PictureLibrary, MissingAndCorruptPicturesDrawThePlaceholderAndAreLoggedOnce) {
  LogCapture log;
  PictureLibrary pictures;
  Rasterizer rasterizer(pictures);
  // Starts like a PNG signature but goes on with other bytes, so addImageData refuses it and the
  // name stays unknown.
  const unsigned char garbage[] = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};
  EXPECT_FALSE(pictures.addImageData("broken", garbage));
  for (const char* name : {"no_such_picture", "broken", "../../etc/passwd"}) {
    ImageVisual image;
    image.picture = name;
    for (int i = 0; i < 3; ++i) {
      Bitmap bitmap = rasterizer.rasterize(Visual{image}, {0, 0, 64, 64}, 1.0);
      ASSERT_TRUE(bitmap.surface) << name;
      EXPECT_EQ(centre(bitmap) >> 24, 0xFFu) << name << ": the placeholder is opaque";
    }
    EXPECT_FALSE(pictures.has(name));
    // Three rasterisations of the same name leave one log line, so a missing picture drawn every
    // frame does not flood the log.
    EXPECT_EQ(log.count(std::string("picture=") + name), 1) << name;
  }
}

TEST(PictureLibrary, PaintersAndProvidersAnswerTheirNames) {
  PictureLibrary pictures;
  pictures.addPainter("icon:dot", [](cairo_t* cr, double w, double h) {
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
  });
  pictures.addProvider([](std::string_view name) -> std::optional<Painter> {
    // Returning nullopt means the name is not this provider's, which is why avatar_2 stays unknown
    // below.
    if (name != "avatar_1") return std::nullopt;
    return Painter([](cairo_t*, double, double) {});
  });
  EXPECT_TRUE(pictures.has("icon:dot"));
  EXPECT_TRUE(pictures.has("avatar_1"));
  EXPECT_FALSE(pictures.has("avatar_2"));
  Rasterizer rasterizer(pictures);
  ImageVisual image;
  image.picture = "icon:dot";
  Bitmap bitmap = rasterizer.rasterize(Visual{image}, {0, 0, 32, 32}, 2.0);
  EXPECT_EQ(bitmap.width, 66) << "64 pixels and a clear one each side";
  EXPECT_EQ(centre(bitmap), 0xFFFF0000u);
  EXPECT_TRUE(bitmap.tinted) << "a bare picture is tinted when composited";
}

// The surface as the bytes of a BMP file; frees the surface.
std::vector<unsigned char> bmpFileOf(SDL_Surface* surface) {
  // Four bytes a pixel plus 1024 for the file's headers. The memory stream cannot grow, so the
  // buffer must be large enough before saving.
  std::vector<unsigned char> bytes(std::size_t(surface->w) * surface->h * 4 + 1024);
  SDL_RWops* out = SDL_RWFromMem(bytes.data(), int(bytes.size()));
  // The last argument 0 leaves the stream open, so that its position can still be asked for: that
  // position is the length of the file, and the buffer is cut to it.
  SDL_SaveBMP_RW(surface, out, 0);
  bytes.resize(std::size_t(SDL_RWtell(out)));
  SDL_RWclose(out);
  SDL_FreeSurface(surface);
  return bytes;
}

// A BMP file of the given size: left half opaque red, right half opaque blue.
std::vector<unsigned char> halvesPicture(int width, int height) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  // The right half takes what the left one leaves, so an odd width has no unfilled column.
  SDL_Rect left{0, 0, width / 2, height}, right{width / 2, 0, width - width / 2, height};
  SDL_FillRect(surface, &left, 0xFFFF0000u);
  SDL_FillRect(surface, &right, 0xFF0000FFu);
  return bmpFileOf(surface);
}

// Small pictures stay decoded; a large one is decoded again for every draw.
// Either way each raster shows the same picture at its natural size.
TEST(PictureLibrary, DecodedPicturesDrawTheSameOnEveryRaster) {
  struct Case {
    int width, height;
  };
  // Decoded at four bytes a pixel these take 8,192 and 2,880,000 bytes, one on each side of the
  // small and large handling.
  for (Case c : {Case{64, 32}, Case{1200, 600}}) {
    PictureLibrary pictures;
    ASSERT_TRUE(pictures.addImageData("halves", halvesPicture(c.width, c.height))) << c.width;
    EXPECT_EQ(pictures.naturalSize("halves").x, c.width);
    EXPECT_EQ(pictures.naturalSize("halves").y, c.height);
    Rasterizer rasterizer(pictures);
    ImageVisual image;
    image.picture = "halves";
    // The first width comes back after another one, so a draw that follows a different scale is
    // checked too.
    for (double width : {40.0, 80.0, 40.0}) {
      Bitmap whole = rasterizer.rasterize(Visual{image}, {0, 0, width, width / 2}, 1.0);
      ASSERT_TRUE(whole.surface);
      cairo_surface_flush(whole.surface.get());
      const unsigned char* data = cairo_image_surface_get_data(whole.surface.get());
      int stride = cairo_image_surface_get_stride(whole.surface.get());
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + (whole.height / 2) * stride);
      // The quarter points lie well away from the seam in the middle, where scaling may blend red
      // and blue.
      EXPECT_EQ(row[whole.width / 4], 0xFFFF0000u) << c.width << " at " << width;
      EXPECT_EQ(row[whole.width * 3 / 4], 0xFF0000FFu) << c.width << " at " << width;
    }
    // Nine-slicing reads the same pixels.
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 50);
    cairo_t* cr = cairo_create(target);
    // Red must still fill the left and blue the right after slicing; columns 10 and 90 of 100 lie
    // beyond the 4-wide margins and far from the seam.
    pictures.drawSliced("halves", cr, 100, 50, 4, 4, 4, 4, 1.0);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        cairo_image_surface_get_data(target) + 25 * cairo_image_surface_get_stride(target));
    EXPECT_EQ(row[10], 0xFFFF0000u) << c.width;
    EXPECT_EQ(row[90], 0xFF0000FFu) << c.width;
    cairo_surface_destroy(target);
  }
}

// A BMP file of one opaque colour.
std::vector<unsigned char> plainPicture(int width, int height, std::uint32_t argb) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(surface, nullptr, argb);
  return bmpFileOf(surface);
}

// A gallery of pictures, most of them never or long ago drawn: what stays
// decoded is bounded by the budget, whatever the number of pictures, and a
// picture whose pixels went is decoded again and draws the same.
TEST(PictureLibrary, DecodedPixelsStayWithinTheByteBudget) {
  // One decoded 64 x 64 picture takes 16,384 bytes, so the budget of 49,152 holds exactly three of
  // the six.
  constexpr std::size_t kOne = 64 * 64 * 4;
  PictureLibrary pictures(3 * kOne);
  Rasterizer rasterizer(pictures);
  const std::uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                                   0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF00FFu};
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(pictures.addImageData("p" + std::to_string(i), plainPicture(64, 64, colours[i])));
  }
  EXPECT_EQ(pictures.decodedBytes(), 0u) << "pixels wait for the first draw";
  auto drawn = [&](int i) {
    ImageVisual image;
    image.picture = "p" + std::to_string(i);
    return centre(rasterizer.rasterize(Visual{image}, {0, 0, 32, 32}, 1.0));
  };
  // Going round six pictures with room for three means each has been dropped before its turn comes
  // again: picture 0 returns when 3, 4 and 5 are held. The second round therefore checks pixels
  // that were decoded anew.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(drawn(i), colours[i]) << "picture " << i << ", round " << round;
      EXPECT_LE(pictures.decodedBytes(), 3 * kOne) << "after picture " << i;
    }
  }
  EXPECT_EQ(pictures.decodedBytes(), 3 * kOne) << "the three drawn last";
  // Pictures 3, 4 and 5 are held here. Drawing 5 and 4 leaves 3 as the one drawn longest ago, so
  // decoding 0 pushes 3 out, and removing p0 then leaves two pictures' worth of bytes.
  const std::uint64_t before = pictures.decodeCount();
  drawn(5);
  drawn(4);
  EXPECT_EQ(pictures.decodeCount(), before) << "recently drawn pictures are still decoded";
  drawn(0);
  EXPECT_EQ(pictures.decodeCount(), before + 1) << "the oldest had gone and is decoded again";
  pictures.remove("p0");
  EXPECT_EQ(pictures.decodedBytes(), 2 * kOne) << "a removed picture gives its pixels back";
}

}  // namespace
}  // namespace verbora::gfx
