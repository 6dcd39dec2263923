#pragma once
// Counts of the candidates each quality gate turned away, written to the
// manifest so that a change to the lexicon or the gates shows in review.
// A plain value; each worker keeps its own and they are added at the end.

#include "engine/io/JsonRecord.h"

namespace verbora::content {

struct GateStats {
  // Theme words.
  int themeCandidates = 0;        // single-word lemmas seen under the theme roots
  int rejectedNotCommon = 0;      // not in SCOWL up to the target tier, or not a-z
  int rejectedBlocked = 0;        // on the blocklist or marked offensive by WordNet
  int rejectedMinorSense = 0;     // the theme's meaning is not among the word's main senses
  int rejectedClueMissing = 0;    // no definition
  int rejectedClueNamesWord = 0;  // the definition contains the word or a form of it
  int rejectedClueTooLong = 0;    // the definition is too long for a hint row
  int acceptedThemeWords = 0;
  int secondClueEmpty = 0;  // accepted words whose second clue stayed empty
  // Puzzles.
  int puzzlesAccepted = 0;
  int rejectedTraceElsewhere = 0;   // a target word could be traced along another path
  int rejectedTraceBlocked = 0;     // a blocked word could be traced outside a target's own letters
  int rejectedDecoy = 0;            // another word of the theme could be traced
  int rejectedClueNamesTarget = 0;  // candidates whose clues named another target, or the reverse
  int tilingFallbacks = 0;          // tilings made by the Hamiltonian fallback
  // Crosswords.
  int crosswordsAccepted = 0;
  int crosswordWheelsRejected = 0;  // wheels without enough words or layout

  GateStats& operator+=(const GateStats& other);
};
VERBORA_RECORD(GateStats, themeCandidates, rejectedNotCommon, rejectedBlocked, rejectedMinorSense,
               rejectedClueMissing, rejectedClueNamesWord, rejectedClueTooLong, acceptedThemeWords,
               secondClueEmpty, puzzlesAccepted, rejectedTraceElsewhere, rejectedTraceBlocked,
               rejectedDecoy, rejectedClueNamesTarget, tilingFallbacks, crosswordsAccepted,
               crosswordWheelsRejected)

inline GateStats& GateStats::operator+=(const GateStats& other) {
  themeCandidates += other.themeCandidates;
  rejectedNotCommon += other.rejectedNotCommon;
  rejectedBlocked += other.rejectedBlocked;
  rejectedMinorSense += other.rejectedMinorSense;
  rejectedClueMissing += other.rejectedClueMissing;
  rejectedClueNamesWord += other.rejectedClueNamesWord;
  rejectedClueTooLong += other.rejectedClueTooLong;
  acceptedThemeWords += other.acceptedThemeWords;
  secondClueEmpty += other.secondClueEmpty;
  puzzlesAccepted += other.puzzlesAccepted;
  rejectedTraceElsewhere += other.rejectedTraceElsewhere;
  rejectedTraceBlocked += other.rejectedTraceBlocked;
  rejectedDecoy += other.rejectedDecoy;
  rejectedClueNamesTarget += other.rejectedClueNamesTarget;
  tilingFallbacks += other.tilingFallbacks;
  crosswordsAccepted += other.crosswordsAccepted;
  crosswordWheelsRejected += other.crosswordWheelsRejected;
  return *this;
}

}  // namespace verbora::content
