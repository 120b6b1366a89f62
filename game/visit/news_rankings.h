// The day's news, the character rankings and the day's special.
#pragma once

void ShowNews();
void ShowRankings();

// Draws the day's special once per visit: the news, then one chance in
// about three that a shop or the taverns are closed or that it snows.
void ShowTodaysSpecial();
