/*
 * Gates the game's sounds on isGameSound, which awake reads from the stored setting before start
 * schedules the delayed music. SoundBtnClick later applies a changed flag to the music.
 */
#include "core/AudioManager.h"

#include "core/SettingsKeys.h"
#include "engine/io/Prefs.h"

namespace verbora {

namespace {
AudioManager* g_instance = nullptr;
constexpr const char* kStartMusicStep = "startMusic";
}  // namespace

AudioManager::AudioManager(io::Prefs& prefs) : m_prefs(prefs) {}
AudioManager::AudioManager() : AudioManager(io::Prefs::instance()) {}

AudioManager* AudioManager::Instance() { return g_instance; }

void AudioManager::awake() {
  if (g_instance == nullptr) g_instance = this;
  const int stored = m_prefs.getInt(SettingsKeys::kIsSound, 0);
  // Writes the value back, so a first run stores the default 0, which means sound on.
  m_prefs.setInt(SettingsKeys::kIsSound, stored);
  isGameSound = stored == 0;
}

void AudioManager::start() {
  if (isGameSound) invoke(kStartMusicStep, kMusicStartDelay, &AudioManager::startMusic);
}

void AudioManager::onDestroy() {
  if (g_instance == this) g_instance = nullptr;
}

void AudioManager::startMusic() {
  // The delayed start may fire after the player switched sound off.
  if (isGameSound && BGSound) BGSound->play();
}

void AudioManager::onBtnClick() {
  if (isGameSound && btnClick) btnClick->play();
}

void AudioManager::onPlaySound(const std::string& tag) {
  if (!isGameSound || !commonSound) return;
  // Entries are searched in list order, so with two entries of the same name the later one is not
  // reached.
  for (const AudioData& data : audioDatas) {
    if (data.name == tag) {
      commonSound->playOneShot(data.clip);
      return;
    }
  }
}

void AudioManager::setBGVolume(float volume) {
  if (BGSound) BGSound->setVolume(volume);
}

void AudioManager::SoundBtnClick() {
  // Cancelled in both cases: sound switched on within the start delay plays the music now, and the
  // pending step must not call play again.
  cancelInvoke(kStartMusicStep);
  if (!isGameSound) {
    if (BGSound) BGSound->stop();
    return;
  }
  if (BGSound) BGSound->play();
  onBtnClick();
}

}  // namespace verbora
