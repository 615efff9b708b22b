// The findings of one run of vxcheck in the form asked for: lines of text for
// people and for the compilers' error formats, a JSON array, or a SARIF log.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "checker/output.h"
#include "checker/rules.h"

namespace checker {

enum class Format : unsigned char { kText, kJson, kSarif };

// Lines count from 1, columns are characters from 1; line 0 is the script as a whole.
struct Place {
  long line;
  long column;
  long end_line;    // of the last character
  long end_column;  // just past the last character
};

struct Summary {
  long scripts;
  long warned_scripts;
  long warnings;
  long unreadable;
};

class Report {
 public:
  // `scripts` is how many scripts the run checks; `directory` is where
  // relative names start from, or null when it is not known.
  Report(Format format, Output& out, size_t scripts, const char* directory);

  void Begin();
  // A warning has a place; a note or an error is about the script as a whole.
  void Add(std::string_view file, const RuleInfo& rule, const Place& place, std::string_view message);
  void End(const Summary& summary, int exit_code);

 private:
  // SARIF tells what is not about the text, how it was read, after the
  // results, as notifications of the run: one at most for each script.
  struct Notification {
    const RuleInfo* rule;
    char file[256];
    size_t file_length;
    char message[128];
    size_t message_length;
  };
  void Separate();
  void AddDescriptor(const RuleInfo& rule);
  void AddPlace(const Place& place, const char* line, const char* column);
  void AddLocation(std::string_view file, const Place* place);
  void AddSarifHeader();
  void AddSarifEnd(const Summary& summary, int exit_code);

  Format format_;
  Output& out_;
  const char* directory_;
  bool first_ = true;  // no element of the array written yet
  std::unique_ptr<Notification[]> notifications_;
  size_t notification_count_ = 0;
  size_t notification_capacity_;
};

}  // namespace checker
