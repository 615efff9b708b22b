// vxcheck: reads scripts as the interpreter loads and walks them, and tells
// what the interpreter would pass over in silence.
#include <cstring>

#include "checker/message.h"
#include "checker/output.h"
#include "checker/report.h"
#include "checker/script_file.h"
#include "devices/command_line.h"
#include "language/script.h"
#include "os/os.h"

namespace {

constexpr int kExitClean = 0;
constexpr int kExitWarnings = 1;
constexpr int kExitUnreadable = 2;

checker::Output g_out(os::kStandardOutput);
checker::Output g_err(os::kStandardError);
checker::Report* g_report = nullptr;  // null: --quiet
long g_file_warnings = 0;

// Lines and columns of positions in the loaded text: lines end at line feeds,
// and every byte, a code-page-437 character, is one column. Findings mostly
// come in text order, so each walk goes on from the one before.
class Locator {
 public:
  void Restart() { position_ = 1, line_ = 1, column_ = 1; }
  void Locate(uint32_t position, long* line, long* column) {
    if (position < position_) Restart();
    for (; position_ < position && position_ <= language::ScriptLength; ++position_) {
      if (language::ScriptBuffer[position_ - 1] == 10) {
        ++line_;
        column_ = 1;
      } else {
        ++column_;
      }
    }
    *line = line_;
    *column = column_ + static_cast<long>(position - position_);  // past the text: further columns of its last line
  }

 private:
  uint32_t position_ = 1;
  long line_ = 1;
  long column_ = 1;
};

Locator g_locator;

void Report(const char* script, const checker::Finding& finding) {
  const checker::RuleInfo& rule = checker::InfoOf(finding.rule);
  if (rule.severity == checker::Severity::kWarning) ++g_file_warnings;
  if (g_report == nullptr) return;
  checker::Place place{0, 0, 0, 0};
  if (finding.first > 0) {
    g_locator.Locate(finding.first, &place.line, &place.column);
    uint32_t last = finding.end > finding.first ? finding.end - 1 : finding.first;
    g_locator.Locate(last, &place.end_line, &place.end_column);
    ++place.end_column;
  }
  g_report->Add(script, rule, place, finding.message);
}

// Said on standard error in every form, and in the report too.
void CannotRead(const char* name, const char* reason) {
  if (g_report != nullptr) {
    checker::Message message;
    message.Add("cannot be read: ").Add(reason);
    g_report->Add(name, checker::InfoOf(checker::Rule::kUnreadable), checker::Place{0, 0, 0, 0}, message.View());
  }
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
  g_file_warnings = 0;
  g_locator.Restart();
  checker::ScriptCheck check = checker::CheckScriptFile(argument, home, Report);
  if (!check.checked) CannotRead(check.script, check.reason);
  if (!check.home_kept) {
    CannotRead(".", "the working directory is gone");
    os::Exit(kExitUnreadable);
  }
  return check.checked;
}

constexpr const char* kVersion = "vxcheck " VELTRAX_VERSION " (Veltrax command script checker)\n";
constexpr const char* kHelp =
    "Usage: vxcheck [--quiet] [--format=FORMAT] SCRIPT...\n"
    "Reads each Veltrax command script as veltrax loads and walks it, and reports\n"
    "what veltrax would pass over in silence, one line each:\n"
    "  FILE:LINE:COLUMN: warning: MESSAGE\n"
    "A name whose last part has no \".\" gets \".VXC\"; letter case does not matter.\n"
    "Scripts and programs that a script starts are looked up from the script's own\n"
    "folder. A script in UTF-8 is read as veltrax reads it, and a note says so.\n"
    "\n"
    "  --format=text   the lines above and a summary (the default)\n"
    "  --format=json   a JSON array, one object for each finding\n"
    "  --format=sarif  a SARIF 2.1.0 log, for code scanning and editors\n"
    "  --quiet         no findings and no summary: only the exit code tells\n"
    "\n"
    "Exit code: 0 nothing found, 1 warnings, 2 a script could not be read.\n"
    "See vxcheck(1).\n";

bool ReadFormat(std::string_view word, checker::Format* format) {
  if (word == "text") *format = checker::Format::kText;
  else if (word == "json") *format = checker::Format::kJson;
  else if (word == "sarif") *format = checker::Format::kSarif;
  else return false;
  return true;
}

int UsageError(const char* what, const char* word) {
  g_err.Add("vxcheck: ");
  g_err.Add(what);
  g_err.Add(word);
  g_err.Add("\nTry 'vxcheck --help'.\n");
  g_err.Flush();
  return kExitUnreadable;
}

}  // namespace

int main(int argc, char** argv) {
  if (command_line::AnswerInformationOption(argc, argv, kVersion, kHelp)) return kExitClean;
  // Options come before the scripts; "--" ends them.
  bool quiet = false;
  checker::Format format = checker::Format::kText;
  int first = 1;
  for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; ++first) {
    std::string_view option(argv[first]);
    if (option == "--") {
      ++first;
      break;
    }
    if (option == "--quiet") {
      quiet = true;
    } else if (option.substr(0, 9) == "--format=") {
      if (!ReadFormat(option.substr(9), &format)) return UsageError("no such format: ", argv[first] + 9);
    } else if (option == "--format") {
      if (first + 1 >= argc || !ReadFormat(argv[first + 1], &format)) {
        return UsageError("--format takes text, json or sarif", "");
      }
      ++first;
    } else {
      return UsageError("no such option: ", argv[first]);
    }
  }
  if (first >= argc) {
    g_err.Add(kHelp);
    g_err.Flush();
    return kExitUnreadable;
  }
  int home = os::OpenFile(".", os::kReadOnly | os::kFolder);
  if (home < 0) {
    CannotRead(".", "the working directory cannot be opened");
    return kExitUnreadable;
  }
  char directory[4096];
  checker::Report report(format, g_out, static_cast<size_t>(argc - first),
                         os::WorkingFolder(directory, sizeof directory) ? directory : nullptr);
  if (!quiet) g_report = &report;
  if (g_report != nullptr) g_report->Begin();
  checker::Summary summary{0, 0, 0, 0};
  for (int i = first; i < argc; ++i) {
    ++summary.scripts;
    if (!CheckFile(argv[i], home)) {
      ++summary.unreadable;
      continue;
    }
    summary.warnings += g_file_warnings;
    if (g_file_warnings > 0) ++summary.warned_scripts;
  }
  int exit_code = summary.unreadable > 0 ? kExitUnreadable : summary.warnings > 0 ? kExitWarnings : kExitClean;
  if (g_report != nullptr) g_report->End(summary, exit_code);
  g_out.Flush();
  return exit_code;
}
