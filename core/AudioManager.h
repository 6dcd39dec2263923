#pragma once
// AudioManager: the game's sounds — background music, the button click and
// named one-shot effects — played only while the player has sound on.
//
// One per run, created in the start-up scene and kept across scenes; the
// first one created is Instance() until it is destroyed. The sound setting is
// the stored "isSound" (0 = on); the profile screen flips isGameSound, stores
// the setting and calls SoundBtnClick(). Main thread only.

#include "core/SoundPlayer.h"
#include "engine/core/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace verbora::io {
class Prefs;
}

namespace verbora {

// One named effect: `clip` is the audio layer's key of the sound.
struct AudioData {
  std::string name;
  std::string clip;
};

class AudioManager : public engine::Component {
 public:
  // Seconds after the first frame at which the music starts (sound on).
  static constexpr double kMusicStartDelay = 4.0;

  // Reads and writes the sound setting in `prefs`, which must outlive this.
  explicit AudioManager(io::Prefs& prefs);
  AudioManager();  // the process-wide settings

  // The first AudioManager created, or null; cleared when it is destroyed.
  static AudioManager* Instance();

  // Plays the click if sound is on.
  void onBtnClick();
  // Plays the first effect named `tag` once on commonSound if sound is on; a
  // tag without an entry plays nothing.
  void onPlaySound(const std::string& tag);
  // Sets the music volume.
  void setBGVolume(float volume);
  // Applies isGameSound after the profile screen changed it: off stops the
  // music, on starts it at once and plays the click.
  void SoundBtnClick();

  bool isGameSound = true;
  std::shared_ptr<SoundPlayer> BGSound;
  std::shared_ptr<SoundPlayer> btnClick;
  std::shared_ptr<SoundPlayer> commonSound;
  std::vector<AudioData> audioDatas;

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  void startMusic();

  io::Prefs& m_prefs;
};

}  // namespace verbora
