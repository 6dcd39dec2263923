/*
 * Collects one frame's textured, tinted geometry into shared vertex and index arrays and replays
 * it through SDL_RenderGeometry. addQuad turns a local rect into triangle fans, addTriangleFan
 * appends them to the batch that batchFor picks from the texture, the clip and a pending split,
 * and flush, contentHash and pixelArea then read ranges of those batches. A batch stores where its
 * vertices start but not where they end: they run up to the next batch's first vertex, so the
 * arrays may only grow between begin() and the last read. begin() comes first because it sets the
 * viewport used for pixel conversion.
 */
#include "engine/gfx/Compositor.h"

#include <algorithm>
#include <cmath>

namespace verbora::gfx {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Target for the longest on-screen side of one grid cell in addQuad. The grid stops at 16 cells
// per axis, so cells exceed this once a side passes 16 x 384 = 6144 pixels.
constexpr double kMaxTrianglePixels = 384.0;

Uint8 toByte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// An absent clip equals only another absent one, so an unclipped quad never joins a batch whose
// clip happens to cover the whole target.
bool sameClip(const std::optional<SDL_Rect>& a, const std::optional<SDL_Rect>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->x == b->x && a->y == b->y && a->w == b->w && a->h == b->h);
}

}  // namespace

void Compositor::begin(const Viewport& viewport) {
  m_viewport = viewport;
  m_vertices.clear();
  m_indices.clear();
  m_batches.clear();
  // Also discards any pushClip left without its popClip in the previous frame.
  m_clips.clear();
  m_current = {};
  m_splitPending = false;
}

// Only notes the split; batchFor carries it out when the next geometry arrives. No empty batch is
// made, and two calls in a row split once. The returned count is the index the next new batch will
// get, so it serves as the end of one range and the start of the next.
std::size_t Compositor::splitBatches() {
  m_splitPending = true;
  return m_batches.size();
}

// The reference points into m_batches and holds only until another batch is pushed.
Compositor::Batch& Compositor::batchFor(const CachedTexture& texture) {
  std::optional<SDL_Rect> clip = m_clips.empty() ? std::nullopt : m_clips.back();
  if (m_splitPending || m_batches.empty() || m_batches.back().texture != texture.texture ||
      !sameClip(m_batches.back().clip, clip)) {
    m_splitPending = false;
    Batch batch;
    batch.texture = texture.texture;
    batch.textureWidth = texture.width;
    batch.textureHeight = texture.height;
    batch.clip = clip;
    batch.firstVertex = m_vertices.size();
    batch.firstIndex = m_indices.size();
    m_batches.push_back(batch);
  }
  return m_batches.back();
}

void Compositor::addTriangleFan(const CachedTexture& texture, const std::vector<SDL_Vertex>& fan) {
  // Returning before batchFor leaves a pending split pending.
  if (fan.size() < 3) return;
  Batch& batch = batchFor(texture);
  // Indices count from the batch's first vertex because flush passes a vertex pointer already
  // advanced by firstVertex. With firstVertex 100 and 108 vertices stored, the base is 8.
  int base = static_cast<int>(m_vertices.size() - batch.firstVertex);
  m_vertices.insert(m_vertices.end(), fan.begin(), fan.end());
  double area = 0;
  // A fan of n vertices gives n - 2 triangles around vertex 0: a quad becomes 0,1,2 and 0,2,3.
  for (std::size_t i = 1; i + 1 < fan.size(); ++i) {
    m_indices.push_back(base);
    m_indices.push_back(base + int(i));
    m_indices.push_back(base + int(i) + 1);
    batch.indexCount += 3;
    const SDL_FPoint a = fan[0].position, b = fan[i].position, c = fan[i + 1].position;
    // Half the absolute cross product, so a mirrored transform, which reverses the winding, still
    // adds a positive area. The clip does not reduce it.
    area += std::abs(double(b.x - a.x) * (c.y - a.y) - double(c.x - a.x) * (b.y - a.y)) / 2;
  }
  batch.pixels += area;
  // Counts fans, so an addQuad cut into a 2 x 3 grid adds 6.
  ++m_current.quads;
}

