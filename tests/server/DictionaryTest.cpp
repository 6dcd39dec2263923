// The dictionary routes of the running server over real sockets, against
// the installed WordNet and espeak-ng.

#include "tests/server/TestSupport.h"

#include "server/dictionary/DictionaryService.h"
#include "server/dictionary/WordNet.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>

namespace verbora::server::test {
namespace {

using nlohmann::json;

// Every test gets a server process, data folder and client of its own, so counters and kept audio
// start from nothing and one test can't warm the cache for another.
class DictionaryTest : public ::testing::Test {
 protected:
  // The content folder is filled before the process that is pointed at it starts. A failed ASSERT
  // here keeps gtest from running the test body, so no test meets a null m_client.
  void SetUp() override {
    writeFixtureContent(m_folder.path() + "/content");
    m_server = std::make_unique<ServerProcess>(std::vector<std::string>{
        "--data", m_folder.path() + "/data", "--content", m_folder.path() + "/content"});
    ASSERT_NE(m_server->port(), 0);
    m_client = std::make_unique<HttpClient>(m_server->port());
  }

  // The word goes into the path as given, so callers percent-encode whatever needs it. Parsing
  // runs with exceptions off: a body that is not JSON comes back as a discarded value, which fails
  // the caller's is_array or is_object check instead of throwing.
  json lookUp(const std::string& word, int expectedStatus) {
    HttpResponse response = m_client->get("/dictionary/" + word);
    EXPECT_EQ(response.status, expectedStatus) << word << ": " << response.body;
    return json::parse(response.body, nullptr, false);
  }

  // One counter of the dictionary's /metrics lines, e.g.
  // ("verbora_dictionary_lookups_total", "{result=\"hit\"}").
  std::uint64_t metric(const std::string& name, const std::string& labels = "") {
    std::string text = m_client->get("/metrics").body;
    std::smatch match;
    // Braces mean repetition in a regex, so each brace and quote gets a backslash: {result="hit"}
    // becomes \{result=\"hit\"\}. Group 1 ties the name to the start of a line, which leaves the
    // number in group 2. The space after the labels keeps a bare name from matching a labelled
    // series.
    std::regex line("(^|\n)" + std::regex_replace(name + labels, std::regex(R"([{}"])"), R"(\$&)") +
                    " ([0-9]+)");
    EXPECT_TRUE(std::regex_search(text, match, line)) << name << labels << " missing from /metrics";
    // ASSERT macros need a void function, so a missing series is recorded as a failure above and
    // read as 0 here.
    return match.empty() ? 0 : std::stoull(match[2]);
  }

