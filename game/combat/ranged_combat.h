// Shooting at a monster in a neighbouring room.
#pragma once

#include <string>

void RangedAttack(int& room);

// True when a monster of that kind ('M') and number may be shot; an NPC
// only when the player confirms.
bool ConfirmTarget(char kind, int monster);

// One exchange of shots with monster m and, while both live, the melee
// fight it closes in for.
void RangedExchange(char kind, int monster, int& room);

// A bow or crossbow (B, and W two places on) or a sling (S, and G four
// places on). A player needs the ammunition that weapon shoots; a monster
// needs none.
bool IsRangedWeapon(const std::string& name, bool monster);
