#include "game/words_of_power.h"

// The words of power come with the magic work; nothing happens yet.
void ReadInscription(int slot) { (void)slot; }
void SpeakWordsOfPower(int& room) { (void)room; }
void WordEffect(int& room, int phrase) {
  (void)room;
  (void)phrase;
}
