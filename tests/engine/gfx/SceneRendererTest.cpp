/*
 * Renders small node trees into an offscreen 540 x 960 target and checks both the pixels and the
 * renderer's own counters. A test changes the tree, runs engine.frame so that the change takes
 * effect, then either calls render on the target or calls prepare and draw itself when the answer
 * of prepare matters. The counters show the work behind a picture: how many visuals were drawn,
 * culled or rasterised, and how many rasters are cached. Canvas coordinates are twice the target's
 * pixels, which is the base of the expected positions.
 */
#include "engine/gfx/SceneRenderer.h"

#include "engine/core/Engine.h"
#include "engine/gfx/Snapshot.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace verbora::gfx {
namespace {

using engine::Node;

// The target is created with the picture library and is declared last, so it is destroyed before
// the library and the engine.
class SceneRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    target = OffscreenTarget::create(540, 960, pictures, nullptr);
    ASSERT_NE(target, nullptr);
  }
  // A node with its centre at `center` (canvas units) and `size`.
  Node& placed(Node& parent, engine::Vec2 center, engine::Vec2 size) {
    Node& node = parent.createChild("n");
    // With both anchors at the parent's corner, the position counts from that corner and not from
    // its middle: in a 600-unit parent, 300 is the centre.
    node.setAnchors({0, 0});
    node.setSizeDelta(size);
    node.setAnchoredPosition(center);
    return node;
  }
  std::uint32_t pixel(int x, int y) const {
    SDL_Surface* s = target->surface();
    // The pitch is in bytes, hence the division by four. The mask drops alpha, so results compare
    // with plain RRGGBB values.
    return static_cast<const std::uint32_t*>(s->pixels)[y * s->pitch / 4 + x] & 0xFFFFFFu;
  }

  PictureLibrary pictures;
  engine::Engine engine;
  std::unique_ptr<OffscreenTarget> target;
};

TEST_F(SceneRendererTest, ColourChangesAreTintedWithoutReRasterising) {
  auto& image = placed(engine.canvas(), {540, 960}, {540, 960}).addComponent<ui::Image>();
  // Rounded, so that it is rasterised (a square one needs no raster at all).
  ui::ShapeStyle rounded;
  rounded.cornerRadius = 40;
  image.setShape(rounded);
  image.setColor(ui::Color::fromHex(0xFF0000));
  engine.frame(1.0 / 60);
  target->render(engine);
  EXPECT_EQ(pixel(270, 480), 0xFF0000u);
  EXPECT_EQ(target->renderer().stats().rasterised, 1);

  // The counter covers the latest render, not a running total: it goes from 1 back to 0 here.
  image.setColor(ui::Color::fromHex(0x0000FF));
  engine.frame(1.0 / 60);
  target->render(engine);
  EXPECT_EQ(pixel(270, 480), 0x0000FFu);
  EXPECT_EQ(target->renderer().stats().rasterised, 0) << "a tint change reuses the raster";

  ui::ShapeStyle bordered;
  bordered.borderColor = ui::Color::white();
  bordered.borderWidth = 20;
  image.setShape(bordered);
  engine.frame(1.0 / 60);
  target->render(engine);
  EXPECT_EQ(target->renderer().stats().rasterised, 1) << "a new shape is rasterised again";
  // The panel is 540 units wide around 540, so it spans pixels 135 to 405; x = 140 is five pixels
  // inside its left edge and within the ten-pixel border.
  EXPECT_EQ(pixel(140, 480), 0xFFFFFFu) << "the border, 10 px in at half scale";
}

TEST_F(SceneRendererTest, AnUnchangedTreeReportsNoChange) {
  placed(engine.canvas(), {540, 960}, {300, 300}).addComponent<ui::Label>("Hi");
  engine.frame(1.0 / 60);
  // Calls prepare directly because its result is what is tested: true when there is something new
  // to draw. The first frame is drawn, so the next prepare has an identical frame to compare with.
  ASSERT_TRUE(target->renderer().prepare(engine, 540, 960));
  target->renderer().draw();
  engine.frame(1.0 / 60);
  EXPECT_FALSE(target->renderer().prepare(engine, 540, 960));
  engine.canvas().child(0).setAnchoredPosition({500, 900});
  engine.frame(1.0 / 60);
  EXPECT_TRUE(target->renderer().prepare(engine, 540, 960));
}

