// The replay of a watched run: where a run started again after a save is
// brought back to, fed which keys, and where it stops when its waits are no
// longer those the keys answered.
#include "terminal/replay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using replay::Answer;

// A wait for the reader as a run meets it, and the keys that answer it; or
// keys a run reads without waiting for the reader (a line of the console file).
struct Wait {
  Answer answer;
  int level;
  const char* script;
  std::string keys;
  bool reader = true;
};
using Waits = std::vector<Wait>;

Wait More(const char* script = "SHOW.VXC", int level = 1) { return {Answer::kKey, level, script, "x"}; }
Wait Line(const char* keys, const char* script = "SHOW.VXC") { return {Answer::kLine, 1, script, keys}; }
Wait ReadOutsideAWait(const char* keys) { return {Answer::kLine, 1, "SHOW.VXC", keys, false}; }

replay::Log g_log;

// The reader's run: every wait before `reader_at` answered, then `typed` into that one.
void ReadUpTo(const Waits& run, size_t reader_at, const std::string& typed = "") {
  replay::Initialise(g_log);
  replay::Use(&g_log);
  for (size_t i = 0; i <= reader_at; ++i) {
    if (run[i].reader) replay::ReaderWait(run[i].answer, run[i].level, run[i].script);
    uint8_t byte;
    bool timed_out;
    ASSERT_FALSE(replay::NextByte(&byte, &timed_out));
    for (char key : i < reader_at ? run[i].keys : typed) replay::Typed(static_cast<uint8_t>(key));
  }
}

struct Outcome {
  int back_at = -1;    // the wait at which the run reads the terminal; -1: it ran to its end
  int shown_from = -1; // the first wait at which it is shown
  std::string fed;
  bool ended_holding = false;
};

// The run started again: each wait takes the keys of its answer, the replay's first.
Outcome RunAgain(const Waits& run) {
  Outcome outcome;
  for (size_t i = 0; i < run.size(); ++i) {
    if (run[i].reader) replay::ReaderWait(run[i].answer, run[i].level, run[i].script);
    if (outcome.shown_from < 0 && !replay::Holding()) outcome.shown_from = static_cast<int>(i);
    for (size_t k = 0; k < run[i].keys.size(); ++k) {
      uint8_t byte;
      bool timed_out;
      if (!replay::NextByte(&byte, &timed_out)) {
        outcome.back_at = static_cast<int>(i);
        if (outcome.shown_from < 0 && !replay::Holding()) outcome.shown_from = outcome.back_at;
        return outcome;
      }
      outcome.fed += static_cast<char>(byte);
    }
  }
  outcome.ended_holding = replay::Holding();
  return outcome;
}

