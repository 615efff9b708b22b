// The script a drawn screen becomes: its cells drawn page by page, 25 rows to
// a page, every cell as the art has it, with a silent wait for a key between
// pages; parts of 32,670 bytes each as long texts have them.
#pragma once

#include <string_view>

#include "art/art_file.h"
#include "devices/text_file.h"
#include "textconv/conversion.h"

namespace textconv {

// The first line of every part: words outside the literal text, which show
// nothing, and a byte that is never UTF-8, so that the script is read as the
// code-page-437 bytes it is.
inline constexpr std::string_view kArtOpeningLine = "Veltrax drawn screen \xff";

// `wait_at_end`: the last page waits for a key too and the script then ends;
// without it the last page is left as drawn and the script ends by ~+END~, so
// that no closing screen follows it in a show that ~CALLs it. The progress is
// told in rows.
Conversion ConvertArt(const art::Art& art, devices::TextFileHandle& script, ShowProgress show, OpenPart open_part,
                      bool wait_at_end);

}  // namespace textconv
