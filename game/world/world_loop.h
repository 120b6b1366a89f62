// The world loop: one caller walking the world until leaving, dying or
// running out of turns.
#pragma once

// Runs the world loop from the main menu. visitTurns and visitRoom are the
// visit's working values, changed in place. Saves the world itself when the
// character dies or the turns run out; leaving with X saves nothing here.
void WorldLoop(int& visitTurns, int& visitRoom);

// The service fixed to the room number (shop, guild, inn, tavern).
void RunRoomService(int& room, int& turnsLeft);

// Monster movement of one cycle; the room decides which moves are told.
void MonstersWander(int room);
void MonstersTakeWeapons(int room);

// Monster 1..95 in the character's room may attack on its own.
void MonsterAmbush(int monster, int room);