void Compositor::addQuad(const CachedTexture& texture, const engine::Affine& world,
                         const engine::Rect& rect, const Color& color, const Fill& fill,
                         engine::Vec2 textureOffset) {
  if (!texture.texture || rect.width <= 0 || rect.height <= 0 || color.a <= 0) return;
  if (fill.method != FillMethod::None && fill.amount <= 0) return;
  double innerW = texture.width - texture.bleed.left - texture.bleed.right;
  double innerH = texture.height - texture.bleed.top - texture.bleed.bottom;
  if (innerW <= 0 || innerH <= 0) return;
  // Texture pixels per local unit, used to turn the bleed into local units. A texture 110 wide
  // with a bleed of 5 on both sides, over a rect 50 wide, has 100 / 50 = 2 pixels per unit, so the
  // quad grows by 2.5 units on each side.
  double ppuX = innerW / rect.width, ppuY = innerH / rect.height;
  double x0 = rect.x - texture.bleed.left / ppuX,
         x1 = rect.x + rect.width + texture.bleed.right / ppuX;
  double y0 = rect.y - texture.bleed.bottom / ppuY,
         y1 = rect.y + rect.height + texture.bleed.top / ppuY;
  SDL_Color vertexColor{toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a)};
  // Texture coordinates span the whole texture: a fill cuts the quad, it
  // does not squeeze the picture into the part left.
  const double fullX0 = x0, fullX1 = x1, fullY0 = y0, fullY1 = y1;
  // Local y runs up while v runs down, hence v is measured from fullY1. du and dv carry the shift
  // of a wrapped piece.
  auto vertex = [&](double lx, double ly, double du = 0, double dv = 0) {
    engine::Vec2 p = m_viewport.toPixel(world.apply({lx, ly}));
    double u = (lx - fullX0) / (fullX1 - fullX0) + du;
    double v = (fullY1 - ly) / (fullY1 - fullY0) + dv;
    return SDL_Vertex{{float(p.x), float(p.y)}, vertexColor, {float(u), float(v)}};
  };
  double amount = std::clamp(fill.amount, 0.0, 1.0);
  if (fill.method == FillMethod::Horizontal && amount < 1) {
    // The cut is measured on the rect, not on the edges widened by the bleed. For x 0, width 200
    // and amount 0.25, origin 0 keeps what lies left of 50 and origin 1 what lies right of 150.
    double cut =
        fill.origin == 0 ? rect.x + rect.width * amount : rect.x + rect.width * (1 - amount);
    if (fill.origin == 0)
      x1 = std::min(x1, cut);
    else
      x0 = std::max(x0, cut);
  } else if (fill.method == FillMethod::Vertical && amount < 1) {
    double cut =
        fill.origin == 0 ? rect.y + rect.height * amount : rect.y + rect.height * (1 - amount);
    if (fill.origin == 0)
      y1 = std::min(y1, cut);
    else
      y0 = std::max(y0, cut);
  } else if (fill.method == FillMethod::Radial360 && amount < 1) {
    // A fan from the centre: the sweep starts at the top and turns through
    // amount x 360 degrees; the box corners are added so that the outline
    // follows the rect exactly.
    engine::Vec2 c = rect.center();
    // Uneven bleed puts the rect's centre off the middle of the box, so the larger distance is
    // taken on each axis and the fan's points are clamped to the box below.
    double halfW = std::max(c.x - x0, x1 - c.x), halfH = std::max(c.y - y0, y1 - c.y);
    auto edgePoint = [&](double angle) {
      double dx = std::sin(angle), dy = std::cos(angle);
      // Scales the ray to whichever side it meets first. The 1e-9 guard avoids dividing by zero
      // when the ray runs along an axis; the other axis then decides.
      double t = std::min(std::abs(dx) > 1e-9 ? halfW / std::abs(dx) : 1e18,
                          std::abs(dy) > 1e-9 ? halfH / std::abs(dy) : 1e18);
      return engine::Vec2{c.x + dx * t, c.y + dy * t};
    };
    double sweep = amount * 2 * kPi;
    double sign = fill.origin == 0 ? 1.0 : -1.0;
    std::vector<double> angles{0.0};
    // Angle from the top to the upper right corner; the other three follow by symmetry in
    // ascending order, which keeps the fan's outline in order. In a square with amount 0.5 the
    // angles are 0, 45, 135 and 180 degrees.
    double cornerAngle = std::atan2(halfW, halfH);
    for (double corner :
         {cornerAngle, kPi - cornerAngle, kPi + cornerAngle, 2 * kPi - cornerAngle}) {
      if (corner < sweep) angles.push_back(corner);
    }
    angles.push_back(sweep);
    std::vector<SDL_Vertex> fan;
    fan.push_back(vertex(c.x, c.y));
    for (double a : angles) {
      engine::Vec2 p = edgePoint(sign * a);
      fan.push_back(vertex(std::clamp(p.x, x0, x1), std::clamp(p.y, y0, y1)));
    }
    addTriangleFan(texture, fan);
    return;
  }
  if (x1 <= x0 || y1 <= y0) return;
  // A texture offset splits the quad where the texture wraps: along x the
  // part left of the seam reads from offsetU on, the part right of it from
  // the texture's start again; along y likewise (texture v runs down, the
  // offset up). The offset is taken to whole texture pixels, which are
  // on-screen pixels for a raster made at its drawn size.
  struct Piece {
    double from, to, shift;
  };
  auto wrapped = [](double offset, int pixels) {
    if (!std::isfinite(offset) || pixels <= 0) return 0.0;
    // Subtracting the floor brings negative offsets into 0..1: -0.25 on 100 pixels becomes 0.75,
    // or 75 pixels.
    double whole = std::round((offset - std::floor(offset)) * pixels);
    // 0.999 of 100 pixels rounds to 100, a full turn, which is the same as no offset.
    return whole >= pixels ? 0.0 : whole / pixels;
  };
  auto pieces = [](double lo, double hi, double seam, double before, double after) {
    std::vector<Piece> out;
    // A fill may have cut away one side of the seam; what remains is one piece with the shift of
    // its own side.
    if (seam <= lo || seam >= hi) {
      out.push_back({lo, hi, seam <= lo ? after : before});
    } else {
      out.push_back({lo, seam, before});
      out.push_back({seam, hi, after});
    }
    return out;
  };
  double offsetU = wrapped(textureOffset.x, texture.width);
  double offsetV = wrapped(textureOffset.y, texture.height);
  // With offsetU 0.25 the seam lies at 75% of the width: u 0..0.75 shifts to 0.25..1, and the rest
  // shifts by -0.75 to 0..0.25. The full extents are used so that a fill does not move the seam.
  std::vector<Piece> xs =
      offsetU > 0 ? pieces(x0, x1, fullX0 + (1 - offsetU) * (fullX1 - fullX0), offsetU, offsetU - 1)
                  : std::vector<Piece>{{x0, x1, 0}};
  // With offsetV 0.25 the seam lies a quarter below the top: the part under it reads v 0..0.75,
  // the part above it 0.75..1.
  std::vector<Piece> ys =
      offsetV > 0 ? pieces(y0, y1, fullY1 - offsetV * (fullY1 - fullY0), -offsetV, 1 - offsetV)
                  : std::vector<Piece>{{y0, y1, 0}};
  for (const Piece& py : ys) {
    for (const Piece& px : xs) {
      // Large quads go out as a grid of smaller ones: SDL's software
      // renderer maps textures wrongly across very large triangles, and the
      // extra vertices cost nothing measurable on the GPU renderers.
      engine::Vec2 a = m_viewport.toPixel(world.apply({px.from, py.from}));
      engine::Vec2 b = m_viewport.toPixel(world.apply({px.to, py.from}));
      engine::Vec2 c = m_viewport.toPixel(world.apply({px.from, py.to}));
      // Measured after both transforms, so zoom and rotation count: an edge of 1000 pixels gives 3
      // columns.
      int columns = std::clamp(int(std::ceil((b - a).length() / kMaxTrianglePixels)), 1, 16);
      int rows = std::clamp(int(std::ceil((c - a).length() / kMaxTrianglePixels)), 1, 16);
      for (int row = 0; row < rows; ++row) {
        // A row's end uses the same expression as the next row's start, so neighbouring cells
        // share exact edges and leave no cracks.
        double ya = py.from + (py.to - py.from) * row / rows,
               yb = py.from + (py.to - py.from) * (row + 1) / rows;
        for (int column = 0; column < columns; ++column) {
          double xa = px.from + (px.to - px.from) * column / columns;
          double xb = px.from + (px.to - px.from) * (column + 1) / columns;
          addTriangleFan(texture,
                         {vertex(xa, ya, px.shift, py.shift), vertex(xb, ya, px.shift, py.shift),
                          vertex(xb, yb, px.shift, py.shift), vertex(xa, yb, px.shift, py.shift)});
        }
      }
    }
  }
}

