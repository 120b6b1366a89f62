// The boat shop by the docks.
#pragma once

void RunBoatShop();
