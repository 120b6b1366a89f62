// The harness runs programs as a board would: a child process in the game
// directory, the drop file as its argument, keys arriving on a pipe.
#include "tests/harness/harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>
#include <thread>

#include "data/layouts.h"
#include "door/base/text.h"

// Starts a program on three pipes and gives back what it wrote and how it ended. Run plays a whole
// script of keys, waits and signals in one call, while Node keeps the program alive between calls
// so that a test can steer it step by step. Both start it with StartChild, gather output with
// Drain and translate the exit status with SetExit. Both search the transcript only from the end
// of the last match, so a prompt shown twice has to be waited for twice. The remaining functions
// prepare a game directory, read its files back as records and build or print the expected screen
// text.
extern char** environ;

namespace harness {

namespace {

using Clock = std::chrono::steady_clock;

// The name of the entry of dir that matches `name` ignoring case, or "".
std::string FindEntry(const std::string& dir, const std::string& name) {
  std::string wanted = LowerAscii(name);
  // With the error code a directory that cannot be opened gives an empty loop, and so "", instead
  // of an exception.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::string entryName = entry.path().filename().string();
    if (entryName == name) return entryName;
    if (LowerAscii(entryName) == wanted) return entryName;
  }
  return "";
}

double SecondsSince(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// The flags already set are read first, because F_SETFL replaces them all.
void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// The environment of the child: the test's own without DOOR_* settings,
// then the run's.
std::vector<std::string> ChildEnvironment(const std::map<std::string, std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    std::string entry = *e;
    // Searching backwards from position 0 can match only at the start, so DOOR_X=1 is dropped and
    // MY_DOOR_X=1 stays.
    if (entry.rfind("DOOR_", 0) == 0) continue;
    env.push_back(entry);
  }
  for (const auto& [key, value] : extra) env.push_back(key + "=" + value);
  return env;
}

}  // namespace

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kestrelby-test-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  // mkdtemp writes the chosen name over the X's, so it needs a writable buffer with its own
  // terminating zero.
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr)
    throw std::runtime_error(std::string("cannot make a scratch directory: ") + std::strerror(errno));
  path_ = buffer.data();
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error code keeps a failed removal from throwing out of a destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string DropFileText(const DropFileFields& f) {
  // The position in this list is the line number in the drop file: 13 sysop, 14 colour, 15 remote,
  // 17 and 19 the log's directory and name, 30 lines in all. An entry put in the middle would
  // shift every line after it.
  std::vector<std::string> lines = {
      "1", f.alias, "Test Caller", "TC", "30", "M", "2225.78", "12/22/26", "80", "25", "255", "0",
      f.sysop ? "1" : "0", f.ansi ? "1" : "0", f.remote ? "1" : "0", "3600.00", f.logDir, "",
      f.logName, "38400", "1", "Kestrelby Test BBS", "The Sysop", "36000", "60", "0", "0", "0", "0",
      "8N1"};
  // Line numbers count from 1 and replace the text set above; a number outside the list is
  // ignored.
  for (const auto& [line, text] : f.lines) {
    if (line >= 1 && line <= static_cast<int>(lines.size())) lines[static_cast<size_t>(line - 1)] = text;
  }
  std::string out;
  // A smaller lineCount cuts the file short: 12 ends it just before the sysop flag. A larger one
  // adds nothing.
  int count = std::min(f.lineCount, static_cast<int>(lines.size()));
  for (int i = 0; i < count; ++i) out += lines[static_cast<size_t>(i)] + f.lineEnd;
  return out;
}

std::string WriteDropFile(const std::string& dir, const DropFileFields& fields, const std::string& name) {
  std::string path = dir + "/" + name;
  WriteBytesFile(path, DropFileText(fields));
  return path;
}

std::string DoorGamePath() { return DOOR_GAME_PATH; }

