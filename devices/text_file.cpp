// TextFileHandle over POSIX descriptors, one row of the device table for
// each kind of file a name can reach.
#include "devices/text_file.h"

#include <cerrno>
#include <cstring>

#include "devices/guest.h"
#include "devices/printer.h"
#include "os/cold_storage.h"
#include "os/os.h"
#include "terminal/keyboard.h"
#include "terminal/replay.h"
#include "terminal/tty.h"
#include "terminal/wait.h"

namespace devices {
namespace {

using Kind = TextFileHandle::Kind;

// Fill chooses by this: kLine asks the console service, kByte and kBlock read fd_, and kNothing
// sets the physical end without any read.
enum class Reading : uint8_t {
  kNothing,  // at its end at once
  kLine,     // a typed line of the console
  kByte,     // a byte at a time: what follows belongs to the keyboard
  kBlock,    // kReadSize bytes at once
};

// WriteHeld chooses by this. Only kDescriptor, and kTerminal when standard output is redirected,
// use fd_.
enum class Writing : uint8_t {
  kDescriptor,  // every byte to the file
  kTerminal,    // through the console when standard output is the terminal, else as a file
  kConsole,     // through the console
  kDiscard,
  kPrinter,
};

// What differs between kinds is kept here as data. A full buffer is passed on for every kind;
// passes_lines adds a pass at each line end.
struct DeviceKind {
  Kind kind;
  Reading reading;
  Writing writing;
  bool passes_lines;   // output goes on at every line end, not when kOutputHold bytes are held
  int write_failure;   // the runtime error of a write it refuses
};

// clang-format off
constexpr DeviceKind kDeviceKinds[] = {
  //  kind                   reading            writing              lines  write failure
  {Kind::kDisk,           Reading::kBlock,   Writing::kDescriptor, false, kDiskWriteError},
  {Kind::kStandardStream, Reading::kByte,    Writing::kTerminal,   true,  kDeviceWriteFault},
  {Kind::kConsole,        Reading::kLine,    Writing::kConsole,    true,  kDeviceWriteFault},
  {Kind::kNull,           Reading::kNothing, Writing::kDiscard,    true,  kDeviceWriteFault},
  {Kind::kPrinter,        Reading::kNothing, Writing::kPrinter,    true,  kDeviceWriteFault},
};
// clang-format on
static_assert(sizeof kDeviceKinds / sizeof kDeviceKinds[0] == 5, "a row for every kind");

// The enum value is the row number, so a new Kind needs its row at the same position; the two
// assertions around this function hold that at compile time.
const DeviceKind& DeviceOf(Kind kind) { return kDeviceKinds[static_cast<int>(kind)]; }

constexpr bool RowsInKindOrder() {
  for (size_t i = 0; i < sizeof kDeviceKinds / sizeof kDeviceKinds[0]; ++i) {
    // Kind::kConsole has the value 2, for example, so its row must stand at index 2; two swapped
    // rows stop the build here.
    if (static_cast<size_t>(kDeviceKinds[i].kind) != i) return false;
  }
  return true;
}
static_assert(RowsInKindOrder(), "the device table is indexed by kind");

// Both are set only by Fail under OnFailure::kRecord. A later open that succeeds leaves them as
// they are, so read them right after a failed one.
int g_last_io_error = 0;
int g_last_os_error = 0;

// Without services: the console is standard input and output, a failure ends the program.
size_t ReadPlainLine(char* out, size_t capacity) {
  size_t length = 0;
  char byte;
  while (os::Read(os::kStandardInput, &byte, 1) == 1 && byte != '\n' && byte != '\r') {
    if (length < capacity) out[length++] = byte;
  }
  return length;
}
void WritePlain(std::string_view text) { os::WriteAll(os::kStandardOutput, text.data(), text.size()); }
void FailPlainly(int code, IoSite, int os_error, std::string_view subject, std::string_view reason) {
  WriteFailureLine(subject, !reason.empty() ? reason : os_error != 0 ? strerror(os_error) : "input/output error");
  os::Exit(code);
}
void NoOne(TextFileHandle*) {}

FileServices g_services = {ReadPlainLine, WritePlain, FailPlainly, NoOne, NoOne};

bool ParentExists(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return true;
  char parent[256];
  size_t length = static_cast<size_t>(slash - path);
  if (length == 0) return true;
  std::memcpy(parent, path, length);
  parent[length] = '\0';
  os::FileStatus info;
  return os::StatusOfPath(parent, &info) && info.kind == os::FileStatus::kFolder;
}

// ENOENT covers both a missing file and a missing directory, which have separate codes here: for
// "a/b.txt" the result is 2 when directory a exists and 3 when it does not.
int OpenErrorCode(int os_error, const char* path) {
  switch (os_error) {
    case ENOENT:
      return ParentExists(path) ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
      return kDiskWriteError;
    default:
      return kAccessDenied;
  }
}

}  // namespace

// Replaces all five functions together. Each must be set, since they are called unchecked.
void SetFileServices(const FileServices& services) { g_services = services; }

// Fail and RequireInput have no return statement after calling this, so it must never come back,
// even when the installed handler does.
void FileFailure(int code, IoSite site, int os_error, std::string_view subject, std::string_view reason) {
  g_services.fail(code, site, os_error, subject, reason);
  os::Exit(code);  // a failure handler does not return
}

int LastIoError() {
  int code = g_last_io_error;
  g_last_io_error = 0;
  return code;
}

// Reading the code through LastIoError does not clear this value, so the two can be read in that
// order.
int LastOsError() { return g_last_os_error; }

void WriteFailureLine(std::string_view subject, std::string_view reason, std::string_view more) {
  char line[1024];
  size_t length = 0;
  auto add = [&](std::string_view text) { AppendCut(line, sizeof line, &length, text); };
  add(os::ProgramShortName());
  add(": ");
  if (!subject.empty()) {
    add(subject);
    add(": ");
  }
  add(reason);
  add(more);
  if (length == sizeof line) --length;  // the line's end is never cut off
  line[length++] = '\n';
  os::WriteAll(os::kStandardError, line, length);
}

// Only the name changes: an open handle keeps its descriptor, and the new name is resolved at the
// next open.
void TextFileHandle::Assign(std::string_view name) { name_.Assign(name.substr(0, 79)); }

// Returns only for kRecord, and then false, so that an open can return its result directly.
bool TextFileHandle::Fail(int code, IoSite site, int os_error, OnFailure on_failure) {
  if (on_failure == OnFailure::kRecord) {
    g_last_io_error = code;
    g_last_os_error = os_error;
    return false;
  }
  FileFailure(code, site, os_error, name_.View());
}

bool TextFileHandle::Open(Mode mode, unsigned flags, IoSite site, OnFailure on_failure) {
  if (IsOpen()) Close();
  dos_names::ResolvedName resolved = dos_names::Resolve(name_.View());
  buffer_length_ = 0;
  buffer_position_ = 0;
  at_physical_end_ = false;
  may_wait_ = false;
  fd_ = -1;
  if (resolved.standard_stream) {
    kind_ = Kind::kStandardStream;
    fd_ = mode == Mode::kInput ? os::kStandardInput : os::kStandardOutput;
    may_wait_ = true;
  } else if (resolved.device == dos_names::Device::kConsole) {
    kind_ = Kind::kConsole;
  } else if (resolved.device == dos_names::Device::kNull) {
    kind_ = Kind::kNull;
  } else if (resolved.device == dos_names::Device::kPrinter) {
    kind_ = Kind::kPrinter;
  } else {
    kind_ = Kind::kDisk;
    // A handle kept beneath the working directory through no link is stricter
    // than guest mode; every other open keeps to guest mode's limits.
    auto open_file = [&](unsigned open_flags) {
      return beneath_ ? os::OpenFileBeneath(resolved.path, open_flags)
                      : guest::OpenFile(resolved.path, open_flags, name_.View());
    };
    int fd = open_file(flags);
    if (fd < 0 && errno == EACCES && (flags & os::kAccessMask) == os::kReadWrite) {
      // A file that may be written but not read is still appended to.
      flags = (flags & ~os::kAccessMask) | os::kWriteOnly;
      fd = open_file(flags);
    }
    if (fd < 0) {
      int os_error = errno;
      return Fail(OpenErrorCode(os_error, resolved.path), site, os_error, on_failure);
    }
    os::FileStatus info;
    bool known = os::StatusOf(fd, &info);
    if (known && info.kind == os::FileStatus::kFolder) {
      os::Close(fd);
      return Fail(kAccessDenied, site, EISDIR, on_failure);
    }
    fd_ = fd;
    may_wait_ = !known || info.kind != os::FileStatus::kRegular;  // a pipe or a device: a read may wait
    // A watched run's own writing is no save of the author's.
    if (known && mode == Mode::kOutput) replay::Wrote(info.device, info.inode);
  }
  mode_ = mode;
  g_services.opened(this);
  return true;
}

bool TextFileHandle::OpenForReading(OnFailure on_failure) {
  return Open(Mode::kInput, os::kReadOnly, IoSite::kOpenForReading, on_failure);
}

bool TextFileHandle::CreateForWriting(OnFailure on_failure) {
  return Open(Mode::kOutput, os::kWriteOnly | os::kCreate | os::kTruncate, IoSite::kCreateForWriting, on_failure);
}

bool TextFileHandle::CreateWhenMissing(OnFailure on_failure) {
  return Open(Mode::kOutput, os::kWriteOnly | os::kCreate, IoSite::kCreateForWriting, on_failure);
}

bool TextFileHandle::OpenForAppending(OnFailure on_failure) {
  if (!Open(Mode::kOutput, os::kReadWrite | os::kAppend, IoSite::kOpenForAppending, on_failure)) return false;
  if (kind_ != Kind::kDisk || !guest::MayCutAtCtrlZ()) return true;
  os::FileStatus info;
  if (!os::StatusOf(fd_, &info) || info.kind != os::FileStatus::kRegular) return true;
  int64_t size = info.size;
  int64_t tail = size < static_cast<int64_t>(kCtrlZTail) ? size : static_cast<int64_t>(kCtrlZTail);
  uint8_t last[kCtrlZTail];
  long count = tail > 0 ? os::ReadAt(fd_, last, static_cast<size_t>(tail), size - tail) : 0;
  // Only an end-of-file mark is cut: the run of Ctrl-Z and NUL bytes that ends
  // the file, as editors and record-padded files leave it, from its first
  // Ctrl-Z on. A Ctrl-Z typed into a line before it is text.
  long run = count;
  while (run > 0 && (last[run - 1] == 26 || last[run - 1] == 0)) --run;
  for (long i = run; i < count; ++i) {
    if (last[i] == 26) {
      if (!os::Truncate(fd_, size - tail + i)) {
        int os_error = errno;
        os::Close(fd_);
        fd_ = -1;
        mode_ = Mode::kClosed;
        g_services.closed(this);
        return Fail(kAccessDenied, IoSite::kOpenForAppending, os_error, on_failure);
      }
      break;
    }
  }
  return true;
}

// A closed handle gives code 103, one open for output 104. It returns only when input is allowed.
bool TextFileHandle::RequireInput(IoSite site) {
  if (mode_ == Mode::kInput) return true;
  FileFailure(mode_ == Mode::kClosed ? kFileNotOpen : kFileNotOpenForInput, site, 0, name_.View());
}

void TextFileHandle::RequireOutput(IoSite site) {
  if (mode_ == Mode::kOutput) return;
  FileFailure(mode_ == Mode::kClosed ? kFileNotOpen : kFileNotOpenForOutput, site, 0, name_.View());
}

bool TextFileHandle::Fill() {
  buffer_position_ = 0;
  buffer_length_ = 0;
  if (at_physical_end_) return false;
  const DeviceKind& device = DeviceOf(kind_);
  if (device.reading == Reading::kNothing) {
    at_physical_end_ = true;
    return false;
  }
  if (device.reading == Reading::kLine) {
    // A typed line, as the console device gives it; a Ctrl-Z in it ends the text.
    char line[keyboard::kInputLineLimit + 1];
    size_t length = g_services.read_console_line(line, keyboard::kInputLineLimit);
    std::memcpy(buffer_, line, length);
    buffer_[length] = 13;
    buffer_[length + 1] = 10;
    buffer_length_ = static_cast<uint16_t>(length + 2);
    return true;
  }
  size_t wanted = device.reading == Reading::kByte ? 1 : kReadSize;
  if (may_wait_) {
    // A read that would wait shows the screen first, as every wait does; a
    // Ctrl-C meanwhile is for the next console operation.
    while (terminal::Wait(fd_, -1, false) != terminal::WaitEnd::kReady) {
    }
  }
  while (true) {
    long count = os::Read(fd_, buffer_, wanted);
    if (count > 0) {
      buffer_length_ = static_cast<uint16_t>(count);
      return true;
    }
    if (count == 0) {
      at_physical_end_ = true;
      return false;
    }
    if (errno != EINTR) FileFailure(kDiskReadError, IoSite::kReadByte, errno, name_.View());
  }
}

// may_wait_ rules out a pipe or device that was opened through an ordinary path and so has the
// kind kDisk.
bool TextFileHandle::Rewindable() const { return mode_ == Mode::kInput && kind_ == Kind::kDisk && !may_wait_; }

bool TextFileHandle::Rewind() {
  if (!Rewindable() || !os::Rewind(fd_)) return false;
  buffer_length_ = 0;
  buffer_position_ = 0;
  at_physical_end_ = false;
  return true;
}

// Does not advance, but may block in Fill. Buffer bytes are unsigned, so a byte of 255 stays
// distinct from -1.
int TextFileHandle::PeekByte() {
  if (buffer_position_ >= buffer_length_ && !Fill()) return -1;
  return buffer_[buffer_position_];
}

bool TextFileHandle::AtEnd() {
  RequireInput(IoSite::kReadByte);
  int next = PeekByte();
  return next < 0 || next == 26;
}

bool TextFileHandle::AtPhysicalEnd() {
  RequireInput(IoSite::kReadByte);
  return PeekByte() < 0;
}

// A Ctrl-Z in the file is consumed and also returned as 26; AtPhysicalEnd tells it from the end of
// the file.
uint8_t TextFileHandle::ReadByte() {
  RequireInput(IoSite::kReadByte);
  int next = PeekByte();
  if (next < 0) return 26;
  ++buffer_position_;
  return static_cast<uint8_t>(next);
}

size_t TextFileHandle::ReadBytes(uint8_t* out, size_t capacity) {
  RequireInput(IoSite::kReadByte);
  size_t count = 0;
  // The capacity is tested before the peek, so a full output never causes another read that might
  // wait.
  while (count < capacity && PeekByte() >= 0) {
    size_t wanted = buffer_length_ - buffer_position_;
    if (wanted > capacity - count) wanted = capacity - count;
    const uint8_t* start = buffer_ + buffer_position_;
    const void* ctrl_z = std::memchr(start, 26, wanted);
    // Whole runs are copied up to a Ctrl-Z. With 10 bytes buffered, room for 6 and a Ctrl-Z at
    // index 3, three bytes are taken and the position rests on the Ctrl-Z, where AtEnd is true.
    size_t taken = ctrl_z != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(ctrl_z) - start) : wanted;
    std::memcpy(out + count, start, taken);
    count += taken;
    buffer_position_ = static_cast<uint16_t>(buffer_position_ + taken);
    if (ctrl_z != nullptr) break;
  }
  return count;
}

