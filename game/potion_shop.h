// The potion shop.
#pragma once

void RunPotionShop();