// A clipping window over a row of pages (a carousel): only what reaches
// into the window is rasterised; the rest costs no raster and no texture.
TEST_F(SceneRendererTest, VisualsWhollyOutsideTheirClipAreNeitherRasterisedNorDrawn) {
  Node& window = placed(engine.canvas(), {540, 960}, {600, 600});
  window.setClipsChildren(true);
  struct Case {
    const char* what;
    double x;  // centre in the window's space, whose rect is -300..300
    bool shadow;
    bool drawn;
  } cases[] = {
      {"inside", 0, false, true},
      {"across the edge", 320, false, true},
      {"touching the edge from outside", 340, false, false},
      {"one page to the right", 600, false, false},
      {"one page to the left", -600, false, false},
      {"just outside, its shadow reaching in", -345, true, true},
      {"just outside, without a shadow", -345, false, false},
  };
  // A page is 80 wide, so it reaches 40 to each side of x. At 320 it spans 280 to 360 and overlaps
  // the window by 20; at 340 it starts exactly at the edge, 300, and shares no area. At -345 it
  // ends at -305, five units short, and only the shadow blurred by 20 reaches in.
  for (const Case& c : cases) {
    Node& page = placed(window, {300 + c.x, 300}, {80, 80});
    auto& image = page.addComponent<ui::Image>();
    image.setColor(ui::Color::fromHex(0x00FF00));
    ui::ShapeStyle shape;
    shape.cornerRadius = 8;  // rasterised when drawn
    image.setShape(shape);
    if (c.shadow) {
      shape.shadow = true;
      shape.shadowColor = ui::Color::fromHex(0x000000);
      shape.shadowBlur = 20;
      shape.shadowOffset = {0, 0};
      image.setShape(shape);
    }
    engine.frame(1.0 / 60);
    target->render(engine);
    const RenderStats stats = target->renderer().stats();
    EXPECT_EQ(stats.visuals, c.drawn ? 1 : 0) << c.what;
    EXPECT_EQ(stats.culled, c.drawn ? 0 : 1) << c.what;
    // A shadow has a raster of its own, so a page with one takes two cache entries. A culled page
    // takes none.
    EXPECT_EQ(stats.cache.entries, c.drawn ? (c.shadow ? 2u : 1u) : 0u) << c.what;
    // The page is destroyed, a frame run and the cache emptied, so that the next case counts only
    // its own visual and rasters.
    page.destroy();
    engine.frame(1.0 / 60);
    target->renderer().cache().clear();
  }
}

TEST_F(SceneRendererTest, APageScrolledIntoItsClipIsRasterisedThenAndShown) {
  Node& window = placed(engine.canvas(), {540, 960}, {1080, 1920});
  window.setClipsChildren(true);
  Node& row = placed(window, {540, 960}, {1080, 1920});
  const std::uint32_t colours[] = {0xFF0000u, 0x00FF00u, 0x0000FFu};
  for (int i = 0; i < 3; ++i) {
    // The centres are 540, 1620 and 2700 in a window 1080 wide, so one page at a time lies inside
    // the clip.
    Node& page = placed(row, {540 + 1080.0 * i, 960}, {1080, 1920});
    auto& image = page.addComponent<ui::Image>();
    image.setColor(ui::Color::fromHex(colours[i]));
    ui::ShapeStyle rounded;
    rounded.cornerRadius = 40;
    image.setShape(rounded);
    placed(page, {540, 960}, {400, 100}).addComponent<ui::Label>("Page");
  }
  engine.frame(1.0 / 60);
  target->render(engine);
  EXPECT_EQ(pixel(270, 100), colours[0]);
  EXPECT_EQ(target->renderer().stats().rasterised, 2) << "the first page's picture and label";
  EXPECT_EQ(target->renderer().stats().culled, 4) << "the other two pages";
  // Moving the row left by 1080 brings the second page's centre from 1620 to 540 and the first
  // page's to -540, out of the window.
  row.setAnchoredPosition({540 - 1080, 960});
  engine.frame(1.0 / 60);
  target->render(engine);
  EXPECT_EQ(pixel(270, 100), colours[1]);
  EXPECT_EQ(target->renderer().stats().rasterised, 2) << "the second page, now in view";
  // A clipping node out of view hides its whole subtree.
  window.setAnchoredPosition({540 + 2000, 960});
  // The window now spans 2000 to 3080 units, wholly beyond the 1080-wide canvas.
  engine.frame(1.0 / 60);
  target->render(engine);
  EXPECT_EQ(target->renderer().stats().rasterised, 0);
  EXPECT_EQ(target->renderer().stats().visuals, 0);
}

