// The layer above a scrolling picture, kept in a texture of its own: when it
// is made, when it is reused, and that the frame it composes is the frame
// drawn directly. It needs a renderer with render targets and custom blend
// modes, so it runs in a real window (Mesa's GL under Xvfb); the software
// renderer of snapshots must never keep one.

#include "engine/gfx/SceneRenderer.h"

#include "engine/core/Engine.h"
#include "engine/gfx/Snapshot.h"
#include "engine/gfx/Window.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "tests/engine/gfx/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace verbora::gfx {
namespace {

using engine::Node;

// A scene like the game screen's: a picture that scrolls sideways under a
// translucent rounded panel with a shadow, a label, an opaque bar, a
// clipped row (a hint carousel), a faint veil over the whole canvas and, on
// top, a small rounded "hand" that tutorials move about.
struct LayeredScene {
  explicit LayeredScene(PictureLibrary& pictures) {
    // Colour changes all along x, so a scroll changes every pixel.
    pictures.addPainter("stripes", [](cairo_t* cr, double w, double h) {
      for (int i = 0; i < 12; ++i) {
        cairo_set_source_rgb(cr, (i % 3) / 2.0, (i % 4) / 3.0, (i % 5) / 4.0);
        cairo_rectangle(cr, w * i / 12, 0, w / 12 + 1, h);
        cairo_fill(cr);
      }
    });
    background = &placed({540, 960}, {1080, 1920}).addComponent<ui::Image>();
    background->setPicture("stripes");
    panel = &placed({540, 1100}, {800, 500}).addComponent<ui::Image>();
    ui::ShapeStyle style;
    style.cornerRadius = 40;
    style.shadow = true;
    panel->setShape(style);
    panel->setColor({1, 1, 1, 0.6f});
    label = &placed({540, 1100}, {700, 200}).addComponent<ui::Label>("Layered");
    label->setFontSize(90);
    label->setColor(ui::Color::fromHex(0x202040));
    placed({540, 1800}, {1080, 160})
        .addComponent<ui::Image>()
        .setColor(ui::Color::fromHex(0x3366FF));
    Node& row = placed({540, 400}, {600, 200});
    row.setClipsChildren(true);
    ui::ShapeStyle rounded;
    rounded.cornerRadius = 30;
    for (double x : {-120.0, 300.0, 720.0}) {
      Node& tile = row.createChild("tile");
      tile.setAnchors({0, 0});
      tile.setSizeDelta({380, 160});
      tile.setAnchoredPosition({x, 100});
      auto& image = tile.addComponent<ui::Image>();
      image.setShape(rounded);
      image.setColor({1, 0.5f, 0.1f, 0.8f});
    }
    placed({540, 960}, {1080, 1920}).addComponent<ui::Image>().setColor({1, 1, 1, 0.15f});
    hand = &placed({300, 700}, {150, 150}).addComponent<ui::Image>();
    ui::ShapeStyle round;
    round.cornerRadius = 75;
    hand->setShape(round);
    hand->setColor(ui::Color::fromHex(0xFFD080));
  }
  Node& placed(engine::Vec2 center, engine::Vec2 size) {
    Node& node = engine.canvas().createChild("n");
    node.setAnchors({0, 0});
    node.setSizeDelta(size);
    node.setAnchoredPosition(center);
    return node;
  }
  // Scrolls the picture by `pixels` on a 540-pixel-wide target.
  void scroll(double pixels) {
    offset += pixels / 540;
    background->setTextureOffset({offset, 0});
  }

