/*
 * Pins down the results and the error texts of parsing, of decoding into a record and of encoding.
 * Texts go through `parse` or `read`, whose errors end with a line and column, while values
 * already parsed go through `decode`, whose errors have no place. `Sample` supplies the mix of
 * required, optional and defaulted fields that the cases need.
 */
#include <gmock/gmock.h>

#include "util/json_record.hpp"

namespace talvora::json {
namespace {

using namespace std::string_literals;

struct Sample {
  std::string name;
  std::optional<std::int32_t> size;
  bool on = true;
  std::vector<std::string> tags;
  std::map<std::string, std::uint64_t> counts;

  // The order of the fields is the order of the output and also the meaning of each position when
  // a record is read from an array. `size` may be absent from an object without a default because
  // it is optional; an absent `name` is an error.
  static constexpr auto json_record() {
    return record("Sample", field("name", &Sample::name), field("size", &Sample::size),
                  field("on", &Sample::on).or_default(),
                  field("tags", &Sample::tags).or_default().omit_when_empty(),
                  field("counts", &Sample::counts).or_default());
  }
};

using Cases = std::vector<std::pair<std::string, std::string>>;

TEST(Json, MalformedTextIsRefusedWithItsPlace) {
  // The column tells how far reading got: 0 for an empty text, and 129 for the row of brackets,
  // where the 129th level is one too deep. The case with a NUL needs the `s` suffix, since a plain
  // literal would end at the NUL.
  for (const auto& [text, error] : Cases{
           {"", "EOF while parsing a value at line 1 column 0"},
           {"[1", "EOF while parsing a list at line 1 column 2"},
           {"[{\"secret\":\n\"abc", "EOF while parsing an object at line 2 column 4"},
           {"[1,\n ]", "trailing comma at line 2 column 2"},
           {"{\"a\": x}", "expected value at line 1 column 7"},
           {"\xEF\xBB\xBF[]", "expected value at line 1 column 1"},
           {"{} x", "trailing characters at line 1 column 4"},
           {"{}\0{}"s, "trailing characters at line 1 column 3"},
           {"{\"a\" 1}", "invalid syntax at line 1 column 7"},
           {R"([{"a":{"b":1,"b":2}}])", "duplicate field `b` at line 1 column 18"},
           {std::string(100'000, '['), "recursion limit exceeded at line 1 column 129"},
       }) {
    const auto result = parse(text);
    ASSERT_FALSE(result) << text;
    EXPECT_EQ(result.error(), error);
  }
  EXPECT_FALSE(parse("\"\xFF\""));
  // Parsed objects come out with their keys sorted, so `a` now stands before `b`.
  EXPECT_EQ(compact(parse(R"( {"b":[1,-2,0.5,null],"a":"中\n"} )").value()),
            R"({"a":"中\n","b":[1,-2,0.5,null]})");
}

TEST(Json, RecordsAreReadFromObjectsAndArrays) {
  // A repeated field of the record is an error, but in the map `counts` the last `k` wins. As an
  // array, `["a",null,false]` may stop early because the remaining fields have defaults, while
  // `["a"]` fails at `size`, which has none. 2147483648 is one more than an i32 can hold.
  for (const auto& [text, expected] : Cases{
           {R"({"other":[1],"name":"a"})", R"({"name":"a","size":null,"on":true,"counts":{}})"},
           {R"({"counts":{"k":1,"k":18446744073709551615},"tags":["t"],"size":-1,"name":""})",
            R"({"name":"","size":-1,"on":true,"tags":["t"],"counts":{"k":18446744073709551615}})"},
           {R"(["a",null,false])", R"({"name":"a","size":null,"on":false,"counts":{}})"},
           {R"({"size":1})", "missing field `name` at line 1 column 10"},
           {R"({"name":"a","name":"b"})", "duplicate field `name` at line 1 column 22"},
           {R"({"name":null})", "invalid type: null, expected a string at line 1 column 12"},
           {R"({"on":"y"})", R"(invalid type: string "y", expected a boolean at line 1 column 9)"},
           {R"({"size":1.0})",
            "invalid type: floating point `1.0`, expected i32 at line 1 column 11"},
           {R"({"size":2147483648})",
            "invalid value: integer `2147483648`, expected i32 at line 1 column 18"},
           {R"({"counts":{"k":-1}})",
            "invalid value: integer `-1`, expected u64 at line 1 column 17"},
           {"true", "invalid type: boolean `true`, expected struct Sample at line 1 column 4"},
           {R"(["a"])",
            "invalid length 1, expected struct Sample with 5 elements at line 1 column 5"},
           {R"(["a",1,true,[],{},6])", "trailing characters at line 1 column 19"},
       }) {
    const auto sample = read<Sample>(text);
    // One expected text serves both outcomes: the record encoded again, or the error.
    EXPECT_EQ(sample ? compact(encode(*sample)) : sample.error(), expected);
  }
}

TEST(Json, ErrorsInAParsedValueHaveNoPlace) {
  // Read as text, this same array fails with trailing characters at column 19. Here all six
  // elements are already known, so the error gives their number.
  EXPECT_EQ(decode<Sample>(Json::parse(R"(["a",1,true,[],{},6])")).error(),
            "invalid length 6, expected fewer elements in array");
  EXPECT_EQ(decode<std::uint64_t>(5), 5u);
  // A whole number is accepted as floating point, but `1.0` is refused for an integer field, as
  // the cases for `Sample` show.
  EXPECT_EQ(decode<double>(5), 5.0);
}

TEST(Json, WritingReplacesBytesThatAreNotUtf8) {
  // The stray byte becomes U+FFFD and the rest is still written. `tags` appears this time because
  // it is not empty.
  EXPECT_EQ(pretty(encode(Sample{.name = "a\xFF", .tags = {"t"}})),
            "{\n  \"name\": \"a\uFFFD\",\n  \"size\": null,\n  \"on\": true,\n"
            "  \"tags\": [\n    \"t\"\n  ],\n  \"counts\": {}\n}");
}

}  // namespace
}  // namespace talvora::json
