#pragma once
// Turns the speech program's WAV into Ogg Vorbis, for players that ask for
// /dictionary/audio/<word>.ogg (a fifth of the WAV's size). Encoded in
// process with libvorbisenc. Pure function; any thread.

#include <optional>
#include <string>

namespace verbora::server::dictionary {

// The Ogg Vorbis file for a 16-bit PCM WAV file (mono or stereo); nothing
// for anything else.
std::optional<std::string> encodeOggVorbis(const std::string& wav);

}  // namespace verbora::server::dictionary
