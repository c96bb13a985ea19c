/*
 * Runs the vocabulary commands through the backend, by name and with JSON arguments, and compares
 * the replies; a refused command answers with a text that starts with `error: `. A restart makes
 * the backend read `vocabulary.json` again. Tests therefore restart before they look at the
 * entries, to show that a change reached the disk and not just memory.
 */
#include <gmock/gmock.h>

#include "support/backend.hpp"
#include "support/log_capture.hpp"

namespace talvora {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

// Each `字` takes three bytes in UTF-8, so a limit that counted bytes would refuse `han(200)`,
// which is 600 bytes long.
std::string han(std::size_t count) {
  std::string text;
  while (count--) text += "字";
  return text;
}

class VocabularyCommands : public testing::Test {
 protected:
  // The file has to be in place before the restart, which is when the backend reads it.
  void load(std::string_view file) {
    backend.data_dir.write("vocabulary.json", file);
    backend.restart();
  }

  // Keeps the order of the reply, so the tests that use it check the order of the entries as well.
  std::vector<std::string> terms(std::string command, Json args = Json::object()) {
    std::vector<std::string> terms;
    for (const Json& entry : backend.value(command, args)) terms.push_back(entry["term"]);
    return terms;
  }

  test::Backend backend;
};

TEST_F(VocabularyCommands, AddTrimsTheTermAndRefusesOnlyAnExactDuplicate) {
  const auto add = [&](std::string term, std::string category) {
    return backend.call("add_vocabulary", {{"term", term}, {"category", category}});
  };
  EXPECT_THAT(add(" word\u3000", "TERM"),
              testing::MatchesRegex(R"(\{"id":"[-0-9a-f]{36}","term":"word","category":"term",)"
                                    R"("usage_count":0,"enabled":true,"created_at":[0-9]{10},)"
                                    R"("updated_at":[0-9]{10}\})"));
  // Case is ignored in the category, so `Term` equals the `TERM` given before. It counts in the
  // term itself: `Word` is accepted next, and so is `word` under another category.
  EXPECT_EQ(add("word", "Term"), "error: 词条已存在: word (term)");
  add("Word", "term");
  add("word", "name");
  // The term has 202 characters as given and 200 once trimmed, so its limit applies after
  // trimming. The note is kept as it is, and its trailing space makes up the 500 it may have.
  const auto longest = backend.value("add_vocabulary", {{"term", " " + han(200) + " "},
                                                        {"category", "phrase"},
                                                        {"displayAs", han(2000)},
                                                        {"note", han(499) + " "}});
  EXPECT_EQ(longest["display_as"], han(2000));
  EXPECT_EQ(longest["note"], han(499) + " ");
  backend.restart();
  EXPECT_THAT(terms("get_vocabulary"), ElementsAre("word", "Word", "word", han(200)));
}

TEST_F(VocabularyCommands, ChecksIdTermNoteAndCategoryInThatOrder) {
  // All the values start out bad, and the note is 501 characters long with its space. Each step
  // then replaces one value and shows which check speaks up next.
  Json args{{"term", "\u3000"}, {"note", han(500) + " "}, {"category", "Terms"}, {"enabled", true}};
  // The id ` -_7` with 97 characters after it is 101 long, but 100 without its leading space, so
  // it passes. The final message still shows that space, after the one that belongs to the
  // message. A category is not trimmed: `term ` stays unknown.
  const std::tuple<const char*, std::string, std::string> steps[] = {
      {"id", " ", "ID不能为空"},
      {"id", std::string(101, '!'), "ID长度不能超过100字符"},
      {"id", "a b", "ID格式无效，只允许字母、数字、连字符和下划线"},
      {"id", " -_7" + han(97), "词条不能为空"},
      {"term", han(201), "词条长度不能超过200字符"},
      {"term", "t", "备注长度不能超过500字符"},
      {"note", "", "未知分类: Terms"},
      {"category", "term ", "未知分类: term "},
      {"category", "term", "未找到词条:  -_7" + han(97)},
  };
  for (const auto& [key, value, refusal] : steps) {
    args[key] = value;
    EXPECT_EQ(backend.call("update_vocabulary", args), "error: " + refusal);
  }
  // The refused updates did not even create the file.
  EXPECT_THAT(backend.data_dir.names(), IsEmpty());
}

TEST_F(VocabularyCommands, UpdateChangesTheFirstEntryWithTheIdAndDeleteRemovesAll) {
  load(R"([{"id":"a","term":"1","category":"name","display_as":"d","note":"n","usage_count":7,
            "last_used_at":3,"created_at":1,"updated_at":2},
           {"id":"a","term":"2","category":"name"},{"term":"3","category":"name"}])");
  // The arguments leave out the display form and the note, and the update clears both. The usage
  // count, the last use and the creation time stay as they were.
  auto updated =
      backend.value("update_vocabulary",
                    {{"id", "a"}, {"term", " new "}, {"category", "term"}, {"enabled", false}});
  EXPECT_GT(updated["updated_at"], 2);
  updated.erase("updated_at");
  EXPECT_EQ(updated, Json::parse(R"({"id":"a","term":"new","category":"term","usage_count":7,
                                     "last_used_at":3,"enabled":false,"created_at":1})"));
  backend.restart();
  // The second entry with the id `a` is untouched, and the changed one keeps its place.
  EXPECT_THAT(terms("get_vocabulary"), ElementsAre("new", "2", "3"));

  EXPECT_EQ(backend.call("delete_vocabulary", {{"id", ""}}), "error: ID不能为空");
  // An id is compared as given, without trimming, and finding nothing is a plain `false`, not an
  // error.
  EXPECT_EQ(backend.call("delete_vocabulary", {{"id", " a "}}), "false");
  EXPECT_EQ(backend.call("delete_vocabulary", {{"id", "a"}}), "true");
  backend.restart();
  EXPECT_THAT(terms("get_vocabulary"), ElementsAre("3"));
  EXPECT_EQ(backend.call("clear_vocabulary"), "null");
  // Clearing leaves a file with an empty list and does not remove the file.
  EXPECT_EQ(backend.data_dir.read("vocabulary.json"), "[]");
}

