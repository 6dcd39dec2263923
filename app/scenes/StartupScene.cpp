#include "app/scenes/StartupScene.h"

#include "app/scenes/AppServices.h"
#include "app/scenes/Overlays.h"
#include "app/theme/Emoji.h"
#include "app/theme/Looks.h"
#include "app/theme/Palette.h"
#include "backend/APIManager.h"
#include "backend/EventManager.h"
#include "backend/RemoteConfigManager.h"
#include "backend/StorageManagement.h"
#include "core/AudioManager.h"
#include "core/AudioSourcePlayer.h"
#include "core/DataController.h"
#include "core/DontDestroyOnLoadObjects.h"
#include "core/ErrorManager.h"
#include "core/FrameRateManager.h"
#include "core/LoadingSpinner.h"
#include "core/LogManager.h"
#include "core/SplashScreen.h"
#include "engine/core/Engine.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Prefs.h"
#include "engine/ui/SceneKit.h"
#include "online/RealtimeManager.h"
#include "services/AdPanel.h"  // AdsManager.h needs AdPanel complete
#include "services/AdsManager.h"
#include "services/DictionaryPronunciation.h"
#include "services/LocalNotificationManager.h"
#include "services/NativeServices.h"

#include <memory>
#include <string>

namespace verbora::scenes {
namespace {

using engine::Node;
using engine::Vec2;

// The named effects the game asks AudioManager for, mapped to the sound
// kit's clips. "Coin" and "Complete" are the names the screens use; the
// others let later screens play the rest of the kit by name.
const std::vector<AudioData>& namedEffects() {
  static const std::vector<AudioData> kEffects{
      {"Coin", "coin"},
      {"Complete", "level_complete"},
      {"CorrectWord", "correct_word"},
      {"WrongWord", "wrong_word"},
      {"ExtraWord", "extra_word"},
      {"CoinsShort", "coins_short"},
      {"Click", "click"},
  };
  return kEffects;
}

void buildAudio(Node& node, const AppServices& services) {
  auto& audio = node.addComponent<AudioManager>(services.settings());
  audio.audioDatas = namedEffects();
  if (!services.audio) return;
  setDictionaryAudioSystem(services.audio);
  audio.BGSound = std::make_shared<AudioSourcePlayer>(*services.audio, "music_calm", true);
  audio.btnClick = std::make_shared<AudioSourcePlayer>(*services.audio, "click");
  audio.commonSound = std::make_shared<AudioSourcePlayer>(*services.audio, "");
}

// The four named leagues (Bronze, Silver, Gold, Diamond) with their badges,
// and the avatar and flag pictures of the art kit. The ranges are left at 0:
// DataController sets them over the content it loads (core/LeagueRanges.h).
void setLeaguesAndPictures(DataController& data) {
  static const char* const kBadges[] = {"icon:medal_bronze", "icon:medal_silver", "icon:medal_gold",
                                        "icon:medal_diamond"};
  data.LeagueList.clear();
  for (int league = 1; league <= 4; ++league) {
    LeaderboardData entry;
    entry.id = league;
    entry.leagueIcon = kBadges[league - 1];
    data.LeagueList.push_back(entry);
  }
  data.avatarList.clear();
  for (int i = 1; i <= theme::avatarCount(); ++i)
    data.avatarList.push_back("avatar_" + std::to_string(i));
  data.flagList.clear();
  for (int i = 1; i <= theme::flagCount(); ++i)
    data.flagList.push_back("flag_" + std::to_string(i));
}

void buildServices(engine::Engine& engine, const AppServices& services) {
  Node& node = engine.createNode(kServicesNodeName);
  node.stretchToParent();
  node.addComponent<DontDestroyOnLoadObjects>();
  node.addComponent<LogManager>();
  auto& data = node.addComponent<DataController>(services.settings());
  setLeaguesAndPictures(data);
  buildDataOverlays(node, data);

  auto& api = node.addComponent<APIManager>();
  if (!services.deviceId.empty()) api.uuid = services.deviceId;
  // Unanswered updates are kept beside the player file, and resent from there.
  api.setDataFolder(services.folder ? services.folder : &io::DataFolder::instance());
  auto& config = node.addComponent<RemoteConfigManager>();
  std::string server = services.serverUrl;
  if (!server.empty()) {
    if (server.back() != '/') server += '/';
    config.configURL = server + "remote-config";
    api.probeURL = server + "healthz";
  }
  config.setDataFolder(services.folder);
  node.addComponent<StorageManagement>().setDataFolder(services.folder);
  node.addComponent<EventManager>();
  node.addComponent<AdsManager>();
  node.addComponent<NativeServices>();
  auto& realtime = node.addComponent<RealtimeManager>(services.settings());
  if (!services.deviceId.empty()) realtime.deviceId = services.deviceId;
  // Reminders reach the desktop only from the player's own game; snapshots
  // and tests run on private folders and keep away from the user's desktop.
  if (!services.folder) {
    node.addComponent<LocalNotificationManager>(
        services.settings(), io::DataFolder::instance(), notifications::DesktopNotifier(),
        notifications::LocalNotificationTimer::defaultOptions());
  }
  node.addComponent<FrameRateManager>();
  buildAudio(node, services);
  buildErrorPanel(node, node.addComponent<ErrorManager>());
}

// The logo: the game's name on letter tiles in the found-word colours, the
// way a word looks once it is found on the board.
void buildLogo(Node& parent) {
  const std::string name = "VERBORA";
  const auto& fills = theme::foundWordColors();
  const auto& letters = theme::foundWordTextColors();
  constexpr double kTile = 128, kGap = 14;
  double width = name.size() * kTile + (name.size() - 1) * kGap;
  Node& row = ui::place(parent, "Logo", {0, 0}, {540, 1180}, {width, kTile + 40});
  for (std::size_t i = 0; i < name.size(); ++i) {
    double x = kTile / 2 + i * (kTile + kGap);
    // A gentle wave, so the word reads as hand-placed tiles.
    double y = (kTile + 40) / 2 + ((i % 2) ? -10 : 10);
    Node& tile = ui::place(row, std::string("Tile") + name[i], {0, 0}, {x, y}, {kTile, kTile});
    ui::addPanel(tile, theme::softPanel(fills[i % fills.size()], 30));
    ui::addLabel(ui::stretch(tile, "Letter"), std::string(1, name[i]),
                 theme::text(88, letters[i % letters.size()]));
  }
}

void buildSplash(engine::Engine& engine, const AppServices& services) {
  const theme::Palette& colors = theme::palette();
  Node& root = ui::stretch(engine.canvas(), "Splash");
  ui::addPanel(root, theme::background());
  buildLogo(root);
  ui::addLabel(ui::place(root, "Title", {0, 0}, {540, 1010}, {1000, 120}), "Verbora",
               theme::text(96, colors.text));
  ui::addLabel(ui::place(root, "Tagline", {0, 0}, {540, 920}, {1000, 60}), "Find the hidden words",
               theme::text(40, colors.text.withAlpha(0.85f), theme::Font::Text));

  Node& track = ui::place(root, "ProgressTrack", {0, 0}, {540, 420}, {720, 44});
  ui::addPanel(track, theme::softPanel(colors.coinBar, 22, false));
  Node& barNode = ui::place(track, "ProgressBar", {0, 0}, {360, 22}, {704, 28});
  auto& bar = ui::addPanel(barNode, theme::softPanel(colors.accent, 14, false));
  bar.setFillMethod(ui::FillMethod::Horizontal);
  bar.setFillAmount(0);

  Node& spinner = ui::place(root, "Spinner", {0, 0}, {540, 560}, {96, 96});
  ui::addPicture(spinner, "icon:compass");
  auto& turning = spinner.addComponent<LoadingSpinner>();
  turning.spped = 120;
  turning.stepDegrees = 30;  // a tick four times a second: the wait redraws little

  Node& message = ui::place(root, "Message", {0, 0}, {540, 330}, {960, 80});
  ui::addLabel(message, "Still connecting. Check your internet connection.",
               theme::text(36, colors.text, theme::Font::Text));

  auto& splash = root.addComponent<SplashScreen>(services.settings());
  splash.progressBar = bar.handleAs<ui::Image>();
  splash.msgTxt = message.handle();
}

}  // namespace

io::Prefs& AppServices::settings() const { return prefs ? *prefs : io::Prefs::instance(); }

void buildStartupScene(engine::Engine& engine, const AppServices& services) {
  buildSplash(engine, services);
  // Scene 0 can be loaded again (the board's restart); the services it made
  // the first time are still alive and must stay the only ones. Built after
  // the splash, their overlays draw above it.
  if (!engine.findNode(kServicesNodeName)) buildServices(engine, services);
}

}  // namespace verbora::scenes
