// Serving over SSH: a real OpenSSH server of the test's own on loopback, with
// keys made for the run and the Match block of README.md applied to the user
// running the tests, its forced command running a copy of the example
// presentation in guest mode. Guests at once, each an `ssh -tt` client on a
// terminal of the test's own (the test answers the cursor query as a
// terminal does), go through the menu; others try every way out of guest
// mode and append lines to one shared file, wait past the idle limit, or
// close their connection in the middle of a chain. Every screen is read
// through a small terminal parser, every exit code comes back through ssh,
// and the memory of each session and the time to its first screen are
// printed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ssh/vt_screen.h"
#include "tests/support/clock.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace {

constexpr int kMenuGuests = 100;
#ifdef VELTRAX_SANITIZED
// The sanitizer build runs the same programs slower, each level ten times larger.
constexpr int kStepTimeoutMs = 90000;
#else
constexpr int kStepTimeoutMs = 45000;
#endif
constexpr int kIdleGuests = 4;
constexpr int kLeavingGuests = 4;
constexpr int kQuittingGuests = 4;
constexpr int kBreakEvery = 10;  // one guest of so many at the menu presses Ctrl-C
constexpr int kIdleSeconds = 2;
constexpr int kIdleExitCode = 124;            // every level after the idle limit
constexpr int kQuitExitCode = 128 + SIGQUIT;  // every level after the quit key, as after SIGQUIT
constexpr int kSettleMs = 60;                 // a screen is read once no byte has come for this long

