#include "game/npc_talk.h"

// Conversation comes with the NPC work; talking does nothing yet.
void TalkToNpc(int room) { (void)room; }
