// vxcheck: reads scripts as the interpreter loads and walks them, and tells
// what the interpreter would pass over in silence.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "checker/checks.h"
#include "checker/message.h"
#include "language/script.h"
#include "text/bounded_string.h"
#include "devices/command_line.h"
#include "devices/dos_names.h"
#include "devices/text_file.h"

namespace {

constexpr int kExitClean = 0;
constexpr int kExitWarnings = 1;
constexpr int kExitUnreadable = 2;

// Standard output, written in large pieces.
class Output {
 public:
  explicit Output(int fd) : fd_(fd) {}
  void Add(std::string_view text) {
    for (char byte : text) {
      if (size_ == sizeof buffer_) Flush();
      buffer_[size_++] = byte;
    }
  }
  void Add(long number) {
    char digits[24];
    Add(std::string_view(digits, FormatDecimal(number, digits)));
  }
  void Flush() {
    size_t done = 0;
    while (done < size_) {
      ssize_t count = write(fd_, buffer_ + done, size_ - done);
      if (count <= 0) break;
      done += static_cast<size_t>(count);
    }
    size_ = 0;
  }

 private:
  int fd_;
  char buffer_[8192];
  size_t size_ = 0;
};

Output g_out(STDOUT_FILENO);
Output g_err(STDERR_FILENO);
bool g_quiet = false;
const char* g_file = "";  // the script being checked, as it is shown
long g_file_warnings = 0;

// Line and column of a 1-based position: lines end at line feeds, and every
// byte, a code-page-437 character, is one column.
void LineAndColumn(uint32_t position, long* line, long* column) {
  *line = 1;
  *column = 1;
  for (uint32_t i = 1; i < position && i <= language::ScriptLength; ++i) {
    if (language::ScriptBuffer[i - 1] == 10) {
      ++*line;
      *column = 1;
    } else {
      ++*column;
    }
  }
}

void Report(uint32_t position, std::string_view message) {
  ++g_file_warnings;
  if (g_quiet) return;
  long line = 0;
  long column = 0;
  LineAndColumn(position, &line, &column);
  g_out.Add(g_file);
  g_out.Add(":");
  g_out.Add(line);
  g_out.Add(":");
  g_out.Add(column);
  g_out.Add(": warning: ");
  g_out.Add(message);
  g_out.Add("\n");
}

const char* ErrorText(int code) {
  switch (code) {
    case platform::kFileNotFound: return "no such file";
    case platform::kPathNotFound: return "no such directory";
    case platform::kTooManyOpenFiles: return "too many open files";
    case platform::kAccessDenied: return "access denied, or not a file";
    default: return "read error";
  }
}

void CannotRead(const char* name, const char* reason) {
  g_out.Flush();
  g_err.Add("vxcheck: ");
  g_err.Add(name);
  g_err.Add(": cannot be read: ");
  g_err.Add(reason);
  g_err.Add("\n");
  g_err.Flush();
}

// Checks one script named as veltrax's first word names it; false when it cannot be read.
bool CheckFile(const char* argument, int home) {
  BoundedString<255> name(argument);
  if (!HasExtension(name)) name.Append(".VXC");
  dos_names::ResolvedName resolved = dos_names::Resolve(name);
  if (resolved.standard_stream || resolved.device != dos_names::Device::kNone) {
    CannotRead(argument, "a device, not a script file");
    return false;
  }
  // Targets are looked up from the script's own folder, where it is meant to run.
  char* slash = std::strrchr(resolved.path, '/');
  const char* base = resolved.path;
  char directory[sizeof resolved.path];
  if (slash != nullptr) {
    size_t length = slash == resolved.path ? 1 : static_cast<size_t>(slash - resolved.path);
    std::memcpy(directory, resolved.path, length);
    directory[length] = '\0';
    base = slash + 1;
    if (chdir(directory) != 0) {
      CannotRead(resolved.path, "no such directory");
      return false;
    }
  }
  platform::TextFileHandle file;
  file.Assign(base);
  bool readable = file.OpenForReading(platform::OnFailure::kRecord);
  int code = platform::LastIoError();
  bool fits = false;
  long size = -1;
  if (readable) {
    struct stat info;
    if (stat(base, &info) == 0 && S_ISREG(info.st_mode)) size = static_cast<long>(info.st_size);
    fits = language::LoadScript(file);
    file.Close();
    g_file = resolved.path;
    g_file_warnings = 0;
    if (!g_quiet && language::ScriptReading == language::Reading::kUtf8) {
      // Not a warning: a script saved as UTF-8 runs as it reads.
      g_out.Add(g_file);
      g_out.Add(": note: read as UTF-8, its characters shown in code page 437\n");
    } else if (!g_quiet && language::ScriptReading == language::Reading::kCodePage437NotUtf8) {
      // Its bytes form UTF-8 by chance, as code-page-437 blocks and shades can.
      g_out.Add(g_file);
      g_out.Add(": note: read as code page 437: its bytes are valid UTF-8, but most of those characters have no glyph\n");
    }
    checker::CheckLoadedScript(checker::LoadFacts{fits, size}, Report);
  } else {
    CannotRead(resolved.path, ErrorText(code));
  }
  if (fchdir(home) != 0) {
    CannotRead(".", "the working directory is gone");
    _exit(kExitUnreadable);
  }
  return readable;
}

constexpr const char* kVersion = "vxcheck " VELTRAX_VERSION " (Veltrax command script checker)\n";
constexpr const char* kHelp =
    "Usage: vxcheck [--quiet] SCRIPT...\n"
    "Reads each Veltrax command script as veltrax loads and walks it, and reports\n"
    "what veltrax would pass over in silence, one line each:\n"
    "  FILE:LINE:COLUMN: warning: MESSAGE\n"
    "A name whose last part has no \".\" gets \".VXC\"; letter case does not matter.\n"
    "Scripts and programs that a script starts are looked up from the script's own\n"
    "folder. A script in UTF-8 is read as veltrax reads it, and a note says so.\n"
    "\n"
    "  --quiet  no warning lines and no summary: only the exit code tells\n"
    "\n"
    "Exit code: 0 nothing found, 1 warnings, 2 a script could not be read.\n"
    "See vxcheck(1).\n";

}  // namespace