  // Members are destroyed in reverse order: the client goes first, then the server, and the folder
  // outlives the process that uses it.
  TempFolder m_folder;
  std::unique_ptr<ServerProcess> m_server;
  std::unique_ptr<HttpClient> m_client;
};

// Keeps the order of the answer and any duplicates, so callers can check which part comes first or
// that there is exactly one. The entry must hold "meanings", since operator[] on a const json does
// not create a missing key.
std::vector<std::string> partsOfSpeech(const json& entry) {
  std::vector<std::string> parts;
  for (const json& meaning : entry["meanings"]) parts.push_back(meaning["partOfSpeech"]);
  return parts;
}

TEST_F(DictionaryTest, AWordWithSeveralMeaningsHasEveryPartOfSpeechItsSensesAndItsPronunciation) {
  json answer = lookUp("light", 200);
  ASSERT_TRUE(answer.is_array());
  ASSERT_EQ(answer.size(), 1u);
  const json& entry = answer[0];
  EXPECT_EQ(entry["word"], "light");
  auto parts = partsOfSpeech(entry);
  // Comparing as sets ignores order; only the front() check below fixes a position.
  EXPECT_EQ(std::set<std::string>(parts.begin(), parts.end()),
            (std::set<std::string>{"noun", "verb", "adjective", "adverb"}));
  // The noun is the part used most often, and its senses come in WordNet's
  // frequency order: the physical light before the lamp.
  EXPECT_EQ(parts.front(), "noun");
  const json& nouns = entry["meanings"][0]["definitions"];
  // Stops the test before nouns[1] could index past the end.
  ASSERT_GE(nouns.size(), 2u);
  EXPECT_EQ(nouns[0]["definition"],
            "(physics) electromagnetic radiation that can produce a visual sensation");
  EXPECT_EQ(nouns[0]["example"], "the light was filtered through a soft glass window");
  EXPECT_EQ(nouns[1]["definition"], "any device serving as a source of illumination");
  for (const json& meaning : entry["meanings"]) EXPECT_LE(meaning["definitions"].size(), 8u);

  ASSERT_EQ(entry["phonetics"].size(), 1u);
  std::string ipa = entry["phonetics"][0]["text"];
  EXPECT_EQ(ipa, "/lˈaɪt/");
  // The link is absolute and carries this server's own port, so the expected text has to be built
  // at run time.
  EXPECT_EQ(entry["phonetics"][0]["audio"],
            "http://127.0.0.1:" + std::to_string(m_server->port()) + "/dictionary/audio/light.wav");
}

TEST_F(DictionaryTest, InflectedFormsFindTheirBaseForms) {
  struct Case {
    const char* word;
    const char* partOfSpeech;
    const char* firstDefinitionStart;
  };
  const Case cases[] = {
      {"geese", "noun", "web-footed long-necked"},           // irregular plural, noun exceptions
      {"ran", "verb", "move fast by using one's feet"},      // irregular past, verb exceptions
      {"running", "verb", "move fast by using one's feet"},  // detached "-ing"
      {"boxes", "noun", "a (usually rectangular) container"},
      {"happier", "adjective", "enjoying or showing or marked by joy"},
      {"GEESE", "noun", "web-footed long-necked"},  // the game's words arrive in capitals
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    json answer = lookUp(c.word, 200);
    ASSERT_TRUE(answer.is_array() && !answer.empty());
    bool found = false;
    for (const json& meaning : answer[0]["meanings"]) {
      // Other parts of speech may appear in the answer too; only the wanted one is compared.
      if (meaning["partOfSpeech"] != c.partOfSpeech) continue;
      found = true;
      std::string first = meaning["definitions"][0]["definition"];
      // rfind with position 0 can match only at the very start, so this is a "starts with" test;
      // otherwise it returns npos.
      EXPECT_EQ(first.rfind(c.firstDefinitionStart, 0), 0u) << first;
    }
    // Without this, an answer lacking the wanted part would skip every comparison and pass.
    EXPECT_TRUE(found);
  }
  // An irregular form is only that form: "was" is "be", not the noun "wa".
  EXPECT_EQ(partsOfSpeech(lookUp("was", 200)[0]), std::vector<std::string>{"verb"});
}

TEST_F(DictionaryTest, UnknownAndRefusedWordsAnswerTitleMessageAndResolution) {
  struct Case {
    std::string word;
    int status;
  };
  // A well-formed word that is not in the database gives 404, while text that cannot be a word
  // gives 400. The escapes keep a slash or space inside the single word segment of the path.
  const Case cases[] = {
      {"xyzzyq", 404},
      {"caf%C3%A9", 400},  // outside a-z
      {"two%20words", 400},
      {"abc1", 400},
      {"don%27t", 400},
      {"..%2F..%2Fetc%2Fpasswd", 400},  // never a path
      {std::string(33, 'a'), 400},      // longer than any word
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    json body = lookUp(c.word, c.status);
    ASSERT_TRUE(body.is_object());
    for (const char* key : {"title", "message", "resolution"}) {
      ASSERT_TRUE(body.contains(key) && body[key].is_string()) << key;
      EXPECT_FALSE(body[key].get<std::string>().empty()) << key;
    }
  }
  EXPECT_EQ(lookUp("xyzzyq", 404)["title"], "No Definitions Found");
  // An empty word is refused like a malformed one.
  EXPECT_EQ(m_client->get("/dictionary/").status, 400);
}

TEST_F(DictionaryTest, RepeatedLookUpsComeFromTheMemoryCache) {
  // Counts are compared as differences from these readings: goose adds one miss and one program
  // run, then Goose adds one hit and no run. Equal bodies show that both spellings share one
  // entry.
  const auto hits = metric("verbora_dictionary_lookups_total", "{result=\"hit\"}");
  const auto misses = metric("verbora_dictionary_lookups_total", "{result=\"miss\"}");
  const auto programs = metric("verbora_dictionary_speech_programs_total");
  std::string first = m_client->get("/dictionary/goose").body;
  std::string second = m_client->get("/dictionary/Goose").body;
  EXPECT_EQ(first, second);
  EXPECT_EQ(metric("verbora_dictionary_lookups_total", "{result=\"miss\"}"), misses + 1);
  EXPECT_EQ(metric("verbora_dictionary_lookups_total", "{result=\"hit\"}"), hits + 1);
  EXPECT_EQ(metric("verbora_dictionary_speech_programs_total"),
            programs + 1);  // one IPA, then none
}

TEST_F(DictionaryTest, AudioIsAWavMadeOnceThenServedFromDiskAndAlsoAsOgg) {
  HttpResponse first = m_client->get("/dictionary/audio/geese.wav");
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_EQ(first.headers["content-type"], "audio/wav");
  const std::string& wav = first.body;
  ASSERT_GT(wav.size(), 1000u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 4), "WAVE");
  // RIFF lengths are little-endian. The cast through uint8_t matters where char is signed: a byte
  // of 0xFF would otherwise widen to all ones and spoil the higher bytes. Bytes 24 08 00 00 (hex)
  // give 2084, right for a file of 2092 bytes.
  auto le32 = [&](std::size_t at) {
    return std::uint32_t(std::uint8_t(wav[at])) | std::uint32_t(std::uint8_t(wav[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(wav[at + 2])) << 16 |
           std::uint32_t(std::uint8_t(wav[at + 3])) << 24;
  };
  // The lengths in the header match the bytes sent, so a player stops at the end.
  EXPECT_EQ(le32(4), wav.size() - 8);
  // The chunk name and its length take 8 bytes before the samples. With "data" at offset 36 in a
  // file of 2092 bytes, the length must be 2092 - 36 - 8 = 2048.
  auto data = wav.find("data");
  ASSERT_NE(data, std::string::npos);
  EXPECT_EQ(le32(data + 4), wav.size() - data - 8);
  EXPECT_TRUE(std::filesystem::exists(m_folder.path() + "/data/dictionary-audio/geese.wav"));

  // Read after the first request has done its work, so every later comparison with this value
  // means no further program ran.
  const auto programs = metric("verbora_dictionary_speech_programs_total");
  HttpResponse second = m_client->get("/dictionary/audio/geese.wav");
  EXPECT_EQ(second.status, 200);
  EXPECT_EQ(second.body, wav);
  // Exact totals work because the server is new: the first WAV request was the miss, the second
  // the hit.
  EXPECT_EQ(metric("verbora_dictionary_audio_total", "{result=\"hit\"}"), 1u);
  EXPECT_EQ(metric("verbora_dictionary_audio_total", "{result=\"miss\"}"), 1u);
  EXPECT_EQ(metric("verbora_dictionary_speech_programs_total"), programs);

  // The same sound as Ogg Vorbis, encoded from the kept WAV: no new program.
  HttpResponse ogg = m_client->get("/dictionary/audio/geese.ogg");
  ASSERT_EQ(ogg.status, 200) << ogg.body;
  EXPECT_EQ(ogg.headers["content-type"], "audio/ogg");
  EXPECT_EQ(ogg.body.substr(0, 4), "OggS");
  // A Vorbis identification header starts with a byte of 1 and then "vorbis". The hex escape ends
  // at "v", which is not a hex digit.
  EXPECT_NE(ogg.body.find("\x01vorbis"), std::string::npos);
  EXPECT_LT(ogg.body.size(), wav.size());
  EXPECT_EQ(m_client->get("/dictionary/audio/geese.ogg").body, ogg.body);
  EXPECT_TRUE(std::filesystem::exists(m_folder.path() + "/data/dictionary-audio/geese.ogg"));
  EXPECT_EQ(metric("verbora_dictionary_speech_programs_total"), programs);

  // No program runs for a word the dictionary does not know, nor for text
  // that is not a word.
  EXPECT_EQ(m_client->get("/dictionary/audio/xyzzyq.wav").status, 404);
  EXPECT_EQ(m_client->get("/dictionary/audio/xyzzyq.ogg").status, 404);
  EXPECT_EQ(m_client->get("/dictionary/audio/a%20b.wav").status, 400);
  EXPECT_EQ(m_client->get("/dictionary/audio/..%2Fgeese.wav").status, 400);
  // The word is known, but the extension is not one that is served.
  EXPECT_EQ(m_client->get("/dictionary/audio/geese.mp3").status, 404);
  // Covers all five refused requests above.
  EXPECT_EQ(metric("verbora_dictionary_speech_programs_total"), programs);
}

// Starts its own server because the fixture passes no --dictionary flag. A missing database must
// not stop startup: the port is still assigned, and only the dictionary routes answer 503.
TEST(DictionaryMissing, EveryLookUpAnswers503WhenTheDatabaseIsMissing) {
  TempFolder folder;
  writeFixtureContent(folder.path() + "/content");
  ServerProcess server({"--data", folder.path() + "/data", "--content", folder.path() + "/content",
                        "--dictionary", folder.path() + "/no-wordnet"});
  ASSERT_NE(server.port(), 0);
  HttpClient client(server.port());
  HttpResponse response = client.get("/dictionary/goose");
  EXPECT_EQ(response.status, 503);
  EXPECT_TRUE(json::parse(response.body).contains("title"));
  EXPECT_EQ(client.get("/dictionary/audio/goose.wav").status, 503);
  EXPECT_EQ(client.get("/healthz").status, 200);  // the rest of the server still runs
}

}  // namespace
}  // namespace verbora::server::test

namespace verbora::server::dictionary {
namespace {

// In process, over whole index files: every plain lemma WordNet lists is
// found with its own part of speech, and arbitrary letter strings never
// read outside the data (ASan builds check the reads).
TEST(WordNetLookUp, EveryIndexedLemmaIsFoundAndArbitraryWordsAreSafe) {
  const WordNet wordnet("/usr/share/wordnet");
  for (const auto& [file, part] :
       {std::pair{"index.verb", "verb"}, std::pair{"index.adj", "adjective"},
        std::pair{"index.adv", "adverb"}}) {
    std::ifstream index(std::string("/usr/share/wordnet/") + file);
    std::string line;
    int checked = 0, missing = 0;
    while (std::getline(index, line)) {
      if (line.empty() || line[0] == ' ') continue;  // the licence header
      std::string lemma = line.substr(0, line.find(' '));
      // A lemma counts only if checkedWord accepts it and returns it unchanged.
      if (!checkedWord(lemma) || *checkedWord(lemma) != lemma)
        continue;  // multi-word and hyphenated entries
      ++checked;
      bool found = false;
      for (const Meaning& meaning : wordnet.lookUp(lemma, 8)) {
        // A lemma may belong to several parts of speech, so a match under another part does not
        // count; the index being read must be represented, with a first sense that has text.
        if (partOfSpeechName(meaning.partOfSpeech) == part && !meaning.senses.empty() &&
            !meaning.senses[0].definition.empty())
          found = true;
      }
      // The count rises only when the lemma was not found, and only the first five are named.
      // Seven missing lemmas give five messages, and the check after the loop reports 7.
      if (!found && ++missing <= 5) ADD_FAILURE() << part << " " << lemma << " not found";
    }
    // An index that cannot be opened yields no lines and leaves checked at 0; this check keeps
    // that from passing as "none missing".
    EXPECT_GT(checked, 1000) << file;
    EXPECT_EQ(missing, 0) << file;
  }
  // The fixed seed gives the same 3000 words on every run, so a failure can be repeated. Lengths
  // run from 1 to 12.
  std::mt19937 random(15);
  for (int i = 0; i < 3000; ++i) {
    std::string word(1 + random() % 12, 'a');
    for (char& c : word) c = static_cast<char>('a' + random() % 26);
    // Finding nothing is fine for a random word, but a meaning that is returned must carry at
    // least one sense.
    for (const Meaning& meaning : wordnet.lookUp(word, 8))
      EXPECT_FALSE(meaning.senses.empty()) << word;
  }
}

}  // namespace
}  // namespace verbora::server::dictionary
