// The potion shop.
#pragma once

// Runs the potion counter until the caller quits.
void RunPotionShop();
