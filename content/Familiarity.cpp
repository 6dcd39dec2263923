/*
 * Sums raw corpus counts per word and turns them into a Zipf map that lookups then only read; a
 * fixed tier table serves when there is no such list.
 */
#include "content/Familiarity.h"

#include "content/Lexicon.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

namespace verbora::content {
namespace {

// SUBTLEX-US counts 51 million words.
constexpr double kCorpusWords = 51.0e6;

}  // namespace

std::optional<WordFrequency> WordFrequency::load(const std::string& path) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  // With exceptions off, malformed text gives a discarded value, which fails the array test below,
  // so bad JSON also returns empty.
  auto json = nlohmann::json::parse(file, nullptr, false);
  if (!json.is_array()) return std::nullopt;
  std::unordered_map<std::string, double> counts;
  for (const auto& entry : json) {
    if (!entry.is_object() || !entry.contains("word") || !entry.contains("count")) continue;
    if (!entry["word"].is_string() || !entry["count"].is_number()) continue;
    std::string word = entry["word"].get<std::string>();
    for (char& c : word) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // Spellings that differ only in case add up here, so the logarithm has to wait until every
    // entry is read.
    if (isLowerAlpha(word)) counts[word] += entry["count"].get<double>();
  }
  if (counts.empty()) return std::nullopt;
  WordFrequency frequency;
  for (const auto& [word, count] : counts) {
    // A count of 51 gives log10(51e9 / 51e6) = 3.0.
    frequency.m_zipf.emplace(word, std::log10(count * 1e9 / kCorpusWords));
  }
  return frequency;
}

double WordFrequency::zipf(std::string_view word) const {
  auto it = m_zipf.find(std::string(word));
  return it == m_zipf.end() ? 0.0 : it->second;
}

// Upper bounds are inclusive: tier 35 gives 3.4, tier 36 gives 2.9.
double zipfFromTier(int tier) {
  if (tier <= 0) return 0.0;
  if (tier <= 10) return 5.0;
  if (tier <= 20) return 4.3;
  if (tier <= 35) return 3.4;
  if (tier <= 40) return 2.9;
  if (tier <= 50) return 2.5;
  if (tier <= 60) return 2.0;
  return 1.5;
}

}  // namespace verbora::content
