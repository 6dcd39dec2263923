// The dictionary panel headless: against the real verbora-server (its
// WordNet look-up and espeak-ng sounds) through the real web client, and
// against a scripted transport for the answers a server should never give.

#include "services/Dictionary.h"

#include "backend/APIManager.h"
#include "backend/WebTransport.h"
#include "core/StaticData.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/io/WebClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "services/DictionaryPanel.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FakeTransport.h"
#include "tests/support/ListeningPort.h"
#include "tests/support/TempFolder.h"
#include "wordsearch/GameActivityManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace verbora {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Remembers the sounds it was given and how often it played.
class RecordingPronunciation : public DictionaryPronunciation {
 public:
  // Takes bytes that start with "RIFF" as a sound, which is enough to tell a WAV file from an
  // error text without decoding it. Rejected bytes are recorded too, so loaded counts every
  // attempt.
  bool load(const std::string& bytes) override {
    loaded.push_back(bytes);
    m_has = bytes.rfind("RIFF", 0) == 0;
    return m_has;
  }
  // Counts only when a sound is held, so plays cannot rise after a failed load or a clear().
  void play() override {
    if (m_has) ++plays;
  }
  void clear() override { m_has = false; }
  bool hasSound() const override { return m_has; }
  std::vector<std::string> loaded;
  int plays = 0;

 private:
  bool m_has = false;
};

// Builds the panel in a headless engine with a recording sound player, for both the server tests
// and the scripted ones. A test calls build() itself, because the words differ; until then
// dictionary is null and the helpers below must not be used.
class DictionaryPanelTest : public ::testing::Test {
 protected:
  void build(std::vector<std::string> words) {
    engine::Node& panel = engine.createNode("Dictionary");
    dictionary = &buildDictionaryPanel(panel, DictionaryLook{}, [this] { ++closes; });
    // The callback reads found when it is called, so a test can change the list after build().
    dictionary->foundWords = [this] { return found; };
    dictionary->pronunciation = &sound;
    found = std::move(words);
  }
  std::string line(std::size_t i) const { return dictionary->textDetails[i].get()->text(); }
  ui::Alignment alignment(std::size_t i) const {
    return dictionary->textDetails[i].get()->alignment();
  }
  bool usable(const engine::ComponentHandle<ui::Button>& button) const {
    return button.get()->interactable();
  }
  bool errorShown() const { return dictionary->errorObj.get()->activeSelf(); }
  // The expected start of a definition line: numbered(1, " [verb] ") is fix1, "1.", fix2 and then
  // " [verb] ".
  std::string numbered(int n, const std::string& text) const {
    return dictionary->fix1 + std::to_string(n) + "." + dictionary->fix2 + text;
  }

  engine::Engine engine;
  Dictionary* dictionary = nullptr;
  RecordingPronunciation sound;
  std::vector<std::string> found;
  int closes = 0;
};

// ---- Against the real server ------------------------------------------------

class DictionaryAgainstServerTest : public DictionaryPanelTest {
 protected:
  // Starts a server of its own for each test, on a free port and with a fresh data folder. A
  // failed ASSERT here keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(
        server.start({std::string(VERBORA_BIN_DIR) + "/verbora-server", "--port", "0",
                      "--access-log", "0", "--data", (folder.path() / "data").string(), "--content",
                      (folder.path() / "content").string(), "--allow-empty-content"},
                     testsupport::Redirect::pipe(), testsupport::Redirect::discard()))
        << server.error();
    port = testsupport::readListeningPort(server, std::chrono::seconds(60));
    ASSERT_NE(port, 0);
    // The panel finds its transport through this global instance. TearDown must clear it, since
    // the transport is destroyed with the fixture.
    WebTransport::setInstance(&transport);
  }
  void TearDown() override { WebTransport::setInstance(nullptr); }

  // Runs frames (and the network) until `done` holds; false after the watchdog.
  bool runUntil(const std::function<bool()>& done) {
    // A steady clock is not moved by changes to the system time, so the limit is a true 20
    // seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      // The network and the engine are driven from this one loop: answers come in while polling,
      // and the panel gets a frame to act on them before done() is asked.
      client.pollFor(std::chrono::milliseconds(2));
      engine.frame(kFrame);
      if (done()) return true;
    }
    return false;
  }
  // Busy covers the look-up as well as the fetching of a sound, so this waits for either.
  bool settle() {
    return runUntil([this] { return !dictionary->isBusy(); });
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port) + "/dictionary/"; }

  // Members are destroyed in reverse order, so the server goes before the folder that holds its
  // data. The transport is built from the client and must be declared after it.
  testsupport::TempFolder folder{"verbora-dictionary-client"};
  testsupport::ChildProcess server;
  int port = 0;
  io::WebClient client;
  CurlWebTransport transport{client};
};

