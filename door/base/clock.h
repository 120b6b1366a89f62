// The clocks. Every wait and time limit of the runtime is measured on the
// monotonic one: it never jumps with the time of day, so a wait begun
// before midnight still ends when it should.
#pragma once

// Seconds since an arbitrary start, with fractions.
double MonotonicSeconds();

// The time of day in seconds since midnight, with hundredths.
double SecondsNow();
