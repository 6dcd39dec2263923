/*
 * Checks the two parsers between wire text and typed records, room codes and JSON frames, in
 * process with no server running. A frame is decoded in two steps: decodeFrame yields the frame
 * and its type, the type picks the record, and decodeBody fills that record. Either step can fail,
 * and then leaves its reason in the error string. The tests share no state.
 */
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
  // Six characters are not enough: "+12345" and " 12345" would pass a lenient integer parser, and
  // the last row holds six full-width digits, which are multi-byte characters. The top of the
  // range is 999998, so 999999 fails.
  const Case cases[] = {{"100000", true},   {"999998", true},  {"123456", true},
                        {"099999", false},  {"999999", false}, {"12345", false},
                        {"1234567", false}, {"12a456", false}, {"+12345", false},
                        {" 12345", false},  {"", false},       {"１２３４５６", false}};
  for (const Case& c : cases) {
    auto code = RoomCode::parse(c.text);
    EXPECT_EQ(code.has_value(), c.valid) << c.text;
    if (code) {
      EXPECT_EQ(code->text(), c.text);
    }
  }
}

TEST(CodecTest, RoundTripsARecordWithTypeFirst) {
  // The argument is itself JSON with escaped quotes inside, so encoding must escape it a second
  // time and decoding must undo exactly one layer.
  Rpc call{1001, "sendData", R"({"playerID":1001,"playerName":"Ann \"A\""})", 1};
  std::string text = encode(call);
  EXPECT_TRUE(text.starts_with(R"({"type":"rpc","view_id":1001,"method":"sendData","arg":)"))
      << text;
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
  for (const char* text :
       {"", "not json", "[1,2]", "42", "{}", R"({"type":7})", R"({"type":"rpc")"}) {
    std::string error;
    EXPECT_FALSE(decodeFrame(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  std::string error;
  // The first step passes because the type is a string; the wrong field type only shows once the
  // body is decoded against a record.
  auto frame = decodeFrame(R"({"type":"rpc","view_id":"1001"})", &error);
  ASSERT_TRUE(frame);
  Rpc call;
  EXPECT_FALSE(decodeBody(*frame, call, &error));  // a text where a number belongs
}

TEST(CodecTest, IntegerFieldsTakeOnlyIntegersInRange) {
  struct Case {
    const char* text;
    const char* error;  // "" when the frame decodes
  };
  // Spelling is judged before size: a fraction or exponent is refused even when the value is
  // whole, as in 7.0 or 1e3. Plain digits that overflow the field get the "in range" text;
  // 4294967300 would otherwise wrap to 4 in 32 bits.
  const Case cases[] = {
      {R"({"type":"ping","seq":7})", ""},
      {R"({"type":"ping","seq":-9223372036854775808})", ""},
      {R"({"type":"ping","seq":9223372036854775807})", ""},
      {R"({"type":"ping","seq":1e300})", "seq must be an integer"},
      {R"({"type":"ping","seq":7.0})", "seq must be an integer"},
      {R"({"type":"ping","seq":9223372036854775808})", "seq must be an integer in range"},
      {R"({"type":"ping","seq":18446744073709551615})", "seq must be an integer in range"},
      {R"({"type":"ping","seq":-1e19})", "seq must be an integer"},
      {R"({"type":"create_room","name":"123456","options":{"max_players":4.9}})",
       "max_players must be an integer"},
      {R"({"type":"create_room","name":"123456","options":{"max_players":4294967300}})",
       "max_players must be an integer in range"},
      {R"({"type":"create_room","name":"123456","options":{"max_players":3}})", ""},
      {R"({"type":"hello","version":3.3e42,"user_id":"d"})", "version must be an integer"},
      {R"({"type":"hello","version":2147483648,"user_id":"d"})",
       "version must be an integer in range"},
      {R"({"type":"rpc","view_id":1e3,"method":"m"})", "view_id must be an integer"},
      {R"({"type":"rpc","view_id":-2147483648,"method":"m","extra":0.5})",
       ""},  // unknown keys are ignored
  };
  for (const Case& c : cases) {
    std::string error;
    auto frame = decodeFrame(c.text, &error);
    ASSERT_TRUE(frame) << c.text;
    bool decoded = false;
    if (frame->type == "ping") {
      Ping ping;
      decoded = decodeBody(*frame, ping, &error);
    } else if (frame->type == "create_room") {
      CreateRoom create;
      decoded = decodeBody(*frame, create, &error);
      if (decoded) {
        // Holds for the single accepted create_room row; another accepted row with a different
        // count would fail here.
        EXPECT_EQ(create.options.max_players, 3);
      }
    } else if (frame->type == "hello") {
      Hello hello;
      decoded = decodeBody(*frame, hello, &error);
    } else {
      // Any other type is decoded as a call, so a row of a new type needs its own branch.
      Rpc call;
      decoded = decodeBody(*frame, call, &error);
    }
    EXPECT_EQ(decoded, std::string(c.error).empty()) << c.text;
    if (!decoded) {
      EXPECT_EQ(error, c.error) << c.text;
    }
  }
}

}  // namespace
}  // namespace verbora::realtime
