// Mystic weapons: their inscriptions and the words of power spoken from them.
#pragma once

// Shows the inscription of the weapon in slot 1-8.
void ReadInscription(int slot);

// The caller types a phrase word by word; a known phrase on a carried
// weapon takes effect once per visit.
void SpeakWordsOfPower(int& room);

// Carries out phrase 1-30.
void WordEffect(int& room, int phrase);