std::uint64_t Compositor::contentHash(std::size_t first, std::size_t end) const {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  };
  end = std::min(end, m_batches.size());
  for (std::size_t b = first; b < end; ++b) {
    const Batch& batch = m_batches[b];
    // Indices count from the batch's first vertex, so a range hashes the
    // same wherever it starts in the frame.
    mix(m_indices.data() + batch.firstIndex, batch.indexCount * sizeof(int));
    std::size_t vertexEnd =
        b + 1 < m_batches.size() ? m_batches[b + 1].firstVertex : m_vertices.size();
    for (std::size_t i = batch.firstVertex; i < vertexEnd; ++i) {
      const SDL_Vertex& v = m_vertices[i];
      // Whole pixels on screen and in the texture; the colour is bytes already.
      std::int64_t whole[5] = {
          std::lround(v.position.x), std::lround(v.position.y),
          std::lround(double(v.tex_coord.x) * batch.textureWidth),
          std::lround(double(v.tex_coord.y) * batch.textureHeight),
          std::int64_t(v.color.r) << 24 | v.color.g << 16 | v.color.b << 8 | v.color.a};
      // An array of std::int64_t has no padding, so its raw bytes can be hashed.
      mix(whole, sizeof whole);
    }
    // Hashes the pointer, not the pixels: new content drawn into the same texture does not change
    // the hash.
    mix(&batch.texture, sizeof batch.texture);
    // pushClip never stores a negative size, so this stand for "no clip" cannot match a real one.
    SDL_Rect clip = batch.clip.value_or(SDL_Rect{-1, -1, -1, -1});
    mix(&clip, sizeof clip);
    mix(&batch.indexCount, sizeof batch.indexCount);
  }
  return h | 1;  // never 0, which means "nothing drawn yet"
}

