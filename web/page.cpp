// Writing the page: the template filled in, every piece escaped for the place
// it stands in.
#include "web/page.h"

#include <charconv>
#include <cstdio>

namespace web {

extern const char kPageTemplate[];  // page.html, built in by embed.cmake

namespace {

bool StartsWithFolded(std::string_view text, size_t at, std::string_view lower) {
  if (text.size() - at < lower.size()) return false;
  for (size_t i = 0; i < lower.size(); ++i) {
    char c = text[at + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

// "</TAG" (any letter case) and "<!--" with a backslash after "<" or "!",
// which scripts and styles read as the same characters.
std::string EscapeEndTags(std::string_view text, std::string_view lower_end_tag) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<' && StartsWithFolded(text, i, lower_end_tag)) {
      out += "<\\";
      continue;
    }
    if (text[i] == '<' && text.substr(i, 4) == "<!--") {
      out += "<\\!";
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

void AppendHexEscape(std::string& out, unsigned value) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04x", value);
  out += escape;
}

std::string FormatTime(double seconds) {
  long whole = static_cast<long>(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

std::string Chapters(const Cast& cast) {
  if (cast.markers.empty()) return "";
  std::string html = "<nav id=\"vx-chapters\" aria-label=\"Chapters\">\n<h2>Chapters</h2>\n<ol>\n";
  for (size_t i = 0; i < cast.markers.size(); ++i) {
    const Marker& marker = cast.markers[i];
    std::string label = marker.label.empty() ? "Chapter " + std::to_string(i + 1) : marker.label;
    html += "<li><button type=\"button\" data-marker=\"" + std::to_string(i) + "\" title=\"" +
            FormatTime(marker.time) + "\">" + HtmlText(label) + "</button></li>\n";
  }
  html += "</ol>\n</nav>";
  return html;
}

// The script's name in the label the recorder gives a wait ("Page 3 -
// MENU.VXC"), or "" when the label is not of that form.
std::string_view ScriptOfLabel(std::string_view label) {
  constexpr std::string_view kPage = "Page ";
  constexpr std::string_view kDash = " - ";
  if (label.substr(0, kPage.size()) != kPage) return {};
  size_t at = kPage.size();
  while (at < label.size() && label[at] >= '0' && label[at] <= '9') ++at;
  if (at == kPage.size() || label.substr(at, kDash.size()) != kDash) return {};
  return label.substr(at + kDash.size());
}

// The show's title: the recording's, which the recorder takes from the first
// ~PROGRAM line, else the script of its first page, else `fallback`.
std::string_view ShowTitle(const Cast& cast, std::string_view fallback) {
  if (!cast.title.empty()) return cast.title;
  for (const Marker& marker : cast.markers) {
    std::string_view script = ScriptOfLabel(marker.label);
    if (!script.empty()) return script;
  }
  return fallback;
}

// What the player shows before Play: the screen at the first wait for the
// reader, the show's first page, or a run's last screen when it never waited.
std::string Poster(const Cast& cast) {
  double time = cast.markers.empty() ? cast.duration : cast.markers.front().time;
  char text[40] = "npt:";
  // The shortest form that reads back as the same time, so that the poster
  // stands at the marker itself and not beside it.
  std::to_chars_result written = std::to_chars(text + 4, text + sizeof text, time);
  return std::string(text, written.ptr);
}

}  // namespace

std::string HtmlText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default:
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') || c == 0x7F) {
          out += "&#xFFFD;";
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string ScriptJsonString(std::string_view utf8) {
  std::string out = "\"";
  out.reserve(utf8.size() + utf8.size() / 8 + 2);
  for (size_t i = 0; i < utf8.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '<': case '>': case '&': AppendHexEscape(out, c); break;
      default:
        if (c < 0x20 || c == 0x7F) {
          AppendHexEscape(out, c);
        } else if (c == 0xE2 && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(utf8[i + 2]) & 0xFE) == 0xA8) {
          // U+2028 and U+2029 end a line in older script engines.
          AppendHexEscape(out, 0x2000u | (static_cast<unsigned char>(utf8[i + 2]) - 0x80u));
          i += 2;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

std::string InlineScript(std::string_view script) { return EscapeEndTags(script, "</script"); }

// Comments go too: they carry nothing the page needs, and some hold addresses.
std::string InlineStyle(std::string_view style) {
  std::string bare;
  bare.reserve(style.size());
  char quote = 0;
  for (size_t i = 0; i < style.size(); ++i) {
    char c = style[i];
    if (quote != 0) {
      bare += c;
      if (c == '\\' && i + 1 < style.size()) {
        bare += style[++i];
      } else if (c == quote) {
        quote = 0;
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
      bare += c;
    } else if (c == '/' && i + 1 < style.size() && style[i + 1] == '*') {
      size_t end = style.find("*/", i + 2);
      i = end == std::string_view::npos ? style.size() : end + 1;
      bare += ' ';
    } else {
      bare += c;
    }
  }
  return EscapeEndTags(bare, "</style");
}

std::string MakePage(const Cast& cast, std::string_view recording, const PlayerBundle& player,
                     std::string_view fallback_title, bool embed) {
  std::string title = HtmlText(ShowTitle(cast, fallback_title));
  const TemplateField kFields[] = {
      {"VERSION", VELTRAX_VERSION},
      {"TITLE", title},
      {"MODE", embed ? "embed" : "page"},
      {"PLAYER_STYLE", InlineStyle(player.style)},
      {"PLAYER_SCRIPT", InlineScript(player.script)},
      {"RECORDING", ScriptJsonString(recording)},
      {"CHAPTERS", Chapters(cast)},
      {"COLUMNS", std::to_string(cast.width)},
      {"ROWS", std::to_string(cast.height)},
      {"POSTER", ScriptJsonString(Poster(cast))},
  };
  return FillTemplate(kPageTemplate, kFields);
}

std::string FillTemplate(std::string_view page_template, std::span<const TemplateField> fields) {
  size_t filled = 0;
  for (const TemplateField& field : fields) filled += field.value.size();
  std::string page;
  page.reserve(page_template.size() + filled);
  size_t at = 0;
  while (at < page_template.size()) {
    size_t open = page_template.find('@', at);
    if (open == std::string_view::npos) break;
    size_t close = page_template.find('@', open + 1);
    if (close == std::string_view::npos) break;
    std::string_view name = page_template.substr(open + 1, close - open - 1);
    const TemplateField* field = nullptr;
    for (const TemplateField& candidate : fields) {
      if (candidate.name == name) field = &candidate;
    }
    if (field == nullptr) {
      page += page_template.substr(at, close - at);
      at = close;
      continue;
    }
    page += page_template.substr(at, open - at);
    page += field->value;
    at = close + 1;
  }
  page += page_template.substr(at);
  return page;
}

}  // namespace web