// A square one-colour panel on whole pixels draws from the shared white
// texel: no raster, no texture of its own, and exactly its own pixels.
TEST_F(SceneRendererTest, APlainRectangleOnWholePixelsNeedsNoRaster) {
  struct Case {
    const char* what;
    engine::Vec2 centre;  // canvas units; the target is at half scale
    double cornerRadius;
    int rasterised;
  } cases[] = {
      {"square, on whole pixels", {540, 960}, 0, 0},
      {"square, half a pixel off", {541, 961}, 0, 1},
      {"rounded", {540, 960}, 20, 1},
  };
  // A black backdrop over the whole canvas gives the pixels next to the panel a known colour. It
  // is a plain rectangle itself and adds nothing to the raster count, as the first case shows with
  // its total of 0.
  engine.canvas().addComponent<ui::Image>().setColor(ui::Color::fromHex(0x000000));
  // The panel's left edge is its centre minus 200 units: 540 gives 340, which is pixel 170
  // exactly, while 541 gives 341, which is pixel 170.5 and falls between pixels.
  for (const Case& c : cases) {
    Node& panel = placed(engine.canvas(), c.centre, {400, 200});
    auto& image = panel.addComponent<ui::Image>();
    image.setColor(ui::Color::fromHex(0x3366CC));
    ui::ShapeStyle shape;
    shape.cornerRadius = c.cornerRadius;
    image.setShape(shape);
    // Without this, a raster left over from an earlier case could be reused and the count would
    // come out too low.
    target->renderer().cache().clear();
    engine.frame(1.0 / 60);
    target->render(engine);
    EXPECT_EQ(target->renderer().stats().rasterised, c.rasterised) << c.what;
    EXPECT_EQ(pixel(270, 480), 0x3366CCu) << c.what;
    if (c.rasterised == 0) {
      // The panel covers pixels 170..369 x 430..529, no more and no less.
      for (auto [x, y, inside] : {std::tuple{170, 480, true},
                                  {369, 480, true},
                                  {169, 480, false},
                                  {370, 480, false},
                                  {270, 430, true},
                                  {270, 529, true},
                                  {270, 429, false},
                                  {270, 530, false}}) {
        EXPECT_EQ(pixel(x, y), inside ? 0x3366CCu : 0x000000u) << c.what << " at " << x << "," << y;
      }
    }
    panel.destroy();
    engine.frame(1.0 / 60);
  }
}

// Hides its node when it starts, as panels that wait to be opened do.
class HiddenOnStart : public engine::Component {
 public:
  // Runs during engine.frame and not in addComponent, so between the two the node is still active
  // and would be drawn.
  void start() override { node().setActive(false); }
};

TEST_F(SceneRendererTest, ANewSceneIsFirstDrawnOnceItsComponentsHaveStarted) {
  Node& panel = placed(engine.canvas(), {540, 960}, {1080, 1920});
  panel.addComponent<ui::Image>().setColor(ui::Color::fromHex(0xFF0000));
  panel.addComponent<HiddenOnStart>();
  placed(engine.canvas(), {540, 960}, {300, 300}).addComponent<ui::Label>("Level");
  SceneRenderer& renderer = target->renderer();
  // From here prepare returns false until the engine has run a frame. Otherwise the red panel,
  // which covers the canvas, would be shown before its start hides it.
  renderer.sceneReplaced();
  EXPECT_FALSE(renderer.prepare(engine, 540, 960)) << "the frame the scene was built in";
  EXPECT_EQ(renderer.stats().rasterised, 0);
  engine.frame(1.0 / 60);
  ASSERT_TRUE(renderer.prepare(engine, 540, 960));
  EXPECT_EQ(renderer.stats().visuals, 1) << "the label; the panel hid itself on start";
  EXPECT_EQ(renderer.stats().cache.entries, 1u);
}

// A picture red on its left half and blue on its right, over the whole
// 540 x 960 target (half scale of the canvas).
class TextureOffsetTest : public SceneRendererTest {
 protected:
  void SetUp() override {
    // The override replaces the base version, so it has to call it to get the target.
    SceneRendererTest::SetUp();
    pictures.addPainter("halves", [](cairo_t* cr, double w, double h) {
      cairo_set_source_rgb(cr, 1, 0, 0);
      cairo_rectangle(cr, 0, 0, w / 2, h);
      cairo_fill(cr);
      cairo_set_source_rgb(cr, 0, 0, 1);
      cairo_rectangle(cr, w / 2, 0, w / 2, h);
      cairo_fill(cr);
    });
    image = &placed(engine.canvas(), {540, 960}, {1080, 1920}).addComponent<ui::Image>();
    image->setPicture("halves");
  }
  // The colours at 1/8, 3/8, 5/8 and 7/8 of the width, mid-height.
  std::vector<std::uint32_t> row() {
    engine.frame(1.0 / 60);
    target->render(engine);
    // An eighth of 540 is 67.5, which gives 67, and the others follow in steps of 135. None is
    // near the seam at 270.
    return {pixel(67, 480), pixel(202, 480), pixel(337, 480), pixel(472, 480)};
  }
  static constexpr std::uint32_t kRed = 0xFF0000u, kBlue = 0x0000FFu;
  ui::Image* image = nullptr;
};

