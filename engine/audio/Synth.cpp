/*
 * Builds sound buffers sample by sample and saves them as WAV. renderNote and renderNoise multiply
 * a source signal by a level and an envelope; mixInto layers the results, and addEcho and
 * normalize change a buffer in place. Mixing and echo can push samples past 1, and writeWav clips
 * there, so normalize belongs after them and before writing.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace verbora::audio {
namespace {

constexpr double kTwoPi = 6.283185307179586;

double envelopeAt(const Envelope& e, double t, double length) {
  double level;
  if (t < e.attack) {
    level = e.attack > 0 ? t / e.attack : 1.0;
  } else if (t < e.attack + e.decay) {
    // Reached only with a positive decay, because t is at least attack and below attack + decay,
    // so the division is never by zero.
    level = 1.0 - (1.0 - e.sustain) * (t - e.attack) / e.decay;
  } else {
    level = e.sustain;
  }
  double releaseStart = length - e.release;
  // The release scales whatever level the earlier stages gave, so it may overlap them. With the
  // default envelope and a 0.2 s note it starts at 0.08 s; at 0.14 s the factor is 0.5 and the
  // level 0.6 * 0.5 = 0.3.
  if (t > releaseStart && e.release > 0) level *= std::max(0.0, (length - t) / e.release);
  return level;
}

double waveAt(Wave wave, double phase) {
  // Phase counts cycles, and only its fraction matters, so callers can let it grow.
  double p = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine:
      return std::sin(kTwoPi * p);
    case Wave::Triangle:
      // Runs from -1 at p = 0 through 0 at 0.25 to 1 at 0.5, then back down.
      return 1.0 - 4.0 * std::abs(p - 0.5);
    case Wave::Square:
      // At 0.7 the square has about the RMS level of a full-scale sine.
      return p < 0.5 ? 0.7 : -0.7;
    case Wave::Saw:
      return 2.0 * p - 1.0;
  }
  return 0.0;
}

void put16(std::ofstream& out, std::uint16_t v) {
  char b[2] = {char(v & 0xFF), char(v >> 8)};
  out.write(b, 2);
}
void put32(std::ofstream& out, std::uint32_t v) {
  char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
  out.write(b, 4);
}

}  // namespace

// Twelve semitones double the frequency: note 81 gives 880 Hz.
double midiToFrequency(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

Samples renderNote(const Note& note) {
  std::size_t count = std::size_t(std::max(0.0, note.seconds) * kSampleRate);
  Samples out(count);
  double phase = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    double t = double(i) / kSampleRate;
    // Reaches exactly 1 on the last sample; the guard avoids 0/0 for a single sample.
    double progress = count > 1 ? double(i) / (count - 1) : 0.0;
    // The sweep is geometric, so pitch moves evenly: from 440 to 880 Hz the midpoint is about 622
    // Hz, not 660.
    double f = note.endFrequency > 0
                   ? note.frequency * std::pow(note.endFrequency / note.frequency, progress)
                   : note.frequency;
    if (note.vibratoDepth > 0) f *= 1.0 + note.vibratoDepth * std::sin(kTwoPi * note.vibratoHz * t);
    // Accumulating phase keeps the wave continuous while f changes; computing f * t directly would
    // bend the pitch wrongly during sweeps and vibrato.
    phase += f / kSampleRate;
    out[i] =
        float(note.level * envelopeAt(note.envelope, t, note.seconds) * waveAt(note.wave, phase));
  }
  return out;
}

Samples renderNoise(double seconds, double level, const Envelope& envelope, double cutoffHz,
                    std::uint32_t seed) {
  std::size_t count = std::size_t(std::max(0.0, seconds) * kSampleRate);
  Samples out(count);
  // One-pole smoothing factor: a 1000 Hz cutoff gives about 0.133, so each step moves 13% of the
  // way to the new white value.
  double alpha = 1.0 - std::exp(-kTwoPi * cutoffHz / kSampleRate);
  double filtered = 0.0;
  // Xorshift never leaves zero, so seed 0 is replaced by 1. Equal seeds give equal noise.
  std::uint32_t state = seed ? seed : 1u;
  for (std::size_t i = 0; i < count; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    double white = (state / 4294967295.0) * 2.0 - 1.0;
    filtered += alpha * (white - filtered);
    out[i] = float(level * envelopeAt(envelope, double(i) / kSampleRate, seconds) * filtered);
  }
  return out;
}

void mixInto(Samples& target, const Samples& source, double atSeconds, double gain) {
  std::size_t start = std::size_t(std::max(0.0, atSeconds) * kSampleRate);
  if (target.size() < start + source.size()) target.resize(start + source.size(), 0.0f);
  for (std::size_t i = 0; i < source.size(); ++i) target[start + i] += float(source[i] * gain);
}

void addEcho(Samples& samples, double delaySeconds, double feedback) {
  std::size_t delay = std::size_t(delaySeconds * kSampleRate);
  if (delay == 0) return;
  // Reads samples that already carry echo, so repeats decay in powers: feedback 0.5 gives 0.5,
  // 0.25, 0.125. The buffer does not grow, so echoes past its end are cut.
  for (std::size_t i = delay; i < samples.size(); ++i)
    samples[i] += float(samples[i - delay] * feedback);
}

void normalize(Samples& samples, double peak, double fadeSeconds) {
  float loudest = 0.0f;
  for (float s : samples) loudest = std::max(loudest, std::abs(s));
  if (loudest > 0) {
    for (float& s : samples) s = float(s * peak / loudest);
  }
  std::size_t fade = std::min(samples.size(), std::size_t(fadeSeconds * kSampleRate));
  // Works back from the end: a fade of 4 samples scales the last four by 0.75, 0.5, 0.25 and 0.
  for (std::size_t i = 0; i < fade; ++i) samples[samples.size() - 1 - i] *= float(double(i) / fade);
}

bool writeWav(const std::filesystem::path& path, const Samples& samples, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    if (error) *error = "cannot open " + path.string();
    return false;
  }
  std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size omits its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
  // data chunk's header make 36.
  put32(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, kSampleRate);
  put32(out, kSampleRate * 2);
  put16(out, 2);
  put16(out, 16);
  out.write("data", 4);
  put32(out, dataBytes);
  for (float s : samples) {
    put16(out, std::uint16_t(std::int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
  }
  if (!out) {
    if (error) *error = "write failed for " + path.string();
    return false;
  }
  return true;
}

}  // namespace verbora::audio
