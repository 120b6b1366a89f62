// Drinking a carried potion.
#pragma once

void QuaffPotion(int& room);