TEST_F(DictionaryAgainstServerTest,
       PagesThroughFoundWordsWithNumberedDefinitionsAndTheServiceFailureText) {
  build({"open", "geese", "xyzzyq"});
  // Sends the look-ups to the local server in place of the address the panel would otherwise work
  // out.
  dictionary->baseAddress = base();
  ASSERT_TRUE(dictionary->onShowDictionary(true));
  // Checked before any frame runs: the word, the counter and the buttons are set by the call
  // itself, while the definitions arrive later.
  EXPECT_TRUE(dictionary->isBusy());
  EXPECT_EQ(dictionary->wordName.get()->text(), "open");
  EXPECT_EQ(dictionary->indexTxt.get()->text(), "1 / 3");
  EXPECT_FALSE(usable(dictionary->preBtn));
  EXPECT_TRUE(usable(dictionary->nextBtn));
  ASSERT_TRUE(settle());

  // Three meanings: three numbered lines, the fourth empty.
  ASSERT_EQ(dictionary->definiationTxt.size(), 3u);
  // Finding the text at position 0 means the line starts with it. Only the number and the part of
  // speech are fixed here, not the wording of the definition.
  EXPECT_EQ(line(0).rfind(numbered(1, " [verb] "), 0), 0u) << line(0);
  EXPECT_EQ(line(1).rfind(numbered(2, " [adjective] "), 0), 0u) << line(1);
  EXPECT_EQ(line(2).rfind(numbered(3, " [noun] "), 0), 0u) << line(2);
  EXPECT_EQ(line(3), "");
  EXPECT_EQ(dictionary->mp3Path, base() + "audio/open.wav");
  EXPECT_EQ(dictionary->phoneticTxt.get()->text(), "/ˈəʊpən/");
  EXPECT_TRUE(usable(dictionary->soundBtn));
  EXPECT_FALSE(errorShown());

  // A page turn starts a new look-up, so each one has to settle before its lines are read.
  dictionary->onNextBtn();
  EXPECT_TRUE(usable(dictionary->preBtn));
  ASSERT_TRUE(settle());
  EXPECT_EQ(dictionary->indexTxt.get()->text(), "2 / 3");
  EXPECT_EQ(
      line(0),
      numbered(
          1,
          " [noun] web-footed long-necked typically gregarious migratory aquatic birds usually "
          "larger and less aquatic than ducks"));

  dictionary->onNextBtn();
  EXPECT_FALSE(usable(dictionary->nextBtn));
  ASSERT_TRUE(settle());
  // A word the service does not know: its title and message, centred.
  EXPECT_EQ(line(0), "No Definitions Found");
  EXPECT_EQ(line(1), dictionary->noData.message);
  EXPECT_FALSE(line(1).empty());
  // The centring belongs to this message only; the end of the test checks that a normal word is
  // aligned left again.
  EXPECT_EQ(alignment(0), ui::Alignment::middleCenter());
  EXPECT_EQ(alignment(1), ui::Alignment::middleCenter());
  EXPECT_FALSE(errorShown());
  EXPECT_FALSE(usable(dictionary->soundBtn));

  dictionary->onNextBtn();  // already on the last word
  // index counts from 1, so 3 is the last of three words and the extra press leaves it there.
  EXPECT_EQ(dictionary->index, 3);
  dictionary->onPreviousBtn();
  ASSERT_TRUE(settle());
  dictionary->onPreviousBtn();
  ASSERT_TRUE(settle());
  EXPECT_EQ(dictionary->index, 1);
  EXPECT_FALSE(usable(dictionary->preBtn));
  EXPECT_EQ(alignment(0), ui::Alignment::middleLeft());
}

