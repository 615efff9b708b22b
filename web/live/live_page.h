// The live page: the interpreter for WebAssembly, the presentation's folder,
// the console font and the page's host in one HTML file that runs the show.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fonts/psf_font.h"
#include "web/live/folder.h"

namespace web::live {

struct LiveShow {
  std::string title;                   // UTF-8
  std::vector<std::string> arguments;  // the words after veltrax: the script, then its colour and any third
  const PackedFolder* folder = nullptr;
  const fonts::Font* font = nullptr;
  bool embed = false;  // made for another site's frame: the screen alone, keys once clicked into
};

// `bytes` in base64, as a page's script decodes it with atob.
std::string Base64(std::string_view bytes);

// Bytes taken one character a byte (code page 437 bytes as code points
// 0-255), in UTF-8: how a page's script gets a file's name back byte for byte.
std::string OneCharacterAByte(std::string_view bytes);

// What tells this show's storage from another page's on the same site: the
// same folder and command line keep the files a visitor's runs wrote.
std::string ShowId(const LiveShow& show);

std::string MakeLivePage(const LiveShow& show);

}  // namespace web::live
