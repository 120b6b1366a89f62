// The visit spine: program start to the closing line.
#pragma once

// Runs one visit of one caller; returns after the world is written back.
void RunVisit(int argc, char** argv);
