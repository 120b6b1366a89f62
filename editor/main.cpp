// world_editor: the sysop's world editor, started by the BBS with a drop file.
#include "door/base/command_line.h"
#include "door/session/runtime.h"
#include "editor/editor_shell.h"

int main(int argc, char** argv) {
  CLI::App app{"The sysop's editor of the world in the game directory (the current directory): rooms,\n"
               "monsters, items, NPC speech, player characters and traps. A door program: the board\n"
               "starts it with the sysop's drop file.",
               "world_editor"};
  std::string dropFile;
  // Zero or more is an exit code and ends the run here; a negative result means carry on.
  if (int code = ParseDoorCommandLine(app, dropFile, argc, argv); code >= 0) return code;
  if (dropFile.empty()) return NoDropFile(app);
  // The editor gets a rebuilt argv of two entries plus the closing null; it points into dropFile,
  // which must stay unchanged meanwhile.
  char* args[] = {argv[0], dropFile.data(), nullptr};
  RunDoorProgram(RunWorldEditor, 2, args);
}
