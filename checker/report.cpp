// The three forms of vxcheck's findings. The JSON and SARIF forms are written
// as the findings come, so that a run over many scripts holds none of them.
#include "checker/report.h"

#include <cstring>
#include <iterator>
#include <utility>

namespace checker {
namespace {

// Where vxcheck's documentation is: its manual page, as a URI.
constexpr const char* kDocumentation = "man:vxcheck(1)";
constexpr const char* kSchema = "https://json.schemastore.org/sarif-2.1.0.json";
constexpr const char* kBaseId = "%SRCROOT%";

const char* LevelOf(Severity severity) {
  switch (severity) {
    case Severity::kWarning: return "warning";
    case Severity::kNote: return "note";
    case Severity::kError: return "error";
  }
  return "warning";
}

size_t Keep(std::string_view text, char* out, size_t capacity) {
  size_t length = text.size() < capacity ? text.size() : capacity;
  std::memcpy(out, text.data(), length);
  return length;
}

}  // namespace

Report::Report(Format format, Output& out, size_t scripts, const char* directory)
    : format_(format),
      out_(out),
      directory_(directory),
      notification_capacity_(format == Format::kSarif ? scripts : 0) {
  if (notification_capacity_ > 0) notifications_ = std::make_unique<Notification[]>(notification_capacity_);
}

void Report::Separate() {
  out_.Add(first_ ? "\n" : ",\n");
  first_ = false;
}

void Report::Begin() {
  if (format_ == Format::kJson) out_.Add("[");
  if (format_ == Format::kSarif) AddSarifHeader();
}

// A SARIF reporting descriptor: a rule, or a kind of notification.
void Report::AddDescriptor(const RuleInfo& rule) {
  out_.Add("{\"id\": \"");
  out_.Add(rule.id);
  out_.Add("\", \"shortDescription\": {\"text\": ");
  out_.AddJsonString(rule.summary);
  out_.Add("}, \"fullDescription\": {\"text\": ");
  out_.AddJsonString(rule.detail);
  out_.Add("}, \"helpUri\": \"");
  out_.Add(kDocumentation);
  out_.Add("\", \"defaultConfiguration\": {\"level\": \"");
  out_.Add(LevelOf(rule.severity));
  out_.Add("\"}}");
}

void Report::AddSarifHeader() {
  out_.Add("{\n\"$schema\": \"");
  out_.Add(kSchema);
  out_.Add("\",\n\"version\": \"2.1.0\",\n\"runs\": [{\n\"tool\": {\"driver\": {\"name\": \"vxcheck\", \"version\": \"");
  out_.Add(VELTRAX_VERSION);
  out_.Add("\", \"semanticVersion\": \"");
  out_.Add(VELTRAX_VERSION);
  out_.Add("\", \"informationUri\": \"");
  out_.Add(kDocumentation);
  out_.Add("\",\n\"rules\": [");
  const char* separator = "\n";
  for (const RuleInfo& rule : AllRules()) {
    if (rule.severity != Severity::kWarning) continue;
    out_.Add(separator);
    separator = ",\n";
    AddDescriptor(rule);
  }
  out_.Add("],\n\"notifications\": [");
  separator = "\n";
  for (const RuleInfo& rule : AllRules()) {
    if (rule.severity == Severity::kWarning) continue;
    out_.Add(separator);
    separator = ",\n";
    AddDescriptor(rule);
  }
  out_.Add("]\n}},\n");
  if (directory_ != nullptr) {
    out_.Add("\"originalUriBaseIds\": {\"");
    out_.Add(kBaseId);
    out_.Add("\": {\"uri\": \"file://");
    out_.AddUriPath(directory_);
    size_t length = std::strlen(directory_);
    if (length == 0 || directory_[length - 1] != '/') out_.Add("/");
    out_.Add("\"}},\n");
  }
  out_.Add("\"columnKind\": \"unicodeCodePoints\",\n\"results\": [");
}

// The members of a place: its start under the names given, then its end.
void Report::AddPlace(const Place& place, const char* line, const char* column) {
  const std::pair<const char*, long> members[] = {
      {line, place.line}, {column, place.column}, {"endLine", place.end_line}, {"endColumn", place.end_column}};
  for (size_t i = 0; i < std::size(members); ++i) {
    out_.Add(i == 0 ? "\"" : ", \"");
    out_.Add(members[i].first);
    out_.Add("\": ");
    out_.Add(members[i].second);
  }
}

// A SARIF location: the file as a URI, a relative one from the working
// directory, and the region when there is one.
void Report::AddLocation(std::string_view file, const Place* place) {
  out_.Add("[{\"physicalLocation\": {\"artifactLocation\": {\"uri\": \"");
  if (!file.empty() && file[0] == '/') {
    out_.Add("file://");
    out_.AddUriPath(file);
    out_.Add("\"}");
  } else {
    out_.AddUriPath(file);
    out_.Add("\", \"uriBaseId\": \"");
    out_.Add(kBaseId);
    out_.Add("\"}");
  }
  if (place != nullptr) {
    out_.Add(", \"region\": {");
    AddPlace(*place, "startLine", "startColumn");
    out_.Add("}");
  }
  out_.Add("}}]");
}

void Report::Add(std::string_view file, const RuleInfo& rule, const Place& place, std::string_view message) {
  bool whole = place.line == 0;
  switch (format_) {
    case Format::kText:
      // A script that cannot be read is told on standard error.
      if (rule.severity == Severity::kError) return;
      out_.Add(file);
      if (!whole) {
        out_.Add(":");
        out_.Add(place.line);
        out_.Add(":");
        out_.Add(place.column);
      }
      out_.Add(": ");
      out_.Add(LevelOf(rule.severity));
      out_.Add(": ");
      out_.Add(message);
      out_.Add("\n");
      return;
    case Format::kJson:
      Separate();
      out_.Add("{\"file\": ");
      out_.AddJsonString(file);
      if (!whole) {
        out_.Add(", ");
        AddPlace(place, "line", "column");
      }
      out_.Add(", \"severity\": \"");
      out_.Add(LevelOf(rule.severity));
      out_.Add("\", \"rule\": \"");
      out_.Add(rule.id);
      out_.Add("\", \"message\": ");
      out_.AddJsonString(message);
      out_.Add("}");
      return;
    case Format::kSarif:
      if (rule.severity != Severity::kWarning) {
        if (notification_count_ == notification_capacity_) return;
        Notification& notification = notifications_[notification_count_++];
        notification.rule = &rule;
        notification.file_length = Keep(file, notification.file, sizeof notification.file);
        notification.message_length = Keep(message, notification.message, sizeof notification.message);
        return;
      }
      Separate();
      out_.Add("{\"ruleId\": \"");
      out_.Add(rule.id);
      out_.Add("\", \"ruleIndex\": ");
      out_.Add(static_cast<long>(rule.rule));
      out_.Add(", \"level\": \"warning\", \"message\": {\"text\": ");
      out_.AddJsonString(message);
      out_.Add("}, \"locations\": ");
      AddLocation(file, whole ? nullptr : &place);
      out_.Add("}");
      return;
  }
}

void Report::AddSarifEnd(const Summary& summary, int exit_code) {
  out_.Add(first_ ? "],\n" : "\n],\n");
  out_.Add("\"invocations\": [{\"executionSuccessful\": ");
  out_.Add(summary.unreadable == 0 ? "true" : "false");
  out_.Add(", \"exitCode\": ");
  out_.Add(static_cast<long>(exit_code));
  out_.Add(", \"toolExecutionNotifications\": [");
  for (size_t i = 0; i < notification_count_; ++i) {
    const Notification& notification = notifications_[i];
    out_.Add(i == 0 ? "\n" : ",\n");
    out_.Add("{\"descriptor\": {\"id\": \"");
    out_.Add(notification.rule->id);
    out_.Add("\", \"index\": ");
    out_.Add(static_cast<long>(notification.rule->rule) - static_cast<long>(kFirstNotice));
    out_.Add("}, \"level\": \"");
    out_.Add(LevelOf(notification.rule->severity));
    out_.Add("\", \"message\": {\"text\": ");
    out_.AddJsonString(std::string_view(notification.message, notification.message_length));
    out_.Add("}, \"locations\": ");
    AddLocation(std::string_view(notification.file, notification.file_length), nullptr);
    out_.Add("}");
  }
  out_.Add(notification_count_ == 0 ? "]}]\n}]\n}\n" : "\n]}]\n}]\n}\n");
}

void Report::End(const Summary& summary, int exit_code) {
  switch (format_) {
    case Format::kText:
      out_.Add("vxcheck: ");
      if (summary.warnings == 0) {
        out_.Add("no warnings in ");
      } else {
        out_.Add(summary.warnings);
        out_.Add(summary.warnings == 1 ? " warning in " : " warnings in ");
        out_.Add(summary.warned_scripts);
        out_.Add(" of ");
      }
      out_.Add(summary.scripts);
      out_.Add(summary.scripts == 1 ? " script" : " scripts");
      if (summary.unreadable > 0) {
        out_.Add(", ");
        out_.Add(summary.unreadable);
        out_.Add(" not read");
      }
      out_.Add("\n");
      return;
    case Format::kJson:
      out_.Add(first_ ? "]\n" : "\n]\n");
      return;
    case Format::kSarif:
      AddSarifEnd(summary, exit_code);
      return;
  }
}

}  // namespace checker