TEST(Replay, ARunStartedAgainIsBroughtBackOrStopsWhereItsWaitsDiffer) {
  const Waits four_pages = {More(), More(), More(), More()};
  struct {
    const char* label;
    Waits first;
    size_t reader_at;
    std::string typed;  // into the reader's wait
    Waits second;
    int back_at;
    int shown_from;
    std::string fed;
  } cases[] = {
      {"the same script", four_pages, 2, "", four_pages, 2, 2, "xx"},
      {"at the first page", four_pages, 0, "", four_pages, 0, 0, ""},
      {"a page added before", four_pages, 2, "", {More(), More(), More(), More(), More()}, 2, 2, "xx"},
      {"a line answered on the way", {Line("ab\r"), More(), More()}, 1, "", {Line("ab\r"), More(), More()}, 1, 1,
       "ab\r"},
      {"a line half typed", {More(), Line("name\r")}, 1, "ab", {More(), Line("name\r")}, 1, 1, "xab"},
      {"a ~MORE~ become a ~GET", four_pages, 2, "", {More(), Line("ab\r"), More()}, 1, 1, "x"},
      {"a ~GET become a ~MORE~", {Line("ab\r"), More()}, 1, "", {More(), More()}, 0, 0, ""},
      {"a wait moved into a called script", four_pages, 2, "", {More(), More("PART.VXC", 2), More()}, 1, 1, "x"},
      {"a wait of another script", four_pages, 3, "", {More(), More(), More("OTHER.VXC"), More()}, 2, 2, "xx"},
      {"keys now read outside a wait", four_pages, 2, "", {More(), ReadOutsideAWait("abc"), More()}, 1, 1, "xx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ReadUpTo(c.first, c.reader_at, c.typed);
    replay::ReplayAll(g_log);
    Outcome outcome = RunAgain(c.second);
    EXPECT_EQ(outcome.back_at, c.back_at);
    EXPECT_EQ(outcome.shown_from, c.shown_from);
    EXPECT_EQ(outcome.fed, c.fed);
    // The keys not fed are the reader's no more: a further save replays only those.
    EXPECT_EQ(g_log.length, c.fed.size());
  }
}

TEST(Replay, KeysThatLeadPastTheEndAreFedOnlyUpToTheLastWaitReached) {
  ReadUpTo({More(), More(), More(), More()}, 3);
  replay::ReplayAll(g_log);
  const Waits two_pages = {More(), More()};
  Outcome past = RunAgain(two_pages);
  EXPECT_EQ(past.back_at, -1);
  EXPECT_TRUE(past.ended_holding);
  replay::ReplayToLastWait(g_log);
  Outcome again = RunAgain(two_pages);
  EXPECT_EQ(again.back_at, 1);
  EXPECT_EQ(again.shown_from, 1);
  EXPECT_EQ(again.fed, "x");
  // A script without a wait: nothing to come back to, the run goes on as typed.
  replay::ReplayAll(g_log);
  Outcome none = RunAgain({});
  EXPECT_TRUE(none.ended_holding);
  replay::ReplayToLastWait(g_log);
  EXPECT_FALSE(replay::Holding());
  EXPECT_EQ(g_log.replay_end, 0u);
}

TEST(Replay, ARunEndedWhileBroughtBackLeavesTheReadersPlace) {
  const Waits pages = {More(), More(), More()};
  ReadUpTo(pages, 2);
  replay::ReplayAll(g_log);
  // Saved again while the first wait was all the new run had reached.
  replay::ReaderWait(Answer::kKey, 1, "SHOW.VXC");
  replay::ReplayAll(g_log);
  Outcome outcome = RunAgain(pages);
  EXPECT_EQ(outcome.back_at, 2);
  EXPECT_EQ(outcome.fed, "xx");
}

TEST(Replay, KeysAreFedAsTheyCameAndWithinTheLogsBounds) {
  ReadUpTo({More(), More()}, 1);
  replay::Typed(0x1B);
  replay::TimedOut();  // a lone Esc
  replay::Typed('[');
  replay::ReplayAll(g_log);
  replay::ReaderWait(Answer::kKey, 1, "SHOW.VXC");
  std::vector<std::pair<int, bool>> fed;
  uint8_t byte;
  bool timed_out;
  while (replay::NextByte(&byte, &timed_out)) fed.emplace_back(byte, timed_out);
  EXPECT_EQ(fed, (std::vector<std::pair<int, bool>>{{'x', false}, {0x1B, true}, {'[', false}}));

  // A program of the run can write anything into the shared log.
  g_log.length = 0xFFFFFFFFu;
  g_log.replay_end = 0xFFFFFFF0u;
  g_log.position = 0xFFFFFFFFu;
  g_log.marks = 0xFFFFFFFFu;
  g_log.previous_marks = 0x7FFFFFFFu;
  g_log.written = 0xFFFFFFFFu;
  g_log.holding = 0xAA;
  replay::MakeSound(g_log);
  EXPECT_LE(g_log.replay_end, replay::kKeyCapacity);
  EXPECT_LE(g_log.marks, replay::kMarkCapacity);
  EXPECT_LE(g_log.previous_marks, replay::kMarkCapacity);
  EXPECT_LE(g_log.written, replay::kWrittenCapacity);
  replay::Typed('z');  // at the end of the keys: nothing more is logged
  EXPECT_EQ(g_log.full, 1);
  replay::ReplayAll(g_log);
  EXPECT_LE(g_log.replay_end, replay::kKeyCapacity);
}

// A program of the run may write anything into the log while a level waits
// for it: what the level does next stays within the log.
TEST(Replay, ALogSpoiltBetweenTwoKeysIsReadWithinItsBounds) {
  ReadUpTo({More(), More()}, 1);
  g_log.position = replay::kKeyCapacity + 5000;
  g_log.replay_end = 0xFFFFFFF0u;
  g_log.marks = 0x7FFFFFFFu;
  g_log.previous_marks = 0xFFFFFFFFu;
  g_log.holding = 1;
  uint8_t byte;
  bool timed_out;
  EXPECT_FALSE(replay::NextByte(&byte, &timed_out));
  replay::TimedOut();
  replay::ReaderWait(Answer::kKey, 1, "SHOW.VXC");
  replay::Typed('x');
  g_log.written = 0xFFFFFFFFu;
  replay::Wrote(1, 2);
  EXPECT_FALSE(replay::RunWrote(g_log, 1, 2));
}

TEST(Replay, AFullLogIsReplayedUpToTheLastWaitItHolds) {
  replay::Initialise(g_log);
  replay::Use(&g_log);
  uint32_t keys = 0;
  for (uint32_t wait = 0; keys < replay::kKeyCapacity + 2; ++wait) {
    replay::ReaderWait(Answer::kLine, 1, "SHOW.VXC");
    for (int k = 0; k < 100; ++k, ++keys) replay::Typed('a');
  }
  EXPECT_EQ(g_log.full, 1);
  uint32_t last_wait_keys = g_log.current[g_log.marks - 1].keys;
  replay::ReplayAll(g_log);
  EXPECT_EQ(g_log.replay_end, last_wait_keys);
  EXPECT_EQ(g_log.full, 0);
}

}  // namespace
