// The page of vxweb: each piece escaped for where it stands, so that no
// recording, title or label can end an element or add markup.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "web/cast.h"
#include "web/page.h"

namespace {

TEST(WebPage, HtmlTextEscapesMarkupAndControls) {
  const struct {
    std::string text;
    std::string html;
  } kCases[] = {
      {"Page 3 - MENU.VXC", "Page 3 - MENU.VXC"},
      {"</script><!-- & \"x\" 'y'", "&lt;/script&gt;&lt;!-- &amp; &quot;x&quot; &#39;y&#39;"},
      {"\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80", "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80"},
      {std::string("a\0b\x1b\x7f\tc", 7), "a&#xFFFD;b&#xFFFD;&#xFFFD;\tc"},
  };
  for (const auto& c : kCases) EXPECT_EQ(web::HtmlText(c.text), c.html);
}

TEST(WebPage, ScriptJsonStringReadsBackAndHoldsNoMarkup) {
  const std::string kTexts[] = {
      "",
      "plain",
      "</script><!--<script>",
      "\"quoted\" \\ back\\slash",
      std::string("\0\x01\x1b[1;1H\r\n\t\x7f", 12),
      "\xE2\x80\xA8 line and paragraph \xE2\x80\xA9 separators",
      "\xE2\x95\x94\xE2\x95\x90 \xC3\xA9 \xF0\x9F\x98\x80",
  };
  for (const std::string& text : kTexts) {
    SCOPED_TRACE(text);
    std::string literal = web::ScriptJsonString(text);
    EXPECT_EQ(nlohmann::json::parse(literal).get<std::string>(), text);
    EXPECT_EQ(literal.find_first_of("<>&"), std::string::npos);
    EXPECT_EQ(literal.find("\xE2\x80\xA8"), std::string::npos);
    EXPECT_EQ(literal.find("\xE2\x80\xA9"), std::string::npos);
    for (char c : literal) EXPECT_GE(static_cast<unsigned char>(c), 0x20);
  }
}

TEST(WebPage, InlinedScriptsAndStylesCannotEndTheirElement) {
  const struct {
    std::string script;
    std::string inlined;
  } kScripts[] = {
      {"var a = 1 < 2;", "var a = 1 < 2;"},
      {"s = '</script>'; t = \"</SCRIPT \";", "s = '<\\/script>'; t = \"<\\/SCRIPT \";"},
      {"r = /<!--/; u = `</scripts`;", "r = /<\\!--/; u = `<\\/scripts`;"},
  };
  for (const auto& c : kScripts) EXPECT_EQ(web::InlineScript(c.script), c.inlined);

  const struct {
    std::string style;
    std::string inlined;
  } kStyles[] = {
      {"a { color: red; }", "a { color: red; }"},
      {"/* Based on https://example.org */\n.x{}/**/.y{}", " \n.x{} .y{}"},
      {".q::after { content: \"/* kept */\"; } .r::after { content: '\\'/*'; }",
       ".q::after { content: \"/* kept */\"; } .r::after { content: '\\'/*'; }"},
      {".s::after { content: \"</style>\"; } /* open", ".s::after { content: \"<\\/style>\"; }  "},
  };
  for (const auto& c : kStyles) EXPECT_EQ(web::InlineStyle(c.style), c.inlined);
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(WebPage, HoldsTheRecordingTitleAndChapters) {
  const std::string recording =
      R"({"version": 2, "width": 80, "height": 25, "title": "Run </script><!-- & \u00e9"})"
      "\n[0.5, \"o\", \"</script><script>alert(1)</script>\"]\n[1, \"m\", \"Page 1 - <A>.VXC\"]\n"
      "[2, \"o\", \"x\"]\n[3, \"m\", \"\"]\n";
  web::Cast cast;
  web::CastError error;
  ASSERT_TRUE(web::ReadCast(recording, cast, error)) << error.reason;
  web::PlayerBundle player{"var AsciinemaPlayer = {}; // '</script>'", ".ap-player { color: red } /* http://x */"};
  std::string page = web::MakePage(cast, recording, player, "fallback");

  EXPECT_NE(page.find("<title>Run &lt;/script&gt;&lt;!-- &amp; \xC3\xA9</title>"), std::string::npos);
  EXPECT_NE(page.find("<h1>Run &lt;/script&gt;&lt;!-- &amp; \xC3\xA9</h1>"), std::string::npos);
  EXPECT_NE(page.find("data-marker=\"0\" title=\"0:01\">Page 1 - &lt;A&gt;.VXC</button>"), std::string::npos);
  EXPECT_NE(page.find("data-marker=\"1\" title=\"0:03\">Chapter 2</button>"), std::string::npos);
  EXPECT_NE(page.find("cols: 80,"), std::string::npos);
  EXPECT_NE(page.find("var AsciinemaPlayer = {}; // '<\\/script>'"), std::string::npos);
  EXPECT_EQ(page.find("http://x"), std::string::npos);
  // Three script elements, each ended once; no comment opened anywhere.
  EXPECT_EQ(Count(page, "<script"), 3u);
  EXPECT_EQ(Count(page, "</script"), 3u);
  EXPECT_EQ(Count(page, "<!--"), 0u);
  EXPECT_EQ(page.find('@'), std::string::npos);

  const std::string open = "<script type=\"application/json\" id=\"vx-recording\">";
  size_t start = page.find(open);
  ASSERT_NE(start, std::string::npos);
  start += open.size();
  size_t end = page.find("</script>", start);
  EXPECT_EQ(nlohmann::json::parse(page.substr(start, end - start)).get<std::string>(), recording);
}

TEST(WebPage, TitledByTheShowAndShowingItsFirstPageBeforePlay) {
  // The recorder titles a recording with the first ~PROGRAM line, else the
  // first script's name; a recording without a title is named by the script
  // of its first page, else by its file. The poster stands at the first
  // marker, or at the end of a run that never waited.
  const struct {
    const char* name;
    std::string header;
    std::string events;
    std::string title;
    std::string poster;
  } kCases[] = {
      {"the recording's title", R"("title": "The tour")", "[0.5, \"m\", \"Page 1 - WELCOME.VXC\"]\n", "The tour",
       "npt:0.5"},
      {"no title: the first page's script", "",
       "[0.603002, \"m\", \"Chapter one\"]\n[1, \"m\", \"Page 2 - MENU.VXC\"]\n[2, \"m\", \"Page 3 - TOUR.VXC\"]\n",
       "MENU.VXC", "npt:0.603002"},
      {"an empty title", R"("title": "")", "[0.000003, \"m\", \"Page 12 - A & B.VXC\"]\n", "A &amp; B.VXC", "npt:3e-06"},
      {"labels of another form", R"("title": null)",
       "[1, \"m\", \"Page - A.VXC\"]\n[2, \"m\", \"Page 2 - \"]\n[3, \"m\", \"page 3 - B.VXC\"]\n", "show.cast",
       "npt:1"},
      {"no marker", "", "[2.25, \"o\", \"x\"]\n", "show.cast", "npt:2.25"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string recording = R"({"version": 2, "width": 80, "height": 25)" + (c.header.empty() ? "" : ", " + c.header) +
                            "}\n[0, \"o\", \"Hello\"]\n" + c.events;
    web::Cast cast;
    web::CastError error;
    ASSERT_TRUE(web::ReadCast(recording, cast, error)) << error.reason;
    std::string page = web::MakePage(cast, recording, web::PlayerBundle{"AsciinemaPlayer", ""}, "show.cast");
    EXPECT_NE(page.find("<title>" + c.title + "</title>"), std::string::npos);
    EXPECT_NE(page.find("<h1>" + c.title + "</h1>"), std::string::npos);
    EXPECT_NE(page.find("poster: \"" + c.poster + "\","), std::string::npos);
  }
}

TEST(WebPage, TitledByTheFileAndWithoutChaptersWhenTheRecordingHasNone) {
  const std::string recording = "{\"version\": 2, \"width\": 40, \"height\": 12}\n[0, \"o\", \"x\"]\n";
  web::Cast cast;
  web::CastError error;
  ASSERT_TRUE(web::ReadCast(recording, cast, error));
  std::string page = web::MakePage(cast, recording, web::PlayerBundle{"AsciinemaPlayer", ""}, "tour & <more>");
  EXPECT_NE(page.find("<title>tour &amp; &lt;more&gt;</title>"), std::string::npos);
  EXPECT_EQ(page.find("vx-chapters\""), std::string::npos);
  EXPECT_NE(page.find("cols: 40,"), std::string::npos);
  EXPECT_NE(page.find("rows: 12,"), std::string::npos);
}

}  // namespace
