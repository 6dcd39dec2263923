// The profile panel and the rating prompt: names cut to what the server
// takes, which changes reach the server (and are still owed to it after a
// restart), the sound switch, and where each rating leads.
#include "home/ProfilePanel.h"
#include "home/ProfilePanelScreen.h"
#include "home/RatingPanel.h"
#include "home/RatingPanelScreen.h"

#include "core/SettingsKeys.h"
#include "engine/io/Clock.h"
#include "engine/io/OpenUrl.h"
#include "engine/ui/InputField.h"
#include "rewards/DailyRewardsBonusCalendar.h"
#include "rewards/DailyRewardsBonusManager.h"
#include "rewards/DailyRewardsBonusPanel.h"
#include "services/NativeServices.h"
#include "tests/leagues/LoopFixture.h"

namespace verbora::testing {
namespace {

// The limit counts bytes, not characters, and a cut does not split a character: 63 letters and a
// two-byte one make 65 bytes, so the 63 letters remain.
TEST(ProfileNameTest, NamesAreCutToWhatTheServerAccepts) {
  const std::string emoji = "\xF0\x9F\x98\x80";  // four bytes
  std::string sixteenEmoji;
  // Sixteen characters of four bytes make 64 bytes, which fills the limit exactly.
  for (int i = 0; i < 16; ++i) sixteenEmoji += emoji;
  struct Case {
    const char* what;
    std::string typed, sent;
  };
  // In the control character case the literal is split because C is a hex digit: written together,
  // "\x01C" would be read as one escape. The last case shows that the end is trimmed after the cut
  // too: 63 letters, a space and a letter are 65 bytes, the cut leaves the space as the 64th, and
  // that space then goes.
  const Case cases[] = {
      {"plain", "Ana", "Ana"},
      {"surrounding spaces", "  Ana Lu  ", "Ana Lu"},
      {"only spaces", "   ", ""},
      {"70 letters", std::string(70, 'a'), std::string(64, 'a')},
      // 20 four-byte characters are 80 bytes: 16 whole ones fit.
      {"wide characters", sixteenEmoji + emoji + emoji + emoji + emoji, sixteenEmoji},
      // A two-byte character across the limit goes whole.
      {"a character across the limit", std::string(63, 'a') + "\xC3\xA9", std::string(63, 'a')},
      {"control characters",
       "A\tB\x01"
       "C\x7f",
       "ABC"},
      {"broken UTF-8", "Ana\xFF\xC3", "Ana"},
      {"a space before the cut", std::string(63, 'a') + " b", std::string(63, 'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string sent = ProfilePanel::nameForServer(c.typed);
    EXPECT_EQ(sent, c.sent);
    EXPECT_LE(sent.size(), ProfilePanel::kMaxNameBytes);
  }
}

// Gives the profile and rating tests a fixed clock, an opener that records addresses instead of
// opening them, and a known player.
class ProfileRatingTest : public LoopTest {
 protected:
  // Clock and opener are installed for the whole process, so the destructor has to take both out
  // again.
  ProfileRatingTest() {
    io::Clock::setInstance(&clock);
    auto recorder = std::make_unique<io::RecordingUrlOpener>();
    // The raw pointer is taken before ownership moves to the installer. It stays valid until
    // another opener replaces this one, which first happens in the destructor.
    opener = recorder.get();
    io::installUrlOpener(std::move(recorder));
    // Unanswered updates are written to this folder, and the restart check reads them back from
    // it.
    api->setDataFolder(&folder);
    data->flagList = {"flag_1", "flag_2", "flag_3"};
    data->avatarList = {"avatar_1", "avatar_2", "avatar_3"};
    data->userName = "Ana";
    // Flag and photo numbers count from 1, so 1 stands for "flag_1" and the list child at index 0.
    data->currentFlag = 1;
    data->currentPhoto = 1;
    data->totalCoin = 1200;
    data->currentLeague = 2;
  }
  // Resets both globals before the members go away; otherwise the clock pointer would outlive the
  // clock.
  ~ProfileRatingTest() override {
    io::installUrlOpener(nullptr);
    io::Clock::setInstance(nullptr);
  }

  // The panel is made active before the frame runs, so its texts and lists are ready when the
  // caller reads them.
  ProfilePanel& openProfile() {
    ProfilePanel& profile = buildProfilePanel(engine.canvas(), *prefs, ProfileLook{}, [] {});
    profile.node().setActive(true);
    frame();
    return profile;
  }
  // Picks the profile updates out of the outbox, which can hold requests of other kinds as well.
  std::vector<OutboxEntry> owedProfiles(const APIManager& manager) const {
    std::vector<OutboxEntry> owed;
    for (const auto& entry : manager.outbox().entries()) {
      if (entry.kind == "profile") owed.push_back(entry);
    }
    return owed;
  }

  // A fixed time makes the daily bonus check independent of the day on which the tests run.
  io::VirtualClock clock{*io::DateTime::fromParts(2026, 3, 10, 10)};
  io::RecordingUrlOpener* opener = nullptr;
};

// Leaves the profile after a change of avatar and again after a change of flag and name, counting
// the updates each time. A second manager then shows what is still owed after a restart.
TEST_F(ProfileRatingTest, OnlyNameAndFlagChangesReachTheServerOnceWhenTheProfileIsLeft) {
  ProfilePanel& profile = openProfile();
  EXPECT_EQ(profile.coinTxt->text(), "1200");
  EXPECT_EQ(profile.leagueTxt->text(), "Silver League");
  EXPECT_EQ(profile.userName->text(), "Ana");
  engine::Node* flags = profile.flagListParent.get();
  ASSERT_EQ(flags->childCount(), 3u);
  // The first child of a list entry is its selection mark.
  EXPECT_TRUE(flags->child(0).child(0).activeSelf()) << "the current flag is marked";
  EXPECT_FALSE(flags->child(1).child(0).activeSelf());

  // Tapping what is selected changes nothing; the avatar alone is local.
  profile.onAvatarFlagChange(1);
  profile.onAvatarPhotoChange(1);
  EXPECT_FALSE(profile.isProfileImgEdit);
  profile.onAvatarPhotoChange(3);
  EXPECT_EQ(prefs->getInt(SettingsKeys::kAvatarPhoto, 0), 3);
  EXPECT_TRUE(profile.avatarListParent->child(2).child(0).activeSelf());
  profile.onBackBtn();
  EXPECT_TRUE(profileUpdates().empty()) << "a new avatar is not sent";
  EXPECT_FALSE(profile.node().activeSelf());

  // A new flag and a new name: one update, with both.
  profile.node().setActive(true);
  frame();
  profile.onAvatarFlagChange(3);
  // Sets the text as typing would; the test then reports the end of editing itself. The
  // surrounding spaces are missing from the name that is sent.
  profile.userName->setText("  Bea  ");
  profile.onProfileNameEditDone();
  profile.onBackBtn();
  profile.onBackBtn();  // leaving again with nothing new sends nothing more
  frame();
  const auto sent = profileUpdates();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].avatar_name, "Bea");
  EXPECT_EQ(sent[0].current_avatar, "flag_3");
  EXPECT_EQ(sent[0].device_id, kPlayerDevice);
  EXPECT_EQ(sent[0].game_id, "ntoft_vb_1");
  EXPECT_EQ(data->userName, "Bea");
  EXPECT_EQ(api->myUser().data.avatar_name, "Bea") << "the account mirror follows at once";

  // Unanswered, the update is on disk: the next run owes it to the server.
  APIManager& nextRun = engine.createNode("NextRun").addComponent<APIManager>();
  // Reading the same folder as the first manager makes this one stand for the app after a restart:
  // its entries can only come from disk.
  nextRun.setDataFolder(&folder);
  const auto owed = owedProfiles(nextRun);
  ASSERT_EQ(owed.size(), 1u);
  User_detail record;
  // Parsing the stored body back into a record lets the test compare fields rather than JSON text.
  ASSERT_TRUE(io::fromJson(owed[0].body, record));
  EXPECT_EQ(record.avatar_name, "Bea");
  EXPECT_EQ(record.current_avatar, "flag_3");
}

// Three spaces trim to nothing. Leaving still sends one update, but it carries the old name, and
// the input field returns to that name as well.
TEST_F(ProfileRatingTest, AnEmptyNameKeepsThePreviousOne) {
  ProfilePanel& profile = openProfile();
  profile.userName->setText("   ");
  profile.onProfileNameEditDone();
  profile.onBackBtn();
  frame();
  const auto sent = profileUpdates();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].avatar_name, "Ana");
  EXPECT_EQ(data->userName, "Ana");
  EXPECT_EQ(profile.userName->text(), "Ana");
}

