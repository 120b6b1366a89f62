// world_editor: the sysop's world editor, started by the BBS with a drop file.
#include "door/runtime.h"
#include "editor/editor_shell.h"

int main(int argc, char** argv) { RunDoorProgram(RunWorldEditor, argc, argv); }
