// The public message board: five places for short posts.
#pragma once

// The board's menu over gs.messages; the caller loads MSGS.DAT before it and
// writes it back after (LoadMessages, SaveMessages).
void RunMessageBase();
