// door_game.toml: any bytes give the settings or one reported fault.
#include <string_view>

#include "fuzz_support.h"
#include "game/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  GameSettings parsed;
  std::string fault = ParseSettings(std::string_view(reinterpret_cast<const char*>(data), size), parsed);
  if (!fault.empty()) return 0;
  // What an accepted file promises the prompts: distinct codes, none 0,
  // new-map codes of 1 to 4 characters, an alias the drop file can give.
  for (size_t i = 0; i < parsed.resetCodes.size(); ++i) {
    if (parsed.resetCodes[i] == 0) abort();
    for (size_t j = i + 1; j < parsed.resetCodes.size(); ++j)
      if (parsed.resetCodes[i] == parsed.resetCodes[j]) abort();
  }
  for (const std::string& code : parsed.newMapCodes)
    if (code.empty() || code.size() > kNewMapCodeLength) abort();
  if (parsed.resetAlias.size() > 30) abort();
  return 0;
}
