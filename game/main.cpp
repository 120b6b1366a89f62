// door_game: one visit of one caller, started by the BBS with a drop file.
#include "door/output.h"
#include "door/runtime.h"
#include "game/visit.h"

namespace {

void Visit(int argc, char** argv) {
  RunVisit(argc, argv);
  SendLine("\x03" "7");
}

}  // namespace

int main(int argc, char** argv) { RunDoorProgram(Visit, argc, argv); }
