// The CHAIN.TXT drop file: any bytes give a caller context or a clean stop.
// The lines that name a serial line and the log file's place are set to
// safe values, so no input makes the run open a device or write outside the
// scratch directory.
#include <string>
#include <vector>

#include "door/base/door_state.h"
#include "door/session/dropfile.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = fuzz::Setup();
  std::vector<std::string> lines;
  std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= text.size()) {
    size_t lf = text.find('\n', start);
    lines.push_back(text.substr(start, lf == std::string::npos ? std::string::npos : lf - start));
    if (lf == std::string::npos) break;
    start = lf + 1;
  }
  auto force = [&](size_t number, const std::string& value) {
    if (lines.size() >= number) lines[number - 1] = value;
  };
  force(15, "0");
  force(17, dir + "/");
  force(19, "door.log");
  std::string file;
  for (const std::string& line : lines) file += line + "\n";
  fuzz::WriteFile("CHAIN.TXT", reinterpret_cast<const uint8_t*>(file.data()), file.size());

  gDoor = DoorState{};
  std::string arg0 = "door_game", arg1 = "CHAIN.TXT";
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  try {
    ReadDropFile(2, argv);
    // What a visit does with the alias first: it must be printable.
    for (char c : gDoor.drop.userAlias) {
      auto b = static_cast<unsigned char>(c);
      if (b < 32 || b == 127 || b == 255) abort();
    }
    DoorExit();
  } catch (const fuzz::ProgramEnded&) {
  }
  return 0;
}
