// The one SessionState of a door_game run.
#include "game/session.h"

SessionState gs;
