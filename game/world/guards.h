// The town guards and the jail.
#pragma once

// The guards answer a crime: 'N' an attack, 'Y' a theft. The room may
// change (to a jail cell).
void GuardEncounter(int& room, char crime);

// Puts the character into a jail cell; with setRecord the character's
// location and jailDays are set too.
void PutInJail(int& room, bool setRecord, int days);
