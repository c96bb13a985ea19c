/*
 * Checks the binary and JSON message formats and the recording context carried in the latter.
 * Binary messages are either serialized and read back or built by hand with a header that may lie
 * about its payload. The 12 header bytes are the type, two four-byte numbers and a three-byte
 * payload length, high byte first. JSON is mostly compared as text, so key order and the treatment
 * of absent fields are part of what is tested.
 */
#include <gmock/gmock.h>

#include "protocol/recording_context.hpp"
#include "protocol/server_message.hpp"

namespace talvora::protocol {
namespace {

/// A header that declares `length`, followed by `actual` payload bytes.
Bytes frame(std::uint8_t type, std::uint32_t length, std::size_t actual) {
  // Everything not set below is 7, so payload bytes can be recognised. The declared and the actual
  // length are independent, which allows truncated and overlong frames.
  Bytes bytes(12 + actual, 7);
  bytes[0] = type;
  // Each assignment keeps the low eight bits, so 1 << 20 becomes 0x10, 0, 0.
  bytes[9] = length >> 16;
  bytes[10] = length >> 8;
  bytes[11] = length;
  return bytes;
}

std::string data_of(const RecordingContext& context) {
  return JsonMessage{"start_recording", json::encode(context)}.to_json();
}

TEST(BinaryMessage, HasABigEndianHeaderAndReadsBack) {
  // Each byte of the two numbers differs, so a swapped order would show. The payload of 640 is
  // 0x000280, and 12 + 640 gives the 652 bytes expected.
  const BinaryMessage message{MessageType::AudioChunk, 0x01020304, 0xf5060708, Bytes(640, 9)};
  const Bytes bytes = message.to_bytes();

  ASSERT_EQ(bytes.size(), 652u);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 13),
            (Bytes{1, 1, 2, 3, 4, 0xf5, 6, 7, 8, 0x00, 0x02, 0x80, 9}));
  EXPECT_EQ(BinaryMessage::from_bytes(bytes).value(), message);
}

TEST(BinaryMessage, TakesExactlyTheDeclaredPayload) {
  EXPECT_EQ(BinaryMessage::from_bytes(frame(255, 0, 0)).value().payload, Bytes());
  // Two bytes are declared and five present: the surplus is ignored.
  EXPECT_EQ(BinaryMessage::from_bytes(frame(6, 2, 5)).value().payload, Bytes(2, 7));
  // 1 << 20, or 1,048,576 bytes, is the largest payload accepted; one more is refused in the next
  // test.
  EXPECT_EQ(BinaryMessage::from_bytes(frame(1, 1 << 20, 1 << 20)).value().payload.size(), 1u << 20);
}

TEST(BinaryMessage, ReportsTheFirstFault) {
  // The checks run in the order header size, type, payload limit, completeness. Type 7 with a
  // length of 0xffffff and no payload breaks three rules and reports the type. Truncated holds the
  // bytes needed and present: 12 + 100 = 112 against 12 + 50 = 62.
  const std::pair<Bytes, BinaryMessageError> cases[] = {
      {Bytes(), TooShort{0}},
      {Bytes(11, 0), TooShort{11}},
      {frame(0, 0, 0), UnknownType{0}},
      {frame(7, 0xffffff, 0), UnknownType{7}},
      {frame(254, 100, 50), UnknownType{254}},
      {frame(1, 1'048'577, 1'048'577), TooLarge{1'048'577}},
      {frame(1, 0xffffff, 0), TooLarge{0xffffff}},
      {frame(1, 100, 50), Truncated{112, 62}},
      {frame(1, 100, 99), Truncated{112, 111}},
  };
  for (const auto& [bytes, error] : cases) {
    const auto message = BinaryMessage::from_bytes(bytes);
    ASSERT_FALSE(message) << "case of " << bytes.size() << " bytes";
    EXPECT_EQ(message.error(), error);
  }
}

// Input may be an object with keys in any order or a two-element array. Output has the type first
// and sorted keys inside the data; missing data becomes null and unknown keys are dropped.
TEST(JsonMessage, ReadsEveryFormAndWritesOne) {
  const std::pair<const char*, const char*> cases[] = {
      {R"( {"data": {"b": [2, 1], "a": "好"}, "extra": 1, "type": "t"} )",
       R"({"type":"t","data":{"a":"好","b":[2,1]}})"},
      {R"({"type": "t"})", R"({"type":"t","data":null})"},
      {R"({"type": "t", "data": null})", R"({"type":"t","data":null})"},
      {R"(["t", [5]])", R"({"type":"t","data":[5]})"},
  };
  for (const auto& [text, written] : cases) {
    EXPECT_EQ(JsonMessage::from_json(text).value().to_json(), written);
  }
}

TEST(JsonMessage, RefusesAnythingElse) {
  // Repeated keys, trailing text and arrays of any length but two are refused. Missing data is
  // allowed in an object but not in an array.
  for (const char* text :
       {"", "hello", R"("t")", R"({"data": 1})", R"({"type": 1})", R"({"type": "a", "type": "b"})",
        R"({"type": "t", "data": 1, "data": 2})", R"({"type": "t"} x)", R"(["t"])",
        R"(["t", 1, 2])"}) {
    EXPECT_FALSE(JsonMessage::from_json(text)) << text;
  }
}

TEST(RecordingContext, LeavesOutWhatIsAbsentExceptTheTextsAtTheCursor) {
  // The app context stays as an empty object, and the three cursor texts are written as null.
  EXPECT_EQ(data_of({.audio_context = {16000, 1, "opus", 20}, .asr_context = {"zh"}}),
            R"({"type":"start_recording","data":{"app_context":{},"asr_context":{"language":"zh"},)"
            R"("audio_context":{"channels":1,"chunk_duration_ms":20,"encoding":"opus",)"
            R"("sample_rate":16000},"text_context":{"cursor_position":0,"selected_text":null,)"
            R"("text_after_cursor":null,"text_before_cursor":null}}})");
}

TEST(RecordingContext, SortsItsKeysAtEveryDepth) {
  // An empty corrections object is written while an unset one is left out. Only keys are sorted:
  // the names keep their order, b before a.
  const RecordingContext context{
      .app_context = {"pkg", "App"},
      .vocabulary_context = VocabularyContext{.names = {"b", "a"}, .corrections = Json::object()},
      .ai_provider = "p",
      .ai_model = "m",
      .asr_provider = "r",
      .asr_enhancement = AsrEnhancementContext{"h", "q", VocabularyContext(), "s", "i", "l"}};

  // Compares both ends of the text and skips the audio and text contexts between them.
  EXPECT_THAT(
      data_of(context),
      testing::AllOf(
          testing::HasSubstr(
              R"("data":{"ai_model":"m","ai_provider":"p","app_context":{"app_name":"App",)"
              R"("package_name":"pkg"},"asr_context":{"language":""},"asr_enhancement":{)"
              R"("hotwords":"h","llm_system_prompt":"l","prompt":"q","prompt_preset":"s",)"
              R"("prompt_template_id":"i","vocabulary":{}},"asr_provider":"r","audio_context":)"),
          testing::EndsWith(R"("vocabulary_context":{"corrections":{},"names":["b","a"]}}})")));
}

}  // namespace
}  // namespace talvora::protocol
