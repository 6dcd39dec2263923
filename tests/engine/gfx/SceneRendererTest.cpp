#include "engine/gfx/SceneRenderer.h"

#include "engine/core/Engine.h"
#include "engine/gfx/Snapshot.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <gtest/gtest.h>

namespace verbora::gfx {
namespace {

using engine::Node;

class SceneRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    target = OffscreenTarget::create(540, 960, pictures, nullptr);
    ASSERT_NE(target, nullptr);
  }
  // A node with its centre at `center` (canvas units) and `size`.
  Node& placed(Node& parent, engine::Vec2 center, engine::Vec2 size) {
    Node& node = parent.createChild("n");
    node.setAnchors({0, 0});
    node.setSizeDelta(size);
    node.setAnchoredPosition(center);
    return node;
  }
  std::uint32_t pixel(int x, int y) const {
    SDL_Surface* s = target->surface();
    return static_cast<const std::uint32_t*>(s->pixels)[y * s->pitch / 4 + x] & 0xFFFFFFu;
  }

  PictureLibrary pictures;
  engine::Engine engine;
  std::unique_ptr<OffscreenTarget> target;
};

TEST_F(SceneRendererTest, ColourChangesAreTintedWithoutReRasterising) {
  auto& image = placed(engine.canvas(), {540, 960}, {540, 960}).addComponent<ui::Image>();
  image.setColor(ui::Color::fromHex(0xFF0000));
  engine.frame(1.0 / 60);
  target->render(engine);
  EXPECT_EQ(pixel(270, 480), 0xFF0000u);
  EXPECT_EQ(target->renderer().stats().rasterised, 1);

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
  EXPECT_EQ(pixel(140, 480), 0xFFFFFFu) << "the border, 10 px in at half scale";
}

TEST_F(SceneRendererTest, AnUnchangedTreeReportsNoChange) {
  placed(engine.canvas(), {540, 960}, {300, 300}).addComponent<ui::Label>("Hi");
  engine.frame(1.0 / 60);
  ASSERT_TRUE(target->renderer().prepare(engine, 540, 960));
  target->renderer().draw();
  engine.frame(1.0 / 60);
  EXPECT_FALSE(target->renderer().prepare(engine, 540, 960));
  engine.canvas().child(0).setAnchoredPosition({500, 900});
  engine.frame(1.0 / 60);
  EXPECT_TRUE(target->renderer().prepare(engine, 540, 960));
}

TEST_F(SceneRendererTest, ClippingNodesHideWhatLiesOutside) {
  Node& viewport = placed(engine.canvas(), {540, 960}, {200, 200});
  viewport.setClipsChildren(true);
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
  std::uint32_t clear = pixel(10, 10);
  EXPECT_NE(pixel(270, 480), clear);
  EXPECT_TRUE(pictures.missing().count("missing_level_picture"));
}

}  // namespace
}  // namespace verbora::gfx
