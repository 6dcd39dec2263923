// The content document as both readers take it: the game's loader (records
// and puzzle rules) and the server's store (integer checks, picture
// addresses, gzip, tags). Neither may crash, and the server must never
// serve a document whose int fields the game could not hold.

#include "core/records/ContentValidator.h"
#include "server/ContentNumbers.h"
#include "server/ContentStore.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  verbora::LoadedGameJson loaded = verbora::loadGameJson(text);
  (void)loaded;

  // The store reads its document from a folder, removed at exit.
  struct Folder {
    Folder()
        : path(std::filesystem::temp_directory_path() /
               ("verbora-fuzz-content-" + std::to_string(getpid()))) {
      std::filesystem::create_directories(path);
    }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
  };
  static const Folder scratch;
  const std::filesystem::path& folder = scratch.path;
  {
    std::ofstream file(folder / "verbora_json2", std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  verbora::server::ContentStore store(folder.string(), "http://127.0.0.1:8470/");
  if (store.isLoaded()) {
    // A served document passed the integer check; it must still pass it.
    auto served = verbora::io::Json::parse(*store.identity());
    if (verbora::server::checkContentNumbers(served)) std::abort();
    if (store.gzipped()->empty() && !store.identity()->empty()) std::abort();
  }
  return 0;
}