// With capacity 3, the input "abcde", 13, 10, "X" gives "abc"; "de" and the line end are skipped,
// and the next read starts at "X".
size_t TextFileHandle::ReadLineInto(char* out, size_t capacity) {
  RequireInput(IoSite::kReadLine);
  size_t length = 0;
  int next;
  // A line ends at a carriage return, and at a line feed alone, as Linux texts end them.
  auto line_end = [](int byte) { return byte == 13 || byte == 10 || byte == 26; };
  while ((next = PeekByte()) >= 0 && !line_end(next) && length < capacity) {
    out[length++] = static_cast<char>(next);
    ++buffer_position_;
  }
  while ((next = PeekByte()) >= 0 && !line_end(next)) ++buffer_position_;
  if (next == 13) {
    ++buffer_position_;
    // The peek may refill the buffer, so a 13 and 10 split between two reads still count as one
    // line end.
    if (PeekByte() == 10) ++buffer_position_;
  } else if (next == 10) {
    ++buffer_position_;
  }
  return length;
}

bool TextFileHandle::WriteHeld() {
  std::string_view held(reinterpret_cast<char*>(buffer_), buffer_length_);
  switch (DeviceOf(kind_).writing) {
    case Writing::kTerminal:
      if (!terminal::OutputIsTerminal()) return os::WriteAll(fd_, buffer_, buffer_length_);
      // Lines for the terminal go through the console, so the screen stays whole.
      g_services.write_console(held);
      return true;
    case Writing::kDescriptor:
      return os::WriteAll(fd_, buffer_, buffer_length_);
    case Writing::kConsole:
      g_services.write_console(held);
      return true;
    case Writing::kDiscard:
      return true;
    case Writing::kPrinter:
      return printer::Write(held.data(), held.size());
  }
  return true;
}

