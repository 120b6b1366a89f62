// door_game: one visit of one caller, started by the BBS with a drop file.
#include "door/base/color_text.h"
#include "door/base/command_line.h"
#include "door/io/output.h"
#include "door/session/runtime.h"
#include "game/visit/game_check.h"
#include "game/visit/visit.h"

namespace {

void Visit(int argc, char** argv) {
  RunVisit(argc, argv);
  SendLine("^C7"_c);
}

}  // namespace

int main(int argc, char** argv) {
  // The board's usual call, one drop file's path: no parser to build.
  if (argc == 2 && argv[1][0] != '\0' && argv[1][0] != '-') {
    RunDoorProgram(Visit, 2, argv);
    return 0;
  }
  CLI::App app{"One visit of one caller to the game in the current directory, started by the board with\n"
               "the caller's drop file.",
               "door_game"};
  std::string dropFile;
  bool check = false;
  app.add_flag("--check", check,
               "check the game directory named in place of DROPFILE (else the current one) as a visit\n"
               "reads it, list what is wrong and change nothing; exit 0 when a visit would start");
  if (int code = ParseDoorCommandLine(app, dropFile, argc, argv); code >= 0) return code;
  if (check) return CheckGameDirectory(dropFile);
  if (dropFile.empty()) return NoDropFile(app);
  char* args[] = {argv[0], dropFile.data(), nullptr};
  RunDoorProgram(Visit, 2, args);
}
