// The monotonic clock every wait and time limit of the runtime is measured
// on: it never jumps with the time of day, so a wait begun before midnight
// still ends when it should.
#pragma once

// Seconds since an arbitrary start, with fractions.
double MonotonicSeconds();