TEST_F(ProfileRatingTest, TheSoundSwitchStoresItsSetting) {
  ProfilePanel& profile = openProfile();
  profile.onSoundBtn();
  // The stored value runs against its key's name: 1 is off and 0 is on. The default of -1 keeps a
  // setting that was never written from passing as either.
  EXPECT_EQ(prefs->getInt(SettingsKeys::kIsSound, -1), 1) << "off";
  EXPECT_EQ(profile.SoundBtn->picture(), profile.soundOff);
  profile.onSoundBtn();
  EXPECT_EQ(prefs->getInt(SettingsKeys::kIsSound, -1), 0) << "on";
  EXPECT_EQ(profile.SoundBtn->picture(), profile.soundOn);
}

// Ratings 1 and 3 lead to a feedback mail, 4 and 5 to the store page, and submitting without a
// star leads nowhere.
TEST_F(ProfileRatingTest, EachRatingLeadsWhereItShould) {
  engine::Node& services = engine.createNode("Native");
  NativeServices& native = services.addComponent<NativeServices>();
  native.appURL = "https://store.test/verbora";
  struct Case {
    int stars;
    const char* opened;  // nullptr: nothing
  };
  const Case cases[] = {
      {0, nullptr},
      {1,
       "mailto:feedback@verbora.nimbletoft.com?subject=Feedback%3A%20Verbora%20Multiplayer&body="},
      {3,
       "mailto:feedback@verbora.nimbletoft.com?subject=Feedback%3A%20Verbora%20Multiplayer&body="},
      {4, "https://store.test/verbora"},
      {5, "https://store.test/verbora"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stars);
    engine::Node& holder = engine.createNode("Holder");
    RatingPanel& rating = buildRatingPanel(holder, *prefs);
    rating.onOpenRatingPanel();
    frame();
    // The opener keeps its list across the cases, so each one compares against the count at its
    // start.
    const std::size_t before = opener->opened().size();
    // Removes the rating saved by an earlier case, so that the key read after submitting belongs
    // to this one.
    prefs->deleteKey(RatingPanel::kRatingKey);
    if (c.stars > 0) rating.onRatingApply(c.stars);
    // Star n sits at index n - 1. For 0 stars, max() picks the first star, which must still be
    // empty.
    EXPECT_EQ(rating.rateStars[static_cast<std::size_t>(std::max(c.stars, 1) - 1)]->color(),
              c.stars > 0 ? rating.fillStar : rating.emptyStar);
    rating.onRatingSubmit();
    if (c.opened) {
      ASSERT_EQ(opener->opened().size(), before + 1);
      EXPECT_EQ(opener->opened().back(), c.opened);
      EXPECT_EQ(prefs->getInt(RatingPanel::kRatingKey, 0), c.stars);
      EXPECT_TRUE(rating.ratingToastMsg->activeSelf());
      // The prompt closes when the toast's time is over; the extra 0.1 seconds puts the check just
      // past that moment.
      run(RatingPanel::kToastSeconds + 0.1);
      EXPECT_FALSE(rating.node().activeSelf()) << "the thanks closes the prompt";
    } else {
      EXPECT_EQ(opener->opened().size(), before);
      EXPECT_FALSE(prefs->hasKey(RatingPanel::kRatingKey));
    }
    holder.destroy();
    frame();
  }
}

