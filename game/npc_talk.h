// Talking to the NPCs standing in the room.
#pragma once

void TalkToNpc(int room);
