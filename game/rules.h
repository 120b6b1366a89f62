// The game's fixed tables: classes, races, alignments, directions, the
// effect slots rules look for, and the rooms that hold the town's services.
// The game, the world tests and the starter-world checks all read them here.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace rules {

// Character classes, as characterClass stores them, and their letters in an
// item's classUsage.
enum Class : int { kFighter = 1, kMagicUser = 2, kThief = 3, kCleric = 4 };
inline constexpr std::array<std::string_view, 4> kClassNames = {"Fighter", "Magic User", "Thief",
                                                                "Cleric"};
inline constexpr std::string_view kClassLetters = "FMTC";

// "Fighter" .. "Cleric"; empty for a number outside 1-4.
constexpr std::string_view ClassName(int characterClass) {
  return characterClass >= 1 && characterClass <= 4 ? kClassNames[static_cast<size_t>(characterClass - 1)]
                                                    : std::string_view{};
}
// 'F', 'M', 'T' or 'C'; 0 outside 1-4.
constexpr char ClassLetter(int characterClass) {
  return characterClass >= 1 && characterClass <= 4 ? kClassLetters[static_cast<size_t>(characterClass - 1)]
                                                    : '\0';
}
// The letter an item's classUsage is checked against; a class number
// outside 1-4 shops as a fighter.
constexpr char ShopperClassLetter(int characterClass) {
  const char letter = ClassLetter(characterClass);
  return letter != '\0' ? letter : 'F';
}
constexpr bool CastsSpells(int characterClass) {
  return characterClass == kMagicUser || characterClass == kCleric;
}

// Races, as race stores them.
enum Race : int { kHuman = 1, kDwarven = 2, kElven = 3, kGnomish = 4, kOrc = 5, kLandCrab = 6 };

// Alignment texts of characters and monsters.
inline constexpr std::string_view kGood = "GOOD";
inline constexpr std::string_view kNeutral = "NEUTRAL";
inline constexpr std::string_view kEvil = "EVIL";
inline constexpr std::string_view kPrimeEvil = "PRIME EVIL";    // monsters only
inline constexpr std::string_view kLawfulGood = "LAWFUL GOOD";  // monsters only

// A character's condition, as the record stores it; empty = none.
inline constexpr std::string_view kInvisible = "INVISIBLE";
inline constexpr std::string_view kDiseased = "DISEASED";

// Terrain texts the rules look for; only these lie at the water's edge.
inline constexpr std::string_view kWater = "WATER";
inline constexpr std::string_view kShore = "SHORE";
inline constexpr std::string_view kDock = "DOCK";
inline constexpr std::string_view kIsland = "ISLAND";

// Directions 1-6 in every record, table and operation.
enum Direction : int { kNorth = 1, kSouth = 2, kEast = 3, kWest = 4, kUp = 5, kDown = 6 };
inline constexpr std::string_view kDirectionLetters = "NSEWUD";
inline constexpr std::array<std::string_view, 6> kDirectionNames = {"North", "South", "East",
                                                                    "West",  "Up",    "Down"};

// activeEffects: five slots of up to 12 characters. Scare always takes slot
// 4 and Water Walking slot 5 (numbered from 1); the others take the first
// free slot.
inline constexpr size_t kEffectSlots = 5;
inline constexpr size_t kEffectNameLength = 12;
inline constexpr size_t kScareSlot = 4;
inline constexpr size_t kWaterSlot = 5;
inline constexpr std::string_view kEffectSleep = "SLEEP";
inline constexpr std::string_view kEffectShield = "SHIELD";
inline constexpr std::string_view kEffectCloud = "CLOUD";
inline constexpr std::string_view kEffectStrength = "STRENGTH";
inline constexpr std::string_view kEffectCurse = "CURSE";
inline constexpr std::string_view kEffectScare = "SCARE";
inline constexpr std::string_view kEffectWater = "WATER";
// "PROTECTION FROM EVIL" as a 12-character slot holds it.
inline constexpr std::string_view kEffectProtection = "PROTECTION F";

// Rooms fixed to a service. The order inside a list is the program's own.
inline constexpr std::array<int, 2> kMagicUserGuildRooms = {17, 1337};
inline constexpr std::array<int, 3> kFighterGuildRooms = {79, 1270, 2498};
inline constexpr std::array<int, 4> kClericGuildRooms = {221, 765, 1391, 1307};
inline constexpr std::array<int, 8> kInnRooms = {1494, 49, 1294, 1364, 2475, 2519, 2608, 2641};
inline constexpr std::array<int, 11> kWeaponShopRooms = {69,   582,  549,  1286, 1385, 1483,
                                                         2385, 2472, 2516, 2621, 2631};
