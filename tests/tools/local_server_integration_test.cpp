/*
 * Runs the local server and checks it from the client's side: speech must come back as text,
 * faulty audio as one error, and accounts must survive a restart. In the recognition tests a
 * Speaker starts a dictation, sends chunks of audio and stops; outcome() gives the closing answer,
 * and answers() lists those received so far as pairs of kind and text. The store tests talk
 * through an ApiClient instead, and start servers on a file that an earlier server or the test
 * itself has left.
 */
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <future>
#include <sstream>

#include "api_client/api_client.hpp"
#include "runtime/runtime.hpp"
#include "support/audio.hpp"
#include "support/speaker.hpp"
#include "support/wait.hpp"
#include "util/unicode.hpp"

namespace talvora {
namespace {

using protocol::Bytes;
using runtime::block_on;
using test::as_pcm;
using test::Speaker;
using testing::ElementsAre;
using testing::Pair;

// Splits at white space, ignoring case and full stops: "Thank you. " gives "thank" and "you".
// Other punctuation stays part of its word.
std::vector<std::string> words_of(const std::string& text) {
  std::istringstream stream(util::to_lower(text));
  std::vector<std::string> words;
  for (std::string word; stream >> word;) {
    std::erase_if(word, [](char c) { return c == '.'; });
    words.push_back(word);
  }
  return words;
}

/// How many words were put in, left out or replaced.
std::size_t word_errors(const std::string& heard, const std::string& said) {
  const auto a = words_of(heard), b = words_of(said);
  // The edit distance over words, kept in a single row. After round i, row[j] is the fewest
  // changes between the first i words heard and the first j words said. It starts as j, since with
  // nothing heard all j words are missing.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // Keeps the previous round's value at j - 1, which the inner loop has overwritten by the time
    // it is needed.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      // In order: an extra word was heard, a word was left out, or the two words are paired, which
      // costs 1 if they differ. "a cup coffee" against "a cup of coffee" gives 1.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
      diagonal = above;
    }
  }
  return row[b.size()];
}

TEST(LocalServerRecognition, StreamedSpeechBecomesItsWordsAsItIsSpoken) {
  const test::LocalServer server;
  struct Sentence {
    std::string words;
    std::string encoding;
  };
  const Sentence sentences[] = {{"i would like a cup of coffee", "opus"},
                                {"the weather is nice today", "pcm_16bit"},
                                {"we meet at the station at noon", "opus"}};

  // At the same time, as connections of their own.
  std::vector<std::future<std::pair<std::string, std::string>>> outcomes;
  // Held by pointer, so that the references the running tasks hold stay valid while the vector
  // grows.
  std::vector<std::unique_ptr<Speaker>> speakers;
  for (const auto& [words, encoding] : sentences) {
    const auto samples = test::clear_speech(words);
    auto chunks = encoding == "opus" ? test::encode_opus(samples) : as_pcm(samples);
    auto& speaker = *speakers.emplace_back(
        std::make_unique<Speaker>(server, fmt::format("{}@example.com", speakers.size())));
    // The chunks and the encoding are copied into the task, as both end with this round of the
    // loop.
    outcomes.push_back(std::async(std::launch::async, [&speaker, encoding, chunks] {
      speaker.start(encoding);
      speaker.send(chunks, true);
      speaker.stop();
      return speaker.outcome();
    }));
  }

  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    const auto [kind, text] = outcomes[i].get();
    ASSERT_EQ(kind, "ai_complete") << text;
    // One wrong word is tolerated, as recognition need not be perfect.
    EXPECT_LE(word_errors(text, sentences[i].words), 1u) << text;
    EXPECT_TRUE(std::isupper(text.front())) << text;
    // Dictations in a row read as prose.
    EXPECT_TRUE(text.ends_with(". ")) << text;
    // The words so far, as they grew, then the final text.
    const auto answers = speakers[i]->answers();
    // At least two transcripts and the two closing answers. It also keeps `end() - 2` below within
    // the list.
    ASSERT_GE(answers.size(), 4u);
    EXPECT_THAT(std::vector(answers.end() - 2, answers.end()),
                ElementsAre(Pair("ai_delta", text), Pair("ai_complete", text)));
    EXPECT_TRUE(std::all_of(answers.begin(), answers.end() - 2,
                            [](const auto& answer) { return answer.first == "transcript"; }));
  }
}