  engine::Engine engine;
  ui::Image* background = nullptr;
  ui::Image* panel = nullptr;
  ui::Label* label = nullptr;
  ui::Image* hand = nullptr;
  double offset = 0;
};

class CachedLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display.ready()) GTEST_SKIP() << "no display and no Xvfb";
    std::string error;
    window = Window::open({}, pictures, &error);
    if (!window) GTEST_SKIP() << "no window: " << error;
    scene = std::make_unique<LayeredScene>(pictures);
    // Let the window settle to its real size.
    LoopOptions settle;
    settle.maxFrames = 3;
    window->run(scene->engine, settle);
    renderer().invalidate();
  }
  SceneRenderer& renderer() { return window->renderer(); }
  // Runs a frame and draws it when it changed; the pixels drawn, or none.
  std::vector<std::uint32_t> frame() {
    scene->engine.frame(1.0 / 60);
    int width = 0, height = 0;
    window->pixelSize(width, height);
    std::vector<std::uint32_t> pixels;
    if (!renderer().prepare(scene->engine, width, height)) return pixels;
    renderer().draw();
    pixels.resize(std::size_t(width) * height);
    EXPECT_EQ(SDL_RenderReadPixels(window->sdlRenderer(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                   pixels.data(), width * 4),
              0)
        << SDL_GetError();
    SDL_RenderPresent(window->sdlRenderer());
    return pixels;
  }

  VirtualDisplay display;
  PictureLibrary pictures;
  std::unique_ptr<Window> window;
  std::unique_ptr<LayeredScene> scene;
};

// Source-alpha blending rounds to 8 bits at every layer, the kept layer's
// premultiplied pixels once more: a few steps per channel where several
// translucent layers overlap (two with Mesa 22), never a visible difference.
// Drawing the kept layer with the wrong blend differs by tens.
constexpr int kRounding = 3;

// The largest difference of one colour channel between two pictures.
int largestDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  int largest = 0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    for (int shift : {0, 8, 16}) {
      const int difference = int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF);
      largest = std::max(largest, std::abs(difference));
    }
  }
  return largest;
}

TEST_F(CachedLayerTest, TheLayerIsKeptWhileOnlyTheBackgroundMovesAndRedrawnWhenItChanges) {
  struct Step {
    const char* what;
    std::function<void(LayeredScene&)> change;
    bool cached;  // the frame took the layer from its texture
    int builds;   // layers drawn into the texture so far
  } steps[] = {
      {"a scroll under the layer drawn before keeps it", [](LayeredScene& s) { s.scroll(2); }, true,
       1},
      {"another scroll reuses it", [](LayeredScene& s) { s.scroll(3); }, true, 1},
      {"a panel above changes colour: drawn directly",
       [](LayeredScene& s) {
         s.panel->setColor({1, 0.9f, 0.8f, 0.6f});
       },
       false, 1},
      {"it changes again in the next frame, with a scroll: still direct",
       [](LayeredScene& s) {
         s.panel->setColor({0.8f, 0.9f, 1, 0.6f});
         s.scroll(2);
       },
       false, 1},
      {"a scroll under the now still layer keeps it anew", [](LayeredScene& s) { s.scroll(2); },
       true, 2},
      {"the label moves two pixels: direct",
       [](LayeredScene& s) {
         s.label->node().setAnchoredPosition({544, 1100});
       },
       false, 2},
      {"a scroll keeps the moved layer", [](LayeredScene& s) { s.scroll(2); }, true, 3},
      {"a scroll reuses it", [](LayeredScene& s) { s.scroll(2); }, true, 3},
  };
  ASSERT_FALSE(frame().empty()) << "a first drawn frame";
  scene->scroll(1);
  ASSERT_FALSE(frame().empty());
  EXPECT_FALSE(renderer().stats().layerCached) << "the first frame with a layer is drawn directly";
  EXPECT_EQ(renderer().stats().layerBuilds, 0u);
  for (const Step& step : steps) {
    step.change(*scene);
    ASSERT_FALSE(frame().empty()) << step.what << ": a change to draw";
    EXPECT_EQ(renderer().stats().layerCached, step.cached) << step.what;
    EXPECT_EQ(renderer().stats().layerBuilds, std::uint64_t(step.builds)) << step.what;
  }
  const int layeredCalls = renderer().stats().batches;
  // The background and the one texture, however many visuals lie above.
  EXPECT_LE(layeredCalls, 3);

  // An expose may have wiped the texture: the next frame builds it again.
  renderer().invalidate();
  scene->scroll(2);
  ASSERT_FALSE(frame().empty());
  EXPECT_EQ(renderer().stats().layerBuilds, 4u);

  // A still scene is not drawn at all, cached or not.
  scene->scroll(0.2);
  EXPECT_TRUE(frame().empty()) << "a fifth of a pixel shows nothing new";
}