// The look-up alone loads no sound. The first press fetches it and plays it on arrival; later
// presses for the same word use the copy already loaded.
TEST_F(DictionaryAgainstServerTest, ThePronunciationIsFetchedOnceAndReplayed) {
  build({"geese"});
  dictionary->baseAddress = base();
  ASSERT_TRUE(dictionary->onShowDictionary(true));
  ASSERT_TRUE(settle());
  EXPECT_FALSE(usable(dictionary->nextBtn));
  dictionary->onMp3Btn();
  EXPECT_TRUE(dictionary->isBusy());
  ASSERT_TRUE(runUntil([this] { return sound.plays == 1; }));
  ASSERT_EQ(sound.loaded.size(), 1u);
  // A WAV file starts with "RIFF", four bytes of size and then "WAVE", so the form name is at
  // offset 8.
  EXPECT_EQ(sound.loaded[0].substr(8, 4), "WAVE");
  EXPECT_FALSE(dictionary->isBusy());
  dictionary->onMp3Btn();
  EXPECT_EQ(sound.plays, 2);
  EXPECT_EQ(sound.loaded.size(), 1u);  // replayed, not fetched again
}

// The server's sounds, both forms, decoded by SDL_mixer (on its dummy
// device) through the panel's player.
TEST_F(DictionaryAgainstServerTest, TheServersWavAndOggDecodeAndPlayThroughTheAudioSystem) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  auto backend = audio::MixerAudioBackend::open(&error);
  // A machine without a usable mixer device skips the test, since that says nothing about the
  // server's sounds.
  if (!backend) GTEST_SKIP() << "no SDL_mixer device: " << error;
  audio::AudioSystem system(std::move(backend));
  AudioPronunciation player(system, io::DataFolder(folder.path() / "client"));
  for (const char* file : {"audio/geese.wav", "audio/geese.ogg"}) {
    SCOPED_TRACE(file);
    // Fetches the file directly rather than through the panel, so that the status and the raw
    // bytes can be checked before the player gets them.
    auto call = sendGet(transport, base() + file);
    ASSERT_TRUE(runUntil([&] { return call->isDone(); }));
    ASSERT_EQ(call->status, 200);
    ASSERT_TRUE(player.load(call->text));
    EXPECT_TRUE(player.hasSound());
    player.play();
  }
  // A failed load must also drop the sound held before: the OGG file was loaded just above, yet
  // hasSound() has to be false.
  EXPECT_FALSE(player.load("not a sound"));
  EXPECT_FALSE(player.hasSound());
}

// A refused connection gives no HTTP answer at all, which the panel must show in the error box,
// unlike the 404 for an unknown word, which goes into the text lines.
TEST_F(DictionaryAgainstServerTest, ANoServerAnswerShowsTheErrorBox) {
  build({"goose"});
  dictionary->baseAddress = "http://127.0.0.1:1/dictionary/";  // nothing listens on port 1
  ASSERT_TRUE(dictionary->onShowDictionary(true));
  ASSERT_TRUE(settle());
  EXPECT_TRUE(errorShown());
  EXPECT_EQ(dictionary->errorTitle.get()->text(), "Something went wrong!");
  EXPECT_EQ(dictionary->errorMsg.get()->text(), "Please check internet connection and try again.");
}

// ---- Scripted answers ----------------------------------------------------------

