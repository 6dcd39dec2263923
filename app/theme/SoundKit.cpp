/*
 * Builds the game's short effects and its music loop from synthesised notes and noise. A clip
 * starts as a buffer, has its layers mixed in at offsets in seconds, and is normalised as the last
 * step, so the mix levels only set the balance between layers. The table at the end pairs names
 * with plain functions, so building it renders nothing; the work happens when a caller invokes a
 * recipe.
 */
#include "app/theme/SoundKit.h"

namespace verbora::theme {
namespace {

using audio::Envelope;
using audio::midiToFrequency;
using audio::Note;
using audio::Samples;
using audio::Wave;

// The envelope's second and fourth values scale with the length while the first stays at 0.004. A
// 0.3 s note gets 0.12 and 0.15, so short and long notes keep the same shape behind an equally
// quick start.
Note pluck(int midi, double seconds, double level = 0.5, Wave wave = Wave::Triangle) {
  Note n;
  n.frequency = midiToFrequency(midi);
  n.seconds = seconds;
  n.level = level;
  n.wave = wave;
  n.envelope = {0.004, seconds * 0.4, 0.35, seconds * 0.5};
  return n;
}

Samples click() {
  Samples out = audio::renderNoise(0.03, 0.6, {0.001, 0.01, 0.2, 0.015}, 3500, 7);
  Note tick = pluck(84, 0.05, 0.5, Wave::Sine);
  audio::mixInto(out, audio::renderNote(tick), 0);
  audio::normalize(out, 0.7);
  return out;
}

Samples coin() {
  Samples out;
  audio::mixInto(out, audio::renderNote(pluck(83, 0.09, 0.5, Wave::Square)), 0);
  // Starts at 0.07 s, before the 0.09 s first note has run out, so the two pitches join without a
  // gap.
  audio::mixInto(out, audio::renderNote(pluck(88, 0.35, 0.5, Wave::Square)), 0.07);
  audio::mixInto(out, audio::renderNote(pluck(100, 0.25, 0.15, Wave::Sine)), 0.07);
  audio::normalize(out, 0.8, 0.05);
  return out;
}

Samples correctWord() {
  Samples out;
  const int notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i)
    audio::mixInto(out, audio::renderNote(pluck(notes[i], 0.28, 0.45)), i * 0.07);
  audio::mixInto(out, audio::renderNoise(0.4, 0.08, {0.01, 0.1, 0.3, 0.25}, 9000, 3), 0.2);
  audio::normalize(out, 0.85, 0.08);
  return out;
}

Samples wrongWord() {
  Note low = pluck(52, 0.32, 0.5, Wave::Saw);
  low.endFrequency = midiToFrequency(45);
  // Copied after endFrequency is set, so both voices glide to the same final pitch. Only the start
  // is detuned: about 164.8 Hz against 166.5 Hz.
  Note low2 = low;
  low2.frequency *= 1.01;
  Samples out = audio::renderNote(low);
  audio::mixInto(out, audio::renderNote(low2), 0.0, 0.6);
  audio::normalize(out, 0.6, 0.08);
  return out;
}

Samples extraWord() {
  Samples out;
  const int notes[] = {79, 86, 91};
  for (int i = 0; i < 3; ++i)
    audio::mixInto(out, audio::renderNote(pluck(notes[i], 0.3, 0.4, Wave::Sine)), i * 0.06);
  // The echo goes on once all three notes are in, and before normalising, so the final level takes
  // the repeats into account.
  audio::addEcho(out, 0.09, 0.3);
  audio::normalize(out, 0.75, 0.1);
  return out;
}

Samples levelComplete() {
  Samples out;
  const int melody[] = {72, 76, 79, 84, 79, 84, 88};
  // Start times paired by index with melody; both arrays and the loop bound of 7 must change
  // together.
  const double at[] = {0, 0.12, 0.24, 0.36, 0.6, 0.72, 0.84};
  for (int i = 0; i < 7; ++i) {
    audio::mixInto(out, audio::renderNote(pluck(melody[i], i == 6 ? 0.9 : 0.3, 0.45, Wave::Square)),
                   at[i], 0.6);
    audio::mixInto(out, audio::renderNote(pluck(melody[i] - 12, 0.3, 0.3)), at[i]);
  }
  // The closing chord enters at 0.84 s, together with the last and longest melody note.
  for (int chord : {60, 64, 67}) {
    Note pad = pluck(chord, 1.2, 0.25, Wave::Triangle);
    pad.envelope = {0.05, 0.3, 0.6, 0.6};
    audio::mixInto(out, audio::renderNote(pad), 0.84);
  }
  audio::addEcho(out, 0.15, 0.25);
  audio::normalize(out, 0.85, 0.2);
  return out;
}

Samples coinsShort() {
  Samples out;
  audio::mixInto(out, audio::renderNote(pluck(67, 0.14, 0.5, Wave::Square)), 0);
  audio::mixInto(out, audio::renderNote(pluck(63, 0.3, 0.5, Wave::Square)), 0.13);
  audio::normalize(out, 0.6, 0.05);
  return out;
}

// A calm loop: a soft pad on four chords with a slow arpeggio; its length is
// a whole number of bars so it loops without a seam. One pass of the four
// chords is the whole loop: a second, identical pass only doubled the
// decoded clip the mixer keeps in memory for as long as the game runs.
Samples musicCalm() {
  constexpr double kBeat = 0.5;  // 120 bpm
  constexpr int kBars = 4;
  const int chords[kBars][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  Samples out;
  for (int bar = 0; bar < kBars; ++bar) {
    const int* chord = chords[bar % 4];
    double start = bar * 4 * kBeat;
    for (int k = 0; k < 3; ++k) {
      Note pad;
      pad.frequency = midiToFrequency(chord[k] - 12);
      pad.seconds = 4 * kBeat;
      pad.level = 0.12;
      pad.wave = Wave::Triangle;
      pad.envelope = {0.4, 0.5, 0.8, 0.5};
      pad.vibratoHz = 4.5;
      pad.vibratoDepth = 0.002;
      audio::mixInto(out, audio::renderNote(pad), start);
    }
    // Eight steps of a quarter second fill the two-second bar; the values index the notes of the
    // bar's chord.
    const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int step = 0; step < 8; ++step) {
      Note arp = pluck(chord[pattern[step]] + 12, 0.45, 0.12, Wave::Sine);
      audio::mixInto(out, audio::renderNote(arp), start + step * kBeat / 2);
    }
  }
  // Four bars of four half-second beats make exactly 8 s. The last arpeggio note starts at 7.75 s
  // and lasts 0.45 s, so without this cut the clip would outrun its bars and the loop would drift
  // off the beat.
  out.resize(std::size_t(kBars * 4 * kBeat * audio::kSampleRate), 0.0f);
  audio::normalize(out, 0.6);
  return out;
}

}  // namespace

const std::vector<ClipRecipe>& soundKit() {
  static const std::vector<ClipRecipe> kRecipes{
      {"click", click},
      {"coin", coin},
      {"correct_word", correctWord},
      {"wrong_word", wrongWord},
      {"extra_word", extraWord},
      {"level_complete", levelComplete},
      {"coins_short", coinsShort},
      {"music_calm", musicCalm},
  };
  return kRecipes;
}

}  // namespace verbora::theme
