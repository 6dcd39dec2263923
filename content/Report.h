#pragma once
// The editorial figures of a generated set, as `verbora-content --report`
// prints them, so that a change to the word lists or the gates can be
// measured: clue giveaways by the filter, familiarity and difficulty by
// level band, answer repeats, offensive traces and decoys rejected, and
// inflected forms among the crossword words.
//
// A pure function of the set; any thread.

#include "content/Generator.h"

#include <string>

namespace verbora::content {

// The report as plain text, one figure per line, grouped under headings.
std::string editorialReport(const Sources& sources, const ContentSet& content);

// Every theme's pool, one word a line with its Zipf value and both clues, so
// that an editor can read whether a theme holds together.
std::string themeWordListing(const Sources& sources);

}  // namespace verbora::content
