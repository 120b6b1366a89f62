// Measures shared play: the time from a key to the next prompt with many
// nodes playing one world at once against the same callers playing alone,
// and a lone node's CPU in shared play against one-at-a-time play. Prints
// one table of ratios.
//   shared_bench --door DOOR_GAME --game GAME_DIR [--runs N] [--nodes N]
//                [--think-ms MS] [--only shared|plain]
// GAME_DIR is a built game directory (the starter world); it is copied for
// every run and never changed. MS is a typing caller's mean pause between
// a prompt and the next key (100); --only times the lone visit alone, RUNS
// times, for a profiler.
//
// Each node is driven as a caller drives it: one key, then nothing until
// the program waits for the next key. A node waits for a key when the key
// sent has been read from its pipe and the kernel shows it asleep in
// poll(); that moment ends the key's time.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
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


struct Options {
  std::string door, game;
  int runs = 7;
  int nodes = 16;
  double thinkMs = 100;  // a caller's mean pause between a prompt and the next key
  std::string only;    // "shared" or "plain": only the lone visit, RUNS times (to profile it)
};

// Opening pause; a new character with the board's name, no instructions,
// fighter, no race help, human, pause, good, keep; into the world past the
// day's news and special; a walk through the town; the map and the sheet,
// each with its pause; back to the menu and quit.
std::string VisitKeys(int walks) {
  std::string walk;
  for (int i = 0; i < walks; ++i) walk += "8888222266664444";
  return " BNFNH GYN E  " + walk + "82M I X Q";
}

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}


// The drop file of node n: its own alias and log file.
std::string DropFile(int n) {
  const std::string alias = std::string("BENCH") + static_cast<char>('A' + n);
  const std::vector<std::string> lines = {
      std::to_string(n + 1), alias, "Bench Caller", "", "30", "M", "0", "01/01/27", "80", "25", "10", "0",
      "0", "1", "0", "3600", "", "", "NODE" + std::to_string(n + 1) + ".LOG", "38400", std::to_string(n + 1),
      "Bench", "Sysop", "0", "0", "0", "0", "0", "0", "8N1"};
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// A fresh copy of the game, in shared play or one at a time.
fs::path NewGameDir(const fs::path& root, const fs::path& from, bool shared) {
  static int count = 0;
  fs::path dir = root / ("run-" + std::to_string(++count));
  fs::create_directories(dir);
  for (const auto& e : fs::directory_iterator(from)) fs::copy(e.path(), dir / e.path().filename());
  WriteText(dir / "door_game.toml", shared ? "[nodes]\nshared = true\n" : "[nodes]\nshared = false\n");
  return dir;
}

// Busy time of every processor, from /proc/stat.
std::vector<long long> BusyTicks() {
  std::vector<long long> busy(CPU_SETSIZE, 0);
  std::ifstream in("/proc/stat");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("cpu", 0) != 0 || line.size() < 4 || line[3] < '0' || line[3] > '9') continue;
    std::istringstream fields(line.substr(3));
    int cpu = 0;
    long long user = 0, nice = 0, system = 0;
    fields >> cpu >> user >> nice >> system;
    if (cpu >= 0 && cpu < CPU_SETSIZE) busy[static_cast<size_t>(cpu)] = user + nice + system;
  }
  return busy;
}

// The measured programs run on two processors kept for them (the machine
// the goal speaks of), the two least busy over a moment, and the bench on
// the others where there are any. Both run before other work where the
// bench may raise them, as on a machine kept for the board.
cpu_set_t gMeasured;
int gMeasuredCount = 0;
void ChooseCpus() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  CPU_ZERO(&gMeasured);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) Fail("cannot read the processors allowed");
  std::vector<int> cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &allowed)) cpus.push_back(c);
  if (cpus.size() < 2) Fail("two processors are needed");
  const std::vector<long long> before = BusyTicks();
  timespec moment{0, 300'000'000};
  nanosleep(&moment, nullptr);
  const std::vector<long long> after = BusyTicks();
  std::stable_sort(cpus.begin(), cpus.end(), [&](int a, int b) {
    const size_t x = static_cast<size_t>(a), y = static_cast<size_t>(b);
    return after[x] - before[x] < after[y] - before[y];
  });
  CPU_SET(cpus[0], &gMeasured);
  CPU_SET(cpus[1], &gMeasured);
  gMeasuredCount = 2;
  setpriority(PRIO_PROCESS, 0, -20);
  if (cpus.size() < 3) return;
  cpu_set_t mine;
  CPU_ZERO(&mine);
  for (size_t i = 2; i < cpus.size(); ++i) CPU_SET(cpus[i], &mine);
  sched_setaffinity(0, sizeof mine, &mine);
}


