// Starting programs in the page: the interpreter itself is the one program
// there is. Each level it starts is a new instance of it, run by the host
// while this one waits in the start; any other program, and the shell, fail
// to start, as a missing program does.
#include "process/programs.h"

#include <errno.h>

#include <cstring>
#include <strings.h>

#include "devices/dos_names.h"
#include "os/page_host.h"
#include "process/chain.h"
#include "process/console.h"
#include "process/lifecycle.h"
#include "terminal/tty.h"
#include "text/bounded_string.h"
#include "text/words.h"

namespace process {
namespace {

constexpr size_t kPathLimit = 79;

void StartLevel(const char* argument_zero, std::string_view tail) {
  StartedWords words;
  SplitStartedWords(argument_zero, tail, &words);
  if (!chain::MayStartAnother()) return;  // as deep as a chain may go: a start that fails

  console::Render();
  console::GiveTypedAhead();
  terminal::IgnoreBreak(true);
  page_host::Start(words.argv, words.count);
  // Whatever the level did to the state, it is sound again.
  chain::MakeStateSound(chain::State());
  if (chain::State().chain.quitting) process::EndChain(chain::State().chain.quitting);
  console::TakeTypedAhead();
  terminal::IgnoreBreak(false);
}

// The interpreter by any name: a last part of "veltrax", in any case, with
// or without an extension.
bool NamesInterpreter(const char* path) {
  const char* name = std::strrchr(path, '/');
  name = name != nullptr ? name + 1 : path;
  const char* dot = std::strchr(name, '.');
  size_t length = dot != nullptr ? static_cast<size_t>(dot - name) : std::strlen(name);
  return length == 7 && strncasecmp(name, "veltrax", 7) == 0;
}

}  // namespace

void RunProgram(std::string_view path, std::string_view tail, ProgramKind) {
  BoundedString<kPathLimit> written(path.substr(0, kPathLimit));
  dos_names::ResolvedName resolved = dos_names::Resolve(written.View());
  if (resolved.standard_stream || resolved.device != dos_names::Device::kNone) return;
  if (!NamesInterpreter(resolved.path)) return;
  char argument_zero[kPathLimit + 1];
  std::memcpy(argument_zero, written.Data(), written.Size());
  argument_zero[written.Size()] = '\0';
  StartLevel(argument_zero, tail);
}

void RunShell() {}

void RunInterpreter(std::string_view tail) { StartLevel(program_invocation_name, tail); }

}  // namespace process
