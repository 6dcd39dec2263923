#pragma once
// NativeServices: the desktop's stand-ins for the phone's share sheet,
// gallery saver and store page.
//
// - OnShare puts the text (with the store address) on the clipboard and
//   opens the desktop's mail composer with a mailto: link, then says so in
//   a toast.
// - SaveImage writes a PNG into the user's pictures folder
//   (NativeServicesPictures.h), in an album folder named after the product,
//   crash-safe (temporary file, flush, rename), and shows "Image saved into
//   gallery."; a failure shows nothing and answers false.
// - OnRateApplication opens the store address with the desktop's URL handler.
//
// The store address is a configured prefix ($VERBORA_STORE_URL, else
// kDefaultStorePrefix) with the package identifier appended once, before the
// first frame. One per run, kept across scenes; the first one created is
// Instance() until it is destroyed. Main thread only.

#include "engine/core/Component.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace verbora {

class NativeServices : public engine::Component {
 public:
  static constexpr const char* kStoreUrlVariable = "VERBORA_STORE_URL";
  static constexpr std::string_view kDefaultStorePrefix =
      "https://verbora.nimbletoft.com/store?id=";
  static constexpr std::string_view kPackageIdentifier = "com.nimbletoft.verbora";
  // The album folder's name: the product name.
  static constexpr std::string_view kProductName = "Verbora";
  static constexpr std::string_view kShareToast = "Invitation copied. Paste it anywhere to share!";
  static constexpr std::string_view kSavedToast = "Image saved into gallery.";

  NativeServices();
  static NativeServices* Instance();

  // The store page; set before the first frame (a test may set it sooner).
  std::string appURL;
  // Where pictures go; unset: the user's pictures folder, looked up at each save.
  std::optional<std::filesystem::path> picturesFolder;

  // The text OnShare shares: `body`, the store page and the closing words.
  std::string shareText(std::string_view body) const;
  // Copies the shared text and opens a mail to no one with it; the third
  // text is not used.
  void OnShare(std::string_view title, std::string_view body, std::string_view unused = {});
  // Saves `png` as `fileName` (a plain file name) in the album; true when
  // it is on disk.
  bool SaveImage(std::span<const std::uint8_t> png, std::string_view fileName);
  void OnRateApplication();
  // The folder SaveImage writes into, or nothing without a home folder.
  std::optional<std::filesystem::path> albumFolder() const;

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  void ensureAppUrl();
};

}  // namespace verbora
