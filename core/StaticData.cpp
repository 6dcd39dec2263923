/*
 * Builds the dictionary address; getenv's null must be ruled out before reading a character.
 */
#include "core/StaticData.h"

#include <cstdlib>

namespace verbora {

std::string StaticData::Dictionary_URL() {
  const char* value = std::getenv(kDictionaryUrlVariable);
  if (value == nullptr || *value == '\0') return std::string(kDefaultDictionaryUrl);
  return value;
}

}  // namespace verbora
