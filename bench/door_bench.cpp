// Measures door_game against the floor writer, side by side in one run, and
// prints one table. Absolute times differ from machine to machine, so the
// visit is given as a ratio to the floor measured in the same run.
//   door_bench --door DOOR_GAME --floor FLOOR_WRITER --game GAME_DIR
//              [--runs N] [--idle-seconds S] [--before OLDER_DOOR_GAME]
// GAME_DIR is a built game directory (the starter world); it is copied for
// every run and never changed.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <netinet/in.h>
#include <linux/tcp.h>  // tcp_info with the data segments sent
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"

namespace fs = std::filesystem;
using bench::CpuMs;
using bench::Fail;
using bench::Fixed;
using bench::Scratch;
using bench::WriteText;

namespace {

// Opening pause; new character with the board's name, no instructions,
// fighter, no race help, human, pause, good, keep; into the world past the
// day's news and the day's special, each with its pause; a walk of 50 moves through the town, some into walls; the town map and the
// character sheet, each with its pause; back to the menu and quit.
constexpr int kMoves = 50;
std::string WalkKeys() {
  std::string walk;
  for (int i = 0; i < 3; ++i) walk += "8888222266664444";
  walk += "82";
  return " BNFNH GYN E  " + walk + "M I X Q";
}

const std::string kOtherPrefix = "zz-bench-other-";

struct Options {
  std::string door, floor, game, before;
  int runs = 25;
  double idleSeconds = 5;
};

enum class Sink { DevNull, Pipe, Pty, SerialLine };
const char* SinkName(Sink s) {
  switch (s) {
    case Sink::DevNull: return "/dev/null";
    case Sink::Pipe: return "a pipe";
    case Sink::Pty: return "a pseudo-terminal";
    case Sink::SerialLine: return "a serial line (pseudo-terminal)";
  }
  return "?";
}


std::string DropFile(bool remote, bool sysop) {
  const std::vector<std::string> lines = {
      "1", "BENCH", "Bench Caller", "", "30", "M", "0", "01/01/27", "80", "25", "10", "0",
      sysop ? "1" : "0", "1", remote ? "1" : "0", "3600", "", "", "door.log", "38400", "1", "Bench",
      "Sysop", "0", "0", "0", "0", "0", "0", "8N1"};
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}


std::string SwapCase(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

// A new game directory under root holding the files of `from` (their names
// in the other case when asked) and `extra` more empty entries. Nothing is
// removed until the bench ends: on some file systems the files a program
// creates cost more while many others were deleted just before, and that
// churn would be the bench's, not the door's.
fs::path NewGameDir(const fs::path& root, const fs::path& from, bool otherCase = false, int extra = 0) {
  static int count = 0;
  fs::path dir = root / ("run-" + std::to_string(++count));
  fs::create_directories(dir);
  for (int i = 0; i < extra; ++i) {
    int fd = open((dir / (kOtherPrefix + std::to_string(i))).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) Fail("cannot make the big directory");
    close(fd);
  }
  for (const auto& e : fs::directory_iterator(from)) {
    std::string name = e.path().filename().string();
    fs::copy(e.path(), dir / (otherCase ? SwapCase(name) : name));
  }
  return dir;
}

struct RunResult {
  double cpuMs = 0;
  long maxRssKb = 0;
  std::string output;  // what reached the sink (and for a serial line, the line)
  int status = 0;
};


void MakeRaw(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return;
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
}

// Every measured program runs on one and the same processor, and the bench
// itself on another where there is one: processors of a shared machine
// differ in speed from moment to moment, and the ratios compare programs,
// not processors.
int gMeasuredCpu = -1;
void ChooseCpus() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  std::vector<int> cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &allowed)) cpus.push_back(c);
  if (cpus.size() < 2) return;
  gMeasuredCpu = cpus.back();
  cpu_set_t mine;
  CPU_ZERO(&mine);
  for (int c : cpus)
    if (c != gMeasuredCpu) CPU_SET(c, &mine);
  sched_setaffinity(0, sizeof mine, &mine);
}
void PinToMeasuredCpu() {
  if (gMeasuredCpu < 0) return;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(gMeasuredCpu, &one);
  sched_setaffinity(0, sizeof one, &one);
}

