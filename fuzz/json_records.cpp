// The JSON records of the game's backend wire read from arbitrary text:
// reading must report or accept, never crash or hit undefined behaviour,
// and an accepted record must write back to text that reads again the same.

#include "core/records/AccountRecords.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

template <class Record>
void readAndRoundTrip(std::string_view text) {
  Record record;
  std::string error;
  if (!verbora::io::fromJson(text, record, &error)) return;
  std::string written = verbora::io::toJson(record);
  Record again;
  // What the writer made must always read back.
  if (!verbora::io::fromJson(written, again, &error) || verbora::io::toJson(again) != written)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  readAndRoundTrip<verbora::User_detail>(text);
  readAndRoundTrip<verbora::User_data>(text);
  readAndRoundTrip<verbora::Leaderboard>(text);
  readAndRoundTrip<verbora::BuyDatas>(text);
  readAndRoundTrip<verbora::Set_User_PowerUps>(text);
  readAndRoundTrip<verbora::User_PowerUpsData>(text);
  readAndRoundTrip<verbora::GetPowerUps>(text);
  try {
    verbora::io::Json tree = verbora::io::Json::parse(text);
    (void)verbora::hasDeviceId(tree);
  } catch (const std::exception&) {
  }
  return 0;
}
