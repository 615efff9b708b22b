// The web page of a recording: the player, the recording and its chapters in
// one HTML file that needs nothing else.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "web/cast.h"

namespace web {

// The player's two files as they are installed.
struct PlayerBundle {
  std::string script;  // asciinema-player.min.js
  std::string style;   // asciinema-player.css
};

// Text for HTML content or an attribute value: markup characters as
// references, control characters as U+FFFD.
std::string HtmlText(std::string_view utf8);

// `utf8` as a JSON string literal that no HTML parser can end early: "<",
// ">" and "&" are escaped too, so it stands safely inside a script element.
std::string ScriptJsonString(std::string_view utf8);

// Script or style text whose "</script", "</style" or "<!--" would end or
// confuse the element it is inlined in, escaped where it stands (these can
// only stand in strings, regular expressions and comments).
std::string InlineScript(std::string_view script);
std::string InlineStyle(std::string_view style);

// A mark @NAME@ of a page's template, and the text it stands for.
struct TemplateField {
  std::string_view name;
  std::string value;
};

// The template with each mark of `fields` filled in, in one pass, so that no
// filled-in text is read as a mark again; any other "@" stays as it is.
std::string FillTemplate(std::string_view page_template, std::span<const TemplateField> fields);

// The page is titled with the show's title: the recording's, else the script
// of its first page (from the marker "Page N - NAME"), else `fallback_title`.
// Before Play it shows the screen at the first marker. An `embed` page is
// made for another site's frame: the screen alone, filling it.
std::string MakePage(const Cast& cast, std::string_view recording, const PlayerBundle& player,
                     std::string_view fallback_title, bool embed = false);

}  // namespace web