struct Node {
  pid_t pid = -1;
  int keysIn = -1;    // the bench's end of the node's standard input
  int keysPeek = -1;  // the node's end, kept to see whether the key was read
  int out = -1;
  int syscallFd = -1;  // /proc/PID/syscall
  std::string keys;
  size_t next = 0;
  enum class State { Starting, Answering, Thinking, HungUp, Done } state = State::Starting;
  double sentAt = 0, due = 0;
  std::vector<double> latenciesMs;
  double cpuMs = 0;
  int status = 0;
  size_t bytesOut = 0;
};

// Node n of a run: door_game in dir with its own drop file and seed.
void StartNode(Node& node, const std::string& door, const fs::path& dir, int n, unsigned seed) {
  const std::string drop = "NODE" + std::to_string(n + 1) + ".TXT";
  WriteText(dir / drop, DropFile(n));
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) Fail("pipe");
  pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    sched_setaffinity(0, sizeof gMeasured, &gMeasured);
    if (chdir(dir.c_str()) != 0) _exit(126);
    dup2(in[0], 0);
    dup2(out[1], 1);
    int err = open("/dev/null", O_WRONLY);
    dup2(err, 2);
    std::string seedVar = "DOOR_SEED=" + std::to_string(seed);
    putenv(seedVar.data());
    execl(door.c_str(), door.c_str(), drop.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  node.pid = pid;
  node.keysIn = in[1];
  node.keysPeek = in[0];
  node.out = out[0];
  close(out[1]);
  fcntl(node.out, F_SETFL, fcntl(node.out, F_GETFL) | O_NONBLOCK);
  // Room for a few steps' output: the bench reads it between keys, not
  // while the node writes, which would make both contend for the pipe.
  fcntl(node.out, F_SETPIPE_SZ, 1 << 20);
  node.syscallFd = open(("/proc/" + std::to_string(pid) + "/syscall").c_str(), O_RDONLY | O_CLOEXEC);
  if (node.syscallFd < 0) Fail("cannot read /proc/" + std::to_string(pid) + "/syscall");
}

// True when the node sleeps in poll() with the key sent read: it waits for
// the next one. (A poll that does not block never shows asleep, and the
// waits for the game lock are flock() calls.)
bool WaitsForKey(const Node& node) {
  int unread = 0;
  if (ioctl(node.keysPeek, FIONREAD, &unread) != 0 || unread > 0) return false;
  char text[128];
  ssize_t n = pread(node.syscallFd, text, sizeof text - 1, 0);
  if (n <= 0) return false;
  text[n] = '\0';
  const long call = std::strtol(text, nullptr, 10);
  return (text[0] >= '0' && text[0] <= '9') && (call == 7 || call == 271);  // poll, ppoll
}

void Drain(Node& node) {
  char buffer[65536];
  for (;;) {
    ssize_t n = read(node.out, buffer, sizeof buffer);
    if (n <= 0) return;
    node.bytesOut += static_cast<size_t>(n);
  }
}

bool Reap(Node& node) {
  rusage usage{};
  int status = 0;
  if (wait4(node.pid, &status, WNOHANG, &usage) != node.pid) return false;
  Drain(node);
  node.cpuMs = CpuMs(usage);
  node.status = status;
  node.state = Node::State::Done;
  close(node.keysPeek);
  close(node.out);
  close(node.syscallFd);
  if (node.keysIn >= 0) close(node.keysIn);
  node.keysIn = -1;
  return true;
}