std::string ProgramPath(const std::string& name) {
  const std::string bin = PROGRAM_BIN_DIR;
  // The first directory with an executable of that name wins. If none has it, the plain path is
  // returned and the failure shows later, as exit code 127 from the child.
  for (const char* sub : {"", "/tools", "/maint", "/editor", "/game"}) {
    std::string candidate = bin + sub + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return bin + "/" + name;
}

namespace {

// Holds the test's ends of the pipes. The caller of StartChild takes over closing them and reaping
// the process.
struct Child {
  pid_t pid = -1;
  int stdinFd = -1;
  int outFd = -1;
  int errFd = -1;
};

// The program started in its own process group, its standard streams on
// non-blocking pipes.
Child StartChild(const RunOptions& options) {
  signal(SIGPIPE, SIG_IGN);  // a program that ends early must not end the test
  std::string program = options.program.empty() ? DoorGamePath() : options.program;

  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0)
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));

  std::vector<std::string> argStrings = {program};
  argStrings.insert(argStrings.end(), options.args.begin(), options.args.end());
  std::vector<std::string> envStrings = ChildEnvironment(options.env);
  std::vector<char*> argv, envp;
  // The pointers lead into the strings, so both string lists must be complete before this and stay
  // unchanged until execve.
  for (std::string& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid == 0) {
    // Set here and again in the parent, so that the group exists whichever of the two runs first;
    // kill(-pid) depends on it.
    setpgid(0, 0);
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // The copies on 0, 1 and 2 remain. If the child kept in[1], it would hold its own input open
    // and never see the end of it.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    // Exit code 126 means the directory could not be entered, 127 that the program could not be
    // started.
    if (!options.workDir.empty() && chdir(options.workDir.c_str()) != 0) _exit(126);
    // An ignored signal stays ignored across execve, so the program would otherwise inherit the
    // test's setting.
    signal(SIGPIPE, SIG_DFL);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  setpgid(pid, pid);
  // As long as the parent held the writing ends of the output pipes, Drain would never see their
  // end.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  SetNonBlocking(in[1]);
  SetNonBlocking(out[0]);
  SetNonBlocking(err[0]);
  return Child{pid, in[1], out[0], err[0]};
}

// Whatever the pipe holds now, appended; the pipe is closed at its end.
void Drain(int& fd, std::string& into) {
  if (fd < 0) return;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<size_t>(n));
      continue;
    }
    // Nothing to read at the moment is not the end, so the pipe stays open. Zero bytes or another
    // error closes it, and the -1 tells the caller that the stream is over.
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    close(fd);
    fd = -1;
    return;
  }
}

void SetExit(RunResult& result, int status) {
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  // After a timeout the status stems from the harness's own kill, so no exit code is reported; a
  // recorded signal stays.
  if (result.timedOut) result.exitCode = -1;
}

}  // namespace