double Compositor::pixelArea(std::size_t first, std::size_t end) const {
  double area = 0;
  for (std::size_t b = first; b < std::min(end, m_batches.size()); ++b) area += m_batches[b].pixels;
  return area;
}

void Compositor::pushClip(const engine::Rect& canvasRect) {
  engine::Vec2 a = m_viewport.toPixel(canvasRect.min());
  engine::Vec2 b = m_viewport.toPixel(canvasRect.max());
  // Rounded outwards so that partly covered pixels stay inside: 10.3 to 20.2 becomes 10 to 21.
  int left = int(std::floor(std::min(a.x, b.x))), right = int(std::ceil(std::max(a.x, b.x)));
  int top = int(std::floor(std::min(a.y, b.y))), bottom = int(std::ceil(std::max(a.y, b.y)));
  // The top clip is already the intersection of those below it, so it is the only one to compare
  // with.
  if (!m_clips.empty() && m_clips.back()) {
    const SDL_Rect& outer = *m_clips.back();
    left = std::max(left, outer.x);
    top = std::max(top, outer.y);
    right = std::min(right, outer.x + outer.w);
    bottom = std::min(bottom, outer.y + outer.h);
  }
  // Clips that do not overlap give a size of 0, which hides everything, unlike an absent clip. It
  // is pushed all the same so that the matching popClip stays balanced.
  m_clips.push_back(SDL_Rect{left, top, std::max(0, right - left), std::max(0, bottom - top)});
}

void Compositor::popClip() {
  if (!m_clips.empty()) m_clips.pop_back();
}

bool Compositor::isVisible(const engine::Affine& world, const engine::Rect& rect) const {
  if (m_clips.empty() || !m_clips.back()) return true;
  const SDL_Rect& clip = *m_clips.back();
  if (clip.w <= 0 || clip.h <= 0) return false;
  // All four corners are needed since the transform may rotate. The test uses their bounding box,
  // so a rotated quad near the clip may count as visible without touching it.
  const engine::Vec2 corners[4] = {
      rect.min(), {rect.x + rect.width, rect.y}, rect.max(), {rect.x, rect.y + rect.height}};
  double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
  for (engine::Vec2 corner : corners) {
    engine::Vec2 p = m_viewport.toPixel(world.apply(corner));
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  // A quad that only touches the clip's edge covers no pixel centre inside
  // it (the next page of a carousel starts exactly where the clip ends).
  return right > clip.x && left < clip.x + clip.w && bottom > clip.y && top < clip.y + clip.h;
}

bool Compositor::isClippedAway() const {
  return !m_clips.empty() && m_clips.back() && (m_clips.back()->w <= 0 || m_clips.back()->h <= 0);
}

int Compositor::flush(std::size_t first, std::size_t end) {
  bool clipped = false;
  int calls = 0;
  end = std::min(end, m_batches.size());
  for (std::size_t b = first; b < end; ++b) {
    const Batch& batch = m_batches[b];
    if (batch.indexCount == 0) continue;
    if (batch.clip) {
      if (batch.clip->w <= 0 || batch.clip->h <= 0) continue;
      SDL_RenderSetClipRect(m_renderer, &*batch.clip);
      clipped = true;
    } else if (clipped) {
      // SDL keeps a clip until it is changed, so an unclipped batch must lift the one left by an
      // earlier batch.
      SDL_RenderSetClipRect(m_renderer, nullptr);
      clipped = false;
    }
    std::size_t vertexEnd =
        b + 1 < m_batches.size() ? m_batches[b + 1].firstVertex : m_vertices.size();
    SDL_RenderGeometry(m_renderer, batch.texture, m_vertices.data() + batch.firstVertex,
                       int(vertexEnd - batch.firstVertex), m_indices.data() + batch.firstIndex,
                       int(batch.indexCount));
    ++calls;
  }
  // Leaves the renderer unclipped for whatever draws next.
  if (clipped) SDL_RenderSetClipRect(m_renderer, nullptr);
  m_current.batches += calls;
  return calls;
}

}  // namespace verbora::gfx
