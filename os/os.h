// The operating system's one face: every act of the system the layers and the
// programs make is a call of this interface, and no other header above the C
// library names an operating system's types. Each program links one of its
// implementations, chosen when linking (veltrax_link_os): posix.cpp (with
// linux_common.cpp and shared_memory.cpp, and helper.cpp for the calls only a
// helper program makes) for the programs on Linux,
// fuzzing.cpp for the fuzz targets, browser.cpp in the live page's tree.
// Failures answer -1 or false with errno set, unless a call says otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace os {

using Pid = int32_t;

// --- the clock ----------------------------------------------------------------

// Milliseconds of a monotonic clock.
int64_t NowMs();

struct LocalTime {
  int year;  // four digits
  int month;
  int day;
  int hour;  // 0-23
  int minute;
  int second;
};

// Reads the time zone, which the C library keeps on the heap: called at
// start-up, so that LocalNow needs no allocation.
void PrepareLocalTime();
LocalTime LocalNow();

// --- descriptors ----------------------------------------------------------------

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// At most `length` bytes; 0 at the end. An interrupting signal (EINTR) is
// returned as a failure, so that a wait can notice it.
long Read(int fd, void* bytes, size_t length);
// The same at `offset`, leaving the position alone; EINTR is carried on.
long ReadAt(int fd, void* bytes, size_t length, int64_t offset);
// Every byte, short writes and EINTR carried on; async-signal-safe.
bool WriteAll(int fd, const void* bytes, size_t length);
// Every byte at `offset`, leaving the position alone.
bool WriteAt(int fd, const void* bytes, size_t length, int64_t offset);
bool Close(int fd);
// Back to the start of a file.
bool Rewind(int fd);
// The file cut (or grown) to `size` bytes.
bool Truncate(int fd, int64_t size);
bool IsTerminal(int fd);
// A pipe, both ends close-on-exec: ends[0] reads what ends[1] writes.
bool MakePipe(int ends[2]);
// From now on a write to `fd` never waits: a full pipe refuses it (EAGAIN).
bool WriteWithoutWaiting(int fd);

// --- files ----------------------------------------------------------------------

// How a file is opened: one access, and any of the rest. Every descriptor is
// close-on-exec, so that a started program holds none of this program's files.
enum OpenFlags : unsigned {
  kReadOnly = 0,
  kWriteOnly = 1,
  kReadWrite = 2,
  kAccessMask = 3,
  kCreate = 4,     // made when missing, readable and writable by all the umask allows
  kTruncate = 8,   // emptied
  kAppend = 16,    // every write at the end
  kFolder = 32,    // a folder, or the open fails
  kPathOnly = 64,  // neither read nor written: a place to open beneath, or a check that it exists
};

// Opens a file the product reads or writes for the user (scripts, texts,
// output files, dumps and recordings).
int OpenFile(const char* path, unsigned flags);

// The same, refusing to follow any symbolic link on the way and to leave the
// working directory (ELOOP, EXDEV): for names that must stay beneath it.
int OpenFileBeneath(const char* path, unsigned flags);

// The same, resolved beneath `folder_fd` with no magic links: an absolute
// name, a ".." or a symbolic link that leads out fails with EXDEV. ENOSYS
// where the kernel cannot (before Linux 5.6).
int OpenFileInside(int folder_fd, const char* path, unsigned flags);

// Opens a file of the system's that the product only reads (a terminal's
// description): read-only, never as a controlling terminal, and without
// waiting on a FIFO.
int OpenSystemFile(const char* path);

struct FileStatus {
  enum Kind : uint8_t { kRegular, kFolder, kLink, kOther };
  Kind kind;
  int64_t size;
  uint64_t device;  // device and inode together name one file
  uint64_t inode;
};

bool StatusOf(int fd, FileStatus* status);
// Of what `path` names, through symbolic links.
bool StatusOfPath(const char* path, FileStatus* status);
// Of `path` itself: a symbolic link is a kLink.
bool StatusOfLink(const char* path, FileStatus* status);
// Of `name` in the folder `folder_fd`, through symbolic links.
bool StatusInFolder(int folder_fd, const char* name, FileStatus* status);
// Whether this program may start the file `path` (its execute permission),
// and whether it may read it.
bool MayExecute(const char* path);
bool MayRead(const char* path);

// The longest path RealPath gives, its closing NUL included.
inline constexpr size_t kPathCapacity = 4096;
// The absolute path of `path` through every link, into `out` (kPathCapacity bytes).
bool RealPath(const char* path, char* out);

// A new folder, readable and writable by all the umask allows.
bool MakeFolder(const char* path);

