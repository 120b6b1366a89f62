// Talking to the NPCs standing in the room.
#pragma once

#include <string>
#include <string_view>

void TalkToNpc(int room);

// The number of blanks in the text plus one.
int CountWords(std::string_view text);
// n = 1: the whole text; 2: the part after the first blank; 3: the part after
// the second blank (empty when the text has fewer blanks).
std::string ResponseTail(std::string_view text, int n);
