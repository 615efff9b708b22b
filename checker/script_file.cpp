// A script file found, entered, loaded and walked as vxcheck's command line
// and the watch both ask for it.
#include "checker/script_file.h"

#include <cstring>

#include "devices/dos_names.h"
#include "devices/text_file.h"
#include "language/script.h"
#include "os/cold_storage.h"
#include "os/os.h"
#include "text/bounded_string.h"

namespace checker {
namespace {

VELTRAX_COLD_STORAGE char g_script[sizeof dos_names::ResolvedName{}.path];
ScriptFindingSink g_sink = nullptr;

void HandOn(const Finding& finding) { g_sink(g_script, finding); }

const char* ErrorText(int code) {
  switch (code) {
    case devices::kFileNotFound: return "no such file";
    case devices::kPathNotFound: return "no such directory";
    case devices::kTooManyOpenFiles: return "too many open files";
    case devices::kAccessDenied: return "access denied, or not a file";
    default: return "read error";
  }
}

}  // namespace

ScriptCheck CheckScriptFile(const char* name, int home_fd, ScriptFindingSink sink) {
  BoundedString<255> written(name);
  if (!HasExtension(written)) written.Append(".VXC");
  dos_names::ResolvedName resolved = dos_names::Resolve(written);
  if (resolved.standard_stream || resolved.device != dos_names::Device::kNone) {
    return ScriptCheck{false, true, name, "a device, not a script file"};
  }
  std::memcpy(g_script, resolved.path, sizeof resolved.path);
  // Targets are looked up from the script's own folder, where it is meant to run.
  char folder[sizeof resolved.path];
  const char* base = dos_names::SplitPath(resolved.path, folder, sizeof folder).data();
  if (base != resolved.path && !os::ChangeFolder(folder)) return ScriptCheck{false, true, g_script, "no such directory"};
  devices::TextFileHandle file;
  file.Assign(base);
  ScriptCheck check{file.OpenForReading(devices::OnFailure::kRecord), true, g_script, nullptr};
  int code = devices::LastIoError();
  if (check.checked) {
    os::FileStatus status;
    long size = os::StatusOfPath(base, &status) && status.kind == os::FileStatus::kRegular ? status.size : -1;
    bool fits = language::LoadScript(file);
    file.Close();
    g_sink = sink;
    CheckLoadedScript(LoadFacts{fits, size}, HandOn);
  } else {
    check.reason = ErrorText(code);
  }
  check.home_kept = os::ChangeFolder(home_fd);
  return check;
}

}  // namespace checker