TEST(LocalServerRecognition, TheVocabularyCorrectsWholeWordsInAnyCase) {
  const test::LocalServer server;
  Speaker speaker(server, "ann@example.com");
  // "COFFEE" matches in lower case. The phrase "a cup of" wins over the "cup" inside it, so "mug"
  // does not appear. "of cof" ends in the middle of a word and does not match, and the entry for
  // "like" is ignored because its value is no string.
  speaker.start("pcm_16bit", 16'000,
                {{"COFFEE", "coffee™"},
                 {"cup", "mug"},
                 {"a cup of", "not this"},
                 {"of cof", "x"},
                 {"like", 5}});
  speaker.send(as_pcm(test::clear_speech("i would like a cup of coffee")));
  speaker.stop();
  EXPECT_THAT(speaker.outcome(), Pair("ai_complete", "I would like not this coffee™. "));
}

TEST(LocalServerRecognition, FaultyInputGetsAnErrorOnceAndTheServerGoesOn) {
  const test::LocalServer server;
  // 640 bytes are 320 whole 16-bit samples; the odd 641 further down leaves half a sample over.
  const Bytes silence(640);
  const Bytes not_opus{0xff, 0xff, 0xff};
  // `dictate` sends the faulty part, including the start where there is one. The loop below adds
  // the rest of the dictation.
  struct Case {
    std::string name;
    std::function<void(Speaker&)> dictate;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"not-opus",
       [&](Speaker& s) {
         s.start("opus");
         // Two bad frames, but just one error is expected. The other cases likewise send more
         // audio after the fault.
         s.send({not_opus, not_opus});
       },
       "Undecodable Opus audio frame: corrupted stream"},
      {"odd-pcm",
       [&](Speaker& s) {
         s.start("pcm_16bit");
         // The good frame after the odd one must not revive the dictation.
         s.send({Bytes(641), silence});
       },
       "PCM audio frame of 641 bytes holds no whole 16-bit samples"},
      {"sample-rate",
       [&](Speaker& s) {
         s.start("pcm_16bit", 44'100);
         s.send({silence});
       },
       "Unsupported audio: 44100 Hz with 1 channels; the server takes 16000 Hz mono"},
      {"not-audio",
       [&](Speaker& s) {
         s.start("pcm_16bit");
         s.send_frame({protocol::MessageType::Transcript, 0, 0, silence});
       },
       "Malformed audio frame: frame of type 4"},
      {"encoding", [&](Speaker& s) { s.start("mp3"); }, R"(Unsupported audio encoding: "mp3")"},
      {"before-start",
       [&](Speaker& s) {
         // Nothing was started, so the first frame is the fault and the second must stay
         // unanswered.
         s.send({silence, silence});
       },
       "Audio before start_recording"},
  };

  for (const Case& each : cases) {
    // A connection of its own for each case, so that the list of answers starts empty.
    Speaker speaker(server, each.name + "@example.com");
    each.dictate(speaker);
    // Sent after the error has been provoked: neither this audio nor the stop may bring an answer.
    speaker.send({silence});
    speaker.stop();
    // The connection's next dictation works, and its answer shows that the stop above got none.
    speaker.start("pcm_16bit");
    speaker.send({silence});
    speaker.stop();
    // Three answers are the error and the two that close the good dictation. A second error, or an
    // answer to the first stop, would show up as an additional element in the exact comparison
    // below.
    test::wait_until("the next dictation ends", [&] { return speaker.answers().size() >= 3; });
    EXPECT_THAT(speaker.answers(), ElementsAre(Pair("error", each.error), Pair("ai_delta", ""),
                                               Pair("ai_complete", "")))
        << each.name;
  }

  // A new connection after all the faults shows that the server itself is still working.
  Speaker next(server, "next@example.com");
  next.start("pcm_16bit");
  next.send(as_pcm(test::clear_speech("thank you very much")));
  next.stop();
  EXPECT_THAT(next.outcome(), Pair("ai_complete", "Thank you very much. "));
}

