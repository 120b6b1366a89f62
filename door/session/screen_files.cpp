// Screen files, sent as the caller's terminal shows them.
#include "door/session/screen_files.h"

#include <sys/stat.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "door/io/output.h"
#include "door/session/file_names.h"
#include "door/session/files.h"

namespace {

constexpr size_t kMaxScreenLine = 255;

}  // namespace

bool FileExists(const std::string& name) {
  if (name.empty()) return false;
  struct stat st {};
  return stat(MatchFileName(name).c_str(), &st) == 0;
}

void ShowFile(const std::string& name) {
  if (!FileExists(name)) {
    SendRawLine(name + " not found!");
    return;
  }
  for (const std::string& line : ReadTextLines(name)) {
    SendLine(std::string_view(line).substr(0, kMaxScreenLine));
  }
}

// One byte per SendText, so a colour code inside the file loses its 0x03 and
// shows its digit; these screens carry ANSI sequences instead. Screens saved
// with Unix line ends still start each line at the left.
void SendScreenBytes(const std::string& name) {
  std::vector<uint8_t> bytes = ReadFileBytes(name);
  char previous = 0;
  for (uint8_t b : bytes) {
    char c = static_cast<char>(b);
    if (c == '\x1A') break;
    if (c == '\n' && previous != '\r') SendText("\r");
    SendText(std::string_view(&c, 1));
    previous = c;
  }
}
