#include "game/guards.h"

// The guards come with the combat work; a crime goes unanswered yet.
void GuardEncounter(int& room, char crime) {
  (void)room;
  (void)crime;
}

void PutInJail(int& room, bool setRecord, int days) {
  (void)room;
  (void)setRecord;
  (void)days;
}