TEST_F(CachedLayerTest, UnderANodeThatMovesOnTheStillPartIsKept) {
  frame();
  scene->scroll(1);
  frame();
  scene->scroll(2);
  ASSERT_FALSE(frame().empty());
  ASSERT_TRUE(renderer().stats().layerCached);
  const int whole = renderer().stats().layerBatches;
  ASSERT_GT(whole, 4);
  double x = 300;
  auto moveHand = [&](LayeredScene& s) {
    x += 4;
    s.hand->node().setAnchoredPosition({x, 700});
  };
  struct Step {
    const char* what;
    std::function<void(LayeredScene&)> change;
    int keptBatches;  // 0: drawn directly
    int builds;
  } steps[] = {
      {"the hand moves: the kept layer is stale, drawn directly", moveHand, 0, 1},
      {"it moves again: what lies under it stood still for two frames", moveHand, whole - 1, 2},
      {"and again, with a scroll: that part is reused",
       [&](LayeredScene& s) {
         moveHand(s);
         s.scroll(2);
       },
       whole - 1, 2},
      {"the hand stops, the background scrolls: the whole layer is kept",
       [](LayeredScene& s) { s.scroll(2); }, whole, 3},
  };
  for (const Step& step : steps) {
    step.change(*scene);
    ASSERT_FALSE(frame().empty()) << step.what;
    EXPECT_EQ(renderer().stats().layerBatches, step.keptBatches) << step.what;
    EXPECT_EQ(renderer().stats().layerBuilds, std::uint64_t(step.builds)) << step.what;
  }

  // The part kept under the hand, the hand drawn over it: the same picture.
  moveHand(*scene);
  frame();
  moveHand(*scene);
  std::vector<std::uint32_t> composed = frame();
  ASSERT_EQ(renderer().stats().layerBatches, whole - 1);
  renderer().setLayerCache(false);
  renderer().invalidate();
  std::vector<std::uint32_t> direct = frame();
  ASSERT_EQ(direct.size(), composed.size());
  EXPECT_LE(largestDifference(composed, direct), kRounding);
}

TEST_F(CachedLayerTest, TheComposedFrameIsTheFrameDrawnDirectly) {
  frame();
  scene->scroll(5);
  frame();
  scene->scroll(5);
  std::vector<std::uint32_t> composed = frame();
  ASSERT_FALSE(composed.empty());
  ASSERT_TRUE(renderer().stats().layerCached);

  renderer().setLayerCache(false);
  renderer().invalidate();
  std::vector<std::uint32_t> direct = frame();
  ASSERT_EQ(direct.size(), composed.size());
  EXPECT_FALSE(renderer().stats().layerCached);
  EXPECT_GT(renderer().stats().batches, 3) << "every visual drawn on its own";
  EXPECT_LE(largestDifference(composed, direct), kRounding);

  // The comparison sees the layer: a frame without the panel differs.
  scene->panel->node().setActive(false);
  std::vector<std::uint32_t> withoutPanel = frame();
  ASSERT_EQ(withoutPanel.size(), direct.size());
  EXPECT_GT(largestDifference(withoutPanel, direct), 40);
}

TEST(CachedLayerSoftware, TheSnapshotRendererAlwaysDrawsDirectly) {
  PictureLibrary pictures;
  auto target = OffscreenTarget::create(540, 960, pictures, nullptr);
  ASSERT_NE(target, nullptr);
  LayeredScene scene(pictures);
  SceneRenderer& renderer = target->renderer();
  for (int step = 0; step < 4; ++step) {
    scene.scroll(3);
    scene.engine.frame(1.0 / 60);
    ASSERT_TRUE(renderer.prepare(scene.engine, 540, 960));
    renderer.draw();
    EXPECT_FALSE(renderer.stats().layerCached) << "step " << step;
  }
  EXPECT_EQ(renderer.stats().layerBuilds, 0u);
  EXPECT_GT(renderer.stats().batches, 3);
}

}  // namespace
}  // namespace verbora::gfx
