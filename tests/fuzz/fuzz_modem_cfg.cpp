// MODEM.CFG: any bytes give a port setting or the documented stop.
#include "door/line/serial.h"
#include "door/session/modem_config.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  fuzz::WriteFile("MODEM.CFG", data, size);
  SerialStart();
  for (int port = 0; port < 4; ++port) {
    try {
      ReadModemConfig(port);
    } catch (const fuzz::ProgramEnded&) {
    }
  }
  return 0;
}
