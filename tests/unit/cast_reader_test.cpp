// The recording reader of vxweb: what it takes from good recordings, and the
// line and reason of each kind of file it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web/cast.h"

namespace {

const std::string kHeader = R"({"version": 2, "width": 80, "height": 25, "timestamp": 1700000000})";

struct GoodCase {
  const char* name;
  std::string text;
  std::string title;
  std::vector<std::string> labels;
  std::vector<double> times;
  long output_events;
  std::vector<int> late_output_lines;
};

const GoodCase kGoodCases[] = {
    {"one frame", kHeader + "\n[0.5, \"o\", \"Hello\"]\n", "", {}, {}, 1, {}},
    {"string escapes, a surrogate pair among them",
     R"({"version": 2, "width": 80, "height": 25, "title": "\u00e9t\u00e9 \ud83d\ude00 \"\\\/\t"})"
     "\n[0.1, \"o\", \"\\u001b[1;1H\\u2554\"]\n[0.2, \"m\", \"Page 1 - \\u00c9.VXC\"]\n",
     "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80 \"\\/\t", {"Page 1 - \xC3\x89.VXC"}, {0.2}, 1, {}},
    {"markers in order, an empty label, input and resize events",
     kHeader + "\n[0.1, \"o\", \"a\"]\n[1, \"m\", \"Page 1 - A.VXC\"]\n[2.5, \"i\", \"x\"]\n[2.5, \"r\", \"80x25\"]\n"
               "[3, \"o\", \"b\"]\n[3.25, \"m\", \"\"]\n",
     "", {"Page 1 - A.VXC", ""}, {1, 3.25}, 2, {}},
    {"CR LF line ends, blank lines, a byte order mark, no line end at the end",
     "\xEF\xBB\xBF" + kHeader + "\r\n\r\n[0, \"o\", \"a\"]\r\n  \r\n[0, \"m\", \"here\"]", "", {"here"}, {0}, 1, {}},
    {"a title of null is no title", R"({"version": 2, "width": 40, "height": 10, "title": null})"
                                    "\n[0, \"o\", \"\"]\n",
     "", {}, {}, 1, {}},
    {"output at the very time of the marker before it, and not after an input",
     kHeader + "\n[1, \"o\", \"a\"]\n[1, \"m\", \"one\"]\n[1, \"o\", \"b\"]\n[2, \"m\", \"two\"]\n[2.5, \"i\", \" \"]\n"
               "[2.5, \"o\", \"c\"]\n",
     "", {"one", "two"}, {1, 2}, 3, {4}},
};

TEST(CastReader, ReadsGoodRecordings) {
  for (const GoodCase& c : kGoodCases) {
    SCOPED_TRACE(c.name);
    web::Cast cast;
    web::CastError error;
    ASSERT_TRUE(web::ReadCast(c.text, cast, error)) << error.line << ": " << error.reason;
    EXPECT_EQ(cast.title, c.title);
    std::vector<std::string> labels;
    std::vector<double> times;
    for (const web::Marker& marker : cast.markers) {
      labels.push_back(marker.label);
      times.push_back(marker.time);
    }
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(times, c.times);
    EXPECT_EQ(cast.output_events, c.output_events);
    EXPECT_EQ(cast.late_output_lines, c.late_output_lines);
  }
}

TEST(CastReader, KeepsTheSizeAndTheTheme) {
  web::Cast cast;
  web::CastError error;
  ASSERT_TRUE(web::ReadCast(R"({"version": 2, "width": 132, "height": 43, "theme": {"fg": "#aaaaaa"}})"
                            "\n[7.5, \"o\", \"x\"]\n",
                            cast, error));
  EXPECT_EQ(cast.width, 132);
  EXPECT_EQ(cast.height, 43);
  EXPECT_TRUE(cast.has_theme);
  EXPECT_EQ(cast.duration, 7.5);
}

struct BadCase {
  std::string text;
  int line;
  const char* reason;  // the start of the reason given
};

