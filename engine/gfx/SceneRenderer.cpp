#include "engine/gfx/SceneRenderer.h"

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/Polyline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace verbora::gfx {
namespace {

using engine::Affine;
using engine::DrawItem;
using engine::Rect;

// Shadow layers of an image are cached under the image's id with this bit set.
constexpr std::uint64_t kShadowLayer = 1ull << 63;
// Particle sprites are cached under the emitter's id with this bit set.
constexpr std::uint64_t kParticleSprite = 1ull << 62;
constexpr double kParticleSpriteSize = 32.0;

Color fromUi(const ui::Color& c) { return {c.r, c.g, c.b, c.a}; }

// The scale a node is drawn at, rounded so that a scale tween re-rasterises
// a handful of times rather than every frame.
double rasterScale(const Affine& world) {
  double s = std::sqrt(std::abs(world.determinant()));
  if (!std::isfinite(s) || s <= 0) return 0;
  if (s > 0.9 && s < 1.1) return 1.0;
  return std::clamp(std::round(s * 4) / 4, 0.25, 4.0);
}

HorizontalAlign toGfx(ui::HorizontalAlign h) {
  switch (h) {
    case ui::HorizontalAlign::Left:
      return HorizontalAlign::Left;
    case ui::HorizontalAlign::Right:
      return HorizontalAlign::Right;
    default:
      return HorizontalAlign::Center;
  }
}

VerticalAlign toGfx(ui::VerticalAlign v) {
  switch (v) {
    case ui::VerticalAlign::Top:
      return VerticalAlign::Top;
    case ui::VerticalAlign::Bottom:
      return VerticalAlign::Bottom;
    default:
      return VerticalAlign::Middle;
  }
}

Fill toFill(const ui::Image& image) {
  Fill fill;
  fill.amount = image.fillAmount();
  switch (image.fillMethod()) {
    case ui::FillMethod::None:
      fill.method = FillMethod::None;
      break;
    case ui::FillMethod::Horizontal:
      fill.method = FillMethod::Horizontal;
      fill.origin = image.fillOrigin() == ui::FillOrigin::Right ? 1 : 0;
      break;
    case ui::FillMethod::Vertical:
      fill.method = FillMethod::Vertical;
      fill.origin = image.fillOrigin() == ui::FillOrigin::Top ? 1 : 0;
      break;
    case ui::FillMethod::Radial360:
      fill.method = FillMethod::Radial360;
      fill.origin = image.fillClockwise() ? 0 : 1;
      break;
  }
  return fill;
}

// The rect grown by what a visual draws outside it (y up: top is above).
Rect grown(const Rect& rect, const Insets& bleed) {
  return {rect.x - bleed.left, rect.y - bleed.bottom, rect.width + bleed.left + bleed.right,
          rect.height + bleed.top + bleed.bottom};
}

// One flat colour over the whole rect: what a plain shape rasterises to.
bool isPlainRect(const ui::Image& image) {
  const ui::ShapeStyle& s = image.shape();
  return image.picture().empty() && s.cornerRadius <= 0 && !s.gradient &&
         (s.borderWidth <= 0 || s.borderColor.a <= 0) && (!s.shadow || s.shadowColor.a <= 0);
}

bool splitsShadow(const ui::ShapeStyle& shape) {
  return shape.shadow && shape.shadowColor.a > 0 && !shape.gradient &&
         (shape.borderWidth <= 0 || shape.borderColor.a <= 0);
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, PictureLibrary& pictures)
    : m_renderer(renderer),
      m_rasterizer(pictures),
      m_cache(renderer),
      m_compositor(renderer),
      m_layer(renderer) {}

void SceneRenderer::setFontFamily(std::string key, std::string family) {
  m_fonts[std::move(key)] = std::move(family);
}

Visual SceneRenderer::describe(const ui::Image& image) const {
  ImageVisual v;
  v.color = fromUi(image.color());
  v.picture = image.picture();
  v.mode = image.drawMode() == ui::DrawMode::Sliced           ? PictureMode::Sliced
           : image.drawMode() == ui::DrawMode::PreserveAspect ? PictureMode::PreserveAspect
                                                              : PictureMode::Stretch;
  v.slice = image.sliceBorder();
  const ui::ShapeStyle& s = image.shape();
  v.shape.cornerRadius = s.cornerRadius;
  v.shape.gradient = {s.gradient, fromUi(s.gradientTop), fromUi(s.gradientBottom)};
  v.shape.border = fromUi(s.borderColor);
  v.shape.borderWidth = s.borderWidth;
  if (s.shadow) v.shape.shadow = {fromUi(s.shadowColor), s.shadowBlur, s.shadowOffset};
  return v;
}

Visual SceneRenderer::describe(const ui::Label& label) const {
  TextVisual v;
  v.text = label.text();
  auto font = m_fonts.find(label.fontFamily());
  v.fontFamily = font != m_fonts.end() ? font->second : label.fontFamily();
  v.fontSize = label.fontSize();
  v.bold = label.bold();
  v.italic = label.italic();
  v.color = fromUi(label.color());
  v.horizontal = toGfx(label.alignment().horizontal);
  v.vertical = toGfx(label.alignment().vertical);
  v.wrap = label.wrap();
  v.richText = label.richText();
  v.shrinkToFit = label.shrinkToFit();
  v.minimumFontSize = label.minimumFontSize();
  if (label.outline().enabled) {
    v.outline = fromUi(label.outline().color);
    v.outlineWidth = label.outline().width;
  }
  return v;
}

Visual SceneRenderer::describe(const ui::Polyline& line) const {
  PolylineVisual v;
  v.points = line.points();
  v.width = line.width();
  v.roundEnds = line.ends() == ui::LineEnds::Round;
  v.color = fromUi(line.color());
  return v;
}

const CachedTexture* SceneRenderer::textureFor(std::uint64_t owner, std::uint64_t version,
                                               const Rect& rect, double ppu,
                                               const Describe& describe) {
  int width = int(std::lround(rect.width * ppu));
  int height = int(std::lround(rect.height * ppu));
  if (width <= 0 || height <= 0) return nullptr;
  if (const CachedTexture* hit = m_cache.find(owner, version, width, height)) return hit;
  Visual visual = describe();
  std::uint64_t hash = rasterHash(visual);
  if (const CachedTexture* kept = m_cache.refresh(owner, version, width, height, hash)) return kept;
  ++m_stats.rasterised;
  return m_cache.store(owner, version, width, height, hash,
                       m_rasterizer.rasterize(visual, rect, ppu));
}

bool SceneRenderer::coversWholePixels(const Affine& world, const Rect& rect, double ppu) const {
  if (world.b != 0 || world.c != 0) return false;
  auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
  const double width = rect.width * ppu, height = rect.height * ppu;
  if (!whole(width) || !whole(height) || width > Rasterizer::kMaxSide - 2 ||
      height > Rasterizer::kMaxSide - 2) {
    return false;
  }
  const engine::Vec2 a = m_viewport.toPixel(world.apply(rect.min()));
  const engine::Vec2 b = m_viewport.toPixel(world.apply(rect.max()));
  return whole(a.x) && whole(a.y) && whole(b.x) && whole(b.y) &&
         std::abs(std::abs(b.x - a.x) - width) < 1e-6 &&
         std::abs(std::abs(b.y - a.y) - height) < 1e-6;
}

const CachedTexture* SceneRenderer::whiteTexel() {
  if (!m_white) {
    m_white.reset(
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1));
    if (!m_white) return nullptr;
    const std::uint32_t white = 0xFFFFFFFFu;
    SDL_UpdateTexture(m_white.get(), nullptr, &white, 4);
    SDL_SetTextureBlendMode(m_white.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(m_white.get(), SDL_ScaleModeLinear);
    m_whiteTexel = {m_white.get(), 1, 1, {}, true};
  }
  return &m_whiteTexel;
}

bool SceneRenderer::drawImage(const ui::Image& image, const DrawItem& item, double ppu) {
  const ui::ShapeStyle& shape = image.shape();
  Insets bleed;
  if (shape.shadow)
    bleed = shadowBleed({fromUi(shape.shadowColor), shape.shadowBlur, shape.shadowOffset});
  if (!m_compositor.isVisible(*item.world, grown(item.rect, bleed))) return false;
  Color color = fromUi(image.color());
  Color opacity{1, 1, 1, float(item.alpha)};
  Fill fill = toFill(image);
  if (isPlainRect(image) && coversWholePixels(*item.world, item.rect, ppu)) {
    // Its raster would be white edge to edge inside a clear border that
    // lands exactly outside its pixels: the white texel draws the same.
    if (const CachedTexture* white = whiteTexel()) {
      m_compositor.addQuad(*white, *item.world, item.rect, color * opacity, fill);
      return true;
    }
  }
  if (splitsShadow(shape)) {
    // The shadow is its own layer so that the body can be drawn in white and
    // tinted: a tile changing colour costs no rasterising at all.
    const CachedTexture* shadow =
        textureFor(image.id() | kShadowLayer, image.version(), item.rect, ppu, [&] {
          ImageVisual v = std::get<ImageVisual>(describe(image));
          v.picture.clear();
          v.color = kTransparent;
          return Visual{v};
        });
    if (shadow)
      m_compositor.addQuad(*shadow, *item.world, item.rect, Color{1, 1, 1, color.a} * opacity,
                           fill);
    const CachedTexture* body = textureFor(image.id(), image.version(), item.rect, ppu, [&] {
      ImageVisual v = std::get<ImageVisual>(describe(image));
      v.shape.shadow = {};
      return Visual{v};
    });
    if (body) {
      m_compositor.addQuad(*body, *item.world, item.rect, (body->tinted ? color : kWhite) * opacity,
                           fill, image.textureOffset());
      markScrolling(image);
    }
    return true;
  }
  const CachedTexture* texture =
      textureFor(image.id(), image.version(), item.rect, ppu, [&] { return describe(image); });
  if (texture) {
    m_compositor.addQuad(*texture, *item.world, item.rect,
                         (texture->tinted ? color : kWhite) * opacity, fill, image.textureOffset());
    markScrolling(image);
  }
  return true;
}

void SceneRenderer::markScrolling(const ui::Image& image) {
  // A picture shifted inside its rect is taken to be scrolling: what is
  // drawn after it may be kept as a layer while it moves.
  if (image.textureOffset().x != 0 || image.textureOffset().y != 0)
    m_layerStart = m_compositor.splitBatches();
}

bool SceneRenderer::drawLabel(const ui::Label& label, const DrawItem& item, double ppu) {
  if (label.text().empty()) return true;
  const double outline = label.outline().enabled ? label.outline().width : 0.0;
  if (!m_compositor.isVisible(*item.world,
                              grown(item.rect, textBleed(label.fontSize(), outline, {})))) {
    return false;
  }
  const CachedTexture* texture =
      textureFor(label.id(), label.version(), item.rect, ppu, [&] { return describe(label); });
  if (!texture) return true;
  Color tint = texture->tinted ? fromUi(label.color()) : kWhite;
  m_compositor.addQuad(*texture, *item.world, item.rect, tint * Color{1, 1, 1, float(item.alpha)});
  return true;
}

bool SceneRenderer::drawPolyline(const ui::Polyline& line, const DrawItem& item, double ppu) {
  if (line.points().empty()) return true;
  // The points change while a finger drags, but a polyline is one small
  // texture; the version moves with every point so the cache stays exact.
  Rect rect = item.rect;
  if (rect.width <= 0 || rect.height <= 0) rect = {rect.x - 0.5, rect.y - 0.5, 1, 1};
  if (!m_compositor.isVisible(*item.world,
                              grown(rect, polylineBleed(line.points(), line.width(), rect)))) {
    return false;
  }
  const CachedTexture* texture =
      textureFor(line.id(), line.version(), rect, ppu, [&] { return describe(line); });
  if (texture) m_compositor.addQuad(*texture, *item.world, rect, Color{1, 1, 1, float(item.alpha)});
  return true;
}

bool SceneRenderer::drawParticles(const ui::ParticleEmitter& emitter, const DrawItem& item,
                                  double ppu) {
  // Particles fly anywhere from their emitter; their one sprite is small,
  // so they are drawn unless their clip is empty.
  if (m_compositor.isClippedAway()) return false;
  if (emitter.particles().empty()) return true;
  Rect spriteRect{-kParticleSpriteSize / 2, -kParticleSpriteSize / 2, kParticleSpriteSize,
                  kParticleSpriteSize};
  const CachedTexture* sprite =
      textureFor(emitter.id() | kParticleSprite, emitter.version(), spriteRect, ppu, [&] {
        ImageVisual v;
        v.picture = emitter.picture();
        v.mode = PictureMode::PreserveAspect;
        if (v.picture.empty()) v.shape.cornerRadius = kParticleSpriteSize / 2;
        return Visual{v};
      });
  if (!sprite) return true;
  Color base = fromUi(emitter.color()) * Color{1, 1, 1, float(item.alpha)};
  for (const ui::Particle& p : emitter.particles()) {
    if (p.size <= 0) continue;
    Affine placed = *item.world * Affine::compose(p.position, 0, {1, 1});
    Rect rect{-p.size / 2, -p.size / 2, p.size, p.size};
    m_compositor.addQuad(*sprite, placed, rect, fromUi(p.color) * base);
  }
  return true;
}

void SceneRenderer::sceneReplaced() {
  m_cache.clear();
  m_layer.release();
  m_keptBatches = 0;
  m_previousHashes.clear();
  m_skipFrame = true;
}

bool SceneRenderer::prepare(const engine::Engine& engine, int pixelWidth, int pixelHeight) {
  if (m_skipFrame) {
    m_skipFrame = false;
    m_stats.visuals = m_stats.rasterised = m_stats.culled = 0;
    return false;
  }
  m_viewport = Viewport::fit(engine.canvasSize(), pixelWidth, pixelHeight);
  m_pixelWidth = pixelWidth;
  m_pixelHeight = pixelHeight;
  m_layerStart = 0;
  m_compositor.begin(m_viewport);
  // Nothing draws into the letter-box bars.
  m_compositor.pushClip({0, 0, engine.canvasSize().x, engine.canvasSize().y});
  m_stats.visuals = 0;
  m_stats.rasterised = 0;
  m_stats.culled = 0;
  std::vector<int> clipDepths;
  engine.walkDrawOrder([&](const DrawItem& item) {
    while (!clipDepths.empty() && item.depth <= clipDepths.back()) {
      m_compositor.popClip();
      clipDepths.pop_back();
    }
    if (item.alpha <= 0.001) return false;
    double nodeScale = rasterScale(*item.world);
    if (nodeScale <= 0) return false;
    double ppu = m_viewport.scale * nodeScale;
    const engine::Node& node = *item.node;
    for (std::size_t i = 0; i < node.componentCount(); ++i) {
      const engine::Component& component = node.component(i);
      if (!component.enabled()) continue;
      bool drawn;
      if (const auto* image = dynamic_cast<const ui::Image*>(&component)) {
        drawn = drawImage(*image, item, ppu);
      } else if (const auto* label = dynamic_cast<const ui::Label*>(&component)) {
        drawn = drawLabel(*label, item, ppu);
      } else if (const auto* line = dynamic_cast<const ui::Polyline*>(&component)) {
        drawn = drawPolyline(*line, item, ppu);
      } else if (const auto* emitter = dynamic_cast<const ui::ParticleEmitter*>(&component)) {
        drawn = drawParticles(*emitter, item, ppu);
      } else {
        continue;
      }
      ++(drawn ? m_stats.visuals : m_stats.culled);
    }
    if (node.clipsChildren()) {
      m_compositor.pushClip(node.worldRect());
      if (m_compositor.isClippedAway()) {
        // A clipping node out of view: nothing under it can show.
        m_compositor.popClip();
        return false;
      }
      clipDepths.push_back(item.depth);
    }
    return true;
  });
  m_cache.endFrame();
  m_stats.cache = m_cache.stats();
  // A texture re-made this frame may have the address of one it replaced:
  // the count of rasters keeps such a frame from hashing as the last one.
  const std::uint64_t rasters = m_stats.cache.rasterised * 0x9E3779B97F4A7C15ull;
  const std::size_t batches = m_compositor.batchCount();
  m_layerHashes.clear();
  if (m_layerStart > 0 && m_layerStart < batches) {
    for (std::size_t b = m_layerStart; b < batches; ++b)
      m_layerHashes.push_back((m_compositor.contentHash(b, b + 1) ^ rasters) | 1);
  }
  m_preparedHash = hashFrame() ^ rasters;
  if (m_preparedHash == 0) m_preparedHash = 1;
  return m_preparedHash != m_lastDrawnHash;
}

std::uint64_t SceneRenderer::layerHash(std::size_t count) const {
  std::uint64_t h = 1469598103934665603ull ^ count;
  for (std::size_t i = 0; i < count && i < m_layerHashes.size(); ++i)
    h = (h ^ m_layerHashes[i]) * 1099511628211ull;
  return h | 1;
}

std::uint64_t SceneRenderer::hashFrame() const {
  // Above a scrolling picture the batches are hashed one by one already.
  std::uint64_t h = m_layerHashes.empty() ? m_compositor.contentHash()
                                          : m_compositor.contentHash(0, m_layerStart);
  for (std::uint64_t batch : m_layerHashes) h = (h ^ batch) * 1099511628211ull;
  auto mixValue = [&h](double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
  };
  mixValue(m_viewport.scale);
  mixValue(m_viewport.offsetX);
  mixValue(m_viewport.offsetY);
  return h;
}

SDL_Rect SceneRenderer::canvasPixels() const {
  Rect area = m_viewport.pixelRect();
  return {int(std::lround(area.x)), int(std::lround(area.y)), int(std::lround(area.width)),
          int(std::lround(area.height))};
}

void SceneRenderer::drawBackdrop() {
  auto byte = [](float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(m_renderer, byte(m_letterbox.r), byte(m_letterbox.g), byte(m_letterbox.b),
                         255);
  SDL_RenderClear(m_renderer);
  SDL_Rect canvas = canvasPixels();
  SDL_SetRenderDrawColor(m_renderer, byte(m_clear.r), byte(m_clear.g), byte(m_clear.b), 255);
  SDL_RenderFillRect(m_renderer, &canvas);
}

void SceneRenderer::draw() {
  const std::size_t batches = m_compositor.batchCount();
  const std::size_t above = m_layerHashes.size();
  // How many of the batches above the scrolling picture, counted from it,
  // are as they were in the frame drawn before.
  std::size_t still = 0;
  while (still < above && still < m_previousHashes.size() &&
         m_layerHashes[still] == m_previousHashes[still]) {
    ++still;
  }
  std::size_t kept = 0;
  if (m_keptBatches > 0 && m_keptBatches <= above &&
      m_layer.holds(layerHash(m_keptBatches), m_pixelWidth, m_pixelHeight)) {
    kept = m_keptBatches;
  }
  // A part that was the same in the frame drawn before is worth keeping;
  // one that changes every frame would be drawn twice per frame. The whole
  // layer is kept as soon as it stands still. Under something that moves
  // on (a tutorial hand, a drag), the still part below it is kept once it
  // has stood still for two frames and draws at least a canvas of pixels,
  // the cost of drawing the kept texture back.
  bool build = false;
  if (still > kept) {
    if (still == above) {
      build = true;
    } else {
      const SDL_Rect canvas = canvasPixels();
      build =
          still == m_previousStill &&
          m_compositor.pixelArea(m_layerStart, m_layerStart + still) >= double(canvas.w) * canvas.h;
    }
  }
  if (build && m_layer.beginBuild(m_pixelWidth, m_pixelHeight)) {
    m_compositor.flush(m_layerStart, m_layerStart + still);
    m_layer.endBuild(layerHash(still));
    kept = m_keptBatches = still;
  }
  if (above == 0) {
    m_layer.release();
    m_keptBatches = 0;
  }
  m_previousHashes = m_layerHashes;
  m_previousStill = still;
  drawBackdrop();
  int calls = 0;
  if (kept > 0) {
    calls = m_compositor.flush(0, m_layerStart);
    m_layer.composite(canvasPixels());
    calls += 1 + m_compositor.flush(m_layerStart + kept, batches);
  } else {
    calls = m_compositor.flush(0, batches);
  }
  m_stats.quads = m_compositor.stats().quads;
  m_stats.batches = calls;
  m_stats.layerCached = kept > 0;
  m_stats.layerBatches = int(kept);
  m_stats.layerBuilds = m_layer.builds();
  m_lastDrawnHash = m_preparedHash;
}

}  // namespace verbora::gfx