int main(int argc, char** argv) {
  if (platform::AnswerInformationOption(argc, argv, kVersion, kHelp)) return kExitClean;
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--quiet") == 0) {
    g_quiet = true;
    first = 2;
  }
  if (first < argc && std::strcmp(argv[first], "--") == 0) ++first;
  if (first >= argc) {
    g_err.Add(kHelp);
    g_err.Flush();
    return kExitUnreadable;
  }
  int home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (home < 0) {
    CannotRead(".", "the working directory cannot be opened");
    return kExitUnreadable;
  }
  long scripts = 0;
  long unreadable = 0;
  long warned_scripts = 0;
  long warnings = 0;
  for (int i = first; i < argc; ++i) {
    ++scripts;
    g_file_warnings = 0;
    if (!CheckFile(argv[i], home)) {
      ++unreadable;
      continue;
    }
    warnings += g_file_warnings;
    if (g_file_warnings > 0) ++warned_scripts;
  }
  if (!g_quiet) {
    g_out.Add("vxcheck: ");
    if (warnings == 0) {
      g_out.Add("no warnings in ");
    } else {
      g_out.Add(warnings);
      g_out.Add(warnings == 1 ? " warning in " : " warnings in ");
      g_out.Add(warned_scripts);
      g_out.Add(" of ");
    }
    g_out.Add(scripts);
    g_out.Add(scripts == 1 ? " script" : " scripts");
    if (unreadable > 0) {
      g_out.Add(", ");
      g_out.Add(unreadable);
      g_out.Add(" not read");
    }
    g_out.Add("\n");
  }
  g_out.Flush();
  if (unreadable > 0) return kExitUnreadable;
  return warnings > 0 ? kExitWarnings : kExitClean;
}
