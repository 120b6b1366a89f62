// MODEM.CFG: which device is the caller's serial line, and whether it waits
// for CTS.
#include "door/session/modem_config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "door/base/local_screen.h"
#include "door/base/stop.h"
#include "door/base/text.h"
#include "door/line/serial.h"
#include "door/session/file_names.h"
#include "door/session/files.h"

namespace {

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// A line that starts with one decimal number (optional sign), the way a
// number is read from a text line: leading blanks are skipped, and a blank
// ends the number and the rest of the line is not read. False otherwise.
bool ParseWholeNumber(const std::string& line, long& value) {
  std::string text = Trim(line);
  std::optional<int64_t> number = ReadWholeNumber(text.substr(0, text.find_first_of(" \t")), 1000000);
  if (!number || *number > 1000000 || *number < -1000000) return false;
  value = static_cast<long>(*number);
  return true;
}

[[noreturn]] void ConfigStop(const char* message) {
  LocalLine(message);
  EndProgram(0);
}

// The file's lines, or false when it cannot be opened (then the presets stay).
bool ReadConfigLines(const std::string& name, std::vector<std::string>& lines) {
  std::string path = MatchFileName(name);
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // A directory of that name is no file to read.
  struct stat info {};
  bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  close(fd);
  if (!regular) return false;
  lines = ReadTextLines(path);
  return true;
}

}  // namespace

bool ModemConfigPresent() {
  std::vector<std::string> lines;
  return ReadConfigLines("MODEM.CFG", lines);
}

void ReadModemConfig(int port) {
  std::vector<std::string> lines;
  if (!ReadConfigLines("MODEM.CFG", lines)) return;

  // Line 1: one of the four port addresses, or the path of the line's device.
  std::string address = lines.empty() ? "" : Trim(lines[0]);
  long number = 0;
  if (ParseWholeNumber(address, number)) {
    address = std::to_string(number);
    if (!ChooseSerialPreset(port, number)) ConfigStop("Invalid address in MODEM.CFG.");
  } else if (address.find('/') != std::string::npos) {
    SetSerialDevice(port, address);
  } else {
    ConfigStop("Invalid address in MODEM.CFG.");
  }

  // Line 2: the CTS setting; only bit 0 matters.
  std::string cts = lines.size() < 2 ? "" : lines[1];
  if (!ParseWholeNumber(cts, number) || number < 0 || number > 255) {
    ConfigStop("Invalid cts in MODEM.CFG.");
  }
  SetSerialCts(static_cast<uint8_t>(number));

  LocalLine("Modem at address: " + address + " CTS: " + std::to_string(SerialCtsSetting()));
}


void OpenSerial(int port) {
  ReadModemConfig(port);
  OpenSerialLine(port);
}
