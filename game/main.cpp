// door_game: one visit of one caller, started by the BBS with a drop file.
#include <exception>
#include <string>

#include "door/color_text.h"
#include "door/output.h"
#include "door/runtime.h"
#include "door/serial.h"
#include "game/visit.h"

namespace {

// The classic run-time's number for a range check error.
constexpr int kRangeCheckError = 201;

}  // namespace

int main(int argc, char** argv) {
  SerialStart();
  DoorStart();
  try {
    RunVisit(argc, argv);
  } catch (const std::exception& fault) {
    // Every table lookup is bounds-checked and throws rather than read what
    // is not there; the game checks its numbers before that, so this is the
    // last guard: the visit stops like a file error, saving nothing, with
    // the terminal restored.
    LocalLine(std::string("Runtime error 201 (range check error): ") + fault.what());
    EndProgram(kRangeCheckError);
  }
  SendLine("^C7"_c);
  EndProgram(0);
}