// Each round of the loop fires the steps that are due, sends keys, looks for the program's end and
// then waits up to 20 ms for output. Nothing in it blocks for longer, so the timeout holds even
// for a silent program.
RunResult Run(const RunOptions& options) {
  const Child child = StartChild(options);
  const pid_t pid = child.pid;
  RunResult result;
  const Clock::time_point start = Clock::now();
  int stdinFd = child.stdinFd;
  int outFd = child.outFd;
  int errFd = child.errFd;

  // What is still to send: the immediate keys, then the steps.
  std::string pending = options.keys;
  size_t nextStep = 0;
  size_t searchFrom = 0;            // where the next step's waitFor is looked for
  bool stepArmed = false;           // the step's text was seen
  Clock::time_point armedAt = start;
  int signalDue = 0;                // sent once the step's keys are out

  auto sendPending = [&]() {
    while (!pending.empty() && stdinFd >= 0) {
      ssize_t n = write(stdinFd, pending.data(), pending.size());
      if (n > 0) {
        // A full pipe may take only part of the keys; the rest waits for the next round.
        pending.erase(0, static_cast<size_t>(n));
      } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        return;
      } else {  // the program closed its input
        // A closed pipe shows up as a write error here because StartChild has SIGPIPE ignored.
        pending.clear();
        close(stdinFd);
        stdinFd = -1;
      }
    }
  };

  bool exited = false;
  int status = 0;
  for (;;) {
    // Arm and fire the next step.
    while (pending.empty() && nextStep < options.steps.size()) {
      const KeyStep& step = options.steps[nextStep];
      if (!stepArmed) {
        if (step.waitFor.empty()) {
          stepArmed = true;
        } else {
          size_t at = result.transcript.find(step.waitFor, searchFrom);
          if (at == std::string::npos) break;
          // For output "Name? Name? " and two steps waiting for "Name? ", the first matches at 0
          // and moves the search to 6, where the second matches.
          searchFrom = at + step.waitFor.size();
          stepArmed = true;
        }
        armedAt = Clock::now();
      }
      // The delay counts from the moment the step was armed. The step stays armed over the break,
      // so its text is not searched for again.
      if (SecondsSince(armedAt) < step.delaySeconds) break;
      // Asked again every round until it agrees, so it may be called many times.
      if (step.ready && !step.ready()) break;
      pending = step.keys;
      signalDue = step.signal;
      ++nextStep;
      stepArmed = false;
      // Going on would let the next step overwrite signalDue before the signal is sent.
      if (signalDue != 0) break;
    }
    sendPending();
    if (signalDue != 0 && pending.empty()) {
      kill(pid, signalDue);
      signalDue = 0;
    }
    bool scriptDone = pending.empty() && nextStep >= options.steps.size();
    if (scriptDone && options.closeStdin && stdinFd >= 0) {
      close(stdinFd);
      stdinFd = -1;
    }

    // The exit is looked at only after both streams have ended, so the transcript is complete by
    // then.
    if (outFd < 0 && errFd < 0) {
      if (waitpid(pid, &status, WNOHANG) == pid) {
        exited = true;
        break;
      }
    }
    if (SecondsSince(start) > options.timeoutSeconds) break;

    std::vector<pollfd> fds;
    if (outFd >= 0) fds.push_back({outFd, POLLIN, 0});
    if (errFd >= 0) fds.push_back({errFd, POLLIN, 0});
    // Asked for only while keys are waiting: an idle pipe is nearly always writable and would make
    // poll return at once, every round.
    if (stdinFd >= 0 && !pending.empty()) fds.push_back({stdinFd, POLLOUT, 0});
    int waitMs = 20;
    poll(fds.data(), fds.size(), waitMs);

    Drain(outFd, result.transcript);
    Drain(errFd, result.errors);
  }

  if (!exited) {
    result.timedOut = true;
    // The negative number reaches the whole process group, including programs the child started
    // itself.
    kill(-pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  for (int fd : {stdinFd, outFd, errFd})
    if (fd >= 0) close(fd);
  SetExit(result, status);
  return result;
}

Node::Node(const RunOptions& options) {
  const Child child = StartChild(options);
  pid_ = child.pid;
  stdinFd_ = child.stdinFd;
  outFd_ = child.outFd;
  errFd_ = child.errFd;
  if (!options.keys.empty()) Send(options.keys);
}

Node::~Node() {
  // A program that Finish has not reaped is killed here, so none outlives its test.
  if (!ended_) {
    kill(-pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  for (int fd : {stdinFd_, outFd_, errFd_})
    if (fd >= 0) close(fd);
}

void Node::Pump(int waitMs) {
  std::vector<pollfd> fds;
  if (outFd_ >= 0) fds.push_back({outFd_, POLLIN, 0});
  if (errFd_ >= 0) fds.push_back({errFd_, POLLIN, 0});
  if (!fds.empty()) poll(fds.data(), fds.size(), waitMs);
  Drain(outFd_, result_.transcript);
  Drain(errFd_, result_.errors);
}

void Node::Send(const std::string& keys) {
  size_t done = 0;
  while (done < keys.size() && stdinFd_ >= 0) {
    ssize_t n = write(stdinFd_, keys.data() + done, keys.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      // Output is read while the input pipe is full. A program blocked on writing its screen would
      // otherwise never get to its keys, and both sides would wait forever.
      Pump(5);
    } else {
      close(stdinFd_);
      stdinFd_ = -1;
    }
  }
}

bool Node::WaitFor(const std::string& text, double seconds) {
  const Clock::time_point start = Clock::now();
  // Collects what has already arrived, so a wait of 0 seconds still finds it.
  Pump(0);
  for (;;) {
    size_t at = result_.transcript.find(text, searchFrom_);
    if (at != std::string::npos) {
      searchFrom_ = at + text.size();
      return true;
    }
    // Tested after the search, so text in the program's last output still counts.
    if (outFd_ < 0 && errFd_ < 0) return false;
    const double left = seconds - SecondsSince(start);
    if (left < 0) return false;
    // The last wait is cut to the time left: with 0.005 seconds to go it is 5 ms instead of 20.
    Pump(static_cast<int>(std::min(20.0, left * 1000)));
  }
}

void Node::Kill(int signal) {
  // Once the process is reaped its number may belong to another, so no signal is sent then.
  if (!ended_) kill(-pid_, signal);
}

RunResult Node::Finish(double seconds, bool closeStdin) {
  if (closeStdin && stdinFd_ >= 0) {
    close(stdinFd_);
    stdinFd_ = -1;
  }
  const Clock::time_point start = Clock::now();
  int status = 0;
  while (!ended_) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      ended_ = true;
      break;
    }
    if (SecondsSince(start) > seconds) {
      result_.timedOut = true;
      kill(-pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      ended_ = true;
      break;
    }
    // Reading on while waiting keeps the program from blocking on a full output pipe and never
    // ending.
    Pump(20);
  }
  // Picks up what was written between the last read and the exit.
  Pump(0);
  SetExit(result_, status);
  return result_;
}

RunResult RunDoorGame(const std::string& dir, const std::string& dropPath, const std::string& keys,
                      bool closeStdin) {
  RunOptions options;
  options.workDir = dir;
  options.args = {dropPath};
  options.keys = keys;
  options.closeStdin = closeStdin;
  return Run(options);
}

bool HasFile(const std::string& dir, const std::string& name) { return !FindEntry(dir, name).empty(); }

std::string ReadFile(const std::string& dir, const std::string& name) {
  std::string entry = FindEntry(dir, name);
  if (entry.empty()) throw std::runtime_error(name + ": no such file in the game directory");
  std::ifstream in(dir + "/" + entry, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> ReadLines(const std::string& dir, const std::string& name) {
  return SplitLines(ReadFile(dir, name));
}

std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    // Subdirectories are neither entered nor listed.
    if (!entry.is_regular_file()) continue;
    std::string name = entry.path().filename().string();
    files[name] = ReadFile(dir, name);
  }
  return files;
}

// Lists changed and removed files first, then new ones, each group in name order. Before {A:1,
// B:2} and after {B:3, C:4} give A, B, C.
std::vector<std::string> ChangedFiles(const std::map<std::string, std::string>& before,
                                      const std::map<std::string, std::string>& after) {
  std::vector<std::string> changed;
  for (const auto& [name, bytes] : before) {
    auto it = after.find(name);
    if (it == after.end() || it->second != bytes) changed.push_back(name);
  }
  for (const auto& [name, bytes] : after)
    if (before.find(name) == before.end()) changed.push_back(name);
  return changed;
}

std::vector<std::string> ChangedGameFiles(const std::map<std::string, std::string>& before,
                                          const std::map<std::string, std::string>& after) {
  std::vector<std::string> changed = ChangedFiles(before, after);
  // Only the default log name is left out; a log under another name counts as a change.
  std::erase(changed, DropFileFields{}.logName);
  return changed;
}

std::vector<CharacterRecord> ReadUsers(const std::string& dir) {
  return DecodeRecords(kCharacterLayout, ReadFile(dir, kUsersFile));
}
std::vector<RoomRecord> ReadRooms(const std::string& dir) {
  return DecodeRecords(kRoomLayout, ReadFile(dir, kRoomsFile));
}
std::vector<ExtendedRecord> ReadExtended(const std::string& dir) {
  return DecodeRecords(kExtendedLayout, ReadFile(dir, kExtendedFile));
}
std::vector<MonsterRecord> ReadMonsters(const std::string& dir) {
  return DecodeRecords(kMonsterLayout, ReadFile(dir, kMonstersFile));
}
std::vector<NpcRecord> ReadNpcs(const std::string& dir) {
  return DecodeRecords(kNpcLayout, ReadFile(dir, kNpcsFile));
}
std::vector<WeaponRecord> ReadWeapons(const std::string& dir, const std::string& name) {
  return DecodeRecords(kWeaponLayout, ReadFile(dir, name));
}
std::vector<ArmorRecord> ReadArmors(const std::string& dir, const std::string& name) {
  return DecodeRecords(kArmorLayout, ReadFile(dir, name));
}
std::vector<TrapRecord> ReadTraps(const std::string& dir) {
  return DecodeRecords(kTrapLayout, ReadFile(dir, kTrapsFile));
}
std::vector<int16_t> ReadOptions(const std::string& dir) {
  return DecodeRecords(kOptionLayout, ReadFile(dir, kOptionsFile));
}
std::vector<MessageRecord> ReadMessages(const std::string& dir) {
  return DecodeRecords(kMessageLayout, ReadFile(dir, kMessagesFile));
}

CharacterRecord MakeCharacter(const std::string& bbsAlias) {
  // Fields not set below keep the values of the blank record.
  CharacterRecord c = BlankCharacter();
  c.bbsAlias = bbsAlias.substr(0, 25);
  c.alias = c.bbsAlias;
  c.experience = 120;
  c.gold = 75;
  c.strength = 14;
  c.intelligence = 10;
  c.wisdom = 10;
  c.dexterity = 12;
  c.constitution = 9;
  c.armorClass = 10;
  c.hitPoints = 8;
  c.maxHitPoints = 8;
  c.turnsLeft = 100;
  c.location = 21;
  c.characterClass = 1;
  c.race = 1;
  c.level = 1;
  c.weightCapacity = 26;
  c.weightLeft = 26;
  c.alignment = "GOOD";
  return c;
}

GameDir::GameDir(const std::string& alias) { world.users[0] = MakeCharacter(alias); }

void GameDir::Write() const {
  WriteWorld(dir.path(), world);
  WriteBytesFile(dir.File("door.log"), "");
}

std::string GameDir::Write(const DropFileFields& drop) const {
  Write();
  return WriteDropFile(dir.path(), drop);
}

// Compares every decoded weapon with the backup in the world last set up, so it says something
// only when that world's weapons differ from its backup.
bool GameDir::Restored() const { return ReadWeapons(dir.path()) == world.weaponBackup; }

std::string Colour(char digit) {
  static const char* const kSequences[16] = {"0;30", "0;34", "0;32", "0;36", "0;31", "0;35",
                                             "0;33", "0;37", "1;30", "1;34", "1;32", "1;36",
                                             "1;31", "1;35", "1;33", "1;37"};
  // Both letter cases work: 'A' and 'a' give 10, which is "1;32". Any other character leaves -1
  // and gives an empty string.
  int index = -1;
  if (digit >= '0' && digit <= '9') index = digit - '0';
  if (digit >= 'A' && digit <= 'F') index = digit - 'A' + 10;
  if (digit >= 'a' && digit <= 'f') index = digit - 'a' + 10;
  if (index < 0) return "";
  return std::string("\x1b[") + kSequences[index] + "m";
}

std::string Coloured(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A code needs all three characters: "^CAHi" becomes the sequence for A and then "Hi", while a
    // "^C" at the very end is copied as it stands. A code with an unknown digit vanishes from the
    // text.
    if (text[i] == '^' && i + 2 < text.size() && text[i + 1] == 'C') {
      out += Colour(text[i + 2]);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string Printable(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : bytes) {
    // Where char is signed, a byte above 127 would be negative and index outside kHex.
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\n') {
      out += "\\n\n";
    } else if (c < 32 || c >= 127) {
      out += "\\x";
      // High half first: byte 218 gives 13 and 10, printed as \xDA.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace harness
