#pragma once
// A small synthesiser for the game's sound effects and music loop: tones
// with envelopes, pitch sweeps, noise, mixing, and 16-bit PCM WAV output.
// The clips are made at build time, so the game ships no recorded audio.
// Pure functions over sample buffers; any thread.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace verbora::audio {

inline constexpr int kSampleRate = 44100;

// Mono samples in -1..1 at kSampleRate.
using Samples = std::vector<float>;

enum class Wave { Sine, Triangle, Square, Saw };

struct Envelope {
  double attack = 0.005;  // seconds to full level
  double decay = 0.08;    // seconds from full to the sustain level
  double sustain = 0.6;   // level held until the release starts
  double release = 0.12;  // seconds to silence at the end of the note
};

struct Note {
  double frequency = 440.0;  // Hz at the start
  double endFrequency = 0;   // Hz at the end (0: no sweep)
  double seconds = 0.2;
  double level = 0.5;
  Wave wave = Wave::Sine;
  Envelope envelope;
  double vibratoHz = 0;     // pitch wobble rate
  double vibratoDepth = 0;  // fraction of the frequency
};

// Renders one note.
Samples renderNote(const Note& note);
// White noise shaped by an envelope (clicks, shimmer), with a one-pole
// low-pass at `cutoffHz`.
Samples renderNoise(double seconds, double level, const Envelope& envelope, double cutoffHz,
                    std::uint32_t seed);
// Adds `source` into `target` starting at `atSeconds`, growing it as needed.
void mixInto(Samples& target, const Samples& source, double atSeconds, double gain = 1.0);
// A simple feedback echo (a sense of space for the music).
void addEcho(Samples& samples, double delaySeconds, double feedback);
// Scales so the loudest sample is `peak` and fades the last `fadeSeconds`.
void normalize(Samples& samples, double peak = 0.9, double fadeSeconds = 0.0);
// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double midiToFrequency(int midiNote);

// Writes 16-bit mono PCM WAV; false (and `error`) on failure.
bool writeWav(const std::filesystem::path& path, const Samples& samples,
              std::string* error = nullptr);

}  // namespace verbora::audio
