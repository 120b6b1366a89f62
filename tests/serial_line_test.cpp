// The caller's serial line, with a pseudo-terminal pair standing in for it:
// the door runs in a forked child on the slave side, the test plays the
// caller on the master side and watches the local screen (the child's
// standard output) through a pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "door/base/door_state.h"
#include "door/base/file_error.h"
#include "door/base/local_screen.h"
#include "door/base/stop.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "door/line/serial.h"
#include "door/session/files.h"
#include "door/session/modem_config.h"
#include "door/session/runtime.h"
#include "harness/harness.h"
#include "serial_support.h"

namespace fs = std::filesystem;

namespace {

using serial_support::kWaitMs;
using serial_support::WaitReadable;

// The child's end of the control pipe: the test writes a byte to let the
// door go on at a point where the test has arranged what it needs.
int gControlFd = -1;

void WaitForGo() {
  // A wait of the door's own would send what was gathered first.
  FlushOutput();
  char byte = 0;
  pollfd p{gControlFd, POLLIN, 0};
  poll(&p, 1, kWaitMs);
  [[maybe_unused]] ssize_t n = read(gControlFd, &byte, 1);
}

enum class LocalKeyboard { Pipe, DevNull, Closed };
const char* const kKeyboardNames[] = {"EndOfInput", "DevNull", "Closed"};

// Test names for an enum parameter, from a table in the enum's order.
template <size_t N>
auto NamesFrom(const char* const (&names)[N]) {
  return [&names](const auto& p) {
    auto index = static_cast<size_t>(p.param);
    return std::string(index < N ? names[index] : "Unnamed");
  };
}

struct Outcome {
  int exitCode = -1;  // -1: killed or did not end
  std::string local;   // the local screen
  std::string caller;  // what reached the caller
};

class SerialLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    serial_support::PseudoLine line;
    ASSERT_TRUE(serial_support::OpenPseudoLine(line));
    caller_.Attach(line.master);
    slave_ = line.slave;
    slavePath_ = line.path;
  }

  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {slave_, in_, control_}) {
      if (fd >= 0) close(fd);
    }
  }

  void WriteConfig(const std::string& text) {
    std::ofstream(dir_ / "MODEM.CFG", std::ios::binary) << text;
  }
  // MODEM.CFG naming the pseudo-terminal, with the given CTS setting.
  void ConfigureLine(const std::string& cts = "0") { WriteConfig(slavePath_ + "\r\n" + cts + "\r\n"); }

  // Runs `body` as a remote visit in a child process in the scratch folder.
  void Start(const std::function<void()>& body, LocalKeyboard keyboard = LocalKeyboard::Pipe) {
    int out[2], in[2], control[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(control), 0);
    fflush(stdout);
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      caller_.Close();
      close(slave_);
      close(out[0]);
      close(in[1]);
      close(control[1]);
      dup2(out[1], 1);
      close(out[1]);
      if (keyboard == LocalKeyboard::Pipe) {
        dup2(in[0], 0);
      } else if (keyboard == LocalKeyboard::DevNull) {
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        close(null);
      } else {
        close(0);
      }
      close(in[0]);
      gControlFd = control[0];
      if (chdir(dir_.c_str()) != 0) _exit(90);
      SerialStart();
      DoorStart();
      gDoor.remoteCaller = true;
      gDoor.serialPort = 0;
      gDoor.ansiOn = true;
      body();
      EndProgram(0);
    }
    close(out[1]);
    close(in[0]);
    close(control[0]);
    local_.Attach(out[0]);
    in_ = in[1];
    control_ = control[1];
    if (keyboard != LocalKeyboard::Pipe) CloseKeyboard();
  }

  void Go() { ASSERT_EQ(write(control_, "g", 1), 1); }
  void Type(const std::string& keys) {
    ASSERT_EQ(write(in_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  void CloseKeyboard() {
    if (in_ >= 0) close(in_);
    in_ = -1;
  }
  void CallerTypes(const std::string& keys) { caller_.Types(keys); }
  void HangUp() { caller_.Close(); }

  // Reads the caller's side until `text` has arrived there, after what
  // earlier waits found.
  bool CallerSees(const std::string& text) { return caller_.Sees(text, &local_); }

  // Waits for the child to end and collects both screens.
  Outcome Finish() {
    local_.ReadToEnd(&caller_);
    bool hung = false;
    Outcome o;
    o.exitCode = serial_support::WaitForExit(pid_, &hung);
    pid_ = -1;
    if (hung) ADD_FAILURE() << "the door did not end";
    o.local = local_.seen;
    o.caller = caller_.seen;
    return o;
  }

  termios LineSetting() {
    termios t{};
    EXPECT_EQ(tcgetattr(slave_, &t), 0);
    return t;
  }

  harness::ScratchDir scratch_;
  fs::path dir_{scratch_.path()};
  serial_support::Stream caller_;  // the master side of the line
  serial_support::Stream local_;   // the child's standard output
  int slave_ = -1;
  std::string slavePath_;
  pid_t pid_ = -1;
  int in_ = -1;
  int control_ = -1;
};

std::string AllBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

// ---------------------------------------------------------------- output

class SerialOutputTest : public SerialLineTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SerialOutputTest, EveryByteReachesCallerAndLocalScreenInTheSameOrder) {
  // CTS 1 on a pseudo-terminal: the line cannot report CTS, so it counts as
  // clear and nothing waits.
  ConfigureLine(GetParam());
  Start([] {
    OpenSerial(0);
    SendRaw(AllBytes());
    SendText("A\x03" "4B\x03" "eC\x03" "GD\x03" "fE\x03");
    NewLine();
    SendLine("\x03" "9Prompt: ");
    SendRaw("<END>");
  });
  ASSERT_TRUE(CallerSees("<END>"));
  Outcome o = Finish();
  EXPECT_EQ(o.exitCode, 0);
  std::string sent = AllBytes() + "A\x1b[0;31mB\x1b[1;33mCD\x1b[1;37mE\r\n\x1b[1;34mPrompt: \r\n<END>";
  EXPECT_EQ(o.caller, sent);
  EXPECT_EQ(o.local, "Modem at address: " + slavePath_ + " CTS: " + GetParam() + "\r\n" + sent);
}

INSTANTIATE_TEST_SUITE_P(Cts, SerialOutputTest, ::testing::Values("0", "1"),
                         [](const auto& p) { return std::string("Cts") + p.param; });

TEST_F(SerialLineTest, ColourOffDropsCodesOnBothSides) {
  ConfigureLine();
  Start([] {
    OpenSerial(0);
    gDoor.ansiOn = false;
    SendLine("\x03" "4NOT HERE!");
    SendRaw("<END>");
  });
  ASSERT_TRUE(CallerSees("<END>"));
  Outcome o = Finish();
  EXPECT_EQ(o.caller, "NOT HERE!\r\n<END>");
  EXPECT_EQ(o.local, "Modem at address: " + slavePath_ + " CTS: 0\r\nNOT HERE!\r\n<END>");
}

TEST_F(SerialLineTest, LocalCallerOutputNeverReachesTheLine) {
  // Even with a line open, a caller who is not remote gets nothing on it
  // (and is not read from it); the local screen still shows everything.
  ConfigureLine();
  Start([] {
    OpenSerial(0);
    SendRaw("ready");
    WaitForGo();
    WaitReadable(SerialPollFd());  // the caller's key is on the line
    gDoor.remoteCaller = false;
    SendLine("\x03" "4LOCAL ONLY");
    SendRaw(RemoteKeyWaiting() ? "read" : "unread");
    gDoor.remoteCaller = true;
    SendRaw("<END>");
  });
  ASSERT_TRUE(CallerSees("ready"));
  CallerTypes("x");
  Go();
  ASSERT_TRUE(CallerSees("<END>"));
  Outcome o = Finish();
  EXPECT_EQ(o.caller, "ready<END>");
  EXPECT_EQ(o.local, "Modem at address: " + slavePath_ + " CTS: 0\r\nready\x1b[0;31mLOCAL ONLY\r\nunread<END>");
}

// ---------------------------------------------------------------- keys

TEST_F(SerialLineTest, KeysFromCallerAndLocalKeyboardBothWorkAndTheLineWins) {
  ConfigureLine();
  Start([] {
    OpenSerial(0);
    SendRaw("ready");
    WaitForGo();
    // Both sources hold a key before the first poll.
    WaitReadable(SerialPollFd());
    WaitReadable(0);
    std::string keys;
    keys.push_back(static_cast<char>(WaitKey()));
    keys.push_back(static_cast<char>(WaitKey()));
    SendRaw("[" + keys + "]");
    // A line typed by the caller: CR arrives as CR and ends it.
    std::string line;
    InputUpper(line, 10);
    SendRaw("<" + line + ">");
    // The sysop types a line locally for the caller.
    InputUpper(line, 10);
    SendRaw("<" + line + ">");
    SendRaw("<END>");
  });
  ASSERT_TRUE(CallerSees("ready"));
  CallerTypes("r");
  Type("l");
  Go();
  ASSERT_TRUE(CallerSees("]"));
  CallerTypes("abc\r");
  ASSERT_TRUE(CallerSees("<ABC>"));
  Type("xy\r");
  ASSERT_TRUE(CallerSees("<END>"));
  Outcome o = Finish();
  EXPECT_EQ(o.exitCode, 0);
  EXPECT_EQ(o.caller, "ready[rl]ABC\r\n<ABC>XY\r\n<XY><END>");
  EXPECT_NE(o.local.find("ready[rl]ABC\r\n<ABC>XY\r\n<XY><END>"), std::string::npos);
}

class SerialClosedKeyboardTest : public SerialLineTest,
                                 public ::testing::WithParamInterface<LocalKeyboard> {};

TEST_P(SerialClosedKeyboardTest, RemoteVisitGoesOnWithoutLocalKeyboard) {
  ConfigureLine();
  Start(
      [] {
        OpenSerial(0);
        for (int i = 0; i < 3; ++i) {
          SendRaw("?");
          char key = GetKeyFrom("ABC");
          NewLine();
          (void)key;
        }
        SendRaw("<END>");
      },
      GetParam());
  for (const char* key : {"a", "b", "c"}) {
    ASSERT_TRUE(CallerSees("?"));
    CallerTypes(key);
  }
  ASSERT_TRUE(CallerSees("<END>"));
  Outcome o = Finish();
  EXPECT_EQ(o.exitCode, 0);
  EXPECT_EQ(o.local.find("No Carrier"), std::string::npos);
  EXPECT_NE(o.local.find("?A\r\n?B\r\n?C\r\n<END>"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Keyboard, SerialClosedKeyboardTest,
                         ::testing::Values(LocalKeyboard::Pipe, LocalKeyboard::DevNull,
                                           LocalKeyboard::Closed),
                         NamesFrom(kKeyboardNames));

TEST_F(SerialLineTest, LocalKeyboardEndingMidVisitDoesNotEndIt) {
  ConfigureLine();
  Start([] {
    OpenSerial(0);
    SendRaw("?");
    char first = GetKeyFrom("L");
    // Let the end of the local keyboard be seen before the caller's key.
    WaitReadable(0);
    SendRaw("?");
    char second = GetKeyFrom("R");
    SendRaw(std::string("<") + first + second + "><END>");
  });
  ASSERT_TRUE(CallerSees("?"));
  Type("l");
  CloseKeyboard();
  ASSERT_TRUE(CallerSees("L?"));
  CallerTypes("r");
  ASSERT_TRUE(CallerSees("<END>"));
  Outcome o = Finish();
  EXPECT_EQ(o.exitCode, 0);
  EXPECT_EQ(o.caller, "?L?R<LR><END>");
}

// ---------------------------------------------------------------- hang-up

TEST_F(SerialLineTest, CallerHangingUpWhileTheDoorWaitsEndsTheVisit) {
  ConfigureLine();
  Start([] {
    OpenSerial(0);
    SendRaw("ready");
    WaitKey();
    SendRaw("after");
    LocalLine("NOT REACHED");
  });
  ASSERT_TRUE(CallerSees("ready"));
  HangUp();
  Outcome o = Finish();
  EXPECT_EQ(o.exitCode, 0);
  EXPECT_EQ(o.local, "Modem at address: " + slavePath_ + " CTS: 0\r\nreadyNo Carrier\r\n");
}

TEST_F(SerialLineTest, CallerHangingUpWhileTheDoorSendsEndsTheVisit) {
  ConfigureLine("1");
  Start([] {
    OpenSerial(0);
    for (;;) SendRaw("x");
  });
  ASSERT_TRUE(CallerSees("xxx"));
  HangUp();
  Outcome o = Finish();
  EXPECT_EQ(o.exitCode, 0);
  serial_support::ExpectEndsWithNoCarrier(o.local);
}

// The process state letter from /proc (R running, S sleeping, ...).
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '?';
}

TEST_F(SerialLineTest, HangUpSignalWhileTheLineIsFullEndsTheVisitAtOnce) {
  // A caller who stops reading fills the line; the board's hang-up signal
  // must still end the visit then, not when the wait for room gives up,
  // since the board kills the door a few seconds later.
  ConfigureLine();
  Start([] {
    OpenSerial(0);
    LocalLine("SENDING");
    for (;;) SendRaw("x");
  });
  ASSERT_TRUE(local_.Sees("SENDING"));
  // The line is never read here, so the door ends up asleep in its wait for
  // room on it (the local screen is read, so that is not what it waits on).
  long long end = serial_support::NowMs() + kWaitMs;
  while (ProcessState(pid_) != 'S' && serial_support::NowMs() < end) local_.DrainSome();
  ASSERT_EQ(ProcessState(pid_), 'S');
  ASSERT_EQ(kill(pid_, SIGHUP), 0);
  int status = 0;
  pid_t done = 0;
  end = serial_support::NowMs() + 10000;  // the wait for room lasts 30 s
  while ((done = waitpid(pid_, &status, WNOHANG)) == 0 && serial_support::NowMs() < end) {
    local_.DrainSome();
    usleep(10000);
  }
  caller_.DrainSome();
  ASSERT_EQ(done, pid_) << "the door kept waiting for the line";
  pid_ = -1;
  local_.DrainSome();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  serial_support::ExpectEndsWithNoCarrier(local_.seen);
}

// ---------------------------------------------------------------- line setting

enum class WayOut { NormalEnd, Signal, FileErrorStop, IdleLimit };
const char* const kWayNames[] = {"NormalEnd", "Signal", "FileErrorStop", "IdleLimit"};

class SerialSettingTest : public SerialLineTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(SerialSettingTest, LineFormatKeptAndWholeSettingRestoredAtExit) {
  // A setting as a board may leave it: slow, 7 bits, even parity, two stop
  // bits, cooked with echo.
  termios before = LineSetting();
  cfsetispeed(&before, B2400);
  cfsetospeed(&before, B2400);
  before.c_cflag = (before.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS7 | PARENB | CSTOPB;
  before.c_lflag |= ECHO | ICANON | ISIG;
  before.c_iflag |= ICRNL | IXON;
  before.c_oflag |= OPOST | ONLCR;
  ASSERT_EQ(tcsetattr(slave_, TCSANOW, &before), 0);
  before = LineSetting();

  ConfigureLine();
  WayOut way = GetParam();
  Start([way] {
    // Long enough for the setting to be looked at while the line waits.
    if (way == WayOut::IdleLimit) setenv("DOOR_IDLE_LIMIT", "0.5", 1);
    OpenSerial(0);
    SendRaw("ready");
    switch (way) {
      case WayOut::NormalEnd:
        WaitForGo();
        break;
      case WayOut::Signal:
        WaitKey();
        break;
      case WayOut::FileErrorStop:
        WaitForGo();
        FileErrorStop("users.dat", kFileNotFound);
      case WayOut::IdleLimit: {
        std::string line;
        InputUpper(line, 5);
        SendRaw("NOT REACHED");
        break;
      }
    }
  });
  ASSERT_TRUE(CallerSees("ready"));

  termios during = LineSetting();
  EXPECT_EQ(during.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(during.c_iflag & (ICRNL | INLCR | IGNCR | IXON | ISTRIP), 0u);
  EXPECT_EQ(during.c_oflag & OPOST, 0u);
  EXPECT_EQ(during.c_cflag, before.c_cflag);
  EXPECT_EQ(cfgetispeed(&during), cfgetispeed(&before));
  EXPECT_EQ(cfgetospeed(&during), cfgetospeed(&before));

  switch (way) {
    case WayOut::NormalEnd:
    case WayOut::FileErrorStop: Go(); break;
    case WayOut::Signal: kill(pid_, SIGTERM); break;
    case WayOut::IdleLimit: CallerTypes("x"); break;
  }
  Outcome o = Finish();
  EXPECT_EQ(o.exitCode, way == WayOut::FileErrorStop ? kFileNotFound : 0);
  if (way == WayOut::Signal || way == WayOut::IdleLimit) {
    EXPECT_NE(o.local.find("No Carrier"), std::string::npos);
    EXPECT_EQ(o.caller.find("No Carrier"), std::string::npos);
  }
  EXPECT_EQ(o.caller.find("NOT REACHED"), std::string::npos);

  termios after = LineSetting();
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(std::memcmp(after.c_cc, before.c_cc, sizeof after.c_cc), 0);
  EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
}

INSTANTIATE_TEST_SUITE_P(Ways, SerialSettingTest,
                         ::testing::Values(WayOut::NormalEnd, WayOut::Signal,
                                           WayOut::FileErrorStop, WayOut::IdleLimit),
                         NamesFrom(kWayNames));

// ---------------------------------------------------------------- MODEM.CFG

struct ConfigCase {
  const char* name;
  std::optional<std::string> file;  // "@" stands for the pseudo-terminal's path
  int port;
  bool opens;          // OpenSerial, then "SENT" to the caller; else ReadModemConfig alone
  std::string local;   // the local screen, "@" for the path
  int exitCode;
};

std::string Fill(std::string text, const std::string& path) {
  for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, path);
  return text;
}

class ModemConfigTest : public SerialLineTest, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(ModemConfigTest, ChoosesTheLineOrStopsBeforeAnythingIsSent) {
  const ConfigCase& c = GetParam();
  if (c.file) WriteConfig(Fill(*c.file, slavePath_));
  int port = c.port;
  bool opens = c.opens;
  Start([port, opens] {
    if (opens) {
      OpenSerial(port);
      SendRaw("SENT");
    } else {
      ReadModemConfig(port);
    }
    LocalLine("device=" + SerialDevicePath(port) + " address=" +
              std::to_string(SerialPortAddress(port)) +
              " cts=" + std::to_string(SerialCtsSetting()));
  });
  if (opens && c.exitCode == 0 && c.local.find("device=") != std::string::npos) {
    ASSERT_TRUE(CallerSees("SENT"));
  }
  Outcome o = Finish();
  EXPECT_EQ(o.exitCode, c.exitCode);
  std::string local = o.local;
  if (opens && local.find("device=") != std::string::npos) {
    // What was sent to the caller is mirrored locally.
    EXPECT_NE(local.find("SENT"), std::string::npos);
    local.erase(local.find("SENT"), 4);
  }
  if (c.exitCode == 0) {
    EXPECT_EQ(local, Fill(c.local, slavePath_));
  } else {
    EXPECT_NE(local.find(Fill(c.local, slavePath_)), std::string::npos) << local;
  }
  if (local.find("device=") == std::string::npos) {
    EXPECT_EQ(o.caller, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModemConfigTest,
    ::testing::Values(
        ConfigCase{"NoFileKeepsPresets", std::nullopt, 1, false,
                   "device=/dev/ttyS1 address=760 cts=1\r\n", 0},
        ConfigCase{"AddressAndCtsOff", "1000\r\n0\r\n", 0, false,
                   "Modem at address: 1000 CTS: 0\r\ndevice=/dev/ttyS2 address=1000 cts=0\r\n", 0},
        ConfigCase{"AddressWithBlanks", " 744 \n 3\n", 0, false,
                   "Modem at address: 744 CTS: 3\r\ndevice=/dev/ttyS3 address=744 cts=3\r\n", 0},
        ConfigCase{"NumberReadUpToABlank", "0760 COM2\r\n1 wait\r\n", 0, false,
                   "Modem at address: 760 CTS: 1\r\ndevice=/dev/ttyS1 address=760 cts=1\r\n", 0},
        ConfigCase{"DevicePath", "@\n0\n", 2, true,
                   "Modem at address: @ CTS: 0\r\ndevice=@ address=1000 cts=0\r\n", 0},
        ConfigCase{"NotAnAddress", "COM2\n0\n", 0, true, "Invalid address in MODEM.CFG.\r\n", 0},
        ConfigCase{"UnknownAddress", "1234\n0\n", 0, true, "Invalid address in MODEM.CFG.\r\n", 0},
        ConfigCase{"EmptyFile", "", 0, true, "Invalid address in MODEM.CFG.\r\n", 0},
        ConfigCase{"CtsNotANumber", "@\nyes\n", 0, true, "Invalid cts in MODEM.CFG.\r\n", 0},
        ConfigCase{"CtsMissing", "@\n", 0, true, "Invalid cts in MODEM.CFG.\r\n", 0},
        ConfigCase{"CtsGluedToText", "@\n1x\n", 0, true, "Invalid cts in MODEM.CFG.\r\n", 0},
        ConfigCase{"AddressGluedToText", "760x\n0\n", 0, true,
                   "Invalid address in MODEM.CFG.\r\n", 0},
        ConfigCase{"DeviceMissing", "/nonexistent-dir/ttyX\n0\n", 0, true,
                   "/nonexistent-dir/ttyX", kPathNotFound}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SerialLineTest, ConfigFileNameMatchedWithoutCase) {
  std::ofstream(dir_ / "modem.cfg", std::ios::binary) << "760\n0\n";
  Start([] {
    ReadModemConfig(0);
    LocalLine("device=" + SerialDevicePath(0));
  });
  Outcome o = Finish();
  EXPECT_EQ(o.local, "Modem at address: 760 CTS: 0\r\ndevice=/dev/ttyS1\r\n");
}

TEST_F(SerialLineTest, ConfigThatIsADirectoryKeepsThePresets) {
  fs::create_directory(dir_ / "MODEM.CFG");
  Start([] {
    ReadModemConfig(3);
    LocalLine("device=" + SerialDevicePath(3) + " address=" +
              std::to_string(SerialPortAddress(3)));
  });
  Outcome o = Finish();
  EXPECT_EQ(o.exitCode, 0);
  EXPECT_EQ(o.local, "device=/dev/ttyS3 address=744\r\n");
}

}  // namespace