const BadCase kBadCases[] = {
    {"", 0, "an empty file, not an asciicast recording"},
    {"\n \n", 0, "an empty file"},
    {"Hello, world\n", 1, "not an asciicast recording: the first line is no JSON header"},
    {"[0.5, \"o\", \"x\"]\n", 1, "not an asciicast recording: the first line is no JSON object"},
    {"\n" + kHeader + "\n[0, \"o\", \"\"]\n", 2, "not an asciicast recording: the header is not the first line"},
    {"{\n  \"version\": 1,\n  \"width\": 80,\n  \"height\": 25,\n  \"stdout\": [[0.1, \"x\"]]\n}\n", 0,
     "an asciicast version 1 recording; vxweb reads version 2"},
    {R"({"version": 3, "term": {"cols": 80, "rows": 25}})", 1, "asciicast version 3; vxweb reads version 2"},
    {R"({"version": "2", "width": 80, "height": 25})", 1, "asciicast version \"2\"; vxweb reads version 2"},
    {R"({"width": 80, "height": 25})", 1, "not an asciicast recording: the header has no \"version\""},
    {R"({"version": 2, "height": 25})", 1, "the header has no \"width\""},
    {R"({"version": 2, "width": 0, "height": 25})", 1, "the header's \"width\" is not a size from 1 to 10000"},
    {R"({"version": 2, "width": 80, "height": 25.5})", 1, "the header's \"height\" is not a size"},
    {R"({"version": 2, "width": "80", "height": 25})", 1, "the header's \"width\" is not a size"},
    {R"({"version": 2, "width": 80, "height": 10001})", 1, "the header's \"height\" is not a size"},
    {R"({"version": 2, "width": 80, "height": 25, "title": 7})", 1, "the header's \"title\" is not a string"},
    {R"({"version": 2, "width": 80, "height": 25, "theme": "vga"})", 1, "the header's \"theme\" is not an object"},
    {kHeader + "\n", 0, "the recording holds no events"},
    {kHeader + "\n[0.1, \"o\", \"x\"]\n[0.2, \"o\", \"y\"\n", 3, "no JSON event: "},
    {kHeader + "\n{\"time\": 0.1}\n", 2, "no event: an event is [time, code, data]"},
    {kHeader + "\n[0.1, \"o\"]\n", 2, "no event: an event is [time, code, data]"},
    {kHeader + "\n[\"0.1\", \"o\", \"x\"]\n", 2, "no event: an event is [time, code, data]"},
    {kHeader + "\n[0.1, 111, \"x\"]\n", 2, "no event: an event is [time, code, data]"},
    {kHeader + "\n[-0.5, \"o\", \"x\"]\n", 2, "the time -0.5 is no time from 0 on"},
    {kHeader + "\n[2, \"o\", \"x\"]\n[1.5, \"o\", \"y\"]\n", 3, "the time 1.5 is earlier than that of the event before it"},
    {kHeader + "\n[0.1, \"o\", \"x\"]\n[1e300, \"m\", \"x\"]\n", 3,
     "the time 1e+300 is beyond 1000000000 seconds (31 years), longer than any run"},
    {kHeader + "\n[0.1, \"x\", \"x\"]\n", 2, "the event code \"x\" is none of o, i, m, r"},
    {kHeader + "\n[0.1, \"o\", 65]\n", 2, "the data of the event is not a string"},
    {kHeader + "\n[0.1, \"o\", \"\\ud800\"]\n", 2, "no JSON event: "},
    {kHeader + "\n[0.1, \"o\", \"\\udc00\\ud800\"]\n", 2, "no JSON event: "},
    {kHeader + "\n[0.1, \"o\", \"\xC3\x28\"]\n", 2, "no JSON event: "},
    {kHeader + "\n[0.1, \"o\", \"a\tb\"]\n", 2, "no JSON event: "},
    {kHeader + "\n[1e999, \"o\", \"x\"]\n", 2, "no JSON event: number overflow parsing '1e999'"},
    {R"({"version": 2, "width": 1e999, "height": 25})", 1, "not an asciicast recording: the first line is no JSON header"},
    {kHeader + std::string("\0[0, \"o\", \"x\"]\n", 15), 1, "a NUL byte, which JSON never holds"},
    {kHeader + "\n" + std::string("[0.1, \"o\", \"x\"]\0garbage\n", 24), 2, "a NUL byte, which JSON never holds"},
};

TEST(CastReader, RefusesWhatIsNoVersionTwoRecording) {
  for (const BadCase& c : kBadCases) {
    SCOPED_TRACE(c.text);
    web::Cast cast;
    web::CastError error;
    ASSERT_FALSE(web::ReadCast(c.text, cast, error));
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.reason.rfind(c.reason, 0), 0u) << error.reason;
  }
}

// An event's time is taken up to a thousand million seconds, more than 31
// years: far beyond any run, far within what the page's arithmetic holds.
struct TimeCase {
  const char* time;
  bool taken;
};

const TimeCase kTimeCases[] = {
    {"0", true},
    {"86400.5", true},
    {"999999999.999999", true},
    {"1000000000", true},
    {"1e9", true},
    {"1000000000.000001", false},
    {"1e10", false},
    {"9223372036854775807", false},
    {"18446744073709551615", false},
    {"6.67e+114", false},
    {"1e300", false},
    {"-0.000001", false},
};

TEST(CastReader, TakesEventTimesUpToTheBound) {
  for (const TimeCase& c : kTimeCases) {
    for (const char* code : {"o", "m"}) {
      SCOPED_TRACE(std::string(c.time) + " " + code);
      web::Cast cast;
      web::CastError error;
      std::string text = kHeader + "\n[0, \"o\", \"hello\"]\n[" + c.time + ", \"" + code + "\", \"Page 1 - A.VXC\"]\n";
      EXPECT_EQ(web::ReadCast(text, cast, error), c.taken) << error.reason;
      if (!c.taken) {
        EXPECT_EQ(error.line, 3);
        EXPECT_EQ(error.reason.find("the time "), 0u) << error.reason;
      }
    }
  }
}

}  // namespace