class DictionaryScriptedTest : public DictionaryPanelTest {
 protected:
  void SetUp() override { WebTransport::setInstance(&transport); }
  void TearDown() override { WebTransport::setInstance(nullptr); }
  // The body is captured by value because the transport calls this after answerWith() has
  // returned.
  void answerWith(long status, std::string body) {
    transport.respond = [status, body](WebCall& call) { testing::answer(call, status, body); };
  }
  // Shows the panel and runs a few frames so that the scripted answer is handled. An ASSERT in a
  // helper only leaves the helper, so the calling test goes on after a failure here.
  void open() {
    ASSERT_TRUE(dictionary->onShowDictionary(true));
    for (int i = 0; i < 3; ++i) engine.frame(kFrame);
  }
  testing::FakeTransport transport;
};

TEST_F(DictionaryScriptedTest, SixMeaningsShowFourAndPhoneticsWithoutAudioLeaveTheSoundOff) {
  std::string meanings;
  for (int i = 1; i <= 6; ++i) {
    // Builds one entry per round with a comma before all but the first, so round 2 adds part of
    // speech "p2" with definition "d2".
    meanings += std::string(i > 1 ? "," : "") + R"({"partOfSpeech":"p)" + std::to_string(i) +
                R"(","definitions":[{"definition":"d)" + std::to_string(i) +
                R"(","example":"e"}]})";
  }
  answerWith(200, R"([{"word":"w","phonetics":[{"text":"/w/","audio":""}],"meanings":[)" +
                      meanings + "]}]");
  build({"w"});
  dictionary->baseAddress = "http://dict.test/";
  open();
  EXPECT_EQ(transport.calls.at(0)->url, "http://dict.test/w");
  EXPECT_EQ(transport.calls.at(0)->header("Content-Type"), "application/json");
  EXPECT_EQ(dictionary->definiationTxt.size(), 6u);
  EXPECT_EQ(line(3), numbered(4, " [p4] d4"));
  EXPECT_EQ(dictionary->mp3Path, "");
  EXPECT_FALSE(usable(dictionary->soundBtn));
  dictionary->onMp3Btn();
  // Still only the look-up itself: pressing the button without an audio address sends nothing.
  EXPECT_EQ(transport.calls.size(), 1u);
}

