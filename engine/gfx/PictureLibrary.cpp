/*
 * Maps picture names to painters or encoded images and draws them with cairo, decoding on demand
 * within a memory budget. resolve looks for a registered entry, then asks the providers, then
 * searches the folders, and stores the outcome, even a failure, so a name is searched for once
 * until it is removed. An image entry keeps its encoded bytes; pixels() decodes them for a draw
 * and settle() afterwards decides what stays decoded. m_decodedBytes must match the surfaces the
 * entries hold, so those are released through dropPixels.
 */
#include "engine/gfx/PictureLibrary.h"

#include "engine/io/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace verbora::gfx {
namespace {

constexpr double kPainterHeight = 256.0;
// Limit on the encoded bytes, checked before decoding; it also keeps the size within the int that
// SDL_RWFromConstMem takes.
constexpr std::size_t kMaxPictureBytes = 64u << 20;
// At this limit a decoded picture takes 8192 x 8192 x 4 bytes, or 256 MiB.
constexpr int kMaxPictureSide = 8192;
// Decoded pictures up to this many bytes may stay decoded between draws;
// larger ones are decoded again whenever they are drawn.
constexpr std::size_t kKeepDecodedBytes = 1u << 20;

// Widened before multiplying so that large sides do not overflow int. pixels() adds and dropPixels
// subtracts this same figure.
std::size_t pixelBytes(int width, int height) {
  return std::size_t(width) * std::size_t(height) * 4;
}

// Any SDL surface to cairo's premultiplied ARGB32, converted straight into
// the cairo surface's rows: a full-screen picture would otherwise exist in
// three copies at once (decoded, converted, premultiplied) while it loads.
cairo_surface_t* toCairo(SDL_Surface* source) {
  // A palette or a colour key (a PNG's transparent colour) needs SDL's
  // surface conversion, which turns them into alpha; those pictures are small.
  SDL_Surface* keyed = nullptr;
  if (SDL_ISPIXELFORMAT_INDEXED(source->format->format) || SDL_HasColorKey(source)) {
    keyed = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!keyed) return nullptr;
    // The caller still owns the original surface; only the converted copy is freed here.
    source = keyed;
  }
  // Cairo's ARGB32 is a native 32-bit word with alpha in the top byte, the same layout as
  // SDL_PIXELFORMAT_ARGB8888, so SDL can write straight into it.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, source->w, source->h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    if (keyed) SDL_FreeSurface(keyed);
    return nullptr;
  }
  // Cairo requires a flush before its pixels are touched directly and cairo_surface_mark_dirty
  // afterwards.
  cairo_surface_flush(surface);
  unsigned char* dst = cairo_image_surface_get_data(surface);
  int dstStride = cairo_image_surface_get_stride(surface);
  SDL_LockSurface(source);
  int converted = SDL_ConvertPixels(source->w, source->h, source->format->format, source->pixels,
                                    source->pitch, SDL_PIXELFORMAT_ARGB8888, dst, dstStride);
  SDL_UnlockSurface(source);
  if (keyed) SDL_FreeSurface(keyed);
  if (converted != 0) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  for (int y = 0; y < source->h; ++y) {
    // Steps by the stride, which cairo chooses, rather than by the width.
    auto* row = reinterpret_cast<std::uint32_t*>(dst + std::size_t(y) * dstStride);
    for (int x = 0; x < source->w; ++x) {
      std::uint32_t p = row[x];
      std::uint32_t a = p >> 24;
      // Premultiplies, rounding down: red 200 at alpha 128 becomes 25600 / 255 = 100. Opaque
      // pixels come out unchanged.
      std::uint32_t r = ((p >> 16) & 0xFF) * a / 255;
      std::uint32_t g = ((p >> 8) & 0xFF) * a / 255;
      std::uint32_t b = (p & 0xFF) * a / 255;
      row[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

// Decodes PNG or JPEG bytes into a premultiplied surface; null when they do
// not decode or (with `badSize` set) when the picture's size is unusable.
cairo_surface_t* decodeSurface(std::span<const unsigned char> bytes, bool& badSize) {
  badSize = false;
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 makes SDL_image close the stream, even when loading fails.
  SDL_Surface* decoded = stream ? IMG_Load_RW(stream, 1) : nullptr;
  if (!decoded) return nullptr;
  if (decoded->w <= 0 || decoded->h <= 0 || decoded->w > kMaxPictureSide ||
      decoded->h > kMaxPictureSide) {
    SDL_FreeSurface(decoded);
    badSize = true;
    return nullptr;
  }
  cairo_surface_t* surface = toCairo(decoded);
  SDL_FreeSurface(decoded);
  return surface;
}

}  // namespace

void drawPlaceholder(cairo_t* cr, double width, double height) {
  cairo_save(cr);
  // The clip trims the last cells and the ends of the cross, which can reach past the rect.
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_clip(cr);
  // A quarter of the shorter side, at least 4 units: 100 x 40 gives cells of 10, in 10 columns and
  // 4 rows.
  double cell = std::max(4.0, std::min(width, height) / 4);
  for (int row = 0; row * cell < height; ++row) {
    for (int col = 0; col * cell < width; ++col) {
      double shade = (row + col) % 2 ? 0.80 : 0.62;
      cairo_set_source_rgb(cr, shade, shade, shade);
      cairo_rectangle(cr, col * cell, row * cell, cell, cell);
      cairo_fill(cr);
    }
  }
  cairo_set_source_rgb(cr, 0.85, 0.2, 0.25);
  cairo_set_line_width(cr, std::max(1.0, std::min(width, height) / 16));
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, width, height);
  cairo_move_to(cr, width, 0);
  cairo_line_to(cr, 0, height);
  cairo_stroke(cr);
  cairo_restore(cr);
}

PictureLibrary::PictureLibrary(std::size_t decodedBudget) : m_budget(decodedBudget) {}

PictureLibrary::~PictureLibrary() {
  for (auto& [name, entry] : m_entries) dropPixels(*entry);
}

void PictureLibrary::addPainter(std::string name, Painter painter, double aspect) {
  auto entry = std::make_unique<Entry>();
  entry->painter = std::move(painter);
  // A zero, negative or NaN aspect becomes 1.
  entry->aspect = aspect > 0 ? aspect : 1.0;
  // emplace does not replace an existing key, so the old entry has to go first.
  remove(name);
  m_entries.emplace(std::move(name), std::move(entry));
}

// Providers are asked in the order they were added. Names already resolved keep their result,
// including a failure.
void PictureLibrary::addProvider(Provider provider) { m_providers.push_back(std::move(provider)); }

void PictureLibrary::setSearchPath(std::vector<std::filesystem::path> folders) {
  // Entries resolved under the old path stay as they are until removed.
  m_searchPath = std::move(folders);
}

void PictureLibrary::remove(std::string_view name) {
  auto it = m_entries.find(name);
  if (it == m_entries.end()) return;
  // Must come before the erase, while the entry can still give its bytes back to the budget.
  dropPixels(*it->second);
  m_entries.erase(it);
  // Lets the name be reported again if its replacement fails too.
  m_missing.erase(std::string(name));
}

bool PictureLibrary::decodeInto(Entry& entry, std::span<const unsigned char> bytes,
                                std::string_view name) {
  if (bytes.empty() || bytes.size() > kMaxPictureBytes) {
    reportMissing(name, bytes.empty() ? "empty picture" : "picture too large");
    return false;
  }
  // Decoded once here, so that a file that does not decode is known at once
  // and its size is there for layout; the pixels wait for the first draw.
  bool badSize = false;
  ++m_decodes;
  cairo_surface_t* surface = decodeSurface(bytes, badSize);
  if (!surface) {
    reportMissing(name, badSize ? "picture has an unusable size" : "picture does not decode");
    return false;
  }
  entry.width = cairo_image_surface_get_width(surface);
  entry.height = cairo_image_surface_get_height(surface);
  // Only the size and the encoded bytes are kept, so a picture that is later drawn is decoded a
  // second time.
  cairo_surface_destroy(surface);
  entry.encoded.assign(bytes.begin(), bytes.end());
  entry.aspect = double(entry.width) / entry.height;
  entry.broken = false;
  return true;
}

bool PictureLibrary::addImageData(std::string name, std::span<const unsigned char> bytes) {
  remove(name);
  auto entry = std::make_unique<Entry>();
  bool ok = decodeInto(*entry, bytes, name);
  entry->broken = !ok;
  // A failed picture is stored as well: it draws the placeholder, and resolve does not go on to
  // providers or folders for that name.
  m_entries.emplace(std::move(name), std::move(entry));
  return ok;
}

bool PictureLibrary::addImageFile(std::string name, const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes;
  // A file that cannot be opened leaves the vector empty and takes the same path as an empty file.
  if (in) bytes.assign(std::istreambuf_iterator<char>(in), {});
  if (bytes.empty()) {
    remove(name);
    auto entry = std::make_unique<Entry>();
    entry->broken = true;
    reportMissing(name, "picture file missing or empty");
    m_entries.emplace(std::move(name), std::move(entry));
    return false;
  }
  return addImageData(std::move(name), bytes);
}

void PictureLibrary::reportMissing(std::string_view name, std::string_view why) {
  // The insert succeeds only the first time, so a picture drawn each frame warns once.
  if (m_missing.insert(std::string(name)).second) {
    io::logWarning("gfx", "drawing a placeholder", {{"picture", name}, {"reason", why}});
  }
}

// Finds or creates the entry for a name. The reference stays valid while other names are added,
// because entries live on the heap behind unique_ptr, but not after remove() of this name. The
// first call for a name may read and decode a file.
PictureLibrary::Entry& PictureLibrary::resolve(std::string_view name) {
  auto it = m_entries.find(name);
  if (it != m_entries.end()) return *it->second;
  auto entry = std::make_unique<Entry>();
  for (const Provider& provider : m_providers) {
    if (auto painter = provider(name)) {
      entry->painter = std::move(*painter);
      break;
    }
  }
  if (!entry->painter) {
    bool found = false;
    // A name with a path separator or ".." never leaves the search folders.
    bool safe = !name.empty() && name.find('/') == std::string_view::npos &&
                name.find('\\') == std::string_view::npos &&
                name.find("..") == std::string_view::npos;
    for (const auto& folder : safe ? m_searchPath : std::vector<std::filesystem::path>{}) {
      // The bare name is tried first, so a name that already has its extension matches. An earlier
      // folder wins over a later one, whatever the suffix.
      for (const char* suffix : {"", ".png", ".jpg", ".jpeg"}) {
        std::filesystem::path candidate = folder / (std::string(name) + suffix);
        std::error_code ec;
        // With an error code the check does not throw; a path that cannot be examined counts as no
        // file.
        if (!std::filesystem::is_regular_file(candidate, ec)) continue;
        std::ifstream in(candidate, std::ios::binary);
        std::vector<unsigned char> bytes(std::istreambuf_iterator<char>(in), {});
        found = true;
        // The first file found decides: if it does not decode, the entry is broken and the search
        // ends.
        entry->broken = !decodeInto(*entry, bytes, name);
        break;
      }
      if (found) break;
    }
    if (!found) {
      entry->broken = true;
      reportMissing(name, "no such picture");
    }
  }
  // Taken before the move, which passes on the pointer but leaves the entry where it is.
  auto& ref = *entry;
  m_entries.emplace(std::string(name), std::move(entry));
  return ref;
}

// Returns the decoded surface, which the entry goes on owning. Painters and broken entries have no
// encoded bytes and give null.
cairo_surface_t* PictureLibrary::pixels(Entry& entry) {
  if (!entry.surface && !entry.encoded.empty()) {
    bool badSize = false;
    ++m_decodes;
    entry.surface = decodeSurface(entry.encoded, badSize);
    if (entry.surface) m_decodedBytes += pixelBytes(entry.width, entry.height);
  }
  // Rises with each call, so the lowest value marks the picture used longest ago.
  entry.lastDrawn = ++m_drawClock;
  return entry.surface;
}

void PictureLibrary::dropPixels(Entry& entry) {
  if (!entry.surface) return;
  cairo_surface_destroy(entry.surface);
  entry.surface = nullptr;
  m_decodedBytes -= pixelBytes(entry.width, entry.height);
}

void PictureLibrary::settle(Entry& entry) {
  if (!entry.surface) return;
  // 512 x 512 is exactly 1 MiB and may stay; 1024 x 512 is dropped at once.
  if (pixelBytes(entry.width, entry.height) > kKeepDecodedBytes) {
    dropPixels(entry);
    return;
  }
  // Over budget: the pictures drawn longest ago go first, the one just drawn last.
  while (m_decodedBytes > m_budget) {
    Entry* oldest = nullptr;
    for (auto& [name, other] : m_entries) {
      if (other->surface && (!oldest || other->lastDrawn < oldest->lastDrawn)) oldest = other.get();
    }
    if (!oldest) break;
    dropPixels(*oldest);
  }
}

// The first question about a name does the full lookup, file reading and decoding included.
bool PictureLibrary::has(std::string_view name) { return !resolve(name).broken; }

void PictureLibrary::preload(std::string_view name) {
  Entry& entry = resolve(name);
  // Without settle(), even a large picture stays decoded here until its next draw or until another
  // picture's settle() evicts it.
  if (!entry.painter) pixels(entry);
}

Vec2 PictureLibrary::naturalSize(std::string_view name) {
  Entry& entry = resolve(name);
  if (entry.width > 0) return {double(entry.width), double(entry.height)};
  // Painters have no pixel size, so the height is nominal: an aspect of 2 gives 512 x 256.
  if (entry.painter) return {kPainterHeight * entry.aspect, kPainterHeight};
  return {64, 64};
}

void PictureLibrary::draw(std::string_view name, cairo_t* cr, double width, double height) {
  if (width <= 0 || height <= 0) return;
  Entry& entry = resolve(name);
  cairo_save(cr);
  if (entry.painter) {
    entry.painter(cr, width, height);
  } else if (cairo_surface_t* surface = pixels(entry)) {
    double sw = entry.width;
    double sh = entry.height;
    // Clipped before the scale, while units are still those of the destination.
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_clip(cr);
    // From here one unit is one source pixel, so painting the surface at 0,0 fills the rect.
    cairo_scale(cr, width / sw, height / sh);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Repeats the edge pixels outwards, so that filtering does not blend the border with
    // transparency.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    // The source pattern keeps its own reference until the restore below.
    settle(entry);
  } else {
    drawPlaceholder(cr, width, height);
  }
  cairo_restore(cr);
}

void PictureLibrary::drawSliced(std::string_view name, cairo_t* cr, double width, double height,
                                double left, double right, double top, double bottom,
                                double borderScale) {
  Entry& entry = resolve(name);
  cairo_surface_t* surface = entry.painter ? nullptr : pixels(entry);
  // Painters and broken pictures cannot be sliced; they are drawn over the whole rect.
  if (!surface) {
    draw(name, cr, width, height);
    return;
  }
  double sw = entry.width;
  double sh = entry.height;
  // Borders are in source pixels. Held to half the picture each, they cannot overlap.
  left = std::clamp(left, 0.0, sw / 2);
  right = std::clamp(right, 0.0, sw / 2);
  top = std::clamp(top, 0.0, sh / 2);
  bottom = std::clamp(bottom, 0.0, sh / 2);
  // Destination borders, shrunk together when the rect is smaller than them.
  double dl = left * borderScale, dr = right * borderScale, dt = top * borderScale,
         db = bottom * borderScale;
  // Borders of 30 and 10 in a width of 20 are scaled by 0.5 to 15 and 5; the middle column is then
  // 0 wide and skipped below.
  double fitX = (dl + dr) > width ? width / (dl + dr) : 1.0;
  double fitY = (dt + db) > height ? height / (dt + db) : 1.0;
  dl *= fitX;
  dr *= fitX;
  dt *= fitY;
  db *= fitY;
  const double sx[4] = {0, left, sw - right, sw};
  const double sy[4] = {0, top, sh - bottom, sh};
  const double dx[4] = {0, dl, width - dr, width};
  const double dy[4] = {0, dt, height - db, height};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      double srcW = sx[col + 1] - sx[col], srcH = sy[row + 1] - sy[row];
      double dstW = dx[col + 1] - dx[col], dstH = dy[row + 1] - dy[row];
      if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) continue;
      cairo_save(cr);
      cairo_rectangle(cr, dx[col], dy[row], dstW, dstH);
      cairo_clip(cr);
      cairo_translate(cr, dx[col], dy[row]);
      cairo_scale(cr, dstW / srcW, dstH / srcH);
      // Moves the cell's source corner to the cell's origin; the clip above hides the rest of the
      // picture.
      cairo_set_source_surface(cr, surface, -sx[col], -sy[row]);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
      cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
      cairo_paint(cr);
      cairo_restore(cr);
    }
  }
  // Only after the last cell, since it may free the surface all nine read from.
  settle(entry);
}

}  // namespace verbora::gfx
