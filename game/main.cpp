// door_game: one visit of one caller, started by the BBS with a drop file.
#include "door/output.h"
#include "door/runtime.h"
#include "door/serial.h"
#include "game/visit.h"

int main(int argc, char** argv) {
  SerialStart();
  DoorStart();
  RunVisit(argc, argv);
  SendLine("\x03" "7");
  EndProgram(0);
}