TEST(LocalServerRecognition, AtTheLongestDictationItAnswersWhatWasHeardAndIgnoresTheRest) {
  const test::LocalServer server({"--max-dictation-seconds", "3"});
  Speaker speaker(server, "ann@example.com");
  // The texts of the completed dictations in order, without the partial answers between them.
  const auto finals = [&] {
    std::vector<std::string> texts;
    for (const auto& [kind, text] : speaker.answers()) {
      if (kind == "ai_complete") texts.push_back(text);
    }
    return texts;
  };
  speaker.start("pcm_16bit");
  auto speech = test::clear_speech("thank you very much");
  // The words must fit within the limit, 3 × 16'000 = 48'000 samples, or the expected text would
  // be cut short.
  ASSERT_LT(speech.size(), 3 * 16'000u);
  // Padded with zeros to four seconds, so the limit is passed in silence after the words.
  speech.resize(4 * 16'000);
  speaker.send(as_pcm(speech));
  // No stop has been sent yet: reaching the limit alone ends the dictation.
  EXPECT_THAT(speaker.outcome(), Pair("ai_complete", "Thank you very much. "));
  // Nothing of this is heard, and the stop gets no second answer.
  speaker.send(as_pcm(test::clear_speech("the weather is nice today")));
  speaker.stop();
  // A new start is heard again, with the limit counted afresh.
  speaker.start("pcm_16bit");
  speaker.send(as_pcm(test::clear_speech("we meet at noon")));
  speaker.stop();

  test::wait_until("the next dictation ends", [&] { return finals().size() >= 2; });
  EXPECT_THAT(finals(), ElementsAre("Thank you very much. ", "We meet at noon. "));
  // Late audio and a late stop must not be recorded as violations either.
  EXPECT_THAT(speaker.record()["violations"], testing::IsEmpty());
}

TEST(LocalServerRecognition, SilenceGivesTheEmptyText) {
  const test::LocalServer server;
  Speaker speaker(server, "ann@example.com");
  speaker.start("opus");
  // One second of zeros. The usual two answers still come, without the ". " that ends a spoken
  // text.
  speaker.send(test::encode_opus(std::vector<std::int16_t>(16'000)));
  speaker.stop();
  EXPECT_THAT(speaker.outcome(), Pair("ai_complete", ""));
  EXPECT_THAT(speaker.answers(), ElementsAre(Pair("ai_delta", ""), Pair("ai_complete", "")));
}

TEST(LocalServerStore, ARestartKeepsAccountsTokensAndVocabulariesInAPrivateFile) {
  const test::TempDir dir;
  const test::Argv options{"--store", dir / "accounts.json"};
  // Declared outside the block, because the tokens are used after the first server has ended with
  // it.
  api_client::LoginResponse signed_in;
  {
    const test::LocalServer server(options);
    api_client::ApiClient client(server.url());
    signed_in = block_on(client.register_account("ann@example.com", "pw-of-ann")).value();
    server.control(
        "vocabulary",
        {{"email", "ann@example.com"},
         {"changes",
          {{{"id", "v1"}, {"term", "Talvora"}, {"category", "name"}, {"enabled", true}}}}});
  }

  const test::LocalServer server(options);
  api_client::ApiClient client(server.url());
  // The access token was issued before the restart, so the new server can know it only from the
  // file.
  block_on(client.set_token(signed_in.access_token));
  EXPECT_EQ(block_on(client.get_profile()).value().email, "ann@example.com");
  // With no changes of its own to send, the client receives what the server has stored.
  const auto synced = block_on(client.sync_vocabulary({})).value();
  ASSERT_EQ(synced.server_changes.size(), 1u);
  EXPECT_EQ(synced.server_changes[0].term, "Talvora");
  EXPECT_TRUE(block_on(client.email_login("ann@example.com", "pw-of-ann")));
  // The wrong password must still be refused, so the file keeps enough to tell the two apart.
  EXPECT_FALSE(block_on(client.email_login("ann@example.com", "pw-of-bob")));
  EXPECT_TRUE(block_on(client.refresh_token(signed_in.refresh_token)));
  // A refresh token works once: using it above has spent it.
  EXPECT_FALSE(block_on(client.refresh_token(signed_in.refresh_token)));

  const std::string file = dir.read("accounts.json");
  // None of these may stand in the file as plain text, although the server has just recognised
  // each of them.
  for (const std::string& secret :
       {std::string("pw-of-ann"), signed_in.access_token, signed_in.refresh_token}) {
    EXPECT_FALSE(file.contains(secret));
  }
  using std::filesystem::perms;
  EXPECT_EQ(std::filesystem::status(dir / "accounts.json").permissions(),
            perms::owner_read | perms::owner_write);
}

TEST(LocalServerStore, AnUnreadableFileIsKeptAsideForTheUserAloneAndTheServerStartsEmpty) {
  namespace fs = std::filesystem;
  using Make = std::function<void(const test::TempDir&)>;
  // Returns a function that writes the file later, so the content is captured by value. The file
  // starts readable by everyone, which lets the last check show that the server narrowed its
  // permissions.
  const auto file_of = [](std::string content) -> Make {
    return [content](const test::TempDir& dir) {
      dir.write("accounts.json", content);
      fs::permissions(dir / "accounts.json", fs::perms(0644));
    };
  };
  // Each case defeats a simple load in another way. 100'000 nested brackets can exhaust the stack
  // of a recursive parser, opening a pipe without a writer blocks, and reading /dev/zero never
  // reaches an end.
  const std::pair<std::string, Make> cases[] = {
      {"truncated", file_of(R"({"accounts": [)")},
      {"not UTF-8", file_of("{\"accounts\": [\"\xff\"]}")},
      {"deeply nested", file_of(std::string(100'000, '[') + std::string(100'000, ']'))},
      {"a pipe",
       [](const test::TempDir& dir) {
         ASSERT_EQ(::mkfifo((dir / "accounts.json").c_str(), 0600), 0);
       }},
      {"endless",
       [](const test::TempDir& dir) { fs::create_symlink("/dev/zero", dir / "accounts.json"); }},
  };
  for (const auto& [name, make] : cases) {
    const test::TempDir dir;
    make(dir);
    // What a save that was killed midway leaves behind.
    dir.write(".accounts.json.k1ll3d_x", "{}");
    const test::LocalServer server({"--store", dir / "accounts.json"});
    api_client::ApiClient client(server.url());
    // Registering shows that the server came up despite the file, and makes it save a new one.
    EXPECT_TRUE(block_on(client.register_account("ann@example.com", "pw"))) << name;

    const auto names = dir.names();
    // The new file and the one set aside. The leftover of the killed save must be gone, or there
    // would be three.
    ASSERT_EQ(names.size(), 2u) << name;
    EXPECT_EQ(names[0], "accounts.json");
    EXPECT_THAT(names[1], testing::StartsWith("accounts.json.corrupt-"));
    // The pipe and the link are set aside as they are, so the permissions are checked for regular
    // files only.
    if (fs::is_regular_file(fs::symlink_status(dir / names[1]))) {
      EXPECT_EQ(fs::status(dir / names[1]).permissions(), fs::perms(0600)) << name;
    }
  }
}

}  // namespace
}  // namespace talvora