void TextFileHandle::PassOn(IoSite site) {
  if (buffer_length_ == 0) return;
  bool written = WriteHeld();
  // Taken before any other call can change errno. The buffer is then emptied even on failure, so a
  // later flush does not send the same bytes again.
  int os_error = errno;
  buffer_length_ = 0;
  if (written) return;
  if (kind_ == Kind::kPrinter) {
    char reason[64];
    std::string_view destination = printer::Failure(reason);
    FileFailure(kDeviceWriteFault, IoSite::kPrinterWrite, 0, destination, reason);
  }
  FileFailure(DeviceOf(kind_).write_failure, site, os_error, name_.View());
}

// Between calls fewer than kOutputHold bytes are held, so there is always room and the loop
// advances. With 100 bytes held and 500 to write, 412 fill the buffer and go out, and 88 stay
// held.
void TextFileHandle::Write(std::string_view text) {
  RequireOutput(IoSite::kWriteText);
  while (!text.empty()) {
    size_t room = kOutputHold - buffer_length_;
    size_t count = text.size() < room ? text.size() : room;
    std::memcpy(buffer_ + buffer_length_, text.data(), count);
    buffer_length_ = static_cast<uint16_t>(buffer_length_ + count);
    text.remove_prefix(count);
    if (buffer_length_ == kOutputHold) PassOn(IoSite::kWriteText);
  }
}

