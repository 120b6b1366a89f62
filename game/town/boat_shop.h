// The boat shop by the docks.
#pragma once

// Runs the boat counter until the caller leaves.
void RunBoatShop();
