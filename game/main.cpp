// door_game: one visit of one caller, started by the BBS with a drop file.
#include "door/color_text.h"
#include "door/output.h"
#include "door/runtime.h"
#include "game/visit/visit.h"

namespace {

void Visit(int argc, char** argv) {
  RunVisit(argc, argv);
  SendLine("^C7"_c);
}

}  // namespace

int main(int argc, char** argv) { RunDoorProgram(Visit, argc, argv); }