// Runs argv in dir. Keys come from keysFile on standard input, or, on a
// serial line, from the line once the program has sent its first byte.
RunResult RunProgram(const std::vector<std::string>& argv, const fs::path& dir, Sink sink,
                     const std::string& keys, const std::vector<std::string>& env = {},
                     const std::string& prefix = {}) {
  fs::path keysFile = dir.parent_path() / "keys.in";
  WriteText(keysFile, sink == Sink::SerialLine ? "" : keys);

  int readFd = -1;   // where the bench reads what was sent
  int childOut = -1;
  std::string linePath;
  if (sink == Sink::DevNull) {
    childOut = open("/dev/null", O_WRONLY | O_CLOEXEC);
  } else if (sink == Sink::Pipe) {
    int p[2];
    if (pipe2(p, O_CLOEXEC) != 0) Fail("pipe");
    readFd = p[0];
    childOut = p[1];
  } else {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) Fail("openpty");
    fcntl(master, F_SETFD, FD_CLOEXEC);
    MakeRaw(slave);
    readFd = master;
    if (sink == Sink::Pty) {
      childOut = slave;
    } else {
      linePath = ttyname(slave);
      close(slave);
      childOut = open("/dev/null", O_WRONLY | O_CLOEXEC);
      WriteText(dir / "MODEM.CFG", linePath + "\r\n1\r\n");
    }
  }
  std::vector<std::string> args = argv;
  for (std::string& a : args) {
    if (a == "@LINE") a = linePath;
  }

  pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    PinToMeasuredCpu();
    if (chdir(dir.c_str()) != 0) _exit(126);
    int in = open(keysFile.c_str(), O_RDONLY);
    if (in < 0) _exit(126);
    dup2(in, 0);
    dup2(childOut, 1);
    int err = open("/dev/null", O_WRONLY);
    dup2(err, 2);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> cargs;
    for (std::string& a : args) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    execv(cargs[0], cargs.data());
    _exit(127);
  }
  close(childOut);

  RunResult r;
  r.output = prefix;
  bool keysSent = sink != Sink::SerialLine;
  rusage usage{};
  int status = 0;
  bool done = false;
  if (readFd >= 0) fcntl(readFd, F_SETFL, fcntl(readFd, F_GETFL) | O_NONBLOCK);
  while (!done) {
    if (readFd >= 0) {
      // Read every few milliseconds rather than waiting in poll: a reader
      // waiting on the other end is woken by every byte, and what that costs
      // the writer depends on how the scheduler interleaves the two, not on
      // the writer. Door and floor are read the same way.
      timespec nap{0, 2'000'000};
      nanosleep(&nap, nullptr);
      char buffer[65536];
      for (;;) {
        ssize_t n = read(readFd, buffer, sizeof buffer);
        if (n <= 0) break;
        r.output.append(buffer, static_cast<size_t>(n));
      }
      if (!keysSent && !r.output.empty()) {
        if (write(readFd, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
          Fail("cannot send the keys");
        keysSent = true;
      }
    } else {
      pollfd none{};
      poll(&none, 0, 5);
    }
    pid_t w = wait4(pid, &status, WNOHANG, &usage);
    if (w == pid) done = true;
  }
  if (readFd >= 0) {
    char buffer[65536];
    for (;;) {
      ssize_t n = read(readFd, buffer, sizeof buffer);
      if (n <= 0) break;
      r.output.append(buffer, static_cast<size_t>(n));
    }
    close(readFd);
  }
  r.cpuMs = CpuMs(usage);
  r.maxRssKb = usage.ru_maxrss;
  r.status = status;
  return r;
}

// The least of the runs: other work on the machine only ever adds time.
double Least(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

// The median of a[i] / b[i]: each pair ran one after the other, under the
// same load of a shared machine, so a slow stretch of the machine slows
// both sides of its pairs and cancels out of their ratio.
double MedianRatio(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> r;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (b[i] > 0) r.push_back(a[i] / b[i]);
  if (r.empty()) return 0;
  std::sort(r.begin(), r.end());
  size_t n = r.size();
  return n % 2 == 1 ? r[n / 2] : (r[n / 2 - 1] + r[n / 2]) / 2;
}


const std::vector<std::string> kSeed = {"DOOR_SEED=7"};

RunResult Visit(const Options& o, const fs::path& root, Sink sink, bool otherCase = false, int extra = 0) {
  fs::path dir = NewGameDir(root, o.game, otherCase, extra);
  WriteText(dir / "CHAIN.TXT", DropFile(sink == Sink::SerialLine, false));
  RunResult r = RunProgram({o.door, "CHAIN.TXT"}, dir, sink, WalkKeys(), kSeed);
  if (!WIFEXITED(r.status) || WEXITSTATUS(r.status) != 0) Fail("the visit did not end normally");
  return r;
}

RunResult Floor(const Options& o, const fs::path& root, Sink sink, const fs::path& transcript) {
  fs::path dir = NewGameDir(root, o.game);
  WriteText(dir / "CHAIN.TXT", DropFile(sink == Sink::SerialLine, false));
  std::vector<std::string> argv = {o.floor, transcript.string()};
  if (sink == Sink::SerialLine) argv.push_back("@LINE");
  // On a serial line the floor sends without waiting for keys; the bench
  // sends them once the first byte is out, as for the door.
  RunResult r = RunProgram(argv, dir, sink, WalkKeys());
  if (!WIFEXITED(r.status) || WEXITSTATUS(r.status) != 0) Fail("the floor writer failed");
  return r;
}

struct Ratio {
  double ratio = 0;  // the median of the paired ratios
  double door = 0, floor = 0;  // the least of each, in ms
};

Ratio CompareWithFloor(const Options& o, const fs::path& root, Sink sink, long& peakKb) {
  // What /dev/null takes is not seen, so the floor's bytes come from a pipe.
  RunResult first = Visit(o, root, sink == Sink::DevNull ? Sink::Pipe : sink);
  fs::path transcript = root / "transcript.out";
  WriteText(transcript, first.output);
  std::vector<double> door, floor;
  for (int i = 0; i < o.runs; ++i) {
    RunResult d = Visit(o, root, sink);
    if (sink != Sink::DevNull && d.output != first.output)
      Fail(std::string("the visit's output differs between runs on ") + SinkName(sink));
    door.push_back(d.cpuMs);
    peakKb = std::max(peakKb, d.maxRssKb);
    RunResult f = Floor(o, root, sink, transcript);
    if (sink != Sink::DevNull && f.output != first.output) Fail("the floor writer sent other bytes");
    floor.push_back(f.cpuMs);
  }
  return {MedianRatio(door, floor), Least(door), Least(floor)};
}

// strace's summary of one visit on a pipe: calls by system call name.
std::map<std::string, long> CountSystemCalls(const Options& o, const fs::path& root, long& bytesOut) {
  std::map<std::string, long> calls;
  if (system("command -v strace >/dev/null 2>&1") != 0) return calls;
  fs::path dir = NewGameDir(root, o.game);
  WriteText(dir / "CHAIN.TXT", DropFile(false, false));
  fs::path summary = root / "strace.out";
  RunResult r = RunProgram({"/usr/bin/env", "strace", "-f", "-c", "-o", summary.string(), o.door, "CHAIN.TXT"},
                           dir, Sink::Pipe, WalkKeys(), kSeed);
  bytesOut = static_cast<long>(r.output.size());
  std::ifstream in(summary);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<std::string> f;
    std::string w;
    while (fields >> w) f.push_back(w);
    // % time, seconds, usecs/call, calls, [errors], syscall
    if (f.size() < 5 || f[0] == "%" || f[0].rfind("---", 0) == 0) continue;
    std::string name = f.back();
    long count = std::atol(f[3].c_str());
    calls[name] = count;
  }
  return calls;
}

// What /proc says of a process: context switches (every wake-up is one) and
// CPU ticks.
struct ProcSample {
  long switches = 0;
  long ticks = 0;
};
ProcSample SampleProcess(pid_t pid) {
  ProcSample s;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
      s.switches += std::atol(line.substr(line.find(':') + 1).c_str());
  }
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream after(text.substr(text.rfind(')') + 2));
  std::vector<std::string> f;
  std::string w;
  while (after >> w) f.push_back(w);
  if (f.size() > 12) s.ticks = std::atol(f[11].c_str()) + std::atol(f[12].c_str());
  return s;
}

