// Text files and devices, and the errors of the file layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/bounded_string.h"
#include "devices/dos_names.h"

namespace devices {

// The classic error numbering; each is also the exit code of RuntimeErrorExit.
enum IoErrorCode : int {
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kDiskReadError = 100,
  kDiskWriteError = 101,
  kFileNotOpen = 103,
  kFileNotOpenForInput = 104,
  kFileNotOpenForOutput = 105,
  kDeviceWriteFault = 160,
  kDeviceReadFault = 161,
};

// Where a runtime error happened, shown as two groups of four hexadecimal
// digits: the layer, then the operation. The numbers never change.
enum class IoSite : uint32_t {
  kOpenForReading = 0x00010001,
  kCreateForWriting = 0x00010002,
  kOpenForAppending = 0x00010003,
  kReadByte = 0x00010004,
  kReadLine = 0x00010005,
  kWriteText = 0x00010006,
  kWriteLineEnd = 0x00010007,
  kFlush = 0x00010008,
  kClose = 0x00010009,
  kConsoleRead = 0x00020001,
  kConsoleWrite = 0x00020002,
  kPrinterWrite = 0x00030001,
  kPrinterFinish = 0x00030002,  // the print command ended in failure
};

class TextFileHandle;

// What the layers above give the file layer: the console as a device, what
// becomes of a failure, and who keeps the list of open files. Set once at
// start-up; a program that sets none has failures end it with the code, its
// reason on standard error.
struct FileServices {
  // Reads an echoed line of at most 126 typed characters; returns the length kept.
  size_t (*read_console_line)(char* out, size_t capacity);
  void (*write_console)(std::string_view text);
  // Ends the program: "Runtime error NNN at XXXX:XXXX." and the code as exit
  // code; the file's name and why (the operating system's errno, 0 for none,
  // or a reason in words) may follow on standard error.
  void (*fail)(int code, IoSite site, int os_error, std::string_view subject, std::string_view reason);
  void (*opened)(TextFileHandle* handle);
  void (*closed)(TextFileHandle* handle);
};
void SetFileServices(const FileServices& services);

// Ends the program through FileServices::fail.
[[noreturn]] void FileFailure(int code, IoSite site, int os_error = 0, std::string_view subject = {},
                              std::string_view reason = {});

// The code of the last failed open made with OnFailure::kRecord; cleared when read.
int LastIoError();
// The operating system's errno of that failure, 0 for none.
int LastOsError();

// "PROGRAM: SUBJECT: REASON" (or "PROGRAM: REASON" without a subject) on
// standard error; `more` follows the reason.
void WriteFailureLine(std::string_view subject, std::string_view reason, std::string_view more = {});

enum class OnFailure { kExit, kRecord };

// Standard input and output stand for the empty name; output to disk files is
// held until 512 bytes are, so that a whole line of 255 characters and its
// CR LF goes out in one write; devices pass their output on at every line end.
class TextFileHandle {
 public:
  static constexpr size_t kOutputHold = 512;  // output held before it is written
  static constexpr size_t kCtrlZTail = 128;   // the last bytes of a file appended to searched for a Ctrl-Z
  static constexpr size_t kReadSize = 1024;   // input read from a disk file at once
  static_assert(kOutputHold <= kReadSize, "output is held in the input buffer");

  // Names the file; at most 79 characters of the name count.
  void Assign(std::string_view name);
  // From now on the file is reached only beneath the working directory and
  // through no symbolic link.
  void StayBeneath() { beneath_ = true; }
  std::string_view Name() const { return name_.View(); }

  bool OpenForReading(OnFailure on_failure = OnFailure::kExit);
  // Creates the file, or empties it when it exists.
  bool CreateForWriting(OnFailure on_failure = OnFailure::kExit);
  // Creates the file empty when it does not exist; an existing file keeps its bytes.
  bool CreateWhenMissing(OnFailure on_failure = OnFailure::kExit);
  // The file must exist. When one of its last 128 bytes is a Ctrl-Z, it is cut
  // at the first of them; every write then goes to where the file ends.
  bool OpenForAppending(OnFailure on_failure = OnFailure::kExit);

  // A file on disk can be read again from its start; a pipe or a device cannot.
  bool Rewindable() const;
  // Back to the start of a file open for reading; false when it cannot go back.
  bool Rewind();

  void Flush();
  void Close();
  bool IsOpen() const { return mode_ != Mode::kClosed; }

  // True at the physical end and when the next byte is a Ctrl-Z.
  bool AtEnd();
  // True at the physical end only: a Ctrl-Z there is a byte like any other.
  bool AtPhysicalEnd();
  // Every byte, 13 and 10 included; at the physical end 26, without advancing.
  uint8_t ReadByte();
  // What ReadByte would give, called until AtEnd or `capacity` bytes: stops
  // before a Ctrl-Z. Returns the count.
  size_t ReadBytes(uint8_t* out, size_t capacity);
  // Stops at 13, at a 10 alone, at 26 or when the capacity is full; the rest of
  // the line up to its end, and one 10 right after a 13, are skipped. 26 is
  // never consumed.
  template <size_t N>
  void ReadLine(BoundedString<N>& line) {
    char bytes[N];
    size_t length = ReadLineInto(bytes, N);
    line.Assign(std::string_view(bytes, length));
  }

  void Write(std::string_view text);
  void WriteLineEnd();

  // Writes out what the buffer holds without ending the program on failure;
  // false when something could not be written. For the way out.
  bool FlushQuietly();
  // Closes without writing anything more.
  void CloseQuietly();

  // The kinds of file a name can reach: one row each in the device table.
  enum class Kind : uint8_t { kDisk, kStandardStream, kConsole, kNull, kPrinter };

 private:
  enum class Mode : uint8_t { kClosed, kInput, kOutput };

  bool Fail(int code, IoSite site, int os_error, OnFailure on_failure);
  bool Open(Mode mode, unsigned flags, IoSite site, OnFailure on_failure);
  bool Fill();
  int PeekByte();  // -1 at the physical end
  size_t ReadLineInto(char* out, size_t capacity);
  void PassOn(IoSite site);
  // Hands the held output to the device; false with errno set when it refused it.
  bool WriteHeld();
  void RequireOutput(IoSite site);
  bool RequireInput(IoSite site);

  BoundedString<79> name_;
  int fd_ = 0;  // read only while open, so that a handle never opened is all zeros
  Mode mode_ = Mode::kClosed;
  Kind kind_ = Kind::kDisk;
  uint16_t buffer_length_ = 0;
  uint16_t buffer_position_ = 0;
  bool at_physical_end_ = false;
  bool may_wait_ = false;  // not a regular file: a read can block
  bool beneath_ = false;
  uint8_t buffer_[kReadSize] = {};  // last, so that the fields above share a page
};

// The printer as a text file on "LPT1", passing every byte unchanged. Opened
// at start-up; its destination is reached at the first line written.
TextFileHandle& PrinterDevice();
void OpenPrinterDevice();

// Ends the print job on the way out. When the print command failed and the
// program would otherwise end well, that is a device write fault.
void FinishPrinter(int exit_code);

}  // namespace devices
