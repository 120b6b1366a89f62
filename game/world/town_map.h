// The small box drawn around the character's room in town.
#pragma once

void ShowTownMap(int room);