TEST_F(TextureOffsetTest, TheOffsetSlidesThePictureLeftAndWrapsIt) {
  struct Case {
    double offset;
    std::vector<std::uint32_t> seen;
  } cases[] = {
      {0.0, {kRed, kRed, kBlue, kBlue}},  {0.5, {kBlue, kBlue, kRed, kRed}},
      {0.25, {kRed, kBlue, kBlue, kRed}},  // read from 0.25 on, the last quarter from 0 again
      {0.75, {kBlue, kRed, kRed, kBlue}}, {2.25, {kRed, kBlue, kBlue, kRed}},
  };
  // Rasterises the picture once beforehand, so that each case below can expect a count of 0.
  row();
  for (const Case& c : cases) {
    // The offset is added to the position in the picture and whole turns drop out. With 0.25 the
    // four samples read 0.375, 0.625, 0.875 and 1.125, the last wrapping to 0.125: red, blue,
    // blue, red. An offset of 2.25 gives the same.
    image->setTextureOffset({c.offset, 0});
    EXPECT_EQ(row(), c.seen) << "offset " << c.offset;
    EXPECT_EQ(target->renderer().stats().rasterised, 0) << "a scroll reuses the raster";
  }
}

TEST_F(TextureOffsetTest, AFillCutsThePictureRatherThanSqueezingIt) {
  image->setFillMethod(ui::FillMethod::Horizontal);
  // The fill ends at pixel 378, between the third sample at 337 and the fourth at 472. A picture
  // squeezed into that width would turn blue at 189, so the second sample at 202 tells cutting
  // from squeezing.
  image->setFillAmount(0.7);
  std::vector<std::uint32_t> seen = row();
  EXPECT_EQ(seen[0], kRed);
  EXPECT_EQ(seen[1], kRed) << "3/8 of the picture stays at 3/8 of the rect";
  EXPECT_EQ(seen[2], kBlue);
  EXPECT_NE(seen[3], kBlue) << "past the fill nothing is drawn";
}

TEST_F(TextureOffsetTest, OnlyAWholePixelOfMovementAsksForARedraw) {
  auto& renderer = target->renderer();
  // Draws only when prepare reports a change, as a real loop would, so small movements are
  // measured from the last frame drawn and can add up to a redraw.
  auto changed = [&] {
    engine.frame(1.0 / 60);
    bool differs = renderer.prepare(engine, 540, 960);
    if (differs) renderer.draw();
    return differs;
  };
  ASSERT_TRUE(changed());
  // The picture is 540 pixels wide: one pixel is 1/540 of the offset.
  image->setTextureOffset({0.3 / 540, 0});
  EXPECT_FALSE(changed()) << "a third of a pixel shows nothing new";
  image->setTextureOffset({1.1 / 540, 0});
  EXPECT_TRUE(changed()) << "one whole pixel";
  // Only 0.3 of a pixel beyond the 1.1 that was drawn last, so there is again nothing to show.
  image->setTextureOffset({1.4 / 540, 0});
  EXPECT_FALSE(changed());
  // The same rule for a slow movement of the node (0.5 canvas units = 0.25 px).
  image->node().setAnchoredPosition({540.5, 960});
  EXPECT_FALSE(changed());
  // Now 2.5 units from the drawn position at 540, which is 1.25 pixels.
  image->node().setAnchoredPosition({542.5, 960});
  EXPECT_TRUE(changed()) << "a whole pixel to the right";
}

TEST_F(SceneRendererTest, ClippingNodesHideWhatLiesOutside) {
  Node& viewport = placed(engine.canvas(), {540, 960}, {200, 200});
  viewport.setClipsChildren(true);
  // The image is 500 pixels square around the viewport's centre and covers y from 230 to 730, so
  // the pixel at (270, 300) would be green if the viewport did not clip it to 430 to 530.
  auto& inner = placed(viewport, {100, 100}, {1000, 1000}).addComponent<ui::Image>();
  inner.setColor(ui::Color::fromHex(0x00FF00));
  engine.frame(1.0 / 60);
  target->render(engine);
  EXPECT_EQ(pixel(270, 480), 0x00FF00u);
  EXPECT_NE(pixel(270, 300), 0x00FF00u) << "outside the viewport's 100-pixel square";
}

TEST_F(SceneRendererTest, AMissingPictureDrawsThePlaceholder) {
  auto& image = placed(engine.canvas(), {540, 960}, {400, 400}).addComponent<ui::Image>();
  image.setPicture("missing_level_picture");
  engine.frame(1.0 / 60);
  target->render(engine);
  // The image covers pixels 170 to 370 across and 380 to 580 down, so this corner shows the bare
  // background to compare with.
  std::uint32_t clear = pixel(10, 10);
  EXPECT_NE(pixel(270, 480), clear);
  EXPECT_TRUE(pictures.missing().count("missing_level_picture"));
}

}  // namespace
}  // namespace verbora::gfx