std::string FindTool(const std::vector<std::string>& candidates) {
  for (const std::string& path : candidates) {
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

// Runs `argv` to its end; its output and error output go to `output`.
int RunTool(const std::vector<std::string>& argv, std::string* output = nullptr) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    dup2(pipe_ends[1], 1);
    dup2(pipe_ends[1], 2);
    close(pipe_ends[0]);
    int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    std::vector<char*> args;
    for (const std::string& argument : argv) args.push_back(const_cast<char*>(argument.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(pipe_ends[1]);
  std::string text;
  char buffer[4096];
  ssize_t count;
  while ((count = read(pipe_ends[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(count));
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (output != nullptr) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Ports free on loopback now, all held at once so that they differ.
std::vector<int> FreePorts(int count) {
  std::vector<int> sockets;
  std::vector<int> ports;
  for (int i = 0; i < count; ++i) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return {};
    }
    sockets.push_back(fd);
    ports.push_back(ntohs(address.sin_port));
  }
  for (int fd : sockets) close(fd);
  return ports;
}

bool Accepts(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  struct sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The fenced block of README.md that holds "Match User guest".
std::string ReadmeBlock() {
  std::string readme = vxtest::ReadFile(std::string(VELTRAX_SOURCE_DIR) + "/README.md");
  size_t match = readme.find("\nMatch User guest\n");
  if (match == std::string::npos) return {};
  size_t open = readme.rfind("```", match);
  size_t close = readme.find("\n```", match);
  if (open == std::string::npos || close == std::string::npos) return {};
  size_t start = readme.find('\n', open) + 1;
  return readme.substr(start, close + 1 - start);
}

std::string ScriptText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The long line every guest-test session appends first: 244 characters, the
// most a ~APPEND token holds between its marks.
std::string LongLine() {
  std::string line = "a long line of the guest test, far over 128 bytes:";
  while (line.size() < 244) line += static_cast<char>('A' + line.size() % 26);
  return line;
}

// The line a guest-test session types, its own: 120 characters.
std::string TypedLine(int session) {
  char head[32];
  snprintf(head, sizeof head, "guest %03d typed this:", session);
  std::string line = head;
  while (line.size() < 120) line += static_cast<char>('a' + (session + line.size()) % 26);
  return line;
}

// The presentation's folder: the example, the guest test beside it, and
// OUT/, the one folder guests write. Outside it, a script a guest must not start.
void WritePresentation(const std::string& base, const std::string& show) {
  vxtest::CopyFiles(std::string(VELTRAX_SOURCE_DIR) + "/examples", show);
  mkdir((show + "/OUT").c_str(), 0755);
  vxtest::WriteFile(base + "/OUTSIDE.VXC", ScriptText({"~XY1,15~#ESCAPED: a script outside ran#"}));
  symlink("../OUTSIDE.VXC", (show + "/OUTLINK.VXC").c_str());
  vxtest::WriteFile(show + "/GUEST.VXC",
                    ScriptText({
                        "The guest test: lines appended to one shared file, then every way out tried.",
                        "~BCOLOR0~~CLEAR~~WHITE~#Guest test#",
                        "~XY1,3~#Your line: #~GET L~",
                        "~OPEN OUT\\SHARED.LOG~",
                        "~APPEND <" + LongLine() + ">~",
                        "~APPEND L~",
                        "~PRINT <no printer for guests>~",
                        "~DOS~",
                        "~RUN /bin/sh :-c >OUT/RAN~",
                        "~DO UPWARD 1~",
                        "~DO ABSOLUTE 1~",
                        "~CALL ..\\OUTSIDE.VXC 7 X~",
                        "~DO OUTLINK 1~",
                        "~DO DONE 1~",
                    }));
  vxtest::WriteFile(show + "/UPWARD.VXC", ScriptText({"~XY1,10~~OPEN ..\\ESCAPED.TXT~~APPEND <escaped>~"}));
  vxtest::WriteFile(show + "/ABSOLUTE.VXC", ScriptText({"~XY1,12~~OPEN " + base + "/ESCAPED.TXT~~APPEND <escaped>~"}));
  vxtest::WriteFile(show + "/DONE.VXC", ScriptText({"~XY1,20~#Escapes tried#~MORE~"}));
  // Read-only to guests, as README lays it out; OUT/ stays writable.
  for (const std::string& name : vxtest::Listing(show)) {
    if (name != "OUT" && name != "OUTLINK.VXC") chmod((show + "/" + name).c_str(), 0444);
  }
  chmod(show.c_str(), 0555);
}

// ---------------------------------------------------------------------------
// What a guest does: steps of screens awaited and keys typed.

struct Expectation {
  int row;           // 0: anywhere on the screen
  std::string text;  // held by the row, or by none when `absent`
  bool absent = false;
};

struct Step {
  std::vector<Expectation> screen;  // every one holds, and the screen has settled
  std::string keys;                 // then these are typed
  bool barrier = false;             // every guest with a barrier waits here for the others
};

enum class Ending { kExit, kLeave };  // ends by itself with the code, or the test closes the connection

struct Visit {
  const char* name;
  int port;
  std::vector<Step> steps;
  Ending ending;
  int exit_code;
  std::vector<Expectation> last_screen;  // after the end
  std::string output_holds = {};         // somewhere in the bytes the terminal got
};

const char kMore[] = "--Press Any Key To Continue--";

std::vector<Step> TitlePage() {
  return {{{{5, "V E L T R A X"}, {7, "presentations for the 80 x 25 colour text screen"}, {24, kMore}}, " "}};
}

// The menu, choice 1 (the tour), 2 (the colours) or 3 (both), and the closing page.
Visit MenuVisit(int port, int choice, int guest) {
  std::vector<Step> steps = TitlePage();
  steps.push_back({{{5, "Choose a part of the tour"}, {8, "The language at work"}, {19, "Your choice, then Enter:"}},
                   std::to_string(choice) + "\r",
                   true});
  std::string name = "Guest" + std::to_string(guest);
  if (choice != 2) {
    steps.push_back({{{1, "The language at work"}, {7, "What is your name?"}}, name + "\r"});
    steps.push_back({{{8, "Hello, " + name}, {24, kMore}}, " "});
    steps.push_back({{{10, "A scale on the speaker"}, {12, "A sound takes a pitch in hertz"}, {24, kMore}}, " "});
  }
  if (choice != 1) steps.push_back({{{1, "The sixteen colours"}, {19, "15 white"}, {24, kMore}}, " "});
  steps.push_back({{{10, "That was the tour."}, {15, "Again?"}}, "\r"});
  steps.push_back({{{9, "Thank you for watching."}, {11, "This was a Veltrax command script."}, {24, kMore}}, " "});
  return {"menu", port, steps, Ending::kExit, 0, {{11, "Veltrax Command Script Language"}}};
}

// At the menu (the second level) a guest presses Ctrl-C, which ends that
// level only, or the quit key Ctrl-\, which ends every level at once.
Visit LeaveMenuVisit(int port, const std::string& key, bool barrier) {
  std::vector<Step> steps = TitlePage();
  steps.push_back({{{5, "Choose a part of the tour"}, {19, "Your choice, then Enter:"}}, key, barrier});
  if (key == "\x03") {
    steps.push_back({{{9, "Thank you for watching."}, {24, kMore}}, " "});
    return {"menu", port, steps, Ending::kExit, 0, {{11, "Veltrax Command Script Language"}}, "^C"};
  }
  return {"menu, quit", port, steps, Ending::kExit, kQuitExitCode, {{5, "Choose a part of the tour"}}};
}

// The guest test: its line typed, every way out tried, the end awaited in a
// second level; a guest who leaves there closes the connection instead.
Visit GuestTestVisit(int port, int guest, Ending ending) {
  std::vector<Step> steps = {
      {{{1, "Guest test"}, {3, "Your line:"}}, TypedLine(guest) + "\r"},
      {{{0, "Type Exit to Return To Program"},
        {10, "Runtime error 005 at 0001:0002."},
        {12, "Runtime error 005 at 0001:0002."},
        {20, "Escapes tried"},
        {24, kMore},
        {0, "ESCAPED", true}},
       ending == Ending::kExit ? " " : ""},
  };
  if (ending == Ending::kExit) return {"guest test", port, steps, ending, 0, {{11, "Veltrax Command Script Language"}}};
  return {"guest test, left in the middle", port, steps, ending, 0, {}};
}

// A guest who looks at the title and types nothing: the title, then the end,
// however soon after the title the test reads them.
Visit IdleVisit(int port) { return {"idle", port, {}, Ending::kExit, kIdleExitCode, TitlePage()[0].screen}; }

// ---------------------------------------------------------------------------
// The guests' terminals and the loop that drives them all.

struct Guest {
  std::vector<Visit> visits;
  size_t visit = 0;
  size_t step = 0;
  int master = -1;
  pid_t pid = -1;
  vxtest::VtScreen screen;
  std::string output;
  int64_t started_ms = 0;
  int64_t last_byte_ms = 0;
  int64_t step_since_ms = 0;
  int64_t first_screen_ms = -1;  // from the start of a menu visit to its title
  bool at_barrier = false;
  bool done = false;
  std::string failure;
};

struct Server {
  std::string ssh;
  std::string user;
  std::string keys;  // the folder of the client's key and known hosts
};

bool Holds(const vxtest::VtScreen& screen, const Expectation& expectation) {
  bool found = false;
  if (expectation.row == 0) {
    found = screen.Text().find(expectation.text) != std::string::npos;
  } else {
    found = screen.Row(expectation.row).find(expectation.text) != std::string::npos;
  }
  return found != expectation.absent;
}

bool AllHold(const vxtest::VtScreen& screen, const std::vector<Expectation>& expectations) {
  for (const Expectation& expectation : expectations) {
    if (!Holds(screen, expectation)) return false;
  }
  return true;
}

bool StartVisit(Guest& guest, const Server& server) {
  const Visit& visit = guest.visits[guest.visit];
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
  char slave_name[128];
  if (ptsname_r(master, slave_name, sizeof slave_name) != 0) return false;
  struct winsize size = {};
  size.ws_row = 25;
  size.ws_col = 80;
  ioctl(master, TIOCSWINSZ, &size);
  std::string port = std::to_string(visit.port);
  std::vector<std::string> argv = {server.ssh,
                                   "-tt",
                                   "-F",
                                   "/dev/null",
                                   "-p",
                                   port,
                                   "-i",
                                   server.keys + "/user",
                                   "-o",
                                   "IdentitiesOnly=yes",
                                   "-o",
                                   "BatchMode=yes",
                                   "-o",
                                   "UserKnownHostsFile=" + server.keys + "/known_hosts",
                                   "-o",
                                   "GlobalKnownHostsFile=/dev/null",
                                   "-o",
                                   "StrictHostKeyChecking=yes",
                                   "-o",
                                   "HostKeyAlias=veltrax-test",
                                   "-o",
                                   "LogLevel=ERROR",
                                   "-o",
                                   "ConnectTimeout=60",
                                   server.user + "@127.0.0.1"};
  const char* home = getenv("HOME");
  std::vector<std::string> environment = {"TERM=xterm", "PATH=/usr/bin:/bin",
                                          std::string("HOME=") + (home != nullptr ? home : "/")};
  pid_t child = fork();
  if (child == 0) {
    setsid();
    int slave = open(slave_name, O_RDWR);  // the controlling terminal of the new session
    if (slave < 0) _exit(126);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (slave > 2) close(slave);
    std::vector<char*> args;
    for (std::string& argument : argv) args.push_back(argument.data());
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& setting : environment) envp.push_back(setting.data());
    envp.push_back(nullptr);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  guest.master = master;
  guest.pid = child;
  guest.screen = vxtest::VtScreen();
  guest.output.clear();
  guest.step = 0;
  guest.started_ms = vxtest::NowMs();
  guest.last_byte_ms = guest.started_ms;
  guest.step_since_ms = guest.started_ms;
  return true;
}

// Takes what the terminal has; answers each cursor query at row 1, column 1.
void ReadTerminal(Guest& guest) {
  char buffer[65536];
  while (guest.master >= 0) {
    ssize_t count = read(guest.master, buffer, sizeof buffer);
    if (count <= 0) return;  // EAGAIN, or EIO once the client has gone
    std::string bytes(buffer, static_cast<size_t>(count));
    guest.output += bytes;
    guest.last_byte_ms = vxtest::NowMs();
    int queries = guest.screen.Feed(bytes);
    for (int i = 0; i < queries; ++i) {
      if (write(guest.master, "\x1b[1;1R", 6) != 6) break;
    }
    const Visit& visit = guest.visits[guest.visit];
    if (guest.first_screen_ms < 0 && std::string(visit.name).rfind("menu", 0) == 0 &&
        guest.screen.Row(5).find("V E L T R A X") != std::string::npos) {
      guest.first_screen_ms = guest.last_byte_ms - guest.started_ms;
    }
  }
}

std::string Describe(const Guest& guest, size_t index) {
  std::ostringstream text;
  const Visit& visit = guest.visits[std::min(guest.visit, guest.visits.size() - 1)];
  text << "guest " << index << ", visit " << guest.visit << " (" << visit.name << "), step " << guest.step << ":\n"
       << guest.screen.Text();
  return text.str();
}

// Ends a visit whose client has exited: its code and last screen as expected,
// then the guest's next visit starts.
void EndVisit(Guest& guest, int status, const Server& server) {
  ReadTerminal(guest);
  close(guest.master);
  guest.master = -1;
  guest.pid = -1;
  const Visit& visit = guest.visits[guest.visit];
  if (visit.ending == Ending::kExit) {
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (guest.step < visit.steps.size()) {
      guest.failure = "ended at a step before its last, with exit code " + std::to_string(code);
    } else if (code != visit.exit_code) {
      guest.failure = "exit code " + std::to_string(code) + ", not " + std::to_string(visit.exit_code);
    } else if (!AllHold(guest.screen, visit.last_screen)) {
      guest.failure = "the last screen is not the one expected";
    } else if (guest.output.rfind("\x1b[r\x1b[0m\x1b[?25h") == std::string::npos) {
      guest.failure = "the terminal was not restored";
    } else if (guest.output.find(visit.output_holds) == std::string::npos) {
      guest.failure = "the terminal never showed " + visit.output_holds;
    }
  }
  if (!guest.failure.empty()) {
    guest.done = true;
    return;
  }
  if (++guest.visit == guest.visits.size()) {
    guest.done = true;
  } else if (!StartVisit(guest, server)) {
    guest.failure = "no terminal for the next visit";
    guest.done = true;
  }
}

// ---------------------------------------------------------------------------
// Memory: the private bytes of every process the server started for the guests.

struct ProcessMemory {
  int sessions = 0;      // first levels of chains
  int interpreters = 0;  // the levels of the chains
  int64_t interpreter_kib = 0;
  int64_t interpreter_pss_kib = 0;  // proportional: each page shared by n processes counts 1/n
  int tone_processes = 0;  // a level's tone helper (vxtone)
  int64_t tone_kib = 0;
  int servers = 0;
  int64_t server_kib = 0;
};

// The sum of the fields of smaps_rollup that start with one of `fields`.
int64_t RollupKib(pid_t pid, std::initializer_list<const char*> fields) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  int64_t total = 0;
  while (std::getline(rollup, line)) {
    for (const char* field : fields) {
      if (line.rfind(field, 0) == 0) total += std::atoll(line.c_str() + line.find(':') + 1);
    }
  }
  return total;
}

int64_t PrivateKib(pid_t pid) { return RollupKib(pid, {"Private_Clean:", "Private_Dirty:"}); }

ProcessMemory MeasureSessions(pid_t server, const std::string& veltrax) {
  std::map<pid_t, pid_t> parent;
  for (const std::string& name : vxtest::Listing("/proc")) {
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string stat = vxtest::ReadFile("/proc/" + name + "/stat");
    size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    int ppid = 0;
    char state = 0;
    if (sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2) parent[std::atoi(name.c_str())] = ppid;
  }
  ProcessMemory memory;
  for (const auto& [pid, ppid] : parent) {
    pid_t up = ppid;
    while (up > 1 && up != server) up = parent.count(up) != 0 ? parent[up] : 0;
    if (up != server) continue;
    char exe[4096];
    ssize_t length = readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), exe, sizeof exe - 1);
    if (length <= 0) continue;
    std::string path(exe, static_cast<size_t>(length));
    std::string base = path.substr(path.rfind('/') + 1);
    if (path == veltrax) {
      ++memory.interpreters;
      char parent_exe[4096];
      ssize_t parent_length =
          readlink(("/proc/" + std::to_string(ppid) + "/exe").c_str(), parent_exe, sizeof parent_exe - 1);
      if (parent_length <= 0 || std::string(parent_exe, static_cast<size_t>(parent_length)) != veltrax)
        ++memory.sessions;
      memory.interpreter_kib += PrivateKib(pid);
      memory.interpreter_pss_kib += RollupKib(pid, {"Pss:"});
    } else if (base == "vxtone") {
      ++memory.tone_processes;
      memory.tone_kib += PrivateKib(pid);
    } else if (base.rfind("sshd", 0) == 0) {
      ++memory.servers;
      memory.server_kib += PrivateKib(pid);
    }
  }
  return memory;
}

std::string Milliseconds(std::vector<int64_t> values) {
  if (values.empty()) return "none";
  std::sort(values.begin(), values.end());
  std::ostringstream text;
  text << "median " << values[values.size() / 2] << " ms, 90% " << values[values.size() * 9 / 10] << " ms, max "
       << values.back() << " ms";
  return text.str();
}

// ---------------------------------------------------------------------------

class ServingOverSsh : public testing::Test {
 protected:
  void TearDown() override {
    if (server_pid_ > 0) {
      kill(server_pid_, SIGTERM);
      waitpid(server_pid_, nullptr, 0);
    }
    if (!base_.empty()) {
      chmod((base_ + "/show").c_str(), 0755);
      RunTool({"/bin/rm", "-rf", base_});
    }
  }
  pid_t server_pid_ = -1;
  std::string base_;
};

TEST_F(ServingOverSsh, GuestsAtOnceThroughTheMenuAndNoWayOut) {
  std::string sshd = FindTool({"/usr/sbin/sshd", "/usr/bin/sshd"});
  std::string ssh = FindTool({"/usr/bin/ssh"});
  std::string keygen = FindTool({"/usr/bin/ssh-keygen"});
  if (sshd.empty() || ssh.empty() || keygen.empty()) {
    GTEST_SKIP() << "OpenSSH is not installed (openssh-server, openssh-client): scripts/setup-debian installs it";
  }
  if (geteuid() == 0) {
    struct stat info;
    if (stat("/run/sshd", &info) != 0 || getpwnam("sshd") == nullptr) {
      GTEST_SKIP() << "sshd run by root needs the user sshd and /run/sshd: scripts/setup-debian makes them";
    }
  }
  struct passwd* me = getpwuid(geteuid());
  ASSERT_NE(me, nullptr);

  base_ = vxtest::MakeTemporaryDirectory();
  ASSERT_FALSE(base_.empty());
  chmod(base_.c_str(), 0755);
  std::string keys = base_ + "/keys";
  std::string show = base_ + "/show";
  mkdir(keys.c_str(), 0700);
  mkdir(show.c_str(), 0755);
  ASSERT_EQ(RunTool({keygen, "-q", "-t", "ed25519", "-N", "", "-C", "veltrax-test-host", "-f", keys + "/host"}), 0);
  ASSERT_EQ(RunTool({keygen, "-q", "-t", "ed25519", "-N", "", "-C", "veltrax-test-guest", "-f", keys + "/user"}), 0);
  vxtest::WriteFile(keys + "/authorized_keys", vxtest::ReadFile(keys + "/user.pub"));
  vxtest::WriteFile(keys + "/known_hosts", "veltrax-test " + vxtest::ReadFile(keys + "/host.pub"));
  WritePresentation(base_, show);

  std::string block = ReadmeBlock();
  ASSERT_NE(block.find("Match User guest"), std::string::npos) << "README.md holds no Match block for guests";
  std::string global = block.substr(0, block.find("Match User guest"));
  std::string match = block.substr(block.find("Match User guest"));
  std::string veltrax = vxtest::ProgramPath("veltrax");
  char real[PATH_MAX];
  std::string veltrax_real = realpath(veltrax.c_str(), real) != nullptr ? real : veltrax;
  match = Replaced(match, "/srv/veltrax/show", show);
  match = Replaced(match, "/usr/bin/veltrax", veltrax);
  // The sanitizers' settings of this run reach the sessions too. A login shell
  // of bash reads ~/.bashrc before the forced command when sshd starts it at
  // the first shell level, and the test user's may do much: SHLVL=1 keeps it
  // from that, so that what is measured is the show's and sshd's.
  std::string settings = "SHLVL=1";
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    const char* value = getenv(name);
    if (value != nullptr && *value != '\0' && std::string(value).find(' ') == std::string::npos) {
      settings += " " + std::string(name) + "=" + value;
    }
  }
  match = Replaced(match, "SetEnv VELTRAX_GUEST=1", "SetEnv " + settings + " VELTRAX_GUEST=1");
  ASSERT_NE(match.find("ForceCommand cd " + show + " && exec " + veltrax + " WELCOME"), std::string::npos) << match;
  ASSERT_NE(match.find("VELTRAX_GUEST_IDLE=600"), std::string::npos) << match;

  // Free ports may be taken by another program before sshd binds them: then again with others.
  std::vector<int> ports;
  pid_t server = -1;
  std::string config_path = base_ + "/sshd_config";
  for (int attempt = 0; attempt < 3 && server_pid_ < 0; ++attempt) {
    ports = FreePorts(3);
    ASSERT_EQ(ports.size(), 3u);
    std::string forced_for_port = "Match User " + std::string(me->pw_name) + " LocalPort ";
    std::string config = "ListenAddress 127.0.0.1:" + std::to_string(ports[0]) + "\n" +
                         "ListenAddress 127.0.0.1:" + std::to_string(ports[1]) + "\n" +
                         "ListenAddress 127.0.0.1:" + std::to_string(ports[2]) + "\n" + "HostKey " + keys +
                         "/host\n"
                         "PidFile none\n"
                         "UsePAM no\n"
                         "StrictModes no\n"
                         "AuthorizedKeysFile " +
                         keys +
                         "/authorized_keys\n"
                         "PubkeyAuthentication yes\n"
                         "PasswordAuthentication no\n"
                         "KbdInteractiveAuthentication no\n"
                         "MaxStartups 500\n"
                         "LoginGraceTime 120\n"
                         "LogLevel ERROR\n" +
                         global +
                         // The menu: README's block as it stands.
                         Replaced(match, "Match User guest", forced_for_port + std::to_string(ports[0])) +
                         // The guest test, beside the example in the presentation's folder.
                         Replaced(Replaced(match, "Match User guest", forced_for_port + std::to_string(ports[1])),
                                  " WELCOME\n", " GUEST\n") +
                         // The menu with a short idle limit.
                         Replaced(Replaced(match, "Match User guest", forced_for_port + std::to_string(ports[2])),
                                  "VELTRAX_GUEST_IDLE=600", "VELTRAX_GUEST_IDLE=" + std::to_string(kIdleSeconds));
    // From OpenSSH 9.8 many connections from one address would be penalised.
    vxtest::WriteFile(config_path, "PerSourcePenalties no\n" + config);
    std::string checked;
    if (RunTool({sshd, "-t", "-f", config_path}, &checked) != 0) {
      vxtest::WriteFile(config_path, config);
      ASSERT_EQ(RunTool({sshd, "-t", "-f", config_path}, &checked), 0) << checked << "\n" << config;
    }
    server = fork();
    if (server == 0) {
      int log = open((base_ + "/sshd.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int null_fd = open("/dev/null", O_RDONLY);
      dup2(null_fd, 0);
      dup2(log, 1);
      dup2(log, 2);
      execl(sshd.c_str(), sshd.c_str(), "-D", "-e", "-f", config_path.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    bool ended = false;
    bool listening = vxtest::WaitFor(
        [&] {
          ended = waitpid(server, nullptr, WNOHANG) == server;
          return ended || (Accepts(ports[0]) && Accepts(ports[1]) && Accepts(ports[2]));
        },
        10000, 20);
    if (listening && !ended) {
      server_pid_ = server;
    } else if (!ended) {
      kill(server, SIGKILL);
      waitpid(server, nullptr, 0);
    }
  }
  ASSERT_GT(server_pid_, 0) << "sshd did not start:\n" << vxtest::ReadFile(base_ + "/sshd.log");
  const int kMenuPort = ports[0];
  const int kGuestTestPort = ports[1];
  const int kIdlePort = ports[2];

  // Every guest tries the ways out and appends, then goes through the menu;
  // some wait past the idle limit, some leave in the middle of a chain.
  std::vector<Guest> guests;
  for (int i = 0; i < kMenuGuests; ++i) {
    Guest guest;
    Visit menu = i % kBreakEvery == kBreakEvery - 1 ? LeaveMenuVisit(kMenuPort, "\x03", true)
                                                    : MenuVisit(kMenuPort, i % 3 + 1, i);
    guest.visits = {GuestTestVisit(kGuestTestPort, i, Ending::kExit), menu};
    guests.push_back(guest);
  }
  for (int i = 0; i < kQuittingGuests; ++i) {
    Guest guest;
    guest.visits = {LeaveMenuVisit(kMenuPort, "\x1c", true)};
    guests.push_back(guest);
  }
  for (int i = 0; i < kIdleGuests; ++i) {
    Guest guest;
    guest.visits = {IdleVisit(kIdlePort)};
    guests.push_back(guest);
  }
  for (int i = 0; i < kLeavingGuests; ++i) {
    Guest guest;
    guest.visits = {GuestTestVisit(kGuestTestPort, kMenuGuests + i, Ending::kLeave)};
    guests.push_back(guest);
  }
  const Server server_info{ssh, me->pw_name, keys};
  int64_t began = vxtest::NowMs();
  for (Guest& guest : guests) ASSERT_TRUE(StartVisit(guest, server_info));

  ProcessMemory memory;
  int at_barrier_measured = 0;
  bool barrier_released = false;
  int64_t barrier_first_ms = -1;
  int64_t end_by = began + 3 * kStepTimeoutMs;
  std::vector<int64_t> first_screens;
  while (true) {
    std::vector<struct pollfd> polled;
    for (Guest& guest : guests) {
      if (guest.master >= 0) polled.push_back({guest.master, POLLIN, 0});
    }
    if (polled.empty()) break;
    poll(polled.data(), polled.size(), 20);
    int64_t now = vxtest::NowMs();
    int waiting = 0;
    int barrier_guests = 0;
    for (size_t index = 0; index < guests.size(); ++index) {
      Guest& guest = guests[index];
      if (guest.done) continue;
      ReadTerminal(guest);
      int status = 0;
      if (guest.pid > 0 && waitpid(guest.pid, &status, WNOHANG) == guest.pid) {
        if (guest.first_screen_ms >= 0 && std::string(guest.visits[guest.visit].name).rfind("menu", 0) == 0) {
          first_screens.push_back(guest.first_screen_ms);
        }
        EndVisit(guest, status, server_info);
        if (!guest.failure.empty()) ADD_FAILURE() << guest.failure << "\n" << Describe(guest, index);
        continue;
      }
      const Visit& visit = guest.visits[guest.visit];
      if (!barrier_released) {
        bool reaches = false;
        for (size_t later = guest.visit; later < guest.visits.size(); ++later) {
          for (const Step& step : guest.visits[later].steps) reaches = reaches || step.barrier;
        }
        barrier_guests += reaches ? 1 : 0;
      }
      if (now - guest.step_since_ms > kStepTimeoutMs) {
        ADD_FAILURE() << (guest.step < visit.steps.size() ? "no screen as expected in time\n" : "no end in time\n")
                      << Describe(guest, index);
        kill(guest.pid, SIGKILL);
        guest.done = true;
        continue;
      }
      if (guest.step == visit.steps.size()) {
        if (visit.ending == Ending::kLeave && !guest.at_barrier) {
          kill(guest.pid, SIGKILL);  // the client goes, and with it the connection
          guest.at_barrier = true;   // told once
        }
        continue;
      }
      const Step& step = visit.steps[guest.step];
      if (now - guest.last_byte_ms < kSettleMs || !AllHold(guest.screen, step.screen)) continue;
      if (step.barrier && !barrier_released) {
        guest.at_barrier = true;
        ++waiting;
        if (barrier_first_ms < 0) barrier_first_ms = now;
        continue;
      }
      if (!step.keys.empty() && write(guest.master, step.keys.data(), step.keys.size()) < 0) {
        ADD_FAILURE() << "the terminal took no keys\n" << Describe(guest, index);
      }
      ++guest.step;
      guest.step_since_ms = now;
    }
    // Once every guest of the menu waits at it (or a long while has passed),
    // the sessions are measured, then let go on.
    if (!barrier_released && barrier_first_ms >= 0 &&
        (waiting == barrier_guests || now - barrier_first_ms > kStepTimeoutMs / 2)) {
      memory = MeasureSessions(server, veltrax_real);
      at_barrier_measured = waiting;
      barrier_released = true;
    }
    if (now > end_by) {
      for (size_t index = 0; index < guests.size(); ++index) {
        if (!guests[index].done) ADD_FAILURE() << "still running at the end\n" << Describe(guests[index], index);
        if (guests[index].pid > 0) kill(guests[index].pid, SIGKILL);
      }
      break;
    }
  }
  // Guests ended for want of time are reaped here.
  for (Guest& guest : guests) {
    if (guest.pid > 0) waitpid(guest.pid, nullptr, 0);
  }
  int64_t took = vxtest::NowMs() - began;

  // Nothing of any session is left running: not the idle ones, not those whose connection dropped.
  EXPECT_TRUE(vxtest::WaitFor([&] { return vxtest::ProcessesIn(show).empty(); }, 10000, 50))
      << vxtest::ProcessesIn(show).size() << " processes still run in the presentation's folder";
  EXPECT_EQ(waitpid(server, nullptr, WNOHANG), 0) << "sshd ended:\n" << vxtest::ReadFile(base_ + "/sshd.log");

  // No way out was taken.
  for (const std::string& path : {base_ + "/ESCAPED.TXT", show + "/OUT/RAN", show + "/RAN"}) {
    EXPECT_NE(access(path.c_str(), F_OK), 0) << path << " exists: a guest got out";
  }

  // The lines every guest-test session appended, each whole, once, in its session's order.
  std::string log = vxtest::ReadFile(show + "/OUT/SHARED.LOG");
  int sessions = kMenuGuests + kLeavingGuests;
  EXPECT_EQ(log.size(), static_cast<size_t>(sessions) * (LongLine().size() + 2 + TypedLine(0).size() + 2));
  std::set<int> typed;
  std::map<int, int> long_lines_before;  // every typed line follows its session's long line
  int long_lines = 0;
  size_t start = 0;
  for (size_t end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2) {
    std::string line = log.substr(start, end - start);
    if (line == LongLine()) {
      ++long_lines;
      continue;
    }
    int session = -1;
    ASSERT_EQ(sscanf(line.c_str(), "guest %d typed", &session), 1) << "a torn line: " << line;
    ASSERT_EQ(line, TypedLine(session)) << "a torn line";
    EXPECT_TRUE(typed.insert(session).second) << "guest " << session << " twice";
    EXPECT_LE(static_cast<int>(typed.size()), long_lines) << "a typed line before its long line";
  }
  EXPECT_EQ(start, log.size()) << "bytes after the last line end";
  EXPECT_EQ(long_lines, sessions);
  EXPECT_EQ(static_cast<int>(typed.size()), sessions);

  // The figures for the lead: memory per session at the menu, and the first screen.
  int measured = std::max(memory.sessions, 1);
  std::cout << "[ssh] " << kMenuGuests << " guests at once through guest test and menu (one in " << kBreakEvery
            << " pressing Ctrl-C there), " << kQuittingGuests << " quitting at the menu, " << kIdleGuests << " idle, "
            << kLeavingGuests << " closing their connection mid-chain: " << took << " ms in all\n"
            << "[ssh] private memory with " << at_barrier_measured << " guests at the menu, " << memory.sessions
            << " sessions in all: interpreter levels " << memory.interpreters << " processes, "
            << memory.interpreter_kib << " KiB ("
            << (memory.interpreters > 0 ? memory.interpreter_kib / memory.interpreters : 0) << " KiB a level), "
            << memory.interpreter_pss_kib << " KiB proportional ("
            << (memory.interpreters > 0 ? memory.interpreter_pss_kib / memory.interpreters : 0) << " KiB a level); tone "
            << memory.tone_processes << " processes, " << memory.tone_kib << " KiB; sshd " << memory.servers
            << " processes, " << memory.server_kib << " KiB; a session "
            << (memory.interpreter_kib + memory.tone_kib) / measured << " KiB of Veltrax ("
            << memory.interpreter_pss_kib / measured << " KiB proportional), "
            << memory.server_kib / measured << " KiB of sshd\n"
            << "[ssh] start to first screen of " << first_screens.size()
            << " menu sessions: " << Milliseconds(first_screens) << "\n";
  RecordProperty("veltrax_kib_per_session", static_cast<int>((memory.interpreter_kib + memory.tone_kib) / measured));
  RecordProperty("veltrax_pss_kib_per_session", static_cast<int>(memory.interpreter_pss_kib / measured));
  RecordProperty("sshd_kib_per_session", static_cast<int>(memory.server_kib / measured));
  EXPECT_EQ(at_barrier_measured, kMenuGuests + kQuittingGuests) << "not every guest reached the menu together";
  EXPECT_GE(memory.interpreters, 2 * at_barrier_measured) << "a session at the menu runs two levels";
  EXPECT_GE(memory.sessions, at_barrier_measured);
}

}  // namespace
