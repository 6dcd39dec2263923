#pragma once
// The content document ("verbora_json2") held in memory, ready to send.
//
// Loaded once at start from <content>/verbora_json2: relative picture
// addresses (`image_url`, `image_download`) are turned into absolute ones
// under the public base address in one walk of the tree, the result is
// serialised once, compressed once with gzip and given a strong ETag per
// encoding. A missing or unreadable document leaves the store empty and the
// route answers 503. Immutable after construction, so any thread may read it.

#include <memory>
#include <string>

namespace verbora::server {

class ContentStore {
 public:
  // Loads `<contentDirectory>/verbora_json2`; `publicUrl` ends with "/".
  ContentStore(const std::string& contentDirectory, const std::string& publicUrl);

  bool isLoaded() const { return m_identity != nullptr; }
  // Why the document is not loaded (empty when it is).
  const std::string& loadError() const { return m_loadError; }

  // The document as served, plain and gzip-compressed; valid for the store's
  // lifetime (shared so a response may keep it while it is written).
  std::shared_ptr<const std::string> identity() const { return m_identity; }
  std::shared_ptr<const std::string> gzipped() const { return m_gzipped; }
  const std::string& identityTag() const { return m_identityTag; }
  const std::string& gzipTag() const { return m_gzipTag; }

 private:
  std::shared_ptr<const std::string> m_identity;
  std::shared_ptr<const std::string> m_gzipped;
  std::string m_identityTag, m_gzipTag;
  std::string m_loadError;
};

// Rewrites relative picture addresses in a content tree (exposed for tests).
std::string absolutePictureUrl(const std::string& value, const std::string& publicUrl);

// gzip (RFC 1952) of `data`, at the best compression.
std::string gzipCompress(const std::string& data);

// True when an If-None-Match value lists `tag` (or is "*").
bool matchesIfNoneMatch(std::string_view header, std::string_view tag);

// True when an Accept-Encoding value accepts gzip (q above zero).
bool acceptsGzip(std::string_view header);

}  // namespace verbora::server
