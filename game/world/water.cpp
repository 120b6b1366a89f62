#include "game/world/water.h"

#include <string>

#include "data/bytes.h"
#include "data/rooms.h"
#include "door/base/color_text.h"
#include "door/io/output.h"
#include "game/rules.h"
#include "game/session.h"
#include "game/town/shop_lists.h"

namespace {

// The boats are the boat shop's; a move over water costs what its list
// says, the move itself included.
const shop_lists::BoatOffer* BoatNamed(const std::string& name) {
  for (const shop_lists::BoatOffer& boat : shop_lists::kBoatShop) {
    if (boat.name == name) return &boat;
  }
  return nullptr;
}

bool IsBoat(const std::string& name) { return BoatNamed(name) != nullptr; }

// Turns on top of the move itself for a move that starts on water: the
// first boat carried decides, no boat at all costs one.
int BoatTurns() {
  for (const WeaponRecord& w : gs.character.weapons) {
    if (const shop_lists::BoatOffer* boat = BoatNamed(w.name)) return boat->turnsPerMove - 1;
  }
  return 1;
}

bool CarriesBoat() {
  for (const WeaponRecord& w : gs.character.weapons) {
    if (IsBoat(w.name)) return true;
  }
  return false;
}

}  // namespace

bool ExitLeadsToRoom(int destination) { return destination >= 1 && destination <= RoomCount(); }

bool CheckWaterMove(int room, int direction, int& turnsLeft) {
  (void)room;
  if (direction < 1 || direction > 4) return false;
  const int destination = gs.currentRoom.exits[static_cast<size_t>(direction - 1)];
  if (!ExitLeadsToRoom(destination)) return false;
  RoomRecord target;
  ReadRoom(destination, target);
  const std::string& to = target.terrain;

  if (gs.currentRoom.terrain == rules::kWater) {
    const bool allowed = to == rules::kWater || to == rules::kShore || to == rules::kDock || to == rules::kIsland;
    // The crossing is paid for even when the boat cannot land here.
    turnsLeft = Sat16(static_cast<long long>(turnsLeft) - BoatTurns());
    if (!allowed) SendLine("^C4You can't LEAVE the water here!"_c);
    return allowed;
  }
  if (to == rules::kWater) {
    const bool allowed = gs.activeEffects[rules::kWaterSlot - 1] == rules::kEffectWater || CarriesBoat();
    SendLine(allowed ? "^C1You enter the Cool Waters"_c
                     : "^C4YOU HAVE NO WAY TO ENTER THE WATER!"_c);
    return allowed;
  }
  return true;
}
