// The one door state of the program.
#include "door/base/door_state.h"

DoorState gDoor;