// A new file named by `pattern`, whose last six characters, XXXXXX, become
// what makes it unique; open for writing, and readable and writable by all
// the umask allows, as a file plainly created is.
int MakeUniqueFile(char* pattern);
// What was written to `fd` is on its device: a full disk shows here at the latest.
bool SyncFile(int fd);
// `from` put in the place of `to` in one step.
bool RenameFile(const char* from, const char* to);
bool RemoveFile(const char* path);

// The working directory changed to `path`, or to the folder `folder_fd` names.
bool ChangeFolder(const char* path);
bool ChangeFolder(int folder_fd);
// The working directory's path into `out`.
bool WorkingFolder(char* out, size_t capacity);

// Calls `visit` with `context` and each name in the folder `path` ("." and
// ".." among them) until it returns false; false when the folder could not be
// opened. No heap: a running script never touches it.
using NameVisitor = bool (*)(void* context, std::string_view name);
bool ForEachName(const char* path, NameVisitor visit, void* context);

// The same with any callable that takes a name and returns whether to go on.
template <typename Visit>
bool ForEachName(const char* path, Visit visit) {
  return ForEachName(
      path, [](void* context, std::string_view name) { return (*static_cast<Visit*>(context))(name); }, &visit);
}

// --- a folder watched for saves ---------------------------------------------------

// A descriptor that becomes readable when a file of the folder `path` is
// complete: written and closed, or renamed into it.
int WatchFolder(const char* path);
// Calls `visit` with each name completed since the last call; an empty name
// says that some were lost, so that anything may have been saved.
using SaveVisitor = void (*)(void* context, std::string_view name);
void TakeSaves(int watch_fd, SaveVisitor visit, void* context);

// --- the terminal -------------------------------------------------------------------

// A terminal's mode as the system keeps it, in bytes no one above this
// interface reads: the chain keeps the mode it found in its shared state.
inline constexpr size_t kTerminalModeSize = 64;
struct TerminalMode {
  alignas(8) uint8_t bytes[kTerminalModeSize];
};

bool SaveTerminalMode(int fd, TerminalMode* mode);
// Async-signal-safe.
bool SetTerminalMode(int fd, const TerminalMode& mode);
// `saved` with raw input: no echo, no line editing, no output processing; Ctrl-C
// still interrupts; Ctrl-Z and Ctrl-\ are keys, not job control.
bool SetRawInput(int fd, const TerminalMode& saved);
// The size in cells; false when the terminal does not say.
bool TerminalSize(int fd, int* rows, int* columns);
// Drops the keys typed and not yet read.
void DropTypedInput(int fd);

// --- signals ------------------------------------------------------------------------

// A flag a signal handler sets, the only memory it writes.
using SignalFlag = volatile int;

// Ctrl-C (an interrupt), a resize of the terminal and a continue after a stop
// set their flags; a vanished reader is a failed write, not the end.
void CatchTerminalSignals(SignalFlag* interrupted, SignalFlag* resized, SignalFlag* continued);
// Ctrl-C ignored (it is a started program's, or this one is on its way out),
// and caught again.
void IgnoreInterrupts();
void CatchInterrupts();

// The signals of CatchTerminalSignals held back between Hold and Release, and
// let through only inside Poll: one that comes just before a poll still ends it.
void HoldTerminalSignals();
void ReleaseTerminalSignals();

struct PollEntry {
  int fd;      // -1: not looked at
  bool ready;  // set by Poll: readable, or ended, or failed
};
// Waits until an entry is ready (the count), `timeout_ms` passed (0; -1 waits
// without limit) or a signal came (-1 with EINTR).
int Poll(PollEntry* entries, int count, int64_t timeout_ms);

// The signals that end a program: a request to end (termination, hang-up,
// quit) or a fault. `handler` gets each on a stack of its own, one at a time.
using FatalHandler = void (*)(int signal_number);
void CatchFatalSignals(FatalHandler handler);
// Held back while a child starts, so that none comes between its start and
// the note of whom to end first.
void BlockFatalSignals();
void UnblockFatalSignals();
// Ends this program by `signal_number`, as if the handler had not been there:
// its caller sees how it ended. Async-signal-safe.
[[noreturn]] void DieBy(int signal_number);

// The quit signal's number: a program it ended exits with 128 and this.
inline constexpr int kQuitSignal = 3;

// --- programs started ------------------------------------------------------------------

