#include "engine/gfx/PictureLibrary.h"

#include "engine/gfx/Rasterizer.h"
#include "engine/io/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace verbora::gfx {
namespace {

class LogCapture {
 public:
  LogCapture() {
    io::setLogSink([this](std::string_view line) { lines.emplace_back(line); });
  }
  ~LogCapture() { io::setLogSink({}); }
  int count(std::string_view needle) const {
    int n = 0;
    for (const auto& line : lines) n += line.find(needle) != std::string::npos;
    return n;
  }
  std::vector<std::string> lines;
};

// The ARGB pixel at the centre of a bitmap's rect.
std::uint32_t centre(const Bitmap& bitmap) {
  cairo_surface_flush(bitmap.surface.get());
  const unsigned char* data = cairo_image_surface_get_data(bitmap.surface.get());
  int stride = cairo_image_surface_get_stride(bitmap.surface.get());
  return reinterpret_cast<const std::uint32_t*>(data + (bitmap.height / 2) * stride)[bitmap.width / 2];
}

TEST(PictureLibrary, MissingAndCorruptPicturesDrawThePlaceholderAndAreLoggedOnce) {
  LogCapture log;
  PictureLibrary pictures;
  Rasterizer rasterizer(pictures);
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

}  // namespace
}  // namespace verbora::gfx
