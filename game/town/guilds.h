// The three guilds: spells, training and quests for their own class.
#pragma once

void MagicUserGuild();
void FighterGuild();
void ClericGuild();
