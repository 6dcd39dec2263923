#pragma once
// RewardImageDownload: one picture cell of the reward gallery. It downloads
// its level's picture (content names it relative to the backend,
// "images/..."); a failed download waits before it tries again, 2 s at
// first and twice as long after each failure up to 30 s, and a picture the
// server says is missing (a 4xx answer) is not asked for again. The
// picture of a finished level is unlocked: its save button stores it in the
// pictures folder (NativeServices::SaveImage, as product name "_" level
// ".png") after a rewarded advertisement, as often as the player likes.
//
// Listens to onLevelComplete while enabled. Created by RewardLevelGrid from
// its cell template; main thread only.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/sched/Task.h"
#include "engine/ui/SceneKit.h"

#include <functional>
#include <string>

namespace verbora::ui {
class Image;
class Label;
}  // namespace verbora::ui

namespace verbora {

// How the gallery shows downloaded pictures: `add` makes the bytes a
// picture the renderer shows under a name (false when they do not decode),
// `remove` lets it go when its cell is destroyed. Unset (headless runs): the
// bytes are kept for saving, nothing is shown.
struct GalleryPictures {
  std::function<bool(const std::string& name, const std::string& bytes)> add;
  std::function<void(const std::string& name)> remove;
};

class RewardImageDownload : public engine::Component {
 public:
  static constexpr double kFirstRetrySeconds = 2.0;
  static constexpr double kLongestRetrySeconds = 30.0;

  int lvlNo = 0;
  engine::ComponentHandle<ui::Image> img;
  engine::NodeHandle lockObj;
  engine::NodeHandle claimObj;
  engine::ComponentHandle<ui::Image> claimFace;
  ui::PanelLook normalClaim, adsClaim;
  bool isUnlock = false;
  std::string imgURL;
  engine::ComponentHandle<ui::Label> levelTxt;
  GalleryPictures pictures;

  // Starts the cell for level `lvlIndex`, unlocked or not, with its address.
  void onDownloadImage(int lvlIndex, bool isOpen, std::string url);
  // The save button: a rewarded advertisement, then the picture is saved.
  void onClaimBtn();
  // A level was finished: unlocks this cell when it was that level.
  void levelUnlocked();

  bool hasPicture() const { return !m_bytes.empty(); }
  int attempts() const { return m_attempts; }
  // The wait before the next attempt after `failures` failed ones.
  static double retryDelay(int failures);

 protected:
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  engine::Task download();
  void showUnlocked();

  std::string m_bytes;
  std::string m_pictureName;  // registered with `pictures`, or empty
  int m_attempts = 0;
  bool m_saving = false;
  engine::SubscriptionSet m_events;
};

}  // namespace verbora
