#pragma once
// Pictures by name: decoded image files, pictures drawn in code (icons,
// emoji avatars and flags) and the placeholder for anything missing.
//
// A name resolves, in this order, to a picture added under that exact name
// (addPainter, addImageData, addImageFile), then to the first provider that
// answers it (e.g. every "avatar_N"), then to a file "NAME", "NAME.png" or
// "NAME.jpg" in the search folders. A name that resolves to nothing, or to a
// file that does not decode, gives the placeholder, and the problem is
// logged once per name: a missing or corrupt picture never stops the game.
//
// Painted pictures are vectors, drawn at whatever pixel size they are shown
// at, so icons stay sharp at every window size. A decoded file keeps its
// file bytes; its pixels (premultiplied ARGB) are made when it is first
// drawn, not when it is added, and stay only while the decoded pixels of all
// pictures fit the library's byte budget (the least recently drawn go
// first). A picture is drawn once per raster and the raster becomes a
// texture, so pixels kept beyond that only save a decode: a gallery of
// twenty downloaded pictures, most of them off screen, then costs their
// files, not twenty decoded copies. A large picture (a full-screen
// background) never stays decoded after its draw.
//
// One library per renderer; main thread only (cairo surfaces are not shared
// between threads here).

#include "engine/core/Geometry.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace verbora::gfx {

using engine::Vec2;

// Draws a picture into the rectangle (0, 0) - (width, height) of `cr`, in
// cairo's y-down device space.
using Painter = std::function<void(cairo_t* cr, double width, double height)>;

class PictureLibrary {
 public:
  // Decoded pixels kept between draws, in bytes.
  static constexpr std::size_t kDefaultDecodedBudget = 4u << 20;

  explicit PictureLibrary(std::size_t decodedBudget = kDefaultDecodedBudget);
  ~PictureLibrary();
  PictureLibrary(const PictureLibrary&) = delete;
  PictureLibrary& operator=(const PictureLibrary&) = delete;

  // A picture drawn in code; `aspect` is width / height of its natural shape.
  void addPainter(std::string name, Painter painter, double aspect = 1.0);
  // Answers names it knows (e.g. "avatar_3") with a painter; std::nullopt for
  // the others. Providers are asked in the order they were added.
  using Provider = std::function<std::optional<Painter>(std::string_view name)>;
  void addProvider(Provider provider);
  // Decodes PNG or JPEG bytes under `name` (a downloaded level picture).
  // False (and the placeholder for that name) when they do not decode.
  bool addImageData(std::string name, std::span<const unsigned char> bytes);
  // Decodes a file under `name`; false when it is missing or corrupt.
  bool addImageFile(std::string name, const std::filesystem::path& path);
  // Forgets a picture added under `name` (a replaced download).
  void remove(std::string_view name);
  // Folders searched for "NAME", "NAME.png", "NAME.jpg", in order.
  void setSearchPath(std::vector<std::filesystem::path> folders);

  // True when `name` resolves to something other than the placeholder.
  bool has(std::string_view name);
  // Natural size in pixels (painters: 256 high at their aspect); the
  // placeholder's for an unknown name.
  Vec2 naturalSize(std::string_view name);
  // Decodes a picture file's pixels now if they are not kept, so that the
  // next draw of it does not decode (a large picture's go after that draw).
  void preload(std::string_view name);
  // Draws the picture (or the placeholder) stretched into (0,0)-(w,h) of `cr`.
  void draw(std::string_view name, cairo_t* cr, double width, double height);
  // Draws the picture nine-sliced: the borders (in picture pixels, scaled by
  // `borderScale`) keep their size and the middle stretches. Painters are
  // simply stretched.
  void drawSliced(std::string_view name, cairo_t* cr, double width, double height, double left,
                  double right, double top, double bottom, double borderScale);

  // Names that fell back to the placeholder so far (each logged once).
  const std::set<std::string, std::less<>>& missing() const { return m_missing; }
  // Bytes of decoded pixels held now (at most the budget between draws).
  std::size_t decodedBytes() const { return m_decodedBytes; }
  // Files decoded so far, checks on adding included.
  std::uint64_t decodeCount() const { return m_decodes; }

 private:
  struct Entry {
    Painter painter;
    double aspect = 1.0;
    cairo_surface_t* surface = nullptr;  // owned; a file's pixels while they are kept
    std::vector<unsigned char> encoded;  // a decoded file's bytes, decoded again on demand
    int width = 0;                       // decoded size; 0 when not a decoded file
    int height = 0;
    std::uint64_t lastDrawn = 0;  // m_drawClock at its last draw
    bool broken = false;          // placeholder
  };
  // The decoded pixels of a file entry (decoding it again if they went), or null.
  cairo_surface_t* pixels(Entry& entry);
  // After a draw: lets a large picture's pixels go, and trims the others to the budget.
  void settle(Entry& entry);
  void dropPixels(Entry& entry);
  Entry& resolve(std::string_view name);
  bool decodeInto(Entry& entry, std::span<const unsigned char> bytes, std::string_view name);
  void reportMissing(std::string_view name, std::string_view why);

  std::map<std::string, std::unique_ptr<Entry>, std::less<>> m_entries;
  std::vector<Provider> m_providers;
  std::vector<std::filesystem::path> m_searchPath;
  std::set<std::string, std::less<>> m_missing;
  std::size_t m_budget;
  std::size_t m_decodedBytes = 0;
  std::uint64_t m_drawClock = 0;
  std::uint64_t m_decodes = 0;
};

// Draws the placeholder (a grey checker with a red cross) into (0,0)-(w,h).
void drawPlaceholder(cairo_t* cr, double width, double height);

}  // namespace verbora::gfx