// Plays every node to its end, all at once. A caller pauses a random time
// (from a generator seeded with the run's number) between a prompt and the
// next key; after the last key its line is dropped, so a node that got out
// of step with its keys ends too.
void Play(std::vector<Node>& nodes, double thinkMs, unsigned seed) {
  std::mt19937 pauses(seed);
  std::uniform_real_distribution<double> pause(0, 2 * thinkMs / 1000.0);
  const double deadline = Now() + 120;
  size_t done = 0;
  unsigned spins = 0;
  while (done < nodes.size()) {
    if (Now() > deadline) {
      for (Node& node : nodes)
        if (node.state != Node::State::Done) kill(node.pid, SIGKILL);
    }
    ++spins;
    for (Node& node : nodes) {
      if (node.state == Node::State::Done) continue;
      if (spins % 4096 == 0) Drain(node);
      const double now = Now();
      switch (node.state) {
        case Node::State::Starting:
        case Node::State::Answering:
          if (WaitsForKey(node)) {
            if (node.state == Node::State::Answering) node.latenciesMs.push_back((now - node.sentAt) * 1000.0);
            if (node.next < node.keys.size()) {
              node.state = Node::State::Thinking;
              node.due = now + (thinkMs > 0 ? pause(pauses) : 0);
            } else {
              close(node.keysIn);
              node.keysIn = -1;
              node.state = Node::State::HungUp;
            }
          } else if (spins % 64 == 0 && Reap(node)) {
            ++done;
          }
          break;
        case Node::State::Thinking:
          if (now >= node.due) {
            Drain(node);
            node.sentAt = Now();
            if (write(node.keysIn, &node.keys[node.next], 1) != 1) Fail("cannot send a key");
            ++node.next;
            node.state = Node::State::Answering;
          }
          break;
        case Node::State::HungUp:
          if (Reap(node)) ++done;
          break;
        case Node::State::Done:
          break;
      }
    }
  }
}

struct RunFigures {
  std::vector<double> latenciesMs;
  double cpuMs = 0;
  int keys = 0;
};

RunFigures Collect(const std::vector<Node>& nodes, const char* what) {
  RunFigures f;
  for (const Node& node : nodes) {
    if (!WIFEXITED(node.status) || WEXITSTATUS(node.status) != 0)
      Fail(std::string(what) + ": a node did not end normally (status " + std::to_string(node.status) + ")");
    if (node.next != node.keys.size()) Fail(std::string(what) + ": a node ended before its last key");
    f.latenciesMs.insert(f.latenciesMs.end(), node.latenciesMs.begin(), node.latenciesMs.end());
    f.cpuMs += node.cpuMs;
    f.keys += static_cast<int>(node.keys.size());
  }
  return f;
}

// The callers of a run: node n has its own character and seed.
std::vector<Node> Callers(int count, int walks) {
  std::vector<Node> nodes(static_cast<size_t>(count));
  for (Node& node : nodes) node.keys = VisitKeys(walks);
  return nodes;
}

// Every caller at once in one game.
RunFigures Together(const Options& o, const fs::path& root, int walks, unsigned run, double thinkMs) {
  fs::path dir = NewGameDir(root, o.game, true);
  std::vector<Node> nodes = Callers(o.nodes, walks);
  for (int n = 0; n < o.nodes; ++n) StartNode(nodes[static_cast<size_t>(n)], o.door, dir, n, 7 + static_cast<unsigned>(n));
  Play(nodes, thinkMs, run);
  return Collect(nodes, "together");
}

// The same callers one after another in one game, each alone in it.
RunFigures OneAfterAnother(const Options& o, const fs::path& root, int walks, unsigned run, bool shared) {
  fs::path dir = NewGameDir(root, o.game, shared);
  std::vector<Node> nodes = Callers(o.nodes, walks);
  for (int n = 0; n < o.nodes; ++n) {
    std::vector<Node> one(1);
    one[0].keys = nodes[static_cast<size_t>(n)].keys;
    StartNode(one[0], o.door, dir, n, 7 + static_cast<unsigned>(n));
    // Alone, a pause between keys would only make the run longer.
    Play(one, 0, run);
    nodes[static_cast<size_t>(n)] = std::move(one[0]);
  }
  return Collect(nodes, "alone");
}

// One caller's visit alone, shared or not.
double LoneVisitCpu(const Options& o, const fs::path& root, bool shared) {
  fs::path dir = NewGameDir(root, o.game, shared);
  std::vector<Node> one(1);
  one[0].keys = VisitKeys(3);
  StartNode(one[0], o.door, dir, 0, 7);
  Play(one, 0, 1);
  return Collect(one, shared ? "shared" : "one at a time").cpuMs;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t at = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(at, v.size() - 1)];
}

double Median(std::vector<double> v) { return Percentile(std::move(v), 0.5); }