inline constexpr std::array<int, 11> kArmoryRooms = {71,   553,  594,  1346, 1405, 1484,
                                                     2367, 2473, 2521, 2610, 2632};
inline constexpr int kFirstBoatShopRoom = 1451;
inline constexpr int kLastBoatShopRoom = 1455;
inline constexpr std::array<int, 10> kTavernRooms = {68,   40,   1276, 1357, 1471,
                                                     1496, 2338, 2496, 2525, 2635};
inline constexpr std::array<int, 5> kFletcherRooms = {108, 551, 599, 1269, 2352};
inline constexpr std::array<int, 3> kPotionShopRooms = {16, 600, 1320};
// The one armory whose ninth piece is field plate, and the fletchers that
// also make long bows and great bows.
inline constexpr int kFieldPlateArmoryRoom = 2367;
inline constexpr std::array<int, 2> kGreatBowFletcherRooms = {551, 599};
// Guild halls shared by the fighters and the magic users.
inline constexpr std::array<int, 4> kSharedGuildRooms = {589, 552, 1382, 2596};

// The town map's side labels: what lies beyond a side of certain town
// rooms, as the map prints it (padded to the side's width), and those rooms;
// a list ends at its first 0. The first label of a side naming a room wins.
struct MapLabel {
  int side;  // a Direction
  std::string_view text;
  std::array<int, 7> rooms;
};
inline constexpr std::array<MapLabel, 31> kTownMapLabels = {{
    {kNorth, "TWN", {460, 1970, 1093, 958, 1878}},
    {kNorth, "WPN", {70, 581, 1287, 2517}},
    {kNorth, "TAV", {2339, 776, 41, 2636}},
    {kNorth, "ARM", {2522, 593, 2474}},
    {kNorth, "INN", {1495, 2528}},
    {kNorth, "GLD", {1383, 80, 763}},
    {kWest, "  TWN", {824, 506, 2016}},
    {kWest, "  GLD", {30, 1279, 218, 1310, 1539, 2600}},
    {kWest, "  ARM", {1409, 2638}},
    {kWest, " BOAT", {1466}},
    {kWest, "   WPN", {2637}},
    {kWest, "  POT", {29, 597}},
    {kWest, "  INN", {528, 1379, 2481, 2649}},
    {kWest, "  BOW", {596, 1277}},
    {kWest, "  EQP", {1486, 1531, 1381, 2541, 2601}},
    {kWest, "  TAV", {1375, 1536}},
    {kEast, "TWN", {688, 910, 1046, 1069, 978, 412, 1591}},
    {kEast, "ARM", {526}},
    {kEast, "EAT", {1295}},
    {kEast, "EQP", {2638}},
    {kEast, "GLD", {529, 1388, 2493, 2589}},
    {kEast, "TAV", {1462, 2517}},
    {kSouth, "TWN", {1117, 1092, 458}},
    {kSouth, "TAV", {1495, 1284, 67, 2495}},
    {kSouth, "BOW", {532, 107, 2351}},
    {kSouth, "ARM", {70, 2366, 2609}},
    {kSouth, "INN", {48, 1541, 1293, 2607}},
    {kSouth, "WPN", {1384, 2376, 2471, 2620}},
    {kSouth, "GLD", {1336, 590}},
    {kSouth, "POT", {1319, 2385}},
    {kSouth, "EQP", {85}},
}};

// The jail's cells: their north and south doors are locked while jailed.
inline constexpr std::array<int, 11> kJailCells = {227, 228, 229, 230, 231, 238,
                                                   239, 240, 241, 242, 243};

// Rooms past kDarkAfter and before kDarkBefore are dark without a light.
inline constexpr int kDarkAfter = 2664;
inline constexpr int kDarkBefore = 2730;
// Monsters never wander past this room.
inline constexpr int kLastWanderRoom = 2750;
// Where a character goes when its room cannot hold it.
inline constexpr int kFirstRoom = 1;

constexpr bool IsBoatShopRoom(int room) {
  return room >= kFirstBoatShopRoom && room <= kLastBoatShopRoom;
}
constexpr bool IsDarkRoom(int room) { return room > kDarkAfter && room < kDarkBefore; }

template <size_t N>
constexpr bool RoomIn(int room, const std::array<int, N>& rooms) {
  return std::find(rooms.begin(), rooms.end(), room) != rooms.end();
}

}  // namespace rules
