// New characters: the creation dialogue, the rolls and the first spell.
#pragma once

#include <string_view>

// 3d6.
int RollAttribute();

// Hit points added to a new character's hit die for its constitution (after
// the race modifier). The roll keeps at least 1 hit point whatever it adds.
int ConstitutionAdjustment(int constitution);

// Rolls attributes, gold, hit and spell points for the current character
// until the player keeps them, then sets its start room, turns and capacity.
void RollNewCharacter();

// The first-level spell of a magic user or cleric, into the slot of its number.
void ChooseFirstSpell();

// The whole dialogue for a caller without a character: name, instructions,
// class, race, alignment, rolls and first spell. Takes the first free slot
// of users.dat; the character stays in memory until the visit saves it.
void CreateNewCharacter();

// True when `name` equals, ignoring case, the alias or BBS alias of a used
// slot of users.dat other than `ownSlot` (0 = the caller has no slot yet).
// An empty name is never taken.
bool AliasTakenByOther(std::string_view name, int ownSlot);

// The red line for an alias that another character already bears.
void SendAliasTakenLine();

// Tells a caller that all slots are taken and returns to the BBS, nothing written.
[[noreturn]] void RefuseFullGame();