void Row(const std::string& measure, const std::string& value, const std::string& goal, const std::string& verdict) {
  std::printf("  %-48s %-32s %-18s %s\n", measure.c_str(), value.c_str(), goal.c_str(), verdict.c_str());
}


}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string key = argv[i];
    std::string value = argv[i + 1];
    if (key == "--door") o.door = value;
    else if (key == "--game") o.game = value;
    else if (key == "--runs") o.runs = std::max(1, std::atoi(value.c_str()));
    else if (key == "--nodes") o.nodes = std::clamp(std::atoi(value.c_str()), 1, 24);
    else if (key == "--think-ms") o.thinkMs = std::max(0.0, std::atof(value.c_str()));
    else if (key == "--only" && (value == "shared" || value == "plain")) o.only = value;
    else Fail("unknown option " + key);
  }
  if (o.door.empty() || o.game.empty())
    Fail("usage: shared_bench --door DOOR_GAME --game GAME_DIR [--runs N] [--nodes N] [--think-ms MS] [--only shared|plain]");
  o.door = fs::absolute(o.door).string();
  o.game = fs::absolute(o.game).string();
  signal(SIGPIPE, SIG_IGN);
  ChooseCpus();
  Scratch scratch("shared-bench");

  if (!o.only.empty()) {
    std::vector<double> cpu;
    for (int r = 0; r < o.runs; ++r) cpu.push_back(LoneVisitCpu(o, scratch.root, o.only == "shared"));
    std::printf("lone visit CPU, %s: median %.1f ms of %d\n", o.only.c_str(), Median(cpu), o.runs);
    return 0;
  }
  // Per run: the callers one after another, all at once while typing,
  // all at once with no pause at all, then the lone visit both ways.
  constexpr int kWalks = 3;
  std::vector<double> aloneP99, typingP99, rushP99, typingRatios, rushRatios;
  std::vector<double> aloneP50, typingP50;
  std::vector<double> sharedCpu, plainCpu, cpuRatios;
  for (int r = 0; r < o.runs; ++r) {
    const unsigned run = static_cast<unsigned>(r + 1);
    const RunFigures alone = OneAfterAnother(o, scratch.root, kWalks, run, true);
    const RunFigures typing = Together(o, scratch.root, kWalks, run, o.thinkMs);
    const RunFigures rush = Together(o, scratch.root, kWalks, run, 0);
    const double lone = std::max(Percentile(alone.latenciesMs, 0.99), 1e-3);
    aloneP99.push_back(lone);
    typingP99.push_back(Percentile(typing.latenciesMs, 0.99));
    rushP99.push_back(Percentile(rush.latenciesMs, 0.99));
    typingRatios.push_back(typingP99.back() / lone);
    rushRatios.push_back(rushP99.back() / lone);
    aloneP50.push_back(Median(alone.latenciesMs));
    typingP50.push_back(Median(typing.latenciesMs));
    const double s = LoneVisitCpu(o, scratch.root, true);
    const double p = LoneVisitCpu(o, scratch.root, false);
    sharedCpu.push_back(s);
    plainCpu.push_back(p);
    cpuRatios.push_back(s / std::max(p, 1e-3));
  }
  const double lone = Median(aloneP99);
  const double limit = 3 * lone + 5;
  std::printf("shared play on the starter world, %d runs on %d processors; each run: %d callers of %zu keys\n"
              "one after another (each alone), all at once pausing 0 to %s ms between a prompt and their\n"
              "next key, all at once with no pause; then one caller's visit in shared and in one-at-a-time\n"
              "play. Medians of the runs; a ratio is the median of the runs' ratios.\n\n",
              o.runs, gMeasuredCount, o.nodes, VisitKeys(kWalks).size(), Fixed(2 * o.thinkMs, 0).c_str());
  Row("measure", "value", "goal", "");
  Row("key to prompt, p99, alone", Fixed(lone, 2) + " ms (median " + Fixed(Median(aloneP50), 2) + ")", "-", "");
  const double typingMs = Median(typingP99);
  Row("key to prompt, p99, " + std::to_string(o.nodes) + " typing at once / alone",
      Fixed(Median(typingRatios), 2) + "x (" + Fixed(typingMs, 2) + " ms, median " + Fixed(Median(typingP50), 2) + ")",
      "under " + Fixed(limit, 2) + " ms", typingMs <= limit ? "ok" : "OVER");
  const double rushMs = Median(rushP99);
  Row("key to prompt, p99, " + std::to_string(o.nodes) + " with no pause / alone",
      Fixed(Median(rushRatios), 2) + "x (" + Fixed(rushMs, 2) + " ms)", "under " + Fixed(limit, 2) + " ms",
      rushMs <= limit ? "ok" : "OVER");
  const double cpuRatio = Median(cpuRatios);
  Row("lone visit CPU, shared / one at a time",
      Fixed(cpuRatio, 2) + "x (" + Fixed(Median(sharedCpu), 1) + " / " + Fixed(Median(plainCpu), 1) + " ms)",
      "within 1.20x", cpuRatio <= 1.2 ? "ok" : "OVER");
  return 0;
}
