#include "realtime/protocol/Codec.h"
#include "realtime/protocol/RoomCode.h"

#include <gtest/gtest.h>

namespace verbora::realtime {
namespace {

TEST(RoomCodeTest, AcceptsExactlySixDigitsInRange) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {{"100000", true},  {"999998", true},  {"123456", true},  {"099999", false},
                        {"999999", false}, {"12345", false},  {"1234567", false}, {"12a456", false},
                        {"+12345", false}, {" 12345", false}, {"", false},        {"１２３４５６", false}};
  for (const Case& c : cases) {
    auto code = RoomCode::parse(c.text);
    EXPECT_EQ(code.has_value(), c.valid) << c.text;
    if (code) {
      EXPECT_EQ(code->text(), c.text);
    }
  }
}

TEST(CodecTest, RoundTripsARecordWithTypeFirst) {
  Rpc call{1001, "sendData", R"({"playerID":1001,"playerName":"Ann \"A\""})", 1};
  std::string text = encode(call);
  EXPECT_TRUE(text.starts_with(R"({"type":"rpc","view_id":1001,"method":"sendData","arg":)")) << text;
  std::string error;
  auto frame = decodeFrame(text, &error);
  ASSERT_TRUE(frame) << error;
  EXPECT_EQ(frame->type, "rpc");
  Rpc back;
  ASSERT_TRUE(decodeBody(*frame, back, &error)) << error;
  EXPECT_EQ(back.view_id, call.view_id);
  EXPECT_EQ(back.arg, call.arg);
  EXPECT_EQ(back.sender, 1);
}

TEST(CodecTest, RejectsFramesThatAreNotTypedObjects) {
  for (const char* text : {"", "not json", "[1,2]", "42", "{}", R"({"type":7})", R"({"type":"rpc")"}) {
    std::string error;
    EXPECT_FALSE(decodeFrame(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  std::string error;
  auto frame = decodeFrame(R"({"type":"rpc","view_id":"1001"})", &error);
  ASSERT_TRUE(frame);
  Rpc call;
  EXPECT_FALSE(decodeBody(*frame, call, &error));  // a text where a number belongs
}

}  // namespace
}  // namespace verbora::realtime
