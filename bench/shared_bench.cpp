// Shared play's two promises on speed, measured side by side in one run:
//   latency: key to the next prompt of one caller while 15 other nodes play
//            flat out, against the same caller playing alone (p99 within
//            3x + 5 ms);
//   CPU:     a lone caller's visit in shared play against the same visit in
//            one-at-a-time play (within 1.2x).
//   shared_bench --door DOOR_GAME [--keys N] [--runs N]
// Each node walks between the square and the lane east of it, so every
// key is a step that saves the character. The world is the minimal one
// without monsters or traps, written into a scratch directory.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/settings.h"
#include "tools/minimal_world.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kPrompt = "Command [Help = ?]:  ";
constexpr int kNodes = 16;

std::string gDoor;

struct Node {
  pid_t pid = -1;
  int in = -1;
  int out = -1;
  std::string seen;
  size_t from = 0;
  bool east = false;
};

std::string DropFile(const std::string& dir, const std::string& alias) {
  const std::string path = dir + "/" + alias + ".TXT";
  FILE* f = std::fopen(path.c_str(), "w");
  const char* lines[] = {"1", alias.c_str(), "Bench", "", "30", "M", "0", "01/01/27", "80", "25", "10", "0", "0",
                         "0", "0", "3600", "", "", "door.log", "38400", "1", "Board", "Sysop", "0", "0", "0",
                         "0", "0", "0", "8N1"};
  for (const char* line : lines) std::fprintf(f, "%s\r\n", line);
  std::fclose(f);
  return path;
}

std::string Alias(int i) { return "BENCH" + std::to_string(i + 1); }

void MakeWorld(const std::string& dir, bool shared) {
  fs::create_directories(dir);
  WorldFiles w = MinimalWorld();
  for (MonsterRecord& m : w.monsters) m = MonsterRecord{};
  for (TrapRecord& t : w.traps) t = TrapRecord{};
  for (int i = 0; i < kNodes; ++i) {
    CharacterRecord c = BlankCharacter();
    c.bbsAlias = Alias(i);
    c.alias = Alias(i);
    c.characterClass = 1;
    c.race = 1;
    c.alignment = "GOOD";
    c.hitPoints = 8;
    c.maxHitPoints = 8;
    c.strength = 12;
    c.turnsLeft = 30000;
    c.location = 21;
    w.users[static_cast<size_t>(i)] = c;
  }
  w.texts[kSettingsFile] = shared ? "[nodes]\nshared = true\n" : "[nodes]\nshared = false\n";
  WriteWorld(dir, w);
  std::FILE* log = std::fopen((dir + "/door.log").c_str(), "w");
  if (log != nullptr) std::fclose(log);
}

Node Start(const std::string& dir, int i) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) std::exit(1);
  Node n;
  const std::string drop = DropFile(dir, Alias(i));
  n.pid = fork();
  if (n.pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    for (int fd : {in[0], in[1], out[0], out[1], null}) close(fd);
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("DOOR_SEED", "5", 1);
    execl(gDoor.c_str(), gDoor.c_str(), drop.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  n.in = in[1];
  n.out = out[0];
  fcntl(n.out, F_SETFL, fcntl(n.out, F_GETFL) | O_NONBLOCK);
  return n;
}

void Send(Node& n, const std::string& keys) {
  if (write(n.in, keys.data(), keys.size()) < 0) std::perror("write");
}

// True once the next prompt has come (waiting up to `ms`).
bool Prompted(Node& n, int ms) {
  for (;;) {
    char buffer[8192];
    ssize_t got;
    while ((got = read(n.out, buffer, sizeof buffer)) > 0) n.seen.append(buffer, static_cast<size_t>(got));
    size_t at = n.seen.find(kPrompt, n.from);
    if (at != std::string::npos) {
      n.from = at + std::strlen(kPrompt);
      return true;
    }
    if (ms <= 0 || got == 0) return false;
    pollfd p{n.out, POLLIN, 0};
    poll(&p, 1, ms);
    ms = 0;
  }
}

void Step(Node& n) {
  Send(n, n.east ? "4" : "6");
  n.east = !n.east;
}

// CPU seconds of the ended child.
double Finish(Node& n) {
  Send(n, "X     Q     ");
  close(n.in);
  char buffer[8192];
  for (;;) {
    pollfd p{n.out, POLLIN, 0};
    poll(&p, 1, 100);
    ssize_t got = read(n.out, buffer, sizeof buffer);
    if (got == 0) break;
  }
  close(n.out);
  int status = 0;
  rusage use{};
  wait4(n.pid, &status, 0, &use);
  return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
         static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

void WaitPrompt(Node& n) {
  for (int tries = 0; !Prompted(n, 1000); ++tries) {
    if (tries > 30) {
      std::fprintf(stderr, "shared_bench: a node gave no prompt for 30 s\n");
      std::exit(1);
    }
  }
}

void Enter(Node& n) {
  Send(n, "     E     ");
  WaitPrompt(n);
}

// Key-to-prompt times of node 0 for `keys` keys, with `others` more nodes
// walking as fast as their prompts come.
std::vector<double> Latencies(const std::string& dir, int others, int keys) {
  std::vector<Node> nodes;
  for (int i = 0; i <= others; ++i) nodes.push_back(Start(dir, i));
  for (Node& n : nodes) Enter(n);
  for (size_t i = 1; i < nodes.size(); ++i) Step(nodes[i]);
  std::vector<double> times;
  for (int k = 0; k < keys; ++k) {
    const Clock::time_point sent = Clock::now();
    Step(nodes[0]);
    while (!Prompted(nodes[0], 1)) {
      for (size_t i = 1; i < nodes.size(); ++i)
        if (Prompted(nodes[i], 0)) Step(nodes[i]);
    }
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    for (size_t i = 1; i < nodes.size(); ++i)
      if (Prompted(nodes[i], 0)) Step(nodes[i]);
  }
  for (Node& n : nodes) Finish(n);
  return times;
}

double P99(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(static_cast<double>(v.size()) * 0.99))];
}

