#include "game/guilds.h"

// The guild menus come with the guild work; entering one does nothing yet.
void MagicUserGuild() {}
void FighterGuild() {}
void ClericGuild() {}