TEST_F(DictionaryScriptedTest, AnswersThatDoNotReadEndWithTheErrorBoxNeverACrash) {
  struct Case {
    long status;
    const char* body;
    bool errorBox;
    const char* firstLine;
  };
  // A 200 answer without a readable entry raises the error box, and so does a 404 lacking a title
  // and message. A complete 404 is shown as text, a 500 shows "Poor Connection" whatever its body,
  // and a meaning without definitions leaves the line empty without an error.
  const Case cases[] = {
      {200, "not json", true, ""},
      {200, "[]", true, ""},               // no entry
      {200, R"({"word":"w"})", true, ""},  // an object, not the array
      {200, R"([{"word":"w","meanings":[{"partOfSpeech":"noun","definitions":[]}]}])", false, ""},
      {404, "<html>not found</html>", true, ""},  // a failure body that does not parse
      {404, R"({"message":"no title"})", true, ""},
      {404, R"({"title":"No Definitions Found","message":"none"})", false, "No Definitions Found"},
      {500, "anything", false, "Poor Connection"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
    // A new engine for each case keeps the text or error box of one answer from passing for the
    // result of the next.
    engine::Engine fresh;
    answerWith(c.status, c.body);
    engine::Node& panel = fresh.createNode("Dictionary");
    dictionary = &buildDictionaryPanel(panel, DictionaryLook{}, [] {});
    // build() is not used here and foundWords is not set, so the word is put into the list
    // directly.
    dictionary->totalWords = {"w"};
    dictionary->baseAddress = "http://dict.test/";
    ASSERT_TRUE(dictionary->onShowDictionary(true));
    for (int i = 0; i < 3; ++i) fresh.frame(kFrame);
    EXPECT_FALSE(dictionary->isBusy());
    EXPECT_EQ(errorShown(), c.errorBox);
    EXPECT_EQ(line(0), c.firstLine);
  }
  // The last panel was destroyed with its engine at the end of the loop, so the pointer must not
  // stay behind.
  dictionary = nullptr;
}

// With no words the show returns false and sends no request. The screen relies on that return
// value to close the panel it was about to leave open.
TEST_F(DictionaryScriptedTest, AnEmptyListOpensNothingAndTheScreenKeepsThePanelClosed) {
  build({});
  EXPECT_FALSE(dictionary->onShowDictionary(true));
  EXPECT_TRUE(transport.calls.empty());

  // The game screen asks the dictionary before it leaves the panel open.
  auto& screen = engine.createNode("Screen").addComponent<GameActivityManager>();
  engine::Node& panel = *engine.findNode("Dictionary");
  screen.dictionary = panel.handle();
  screen.tellDictionary = [this](bool visible) { return dictionary->onShowDictionary(visible); };
  screen.showDictionary(true);
  EXPECT_FALSE(panel.activeSelf());

  // The same panel opens once there is a word, which shows that the list is asked for again on
  // each show. The single call counted below belongs to this show.
  found = {"geese"};
  answerWith(404, R"({"title":"t","message":"m"})");
  screen.showDictionary(true);
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_EQ(transport.calls.size(), 1u);
}

// Leaves baseAddress unset, unlike the other tests, so the panel has to work out the address: the
// environment variable if it is set, otherwise "dictionary/" after the API's base address.
TEST_F(DictionaryScriptedTest, WithoutASettingTheAddressIsTheGamesOwnServer) {
  const char* saved = std::getenv(StaticData::kDictionaryUrlVariable);
  // Copied now because changing the environment may invalidate the pointer from getenv; after
  // this, saved is only tested for null.
  const std::string restore = saved ? saved : "";
  ::unsetenv(StaticData::kDictionaryUrlVariable);
  auto& api = engine.createNode("Services").addComponent<APIManager>();
  api.baseURL = "http://game.example/api/";
  answerWith(404, R"({"title":"t","message":"m"})");
  build({"geese"});
  open();
  ::setenv(StaticData::kDictionaryUrlVariable, "http://dict.example/entries/", 1);
  // The variable is read on each show, so the same panel picks up the new address. No frame runs
  // before the calls are counted, so the request has to go out within this call.
  dictionary->onShowDictionary(true);
  // Restored before the ASSERT below, which would leave the test on failure and let the changed
  // variable reach later tests.
  if (saved)
    ::setenv(StaticData::kDictionaryUrlVariable, restore.c_str(), 1);
  else
    ::unsetenv(StaticData::kDictionaryUrlVariable);
  ASSERT_EQ(transport.calls.size(), 2u);
  EXPECT_EQ(transport.calls[0]->url, "http://game.example/api/dictionary/geese");
  EXPECT_EQ(transport.calls[1]->url, "http://dict.example/entries/geese");
}

// An answer that arrives after the panel was closed must neither fill in the lines nor leave the
// panel busy.
TEST_F(DictionaryScriptedTest, ClosingAbandonsTheLookUpInFlight) {
  // Without a responder the call stays open, which lets the test close the panel between the
  // request and its answer.
  transport.respond = nullptr;  // the answer comes only when the test sends it
  build({"w"});
  dictionary->baseAddress = "http://dict.test/";
  ASSERT_TRUE(dictionary->onShowDictionary(true));
  engine.frame(kFrame);
  ASSERT_EQ(transport.calls.size(), 1u);
  dictionary->onShowDictionary(false);
  testing::answer(
      *transport.calls[0], 200,
      R"([{"word":"w","phonetics":[],"meanings":[{"partOfSpeech":"noun","definitions":[{"definition":"d"}]}]}])");
  // Gives the late answer the same three frames that suffice for an answer in open(), so the empty
  // line is not just a matter of checking too soon.
  for (int i = 0; i < 3; ++i) engine.frame(kFrame);
  EXPECT_EQ(line(0), "");
  EXPECT_TRUE(dictionary->definiationTxt.empty());
  EXPECT_FALSE(dictionary->isBusy());
}

}  // namespace
}  // namespace verbora
