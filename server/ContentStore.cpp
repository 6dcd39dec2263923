/*
 * Loads the content document into memory as plain and gzip text with a tag for each, and
 * interprets the two request headers that bear on which form is sent. The constructor checks the
 * numbers, rewrites the picture addresses, then serialises, compresses and tags. It returns early
 * with m_loadError set when a step before that fails, and assigns the two pointers last, so
 * isLoaded() stays false for a refused document.
 */
#include "server/ContentStore.h"

#include "engine/io/JsonRecord.h"
#include "server/ContentNumbers.h"
#include "server/Log.h"

#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace verbora::server {
namespace {

// Folds the bytes into 64 bits and appends the length in hex, so 255 bytes end in "-ff". Equal
// text gives an equal tag after a restart too. It detects changes and is no cryptographic digest.
std::string hashTag(const std::string& data) {
  std::uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : data) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char text[40];
  std::snprintf(text, sizeof text, "%016llx-%zx", static_cast<unsigned long long>(hash),
                data.size());
  return text;
}

// Edits the tree in place, at any depth. A picture key whose value is not a string is walked like
// any other node.
void rewritePictures(io::Json& node, const std::string& publicUrl) {
  if (node.is_object()) {
    for (auto& [key, value] : node.items()) {
      if ((key == "image_url" || key == "image_download") && value.is_string()) {
        value = absolutePictureUrl(value.get<std::string>(), publicUrl);
      } else {
        rewritePictures(value, publicUrl);
      }
    }
  } else if (node.is_array()) {
    for (auto& element : node) rewritePictures(element, publicUrl);
  }
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// "gzip, br" visits "gzip" and then "br". Empty items between commas are visited as empty text,
// but nothing is visited after a trailing comma.
template <class Visit>
void forEachListItem(std::string_view header, Visit visit) {
  while (!header.empty()) {
    auto comma = header.find(',');
    visit(trim(header.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    header.remove_prefix(comma + 1);
  }
}

}  // namespace

// "./images/a.png", "/images/a.png" and "images/a.png" all give the base followed by
// "images/a.png"; the leading slashes go because the base ends with one. The test for "//" must
// come before that, or an address that only lacks its scheme would be taken for a local path.
std::string absolutePictureUrl(const std::string& value, const std::string& publicUrl) {
  if (value.empty() || value.rfind("http://", 0) == 0 || value.rfind("https://", 0) == 0 ||
      value.rfind("//", 0) == 0) {
    return value;
  }
  std::string_view path = value;
  if (path.rfind("./", 0) == 0) path.remove_prefix(2);
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  return publicUrl + std::string(path);
}

std::string gzipCompress(const std::string& data) {
  z_stream stream{};
  // 15 window bits plus 16 selects the gzip wrapper.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    return {};
  // With room for the worst case, one deflate call with Z_FINISH can complete the stream, so no
  // output loop is needed.
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  // Anything but a finished stream gives an empty string, the same answer as a failed set-up.
  return result == Z_STREAM_END ? out : std::string();
}

bool matchesIfNoneMatch(std::string_view header, std::string_view tag) {
  bool matched = false;
  forEachListItem(header, [&](std::string_view item) {
    if (item == "*") matched = true;
    // If-None-Match compares weakly: a W/ prefix on either side still matches.
    if (item.rfind("W/", 0) == 0) item.remove_prefix(2);
    if (item == tag) matched = true;
  });
  return matched;
}

bool acceptsGzip(std::string_view header) {
  bool accepted = false;
  forEachListItem(header, [&](std::string_view item) {
    auto semicolon = item.find(';');
    std::string_view coding = trim(item.substr(0, semicolon));
    // The return leaves only the visitor, so the remaining items are still looked at.
    if (coding != "gzip" && coding != "x-gzip" && coding != "*") return;
    bool refused = false;
    if (semicolon != std::string_view::npos) {
      std::string_view parameter = trim(item.substr(semicolon + 1));
      if (parameter.rfind("q=", 0) == 0) {
        std::string_view q = parameter.substr(2);
        // A weight refuses only when it consists of zeros and dots: "0.5" contains a 5 and is
        // accepted.
        refused = q.find_first_not_of("0.") == std::string_view::npos;  // q=0, q=0.0, q=0.000
      }
    }
    if (!refused) accepted = true;
  });
  return accepted;
}

ContentStore::ContentStore(const std::string& contentDirectory, const std::string& publicUrl) {
  const std::string path = contentDirectory + "/verbora_json2";
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    m_loadError = "content document " + path + " not found";
    return;
  }
  std::stringstream text;
  text << file.rdbuf();
  io::Json document;
  try {
    document = io::Json::parse(text.str());
  } catch (const std::exception& error) {
    m_loadError = "content document " + path + " is not JSON: " + error.what();
    return;
  }
  if (auto problem = checkContentNumbers(document)) {
    m_loadError = "content document " + path + " refused: " + *problem;
    return;
  }
  // Done before serialising, so the tags cover the public address as well and change when it does.
  rewritePictures(document, publicUrl);
  auto identity = std::make_shared<const std::string>(io::dumpJson(document));
  auto gzipped = std::make_shared<const std::string>(gzipCompress(*identity));
  m_identityTag = "\"" + hashTag(*identity) + "\"";
  // Both tags hash the plain text; the suffix keeps them apart, because a strong tag must differ
  // between encodings. The quotes are part of the tag, as matchesIfNoneMatch compares it with the
  // quoted items of the header.
  m_gzipTag = "\"" + hashTag(*identity) + "-gzip\"";
  m_identity = std::move(identity);
  m_gzipped = std::move(gzipped);
}

}  // namespace verbora::server
