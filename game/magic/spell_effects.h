// The effects the two casting classes share with potions, words of power
// and the rest of the game. Nothing here casts a spell of either class.
#pragma once

#include <string_view>

#include "data/character.h"

// Index 0-4 of the first empty effect slot, or -1 when all are taken.
int FreeEffectSlot();
// Spends `cost` spell points; false, with nothing spent, when too few.
bool SpendSpellPoints(int cost);
// A spell stands in for the weapon: the own one is kept aside for the
// round (a fight gives it back when the round ends).
void StandInWeapon(std::string_view weapon, int damage, int bonus);
// Marks the bonus of each carried magic weapon in its name: +2 LONG SWORD.
void IdentifyWeapons();
// The flash that lights the dark rooms.
void CastLight();
void CastWaterWalking();
// Up to `points` hit points back, never above the maximum.
void Heal(int points);
// Room n exists in ROOMS.DAT.
bool RoomInWorld(int room);
// A few rooms up or down from `room`; a draw that would leave the world
// stays where it is. The caller loads the room it returns.
int TeleportFrom(int room);
// The Fly menu: the town's room after its arrival line, or 0 for Quit (or
// a town that this world does not have).
int FlyToTown();

// The character as it is stored: without the strength spell's bonus.
CharacterRecord CharacterAsSaved();
// At the end of the visit: the strength spell's bonus is taken back.
void TakeBackStrengthSpell();
