// vxpic: pictures of Veltrax screen dumps, the 80 x 25 text page as VGA
// hardware showed it, as PNG or SVG files or as one PDF of many pages.
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "art/art_writer.h"
#include "devices/whole_file.h"
#include "os/os.h"
#include "pictures/page_drawing.h"
#include "pictures/page_text.h"
#include "pictures/picture_file.h"
#include "fonts/psf_font.h"
#include "pictures/dump_reader.h"

namespace {

constexpr int kExitWritten = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// A dump is about 10 KiB; anything far larger is some other file.
constexpr size_t kMaxDumpBytes = 64 * 1024;

constexpr const char* kVersion = "vxpic " VELTRAX_VERSION " (Veltrax screen pictures)\n";
constexpr const char* kHelp =
    "Usage: vxpic [--png | --svg] [--aspect] [--cursor] [--font FILE] [-o PICTURE] DUMP...\n"
    "       vxpic --pdf FILE [--title TEXT] [--aspect] [--cursor] [--font FILE] DUMP...\n"
    "       vxpic --ans | --bin [--title TEXT] [-o ART] DUMP...\n"
    "Draws each Veltrax screen dump (written where VELTRAX_SCREEN_DUMP names a file)\n"
    "as the 80 x 25 text page looked on VGA hardware: 720 x 400 pixels, a cell of\n"
    "9 x 16, the 16 VGA colours, blinking text in its visible phase.\n"
    "\n"
    "  --png           a PNG picture of each dump (the default)\n"
    "  --svg           an SVG picture of each dump\n"
    "  --pdf FILE      one PDF of all the dumps, a page each, with their text\n"
    "  --ans           the screen as ANSI art, with its SAUCE record\n"
    "  --bin           the screen as .BIN, 160 bytes a row, with its SAUCE record\n"
    "  --title TEXT    the PDF's title: the presentation's; the art's, in SAUCE\n"
    "  -o PICTURE      the picture of the only DUMP (\"-\": standard output); its\n"
    "                  ending .png, .svg, .pdf, .ans or .bin chooses the format\n"
    "                  when no option does\n"
    "  --aspect        stretched to the 4:3 screen it filled: 720 x 540\n"
    "  --cursor        the cursor drawn, as an underline in the cell's colour\n"
    "  --font FILE     another 8 x 16 PSF console font (also VELTRAX_FONT)\n"
    "\n"
    "Without -o, the picture of A.dump is A.png (or A.svg, A.ans, A.bin); a DUMP\n"
    "of \"-\" is read from standard input and its picture goes to standard output.\n"
    "Exit code: 0 every picture written, 1 a dump, the font or a picture failed,\n"
    "2 a wrong command line. See vxpic(1).\n";

enum class Format { kUnset, kPng, kSvg, kPdf, kAns, kBin };

bool IsArt(Format format) { return format == Format::kAns || format == Format::kBin; }

struct Options {
  Format format = Format::kUnset;
  bool aspect = false;
  bool cursor = false;
  bool has_output = false;
  std::string output;
  std::string font;
  bool has_title = false;
  std::string title;
  std::vector<std::string> dumps;
};

void Complain(const std::string& name, const std::string& reason) {
  std::string line = "vxpic: " + name + ": " + reason + "\n";
  os::WriteAll(os::kStandardError, line.data(), line.size());
}

int UsageError(const std::string& message) {
  Complain(message, "see vxpic --help");
  return kExitUsage;
}

void Print(const char* text) {
  os::WriteAll(os::kStandardOutput, text, std::strlen(text));
}

bool EndsWith(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  for (size_t i = 0; i < ending.size(); ++i) {
    char a = text[text.size() - ending.size() + i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != ending[i]) return false;
  }
  return true;
}

// Reads the command line; returns -1 to go on, else the exit code.
int ReadOptions(int argc, char** argv, Options* options) {
  bool only_dumps = false;
  auto take_value = [&](int* i, std::string_view option, std::string* value) -> bool {
    std::string_view argument = argv[*i];
    if (argument.size() > option.size() && argument[option.size()] == '=') {
      *value = std::string(argument.substr(option.size() + 1));
      return true;
    }
    if (*i + 1 >= argc) return false;
    *value = argv[++*i];
    return true;
  };
  auto is = [](std::string_view argument, std::string_view option) {
    return argument == option || (argument.size() > option.size() && argument.substr(0, option.size()) == option &&
                                  argument[option.size()] == '=' && option.substr(0, 2) == "--");
  };
  auto set_format = [&](Format format) {
    if (options->format != Format::kUnset && options->format != format) return false;
    options->format = format;
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (only_dumps || argument == "-" || argument.empty() || argument[0] != '-') {
      options->dumps.emplace_back(argument);
    } else if (argument == "--") {
      only_dumps = true;
    } else if (argument == "--help") {
      Print(kHelp);
      return kExitWritten;
    } else if (argument == "--version") {
      Print(kVersion);
      return kExitWritten;
    } else if (argument == "--png" || argument == "--svg" || argument == "--ans" || argument == "--bin") {
      Format format = argument == "--png"   ? Format::kPng
                      : argument == "--svg" ? Format::kSvg
                      : argument == "--ans" ? Format::kAns
                                            : Format::kBin;
      if (!set_format(format)) {
        return UsageError(std::string(argument) + ": only one of --png, --svg, --pdf, --ans and --bin");
      }
    } else if (is(argument, "--pdf")) {
      if (!set_format(Format::kPdf)) return UsageError("--pdf: only one of --png, --svg, --pdf, --ans and --bin");
      if (options->has_output) return UsageError("--pdf: names the output, and so does -o");
      if (!take_value(&i, "--pdf", &options->output)) return UsageError("--pdf: needs the name of the PDF file");
      options->has_output = true;
    } else if (argument == "-o" || is(argument, "--output")) {
      if (options->has_output) return UsageError(std::string(argument) + ": the output is named twice");
      if (!take_value(&i, argument == "-o" ? "-o" : "--output", &options->output)) {
        return UsageError(std::string(argument) + ": needs the name of the picture");
      }
      options->has_output = true;
    } else if (argument == "--aspect") {
      options->aspect = true;
    } else if (argument == "--cursor") {
      options->cursor = true;
    } else if (is(argument, "--title")) {
      if (!take_value(&i, "--title", &options->title)) return UsageError("--title: needs the title of the PDF");
      options->has_title = true;
    } else if (is(argument, "--font")) {
      if (!take_value(&i, "--font", &options->font)) return UsageError("--font: needs the name of a PSF font");
    } else {
      return UsageError(std::string(argument) + ": unknown option");
    }
  }
  if (options->has_output && options->output.empty()) return UsageError("the output is named by an empty name");
  if (options->format == Format::kUnset) {
    options->format = !options->has_output                  ? Format::kPng
                      : EndsWith(options->output, ".svg") ? Format::kSvg
                      : EndsWith(options->output, ".pdf") ? Format::kPdf
                      : EndsWith(options->output, ".ans") ? Format::kAns
                      : EndsWith(options->output, ".bin") ? Format::kBin
                                                          : Format::kPng;
  }
  if (options->dumps.empty()) return UsageError("no screen dump named");
  if (options->has_title && options->format != Format::kPdf && !IsArt(options->format)) {
    return UsageError("--title: only a PDF and art have a title");
  }
  if (options->format != Format::kPdf && options->has_output && options->dumps.size() > 1) {
    return UsageError("-o names the picture of one dump, but " + std::to_string(options->dumps.size()) +
                      " are named");
  }
  return -1;
}

bool LoadTheFont(const Options& options, fonts::Font* font) {
  const char* setting = std::getenv("VELTRAX_FONT");
  std::string path = !options.font.empty()              ? options.font
                     : setting != nullptr && *setting != '\0' ? setting
                                                         : fonts::kDefaultFontPath;
  fonts::FontError error;
  if (fonts::LoadFont(path.c_str(), font, &error)) return true;
  if (error.missing && path == fonts::kDefaultFontPath) {
    error.reason += std::string(" (install the ") + fonts::kDefaultFontPackage + " package)";
  }
  Complain(path, error.reason);
  return false;
}

bool ReadDump(const std::string& name, pictures::ScreenDump* screen) {
  std::string text;
  bool read = whole_file::Read(name.c_str(), [&](const char* piece, size_t length) {
    text.append(piece, length);
    return text.size() <= kMaxDumpBytes;
  });
  if (!read) {
    Complain(name, std::strerror(errno));
    return false;
  }
  if (text.size() > kMaxDumpBytes) {
    Complain(name, "far too large for a screen dump");
    return false;
  }
  pictures::DumpError dump_error;
  if (pictures::ParseScreenDump(text, screen, &dump_error)) return true;
  Complain(dump_error.line > 0 ? name + ":" + std::to_string(dump_error.line) : name,
           dump_error.reason + " (not a Veltrax screen dump)");
  return false;
}

// The picture of a dump named on its own: its ending replaced, or added.
std::string PictureName(const std::string& dump, Format format) {
  size_t slash = dump.rfind('/');
  size_t base = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = dump.rfind('.');
  std::string stem = dot != std::string::npos && dot > base ? dump.substr(0, dot) : dump;
  const char* ending = format == Format::kSvg   ? ".svg"
                       : format == Format::kPdf ? ".pdf"
                       : format == Format::kAns ? ".ans"
                       : format == Format::kBin ? ".bin"
                                                : ".png";
  return stem + ending;
}

int PageHeight(const Options& options) {
  return options.aspect ? pictures::kAspectPageHeight : pictures::kPageHeight;
}

cairo_status_t Draw(cairo_surface_t* surface, const pictures::ScreenDump& screen, const fonts::Font& font,
                    const Options& options, const pictures::TextFont* text = nullptr) {
  cairo_t* cairo = cairo_create(surface);
  // Without smoothing, a stretched page keeps the palette's colours: each
  // output pixel takes the colour of the source pixel at its centre.
  cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
  cairo_scale(cairo, 1.0, static_cast<double>(PageHeight(options)) / pictures::kPageHeight);
  pictures::DrawPage(cairo, screen, font, options.cursor, text);
  cairo_status_t status = cairo_status(cairo);
  cairo_destroy(cairo);
  return status;
}

bool OpenPicture(pictures::PictureFile* file, const std::string& path, Format format) {
  if (path == "-" && format != Format::kSvg && os::IsTerminal(os::kStandardOutput)) {
    Complain(path, "a picture is not written to a terminal: name a file with -o");
    return false;
  }
  std::string error;
  if (file->Open(path, &error)) return true;
  Complain(path, error);
  return false;
}

bool Finish(pictures::PictureFile* file, const std::string& path, cairo_status_t status) {
  std::string error;
  if (file->Commit(status, &error)) return true;
  Complain(path, error);
  return false;
}

// Whether writing `picture` would replace the dump it is drawn from.
bool ReplacesDump(const std::string& picture, const std::string& dump) {
  if (picture == "-" || dump == "-") return false;
  return picture == dump || whole_file::SameFile(picture.c_str(), dump.c_str());
}

bool WritePicture(const pictures::ScreenDump& screen, const fonts::Font& font, const Options& options,
                  const std::string& path) {
  pictures::PictureFile file;
  if (!OpenPicture(&file, path, options.format)) return false;
  cairo_status_t status;
  if (options.format == Format::kSvg) {
    cairo_surface_t* surface = cairo_svg_surface_create_for_stream(pictures::PictureFile::Write, &file,
                                                                   pictures::kPageWidth, PageHeight(options));
    // Pixels, not points, so that a viewer shows one pixel of the page as one of its own.
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    status = Draw(surface, screen, font, options);
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
  } else {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pictures::kPageWidth, PageHeight(options));
    status = Draw(surface, screen, font, options);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_write_to_png_stream(surface, pictures::PictureFile::Write, &file);
    cairo_surface_destroy(surface);
  }
  return Finish(&file, path, status);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Today as SAUCE writes a date: CCYYMMDD.
std::string Today() {
  os::LocalTime today = os::LocalNow();
  char date[16];
  std::snprintf(date, sizeof date, "%04d%02d%02d", today.year, today.month, today.day);
  return date;
}

// The dump as ANSI art or .BIN. Its title is the one asked for, else the
// dump's name without its ending.
bool WriteArt(const pictures::ScreenDump& screen, const std::string& dump, const Options& options,
              const std::string& path) {
  art::Page page;
  for (int row = 0; row < pictures::kRows; ++row) {
    for (int column = 0; column < pictures::kColumns; ++column) {
      page.cells[row][column] = ::screen::Cell{screen.bytes[row][column], screen.attributes[row][column]};
    }
  }
  page.ice = screen.bright_backgrounds;
  std::string title = options.title;
  if (!options.has_title && dump != "-") {
    title = BaseName(dump);
    size_t dot = title.rfind('.');
    if (dot != std::string::npos && dot > 0) title.resize(dot);
  }
  art::Written written = options.format == Format::kAns ? art::WriteAnsi(page, title, Today())
                                                        : art::WriteBin(page, title, Today());
  pictures::PictureFile file;
  if (!OpenPicture(&file, path, options.format)) return false;
  cairo_status_t status = pictures::PictureFile::Write(&file, reinterpret_cast<const unsigned char*>(written.bytes.data()),
                                                      static_cast<unsigned int>(written.bytes.size()));
  if (!Finish(&file, path, status)) return false;
  if (written.blanked > 0) {
    Complain(path, std::to_string(written.blanked) +
                       " cells hold a character ANSI art cannot (bell, backspace, tab, line feed, carriage return, "
                       "Ctrl-Z or Esc): written as blanks; --bin keeps them");
  }
  return true;
}

bool WritePdf(const std::vector<pictures::ScreenDump>& screens, const fonts::Font& font, const Options& options) {
  pictures::PictureFile file;
  if (!OpenPicture(&file, options.output, Format::kPdf)) return false;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(pictures::PictureFile::Write, &file,
                                                                 pictures::kPageWidth, PageHeight(options));
  std::string title = options.has_title ? options.title : "Veltrax screens";
  if (!title.empty()) cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "vxpic " VELTRAX_VERSION);
  pictures::TextFont text(font);
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  for (size_t i = 0; i < screens.size() && status == CAIRO_STATUS_SUCCESS; ++i) {
    // The pages keep the reader's numbering; a bookmark names each page's
    // dump, so a reader finds a screen by name too.
    std::string name = options.dumps[i] == "-" ? "standard input" : BaseName(options.dumps[i]);
    std::string link = "page=" + std::to_string(i + 1);
    cairo_pdf_surface_add_outline(surface, CAIRO_PDF_OUTLINE_ROOT, name.c_str(), link.c_str(),
                                  static_cast<cairo_pdf_outline_flags_t>(0));
    status = Draw(surface, screens[i], font, options, &text);
    cairo_surface_show_page(surface);
  }
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  return Finish(&file, options.output, status);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  int code = ReadOptions(argc, argv, &options);
  if (code >= 0) return code;
  fonts::Font font;
  if (!IsArt(options.format) && !LoadTheFont(options, &font)) return kExitFailed;
  if (options.format == Format::kPdf) {
    // A handout with a page missing is no handout: one bad dump, no PDF.
    std::vector<pictures::ScreenDump> screens(options.dumps.size());
    bool all_read = true;
    for (size_t i = 0; i < options.dumps.size(); ++i) {
      all_read = ReadDump(options.dumps[i], &screens[i]) && all_read;
      if (ReplacesDump(options.output, options.dumps[i])) {
        Complain(options.output, "is one of the dumps; the PDF would replace it");
        all_read = false;
      }
    }
    if (!all_read) return kExitFailed;
    return WritePdf(screens, font, options) ? kExitWritten : kExitFailed;
  }
  int status = kExitWritten;
  for (const std::string& dump : options.dumps) {
    pictures::ScreenDump screen;
    std::string picture = options.has_output ? options.output : dump == "-" ? "-" : PictureName(dump, options.format);
    if (ReplacesDump(picture, dump)) {
      Complain(picture, "is the dump itself; the picture would replace it");
      status = kExitFailed;
      continue;
    }
    if (!ReadDump(dump, &screen)) {
      status = kExitFailed;
    } else if (IsArt(options.format) ? !WriteArt(screen, dump, options, picture)
                                     : !WritePicture(screen, font, options, picture)) {
      status = kExitFailed;
    }
  }
  return status;
}