TEST_F(VocabularyCommands, ABatchSkipsBadAndRepeatedItemsButRefusesMisshapenOnes) {
  const auto batch = [&](const char* items) {
    return backend.call("batch_add_vocabulary", {{"entries", Json::parse(items)}});
  };
  // An item must be an array of exactly four, with a text for the category. One misshapen item
  // refuses the whole batch: had `a` been added from the third case, the count of 1 further down
  // would be 0.
  for (const auto* items : {R"([["a","term",null]])", R"([["a","term",null,null,null]])",
                            R"([["a","term",null,null],["b",null,null,null]])", R"([{}])"}) {
    EXPECT_THAT(batch(items), StartsWith("error: invalid args `entries`"));
  }
  const test::LogCapture logs;
  // The second item repeats the first once it is trimmed and its category is read without regard
  // to case. The last has a blank term, which is skipped before its category is looked at, so
  // `noun` causes no warning.
  EXPECT_EQ(batch(R"([["a","term","d","n"],[" a","Term",null,null],["b","verb",null,null],
                      [" ","noun",null,null]])"),
            "1");
  EXPECT_THAT(logs.lines(), ElementsAre("WARN 批量添加: 未知分类: verb",
                                        "INFO Batch added 1 vocabulary entries"));
  backend.restart();
  const auto entry = backend.value("get_vocabulary").at(0);
  EXPECT_EQ(entry["display_as"], "d");
  EXPECT_EQ(entry["note"], "n");
}

TEST_F(VocabularyCommands, OnlyTheCategoryListLeavesDisabledEntriesOut) {
  load(R"([{"term":"Émile","category":"name","enabled":false},
           {"term":"Li","category":"name","note":"émi"},
           {"term":"e","category":"abbreviation","display_as":"sémillon"},
           {"term":"p","category":"phrase"}])");
  // The search ignores case, also beyond ASCII, and looks at the term and the display form. `Li`
  // has the text in its note alone and is not found, while the disabled `Émile` is.
  EXPECT_THAT(terms("search_vocabulary", {{"query", "ÉMI"}}), ElementsAre("Émile", "e"));
  EXPECT_THAT(terms("search_vocabulary", {{"query", ""}}), testing::SizeIs(4));
  EXPECT_THAT(terms("get_vocabulary_by_category", {{"category", "Name"}}), ElementsAre("Li"));
  EXPECT_EQ(backend.call("get_vocabulary_by_category", {{"category", "x"}}), "error: 未知分类: x");
  // Disabled entries count too: the two names are `Émile` and `Li`.
  EXPECT_EQ(backend.call("get_vocabulary_count"),
            R"({"abbreviations":1,"corrections":0,"names":2,"phrases":1,"terms":0,"total":4})");
}

}  // namespace
}  // namespace talvora