// Closing the prompt lets a waiting bonus open only if the prompt came up by itself. After opening
// it through onOpenRatingPanel(), closing it leaves the bonus panel hidden.
TEST_F(ProfileRatingTest, ClosingTheAutomaticPromptOpensAWaitingDailyBonus) {
  // A start date three days back gives the player a bonus to collect; the assert before the loop
  // confirms that it is ready.
  prefs->setString(rewards::kBonusStartDate, rewards::bonusDateText(clock.now().addDays(-3)));
  engine::Node& overlays = engine.createNode("Overlays");
  DailyRewardsBonusManager& bonus = buildDailyBonusPanel(overlays, *prefs);
  // Holds back the bonus panel's own opening, so that its appearance below is due to the closed
  // prompt.
  bonus.isAutoOpenDeferred = [] { return true; };
  RatingPanel& rating = buildRatingPanel(engine.canvas(), *prefs);
  frame();
  ASSERT_TRUE(bonus.isBonusReady());
  for (bool throughButton : {true, false}) {
    SCOPED_TRACE(throughButton);
    // The panel is hidden again for each pass, so that a state left by the pass before cannot
    // decide the check.
    bonus.bonusRewardPanel->setActive(false);
    if (throughButton)
      rating.onOpenRatingPanel();
    else
      rating.node().setActive(true);  // the automatic prompt
    frame();
    rating.onResetRating();
    EXPECT_FALSE(rating.node().activeSelf());
    EXPECT_EQ(bonus.bonusRewardPanel->activeSelf(), !throughButton);
  }
}

}  // namespace
}  // namespace verbora::testing