std::string WithoutColour(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      size_t j = i + 2;
      while (j < text.size() && !std::isalpha(static_cast<unsigned char>(text[j]))) ++j;
      i = j;
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

// Wake-ups and CPU ticks of a door waiting at four kinds of prompt: a typed
// line (the sysop's reset prompt), the pause, a one-key menu, the command
// prompt in the world.
struct IdleResult {
  long wakeUps = 0;
  long ticks = 0;
  int prompts = 0;
};
IdleResult MeasureIdle(const Options& o, const fs::path& root) {
  fs::path dir = NewGameDir(root, o.game);
  WriteText(dir / "CHAIN.TXT", DropFile(false, true));
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) Fail("openpty");
  MakeRaw(slave);
  int keys[2];
  if (pipe(keys) != 0) Fail("pipe");
  pid_t pid = fork();
  if (pid == 0) {
    PinToMeasuredCpu();
    if (chdir(dir.c_str()) != 0) _exit(126);
    dup2(keys[0], 0);
    dup2(slave, 1);
    close(keys[1]);
    close(master);
    putenv(const_cast<char*>("DOOR_SEED=7"));
    execl(o.door.c_str(), o.door.c_str(), "CHAIN.TXT", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(slave);
  close(keys[0]);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  std::string seen;
  auto waitFor = [&](const std::string& text) {
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
      pollfd p{master, POLLIN, 0};
      poll(&p, 1, 50);
      char buffer[4096];
      ssize_t n;
      bool got = false;
      while ((n = read(master, buffer, sizeof buffer)) > 0) {
        seen.append(buffer, static_cast<size_t>(n));
        got = true;
      }
      std::string plain = WithoutColour(seen);
      if (!got && plain.size() >= text.size() && plain.find(text) != std::string::npos) return;
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      if (now.tv_sec - start.tv_sec > 10)
        Fail("no prompt \"" + text + "\" while measuring the idle door; it showed: " + plain.substr(plain.size() > 400 ? plain.size() - 400 : 0));
    }
  };
  auto send = [&](const std::string& k) {
    seen.clear();
    if (write(keys[1], k.data(), k.size()) != static_cast<ssize_t>(k.size())) Fail("cannot send keys");
  };
  IdleResult result;
  auto idle = [&]() {
    ProcSample before = SampleProcess(pid);
    timespec pause{static_cast<time_t>(o.idleSeconds),
                   static_cast<long>((o.idleSeconds - static_cast<double>(static_cast<long>(o.idleSeconds))) * 1e9)};
    nanosleep(&pause, nullptr);
    ProcSample after = SampleProcess(pid);
    result.wakeUps += after.switches - before.switches;
    result.ticks += after.ticks - before.ticks;
    ++result.prompts;
  };
  waitFor("enter code:  ");
  idle();
  send("\r");
  waitFor("(-*-)");
  idle();
  send(" BNFNH GYN ");
  waitFor("?, Q]:");
  idle();
  send("E");
  waitFor("(-*-)");
  send(" ");
  waitFor("(-*-)");
  send(" ");
  waitFor("Help = ?]:  ");
  idle();
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(master);
  close(keys[1]);
  return result;
}


void Row(const std::string& measure, const std::string& value, const std::string& goal, const std::string& verdict) {
  std::printf("  %-46s %-28s %-18s %s\n", measure.c_str(), value.c_str(), goal.c_str(), verdict.c_str());
}

// ------------------------------------------------------------ the wire
//
// A caller who types each key only once the door waits for it, as a caller
// at a prompt does: a visit of segments, a segment being what the door
// sends between two waits for a key. The door counts as waiting once it
// sits in poll() with the idle limit's time-out (DOOR_IDLE_LIMIT is set far
// above every other wait of the door's).

enum class Line { Pipe, Pty, Socket };
const char* LineName(Line l) {
  switch (l) {
    case Line::Pipe: return "a pipe";
    case Line::Pty: return "a pseudo-terminal";
    case Line::Socket: return "a telnet socket (TCP_NODELAY)";
  }
  return "?";
}

const char* const kIdleEnv = "DOOR_IDLE_LIMIT=900";
constexpr long kIdleWaitMsAbove = 600000;

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// True while `pid` waits in poll() (or ppoll) for longer than any wait but
// the one for a key.
bool WaitsForKey(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  std::string number, fds, nfds, timeout;
  if (!(in >> number >> fds >> nfds >> timeout)) return false;
  if (number != "7" && number != "271") return false;
  if (number == "271") return timeout != "0x0";  // ppoll: a timespec pointer
  return std::strtol(timeout.c_str(), nullptr, 16) > kIdleWaitMsAbove;
}

// The child of `parent` (the door under strace), or `parent` when none.
pid_t ChildOf(pid_t parent) {
  for (const auto& e : fs::directory_iterator("/proc")) {
    std::string name = e.path().filename().string();
    if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
    std::ifstream stat(e.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream after(text.substr(close + 2));
    std::string state;
    long ppid = 0;
    after >> state >> ppid;
    if (ppid == parent) return static_cast<pid_t>(std::atol(name.c_str()));
  }
  return parent;
}

// A connected TCP pair on the loopback: the caller's end and the door's.
void TcpPair(int& caller, int& door) {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener, 1) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    Fail("cannot listen on the loopback");
  caller = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (caller < 0 || connect(caller, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) Fail("cannot connect");
  door = accept(listener, nullptr, nullptr);
  if (door < 0) Fail("accept");
  close(listener);
  int on = 1;
  // A board's usual socket options.
  setsockopt(door, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  setsockopt(caller, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

std::string Door32Sys(int socketFd) {
  return "2\r\n" + std::to_string(socketFd) + "\r\n38400\r\nBench\r\n1\r\nBench Caller\r\nBENCH\r\n10\r\n60\r\n1\r\n1\r\n";
}

struct WireRun {
  double cpuMs = 0;
  std::string output;
  std::vector<size_t> segmentEnds;  // the output's size at each wait, and at the end
  double firstByteMs = 0;           // from the start to the first byte
  std::vector<double> promptMs;     // from each key to the door's next wait
  long tcpSegments = 0;             // data segments the door's socket sent
};

// Runs argv (the door, or the floor with "@FD" for the socket's number) in
// dir with the caller on `line`. keysAtOnce: every key at the start (the
// floor, which does not wait).
WireRun RunOnLine(std::vector<std::string> argv, const fs::path& dir, Line line, const std::string& keys,
                  bool keysAtOnce, std::vector<std::string> env) {
  int callerFd = -1;  // the bench's end: output read here, keys written here
  int childIn = -1, childOut = -1, doorSocket = -1;
  int keyWrite = -1;
  if (line == Line::Pipe) {
    int out[2], in[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0) Fail("pipe");
    callerFd = out[0];
    childOut = out[1];
    childIn = in[0];
    keyWrite = in[1];
  } else if (line == Line::Pty) {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) Fail("openpty");
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    MakeRaw(slave);
    callerFd = keyWrite = master;
    childIn = childOut = slave;
  } else {
    TcpPair(callerFd, doorSocket);
    keyWrite = callerFd;
    childIn = open("/dev/null", O_RDONLY | O_CLOEXEC);
    childOut = open("/dev/null", O_WRONLY | O_CLOEXEC);
    WriteText(dir / "DOOR32.SYS", Door32Sys(doorSocket));
    for (std::string& a : argv) {
      if (a == "CHAIN.TXT") a = "DOOR32.SYS";
      if (a == "@FD") a = std::to_string(doorSocket);
    }
  }
  if (keysAtOnce && line == Line::Pipe) {
    if (write(keyWrite, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) Fail("keys");
    close(keyWrite);
    keyWrite = -1;
  }
  WireRun r;
  const double start = NowMs();
  pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    PinToMeasuredCpu();
    if (chdir(dir.c_str()) != 0) _exit(126);
    dup2(childIn, 0);
    dup2(childOut, 1);
    if (doorSocket >= 0) fcntl(doorSocket, F_SETFD, 0);  // inherited, as a board hands it over
    int err = open("/dev/null", O_WRONLY);
    dup2(err, 2);
    for (std::string& e : env) putenv(e.data());
    std::vector<char*> cargs;
    for (std::string& a : argv) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    execv(cargs[0], cargs.data());
    _exit(127);
  }
  // The bench keeps the terminal's other side open: a terminal whose last
  // holder closes it drops what its reader has not taken yet.
  if (line != Line::Pty) {
    close(childIn);
    if (childOut != childIn) close(childOut);
  }
  if (keysAtOnce && line != Line::Pipe) {
    if (write(keyWrite, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) Fail("keys");
  }
  fcntl(callerFd, F_SETFL, fcntl(callerFd, F_GETFL) | O_NONBLOCK);
  pid_t watched = pid;
  const bool traced = std::find(argv.begin(), argv.end(), "strace") != argv.end();
  size_t nextKey = 0;
  double keySent = 0;
  bool waiting = false;
  rusage usage{};
  int status = 0;
  auto drain = [&]() {
    char buffer[65536];
    for (;;) {
      ssize_t n = read(callerFd, buffer, sizeof buffer);
      if (n <= 0) break;
      if (r.output.empty()) r.firstByteMs = NowMs() - start;
      r.output.append(buffer, static_cast<size_t>(n));
    }
  };
  for (int round = 0;; ++round) {
    timespec nap{0, 200'000};
    nanosleep(&nap, nullptr);
    drain();
    if (traced && watched == pid && round % 10 == 0) watched = ChildOf(pid);
    if (!keysAtOnce) {
      bool now = WaitsForKey(watched);
      if (now && !waiting) {
        drain();
        r.segmentEnds.push_back(r.output.size());
        if (keySent > 0) r.promptMs.push_back(NowMs() - keySent);
        if (nextKey < keys.size()) {
          if (write(keyWrite, &keys[nextKey], 1) != 1) Fail("cannot send a key");
          ++nextKey;
          keySent = NowMs();
          now = false;  // the key is on its way: wait for the next wait
        }
      }
      waiting = now;
    }
    if (wait4(pid, &status, WNOHANG, &usage) == pid) break;
  }
  drain();
  r.segmentEnds.push_back(r.output.size());
  if (doorSocket >= 0) {
    tcp_info info{};
    socklen_t len = sizeof info;
    if (getsockopt(doorSocket, IPPROTO_TCP, TCP_INFO, &info, &len) == 0) r.tcpSegments = info.tcpi_data_segs_out;
    close(doorSocket);
  }
  if (keyWrite >= 0 && keyWrite != callerFd) close(keyWrite);
  if (line == Line::Pty) close(childIn);
  close(callerFd);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail("a run on " + std::string(LineName(line)) + " did not end normally");
  r.cpuMs = CpuMs(usage);
  return r;
}

std::string DoorEnvSeed() { return "DOOR_SEED=7"; }

WireRun DoorOnLine(const std::string& door, const Options& o, const fs::path& root, Line line, fs::path* left = nullptr,
                   const std::string& strace = {}) {
  fs::path dir = NewGameDir(root, o.game);
  WriteText(dir / "CHAIN.TXT", DropFile(false, false));
  std::vector<std::string> argv = {door, "CHAIN.TXT"};
  if (!strace.empty())
    // Only the writes stop the door (--seccomp-bpf), so its waits for a key
    // look the same as without strace.
    argv = {"/usr/bin/env", "strace", "-f", "--seccomp-bpf", "-y", "-o", strace, "-e", "trace=write,writev,sendto,sendmsg",
            door, "CHAIN.TXT"};
  WireRun r = RunOnLine(argv, dir, line, WalkKeys(), false, {DoorEnvSeed(), kIdleEnv});
  if (left != nullptr) *left = dir;
  return r;
}

// The floor of the wire: the files read once, each segment in one write,
// then the files the visit changed saved durably.
WireRun FloorOnLine(const Options& o, const fs::path& root, Line line, const fs::path& transcript,
                    const fs::path& segments, const fs::path& saved) {
  fs::path dir = NewGameDir(root, o.game);
  WriteText(dir / "CHAIN.TXT", DropFile(false, false));
  std::vector<std::string> argv = {o.floor, transcript.string(), "--segments", segments.string(), saved.string()};
  if (line == Line::Socket) argv.push_back("@FD");
  return RunOnLine(argv, dir, line, WalkKeys(), true, {});
}

// The files of `after` that are new or differ from `before`, copied to `to`.
void CopyChanged(const fs::path& before, const fs::path& after, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& e : fs::directory_iterator(after)) {
    std::string name = e.path().filename().string();
    std::ifstream a(e.path(), std::ios::binary), b(before / name, std::ios::binary);
    std::string x((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
    std::string y((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
    if (!fs::exists(before / name) || x != y) fs::copy(e.path(), to / name);
  }
}

// Writes to the caller's line in strace's record (-y names each descriptor's
// file: a pipe, a terminal or a socket is the caller's, a file a save).
long CallerWrites(const fs::path& trace) {
  std::ifstream in(trace);
  std::string line;
  long writes = 0;
  while (std::getline(in, line)) {
    size_t open = line.find('<');
    if (open == std::string::npos || line.find("resumed") != std::string::npos) continue;
    std::string what = line.substr(open + 1, 8);
    if (what.rfind("pipe:", 0) == 0 || what.rfind("/dev/pts", 0) == 0 || what.rfind("socket:", 0) == 0 ||
        what.rfind("TCP", 0) == 0)
      ++writes;
  }
  return writes;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void WireRows(const Options& o, const fs::path& root) {
  std::printf("\nThe wire: a caller who types each key once the door waits for it; a segment is what the\n"
              "door sends between two waits. The floor writes each segment in one write, then saves the\n"
              "files the visit changed durably (each new file flushed and renamed, the directory flushed).\n\n");
  Row("measure", "value", "goal", "");
  for (Line line : {Line::Pipe, Line::Pty, Line::Socket}) {
    fs::path left;
    WireRun first = DoorOnLine(o.door, o, root, line, &left);
    fs::path transcript = root / "wire-transcript.out", segments = root / "wire-segments.txt";
    fs::path saved = root / ("wire-saved-" + std::to_string(static_cast<int>(line)));
    WriteText(transcript, first.output);
    std::string ends;
    for (size_t e : first.segmentEnds) ends += std::to_string(e) + "\n";
    WriteText(segments, ends);
    CopyChanged(o.game, left, saved);
    const size_t segs = first.segmentEnds.size();

    std::vector<double> door, floor, prompts, firstBytes;
    long tcp = 0;
    for (int i = 0; i < o.runs; ++i) {
      WireRun d = DoorOnLine(o.door, o, root, line);
      if (d.output != first.output) Fail(std::string("the visit's output differs between runs on ") + LineName(line));
      door.push_back(d.cpuMs);
      firstBytes.push_back(d.firstByteMs);
      prompts.push_back(Median(d.promptMs));
      tcp = d.tcpSegments;
      WireRun f = FloorOnLine(o, root, line, transcript, segments, saved);
      if (f.output != first.output)
        Fail("the floor writer sent other bytes on " + std::string(LineName(line)) + ": " +
             std::to_string(f.output.size()) + " against " + std::to_string(first.output.size()));
      floor.push_back(f.cpuMs);
    }
    double ratio = MedianRatio(door, floor);
    std::string name = LineName(line);
    Row("segments of the visit on " + name, std::to_string(segs) + " (" + std::to_string(first.output.size()) + " bytes)", "-", "");
    Row("  visit CPU against the wire's floor", Fixed(ratio, 2) + "x (" + Fixed(Least(door), 1) + " / " + Fixed(Least(floor), 1) + " ms)",
        line == Line::Socket ? "-" : "within 1.50x", line == Line::Socket ? "" : ratio <= 1.5 ? "ok" : "OVER");
    fs::path trace = root / "wire-strace.out";
    if (system("command -v strace >/dev/null 2>&1") == 0) {
      DoorOnLine(o.door, o, root, line, nullptr, trace.string());
      double perSegment = static_cast<double>(CallerWrites(trace)) / static_cast<double>(segs);
      Row("  writes to the caller per segment", Fixed(perSegment, 2), "at most 1.50", perSegment <= 1.5 ? "ok" : "OVER");
    }
    if (line == Line::Socket) {
      double perSegment = static_cast<double>(tcp) / static_cast<double>(segs);
      Row("  TCP segments per segment", Fixed(perSegment, 2) + " (" + std::to_string(tcp) + ")", "at most 1.50",
          perSegment <= 1.5 ? "ok" : "OVER");
    }
    std::string firstByte = Fixed(Median(firstBytes), 2) + " ms", prompt = Fixed(Median(prompts), 2) + " ms";
    std::string goal = "-", firstVerdict, promptVerdict;
    if (!o.before.empty()) {
      std::vector<double> beforeFirst, beforePrompt;
      for (int i = 0; i < o.runs; ++i) {
        WireRun b = DoorOnLine(o.before, o, root, line);
        beforeFirst.push_back(b.firstByteMs);
        beforePrompt.push_back(Median(b.promptMs));
      }
      double bf = Median(beforeFirst), bp = Median(beforePrompt);
      firstByte += " (before: " + Fixed(bf, 2) + ")";
      prompt += " (before: " + Fixed(bp, 2) + ")";
      goal = "no later";
      // Within the bench's own sampling step (0.2 ms) counts as the same.
      firstVerdict = Median(firstBytes) <= bf + 0.2 ? "ok" : "LATER";
      promptVerdict = Median(prompts) <= bp + 0.2 ? "ok" : "LATER";
    }
    Row("  first byte after start (median)", firstByte, goal, firstVerdict);
    Row("  prompt after a key (median)", prompt, goal, promptVerdict);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string key = argv[i];
    std::string value = argv[i + 1];
    if (key == "--door") o.door = value;
    else if (key == "--floor") o.floor = value;
    else if (key == "--game") o.game = value;
    else if (key == "--before") o.before = value;
    else if (key == "--runs") o.runs = std::max(1, std::atoi(value.c_str()));
    else if (key == "--idle-seconds") o.idleSeconds = std::max(0.5, std::atof(value.c_str()));
    else Fail("unknown option " + key);
  }
  if (o.door.empty() || o.floor.empty() || o.game.empty())
    Fail("usage: door_bench --door DOOR_GAME --floor FLOOR_WRITER --game GAME_DIR [--runs N] [--idle-seconds S] [--before OLDER_DOOR_GAME]");
  o.door = fs::absolute(o.door).string();
  o.floor = fs::absolute(o.floor).string();
  o.game = fs::absolute(o.game).string();
  if (!o.before.empty()) o.before = fs::absolute(o.before).string();

  ChooseCpus();
  Scratch scratch("door-bench");
  long peakKb = 0;
  std::printf("door_game against the floor writer: a walking visit of %d moves on the starter world,\n"
              "%d runs each, one after the other: the median of the paired ratios of CPU time (absolute\n"
              "times vary between machines; in brackets the least time of each side)\n\n",
              kMoves, o.runs);
  Row("measure", "value", "goal", "");
  struct Goal {
    Sink sink;
    double limit;  // 0: no goal
  };
  const Goal goals[] = {{Sink::DevNull, 0}, {Sink::Pipe, 1.05}, {Sink::Pty, 1.05}, {Sink::SerialLine, 1.10}};
  for (const Goal& g : goals) {
    Ratio r = CompareWithFloor(o, scratch.root, g.sink, peakKb);
    const double ratio = r.ratio;
    std::string value = Fixed(ratio, 2) + "x (" + Fixed(r.door, 1) + " / " + Fixed(r.floor, 1) + " ms)";
    Row(std::string("visit CPU on ") + SinkName(g.sink), value,
        g.limit > 0 ? "within " + Fixed(g.limit, 2) + "x" : "-",
        g.limit > 0 ? (ratio <= g.limit ? "ok" : "OVER") : "");
  }

  long bytesOut = 0;
  std::map<std::string, long> calls = CountSystemCalls(o, scratch.root, bytesOut);
  if (calls.empty()) {
    Row("opens per move", "n/a (no strace)", "at most 1", "");
  } else {
    double opens = static_cast<double>(calls["openat"] + calls["open"]) / kMoves;
    double all = static_cast<double>(calls["total"]) / kMoves;
    Row("opens per move", Fixed(opens, 2), "at most 1", opens <= 1 ? "ok" : "OVER");
    Row("system calls per move (" + std::to_string(bytesOut) + " bytes sent)", Fixed(all, 1), "-", "");
  }

  // The same visit in a game directory of 8,000 more entries, every game
  // file's name in the other case.
  {
    std::vector<double> plain, large;
    for (int i = 0; i < o.runs; ++i) {
      plain.push_back(Visit(o, scratch.root, Sink::DevNull).cpuMs);
      large.push_back(Visit(o, scratch.root, Sink::DevNull, true, 8000).cpuMs);
    }
    double ratio = MedianRatio(large, plain);
    std::vector<double> extra;
    for (size_t i = 0; i < large.size(); ++i) extra.push_back(large[i] - plain[i]);
    std::sort(extra.begin(), extra.end());
    double extraMs = extra.empty() ? 0 : extra[extra.size() / 2];
    // The goal guards against a cost that grows with the directory (a
    // listing per file once took seconds); the kernel's own lookups in a
    // big directory are a fixed fraction of a millisecond, which a visit
    // much cheaper than when the goal was set shows as a ratio.
    Row("visit in 8,000 entries, names in other case",
        Fixed(ratio, 2) + "x, " + (extraMs < 0 ? "" : "+") + Fixed(extraMs, 2) + " ms (" + Fixed(Least(large), 1) + " / " +
            Fixed(Least(plain), 1) + ")",
        "1.10x or +1 ms", ratio <= 1.10 || extraMs <= 1.0 ? "ok" : "OVER");
  }

  double peakMb = static_cast<double>(peakKb) / 1024.0;
  Row("peak memory (max RSS)", Fixed(peakMb, 2) + " MB", "under 2.5 MB", peakMb < 2.5 ? "ok" : "OVER");

  IdleResult idle = MeasureIdle(o, scratch.root);
  Row("idle: wake-ups in " + Fixed(o.idleSeconds, 0) + " s at each of " + std::to_string(idle.prompts) + " prompts",
      std::to_string(idle.wakeUps) + " (CPU ticks " + std::to_string(idle.ticks) + ")", "0",
      idle.wakeUps == 0 ? "ok" : "OVER");

  WireRows(o, scratch.root);
  return 0;
}