double LoneVisitCpu(const std::string& dir, int keys) {
  Node n = Start(dir, 0);
  Enter(n);
  for (int k = 0; k < keys; ++k) {
    Step(n);
    WaitPrompt(n);
  }
  return Finish(n);
}

}  // namespace

int main(int argc, char** argv) {
  int keys = 400;
  int runs = 7;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string opt = argv[i];
    if (opt == "--door") gDoor = fs::absolute(argv[i + 1]).string();
    if (opt == "--keys") keys = std::atoi(argv[i + 1]);
    if (opt == "--runs") runs = std::atoi(argv[i + 1]);
  }
  if (gDoor.empty()) {
    std::fprintf(stderr, "usage: shared_bench --door DOOR_GAME [--keys N] [--runs N]\n");
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  const fs::path scratch = fs::temp_directory_path() / ("kestrelby-shared-bench-" + std::to_string(getpid()));
  const std::string sharedDir = (scratch / "shared").string();
  const std::string aloneDir = (scratch / "alone").string();
  MakeWorld(sharedDir, true);
  MakeWorld(aloneDir, false);

  const std::vector<double> lone = Latencies(sharedDir, 0, keys);
  const std::vector<double> busy = Latencies(sharedDir, kNodes - 1, keys);
  const double p99Lone = P99(lone);
  const double p99Busy = P99(busy);
  const double limit = 3 * p99Lone + 5;

  std::vector<double> ratios;
  double sharedBest = 1e9, aloneBest = 1e9;
  for (int r = 0; r < runs; ++r) {
    const double a = LoneVisitCpu(aloneDir, keys);
    const double s = LoneVisitCpu(sharedDir, keys);
    aloneBest = std::min(aloneBest, a);
    sharedBest = std::min(sharedBest, s);
    ratios.push_back(s / a);
  }
  std::sort(ratios.begin(), ratios.end());
  const double ratio = ratios[ratios.size() / 2];
  fs::remove_all(scratch);

  std::printf("%-46s %-28s %s\n", "measure", "value", "goal");
  std::printf("%-46s %-28s %s\n", "key to prompt, p99, one node (ms)",
              (std::to_string(p99Lone).substr(0, 6)).c_str(), "-");
  std::printf("%-46s %-28s within %.2f ms       %s\n", "key to prompt, p99, 16 nodes playing (ms)",
              (std::to_string(p99Busy).substr(0, 6)).c_str(), limit, p99Busy <= limit ? "ok" : "MISSED");
  char value[64];
  std::snprintf(value, sizeof value, "%.2fx (%.1f / %.1f ms)", ratio, sharedBest * 1000, aloneBest * 1000);
  std::printf("%-46s %-28s within 1.2x         %s\n", "lone visit CPU, shared / one at a time", value,
              ratio <= 1.2 ? "ok" : "MISSED");
  return 0;
}
