// The text world: any bytes as one of its TOML files give a world or a list
// of faults; a world that reads written back as text reads as the same world
// again, and that text is stable.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "tools/world_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  // The first byte picks the file the rest goes into.
  if (size == 0) return 0;
  static const char* const kNames[] = {"rooms.toml", "monsters.toml", "items.toml", "world.toml"};
  WorldText text;
  text[kNames[data[0] % 4]] = std::string(reinterpret_cast<const char*>(data + 1), size - 1);
  GameWorld world;
  std::vector<std::string> errors;
  TextToWorld(text, world, errors);
  if (!errors.empty()) return 0;

  WorldText written = WorldToText(world);
  GameWorld again;
  std::vector<std::string> againErrors;
  TextToWorld(written, again, againErrors);
  if (!againErrors.empty()) abort();
  if (GameFiles(again) != GameFiles(world)) abort();
  if (WorldToText(again) != written) abort();
  return 0;
}
