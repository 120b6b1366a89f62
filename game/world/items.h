// Weapons and armor lying on the ground: picking up and dropping.
#pragma once

void PickUpItem(int room);
void DropItem(int room);
