// Fuzz target: any bytes as the state a chain shares, as a hostile or broken
// program could leave it. The interpreter attaches to it, takes the keys it
// holds, runs a script that writes, scrolls, rings and reads a line, and a
// frame is rendered against its shadow: nothing may fault, and the cursor
// must end in the window.
#include <fcntl.h>
#include <setjmp.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "interpreter/run_loop.h"
#include "language/script.h"
#include "os/fuzzing.h"
#include "process/chain.h"
#include "process/console.h"
#include "process/lifecycle.h"
#include "terminal/render.h"
#include "tests/fuzz/outputs_nowhere.h"

namespace {

jmp_buf g_way_out;

constexpr std::string_view kScript =
    "#written where the cursor stood#~XY1,25~#\r\n\r\nscrolled#~ASCII7~~CENTER12 <in the middle>~"
    "~GET A~~USE A~~CLEAR~#after the clear#";

[[noreturn]] void ComeBack(int code) { longjmp(g_way_out, code + 1); }

void Check(bool condition) {
  if (!condition) abort();
}

void DropFrame(void*, const char*, size_t) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::SetExitHandler(ComeBack);
  fuzzing::SetSandbox(-1);  // no file is opened
  fuzz::SendOutputsNowhere();
  int ends[2];
  Check(pipe(ends) == 0);
  close(ends[1]);  // every key read meets the end of the input, after what the state holds
  dup2(ends[0], STDIN_FILENO);
  close(ends[0]);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int fd = memfd_create("fuzz-chain-state", MFD_ALLOW_SEALING);
  Check(fd >= 0 && ftruncate(fd, sizeof(chain::SharedState)) == 0);
  auto* memory = static_cast<uint8_t*>(
      mmap(nullptr, sizeof(chain::SharedState), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
  Check(memory != MAP_FAILED);
  // The bytes fill the state over and over; the first decides whether it
  // carries the marks of a state, so that most inputs are attached to.
  for (size_t i = 0; size > 0 && i < sizeof(chain::SharedState); ++i) memory[i] = data[i % size];
  auto* state = reinterpret_cast<chain::SharedState*>(memory);
  if (size == 0 || data[0] != 0xFF) {
    state->magic = chain::kStateMagic;
    state->layout_size = sizeof(chain::SharedState);
  }
  setenv("VELTRAX_CONSOLE_FD", std::to_string(fd).c_str(), 1);

  process::Reset();
  chain::AttachOrCreateState();
  console::TakeTypedAhead();
  std::memcpy(language::ScriptBuffer, kScript.data(), kScript.size());
  language::ScriptLength = static_cast<uint16_t>(kScript.size());
  if (setjmp(g_way_out) == 0) {
    interpreter::RunScript();
    process::Exit(0);
  }
  chain::SharedState& attached = chain::State();
  Check(attached.screen.cursor_column >= 1 && attached.screen.cursor_column <= screen::kColumns);
  Check(attached.screen.cursor_row >= 1 && attached.screen.cursor_row <= screen::kRows);
  char bytes[512];
  terminal::FrameSink sink{bytes, sizeof bytes, 0, DropFrame, nullptr};
  terminal::RenderFrame(attached.screen, attached.shadow, terminal::TerminalSize{80, 25},
                        terminal::RenderOptions{false, false}, sink);
  chain::ReleaseState();
  process::Reset();
  munmap(memory, sizeof(chain::SharedState));
  close(fd);
  unsetenv("VELTRAX_CONSOLE_FD");
  return 0;
}
