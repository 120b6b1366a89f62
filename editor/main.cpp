// world_editor: the sysop's world editor, started by the BBS with a drop file.
#include <exception>
#include <string>

#include "door/output.h"
#include "door/runtime.h"
#include "door/serial.h"
#include "editor/editor.h"

namespace {

// The classic run-time's number for a range check error.
constexpr int kRangeCheckError = 201;

}  // namespace

int main(int argc, char** argv) {
  SerialStart();
  DoorStart();
  try {
    RunWorldEditor(argc, argv);
  } catch (const std::exception& fault) {
    // Every table lookup is bounds-checked and throws rather than read what
    // is not there: the run stops like a file error, saving nothing more.
    LocalLine(std::string("Runtime error 201 (range check error): ") + fault.what());
    EndProgram(kRangeCheckError);
  }
  EndProgram(0);
}