void TextFileHandle::WriteLineEnd() {
  // Checked here as well as in Write, so that the error carries the site of the line end.
  RequireOutput(IoSite::kWriteLineEnd);
  Write("\r\n");
  if (DeviceOf(kind_).passes_lines) PassOn(IoSite::kWriteLineEnd);
}

// Needed for text without a line end, such as a prompt, which otherwise stays held until the
// buffer fills or the handle closes.
void TextFileHandle::Flush() {
  RequireOutput(IoSite::kFlush);
  PassOn(IoSite::kFlush);
}

// Held console output is dropped and counts as success. The handle stays open and the closed
// service is not called.
bool TextFileHandle::FlushQuietly() {
  if (mode_ != Mode::kOutput || buffer_length_ == 0) return true;
  Writing writing = DeviceOf(kind_).writing;
  bool written = true;
  // On the way out the console is not written again.
  if (writing == Writing::kDescriptor || writing == Writing::kPrinter ||
      (writing == Writing::kTerminal && !terminal::OutputIsTerminal())) {
    written = WriteHeld();
  }
  buffer_length_ = 0;
  return written;
}

void TextFileHandle::Close() {
  if (mode_ == Mode::kClosed) FileFailure(kFileNotOpen, IoSite::kClose, 0, name_.View());
  if (mode_ == Mode::kOutput) PassOn(IoSite::kClose);
  g_services.closed(this);
  mode_ = Mode::kClosed;
  if (kind_ == Kind::kDisk && fd_ >= 0 && !os::Close(fd_) && errno != EINTR) {
    fd_ = -1;
    FileFailure(kDiskWriteError, IoSite::kClose, errno, name_.View());
  }
  fd_ = -1;  // the standard streams themselves stay open
}

void TextFileHandle::CloseQuietly() {
  if (mode_ != Mode::kClosed && kind_ == Kind::kDisk && fd_ >= 0) os::Close(fd_);
  if (mode_ != Mode::kClosed) g_services.closed(this);
  fd_ = -1;
  mode_ = Mode::kClosed;
  buffer_length_ = 0;
}

// Built at the first call and shared by all callers.
TextFileHandle& PrinterDevice() {
  static TextFileHandle printer_device;
  return printer_device;
}

// The handle is reported to the services in force at this moment, so SetFileServices has to come
// first if they are to track it.
void OpenPrinterDevice() {
  PrinterDevice().Assign("LPT1");
  PrinterDevice().CreateForWriting();
}

void FinishPrinter(int exit_code) {
  // Finish stands first so that the job is ended whatever the exit code; a program already failing
  // keeps its own code.
  if (printer::Finish() || exit_code != 0) return;
  char reason[64];
  std::string_view destination = printer::Failure(reason);
  FileFailure(kDeviceWriteFault, IoSite::kPrinterFinish, 0, destination, reason);
}

}  // namespace devices