// Starts a program as it would start from a shell: the signals this one
// handles or ignores back at their defaults, none blocked.
struct Start {
  const char* path;
  char* const* argv;
  char* const* environment = nullptr;  // null: this program's
  bool search_path = false;            // a name without "/" is looked for along PATH
  bool own_group = false;              // a process group of its own: Ctrl-C at the terminal is not its
  int input = -1;                      // its standard input (-1: this program's)
  bool quiet = false;                  // its standard output and error go nowhere
};

// 0 or an errno value. In a page the program has run to its end when this returns.
int Spawn(const Start& start, Pid* child);

struct ChildEnd {
  bool by_signal;
  int code;  // the exit status, or the signal that ended it
};
// Waits for `child` to end, a signal meanwhile carried on.
ChildEnd WaitForChild(Pid child);
// True when `child` has ended, its end in `end`; does not wait.
bool ChildHasEnded(Pid child, ChildEnd* end);
// A descriptor that becomes readable once `child` has ended.
int ChildEndNotice(Pid child);
// Asks `child` to end, as a shell's kill does.
void AskToEnd(Pid child);
// Ends `child` as this program is being ended by `signal_number`: a request to
// end is passed on, a fault becomes a request to end; after `grace_ms` it is
// killed. Reaps it. Async-signal-safe.
void EndChild(Pid child, int signal_number, int grace_ms);

// fork, for a helper process of this program; -1 when none may be made.
Pid Fork();
// This program replaced by the program `path`, given `argv`; returns only when
// that fails.
void ExecuteInstead(const char* path, char* const argv[]);

// Starts the helper program at `path` with the words `argv` (its name first),
// this environment, standard input, output and error going nowhere and
// `descriptors` (at most 8) as its 3, 4, ... and no other. Every signal is at
// its default, Ctrl-C held back until the helper ignores it: it is its
// caller's to answer (SettleAsHelper). Nothing is taken from the heap. The
// child, or -1.
Pid StartHelper(const char* path, char* const* argv, const int* descriptors, int count);

// In the helper: whether it was started by StartHelper from `caller` with
// `count` descriptors, that is whether they are open and `caller`, still
// running, is its parent, checked once it is sure to end with its caller
// (killed when that ends, however it ends). Then Ctrl-C, the caller's to
// answer, is ignored and no longer held back, a vanished reader is a failed
// write, and no descriptor but the standard ones and those handed on is open.
bool SettleAsHelper(Pid caller, int count);

Pid ProcessId();
Pid ParentId();
// The name this program was started under, as given (argv[0]), and its last part.
const char* ProgramName();
const char* ProgramShortName();
// The file of this program itself, to start it again.
const char* OwnExecutable();

// --- the environment ---------------------------------------------------------------------

// This program's settings ("NAME=value" each, null after the last), which
// started programs inherit.
char** Environment();
// From now on `settings`, kept by the caller, are this program's.
void UseEnvironment(char** settings);
// The ordinary ways, heap and all: for an environment too large to rebuild.
bool SetSetting(const char* name, const char* value);
bool RemoveSetting(const char* name);

// --- memory shared with started programs ----------------------------------------------------

// Memory shared with the programs this one starts (the chain's state, a
// watched run's log): a file of one fixed size whose size is sealed, so that
// no program can shrink it under another's mapping, and that is kept open
// across exec, so that its number can be handed on. Null where there is none.
void* CreateShared(const char* name, size_t size, int* fd);
// Maps the shared memory `fd` names when it is such a file of exactly `size`
// bytes; null otherwise.
void* MapShared(int fd, size_t size);
// Unmaps what CreateShared or MapShared gave.
void Unmap(void* memory, size_t size);

// Gives back the whole pages inside `memory`, which holds no file's bytes (a
// large buffer of this program's): they read as zeros when next touched. For
// a private copy that is not needed once it has been shared.
void Discard(void* memory, size_t size);

// --- shared libraries ---------------------------------------------------------------------

// Only a program linked dynamically loads one; the chain's programs, linked
// statically, never do.

// The shared library `name`, looked for where the system keeps its
// libraries, its symbols bound at once and kept to itself; null when it
// cannot be loaded.
void* LoadLibrary(const char* name);
// The address of `symbol` in `library`; null when it has none.
void* FindSymbol(void* library, const char* symbol);

// --- the PC speaker ------------------------------------------------------------------------

// The PC speaker, where the system has one this program may sound, opened:
// a descriptor, or -1.
int OpenSpeaker();
// The speaker sounds `frequency` Hz until the next call; 0 silences it.
bool SoundSpeaker(int speaker_fd, uint16_t frequency);

// --- the end ------------------------------------------------------------------------------

// Ends the program with `code`; nothing after it runs.
[[noreturn]] void Exit(int code);

}  // namespace os
