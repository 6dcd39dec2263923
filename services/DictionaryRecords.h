#pragma once
// The dictionary service's answer as the panel reads it. A found word is a
// JSON array of entries, read wrapped as {"datas": answer}; a word the
// service does not know comes with a DictionaryNoWord. Plain records; any
// thread.

#include "engine/io/JsonRecord.h"

#include <string>
#include <vector>

namespace verbora {

struct DictionaryWordDefinitions {
  std::string definition;
  std::string example;
};
VERBORA_RECORD(DictionaryWordDefinitions, definition, example)

struct DictionaryWordMeanings {
  std::string partOfSpeech;
  std::vector<DictionaryWordDefinitions> definitions;
};
VERBORA_RECORD(DictionaryWordMeanings, partOfSpeech, definitions)

struct DictionaryWordAudio {
  std::string text;
  std::string audio;  // address of a sound file; may be empty
};
VERBORA_RECORD(DictionaryWordAudio, text, audio)

struct DictionaryWordData {
  std::string word;
  std::vector<DictionaryWordAudio> phonetics;
  std::vector<DictionaryWordMeanings> meanings;
};
VERBORA_RECORD(DictionaryWordData, word, phonetics, meanings)

struct DictionaryWord {
  std::vector<DictionaryWordData> datas;
};
VERBORA_RECORD(DictionaryWord, datas)

struct DictionaryNoWord {
  std::string title;
  std::string message;
  std::string resolution;
};
VERBORA_RECORD(DictionaryNoWord, title, message, resolution)

}  // namespace verbora
