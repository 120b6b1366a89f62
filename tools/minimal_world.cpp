// The minimal world: just enough of every file for a whole visit.
#include "tools/minimal_world.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <span>
#include <stdexcept>

#include "data/catalogues.h"
#include "data/layouts.h"
#include "game/settings.h"

namespace {

// Builds a small complete game world in memory and writes it to disk. MinimalWorld fills a
// WorldFiles with blank records and a handful of real ones, and WriteWorld passes each list to its
// own writer, which encodes it with the matching layout. The bytes end up in WriteBytesFile,
// except for the settings, which take a separate path with tighter permissions. Failures are
// thrown as std::runtime_error with the path in front; files are written one after another, so
// those finished earlier stay on disk.
std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The settings hold the reset codes: the board's account alone may read them.
void WritePrivateFile(const std::string& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) throw std::runtime_error(path + ": cannot create: " + std::strerror(errno));
  // The mode given to open counts only when the file is created. This also narrows a file that was
  // already there, and does so before any byte is written.
  bool ok = ::fchmod(fd, 0600) == 0;
  size_t done = 0;
  // write may take only part of the buffer, so the loop goes on from `done`; a call interrupted by
  // a signal is simply repeated.
  while (ok && done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as failure too, or the loop could spin without progress.
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  // Runs after a failed write as well, so the descriptor is released, and an error reported only
  // at close still fails the call.
  if (::close(fd) != 0) ok = false;
  if (!ok) throw std::runtime_error(path + ": cannot write: " + std::strerror(errno));
}

// Room 21 gives row 20 / 6 = 3 and column 20 % 6 = 2, so its exits 1 to 4 lead to rooms 15, 27, 22
// and 20.
RoomRecord GridRoom(int n) {
  // Rooms 1..30 lie on a grid six wide; room 21 is in the fourth row.
  constexpr int kWidth = 6;
  // The division drops any remainder: the room count must stay a multiple of six, or no exit would
  // lead down into the last, partial row.
  constexpr int kRows = kMinimalWorldRooms / kWidth;
  int row = (n - 1) / kWidth;
  int col = (n - 1) % kWidth;
  RoomRecord room;
  // Directions count from 1 and the arrays from 0. The open flag and the target are set together
  // so that they cannot disagree.
  auto open = [&](int direction, int to) {
    room.exitOpen[static_cast<size_t>(direction - 1)] = 1;
    room.exits[static_cast<size_t>(direction - 1)] = static_cast<int16_t>(to);
  };
  // The edge checks keep targets within 1..30, and every exit has its way back: 1 pairs with 2,
  // and 3 with 4.
  if (row > 0) open(1, n - kWidth);
  if (row < kRows - 1) open(2, n + kWidth);
  if (col < kWidth - 1) open(3, n + 1);
  if (col > 0) open(4, n - 1);
  room.description = "A cobbled lane of Kestrelby (room " + std::to_string(n) + ").";
  room.terrain = "TOWN";
  return room;
}

}  // namespace

WorldFiles MinimalWorld() {
  WorldFiles w;
  w.users.assign(kPlayerSlots, BlankCharacter());

  for (int n = 1; n <= kMinimalWorldRooms; ++n) w.rooms.push_back(GridRoom(n));
  // Room n sits at index n - 1, so these are rooms 1, 21 and 30.
  w.rooms[0].description = "The north gate of Kestrelby.";
  w.rooms[20].description = "The market square of Kestrelby, busy with traders.";
  w.rooms[29].description = "A quiet dock on the river.";
  w.rooms[29].terrain = "DOCK";

  w.extended.assign(kExtendedRecords, ExtendedRecord{});
  // The extra text is tied to its room by this number, not by its position in the list.
  w.extended[0].room = 21;
  w.extended[0].lines = {"Stalls of bread and leather line the square.",
                         "A fountain splashes in its middle.", "", ""};

  w.monsters.assign(kMonsterSlots, MonsterRecord{});
  MonsterRecord& rat = w.monsters[0];
  rat.name = "GIANT RAT";
  rat.weaponName = "TEETH";
  rat.armorName = "FUR";
  rat.experience = 10;
  rat.armorWeight = 1;
  rat.weaponWeight = 1;
  rat.armorClass = 10;
  rat.gold = 5;
  rat.hitPoints = 4;
  rat.maxHitPoints = 4;
  rat.weaponDamage = 2;
  // Room 15 lies one step in direction 1 from the starting room 21 (21 - 6).
  rat.location = 15;
  rat.alignment = "NEUTRAL";
  rat.weaponClassUsage = "F";
  rat.armorClassUsage = "F";

  w.npcs.assign(kNpcSlots, NpcRecord{});

  w.weapons.assign(kCatalogueRecords, WeaponRecord{});
  w.weapons[0] = WeaponRecord{"DAGGER", "FTMC", 0, 22, 4, 0, 1};
  w.armors.assign(kCatalogueRecords, ArmorRecord{});
  w.armors[0] = ArmorRecord{"LEATHER ARMOR", "FTC", 20, 3, 2};
  // Copied after the first record is set, so each backup holds the live catalogue plus one item
  // more, and a test can tell the two apart.
  w.weaponBackup = w.weapons;
  w.weaponBackup[1] = WeaponRecord{"SHORT SWORD", "FT", 0, 16, 6, 0, 2};
  w.armorBackup = w.armors;
  w.armorBackup[1] = ArmorRecord{"WOODEN SHIELD", "FC", 16, 2, 1};

  w.traps.assign(kTrapRecords, TrapRecord{});
  w.options.assign(kOptionRecords, 0);
  w.messages.assign(kMessageRecords, MessageRecord{});
  w.news = {"BLANK"};

  const std::string esc = "\x1b";
  w.texts["openv20.ans"] = esc + "[1;33mWelcome to Kestrelby (openv20.ans)" + esc + "[0;37m\r\n";
  w.texts["openv20.txt"] = "Welcome to Kestrelby (openv20.txt)\r\n";
  w.texts["PICTURE.ANS"] = esc + "[1;36mFarewell from Kestrelby (PICTURE.ANS)\r\n";
  w.texts["mmenuv20.ans"] = esc + "[1;34m-- Kestrelby main menu (mmenuv20.ans) --\r\n";
  w.texts["mmenuv20.txt"] = "-- Kestrelby main menu (mmenuv20.txt) --\r\n";
  w.texts["userinfo.v20"] = "How to play Kestrelby (userinfo.v20)\r\n";
  w.texts["upgrade.ans"] = "Upgrades of Kestrelby (upgrade.ans)\r\n";
  w.texts["races.ans"] = "The races of Kestrelby (races.ans)\r\n";
  w.texts["KESTRL.ANS"] = "Map of Kestrelby (KESTRL.ANS)\r\n";
  w.texts["MYSTIC.ANS"] = "The mystic words (MYSTIC.ANS)\r\n";
  w.texts["login.gen"] = "World editor (login.gen)\r\n";
  // Stored under kSettingsFile because WriteWorld compares that name to pick the private writer.
  w.texts[kSettingsFile] = kDefaultSettingsText;
  return w;
}

// Binary mode keeps the bytes exactly as given. Closing before the check flushes the buffer, so a
// late write error is caught along with a failed open.
void WriteBytesFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error(path + ": cannot write");
}

// Replaces the whole file with exactly the records passed in; like the writers below, it does not
// pad a short list, which is how a test gets a short file.
void WriteUsersFile(const std::string& path, const std::vector<CharacterRecord>& users) {
  WriteBytesFile(path, EncodeRecords(kCharacterLayout, users));
}
void WriteRoomsFile(const std::string& path, const std::vector<RoomRecord>& rooms) {
  WriteBytesFile(path, EncodeRecords(kRoomLayout, rooms));
}
void WriteExtendedFile(const std::string& path, const std::vector<ExtendedRecord>& records) {
  WriteBytesFile(path, EncodeRecords(kExtendedLayout, records));
}
void WriteMonstersFile(const std::string& path, const std::vector<MonsterRecord>& monsters) {
  WriteBytesFile(path, EncodeRecords(kMonsterLayout, monsters));
}
void WriteNpcsFile(const std::string& path, const std::vector<NpcRecord>& npcs) {
  WriteBytesFile(path, EncodeRecords(kNpcLayout, npcs));
}
void WriteWeaponsFile(const std::string& path, const std::vector<WeaponRecord>& weapons) {
  WriteBytesFile(path, EncodeRecords(kWeaponLayout, weapons));
}
void WriteArmorsFile(const std::string& path, const std::vector<ArmorRecord>& armors) {
  WriteBytesFile(path, EncodeRecords(kArmorLayout, armors));
}
void WriteTrapsFile(const std::string& path, const std::vector<TrapRecord>& traps) {
  WriteBytesFile(path, EncodeRecords(kTrapLayout, traps));
}
void WriteOptionsFile(const std::string& path, const std::vector<int16_t>& options) {
  WriteBytesFile(path, EncodeRecords(kOptionLayout, options));
}
void WriteMessagesFile(const std::string& path, const std::vector<MessageRecord>& messages) {
  WriteBytesFile(path, EncodeRecords(kMessageLayout, messages));
}
// Plain text rather than records: each line gets its own CR LF, and an empty list makes an empty
// file.
void WriteNewsFile(const std::string& path, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  WriteBytesFile(path, bytes);
}

void WriteWorld(const std::string& dir, const WorldFiles& w) {
  WriteUsersFile(JoinPath(dir, kUsersFile), w.users);
  WriteRoomsFile(JoinPath(dir, kRoomsFile), w.rooms);
  WriteExtendedFile(JoinPath(dir, kExtendedFile), w.extended);
  WriteMonstersFile(JoinPath(dir, kMonstersFile), w.monsters);
  WriteNpcsFile(JoinPath(dir, kNpcsFile), w.npcs);
  WriteWeaponsFile(JoinPath(dir, kWeaponsFile), w.weapons);
  WriteArmorsFile(JoinPath(dir, kArmorsFile), w.armors);
  // The backups share the record layouts of the live catalogues, so the same two writers serve
  // both.
  WriteWeaponsFile(JoinPath(dir, kWeaponBackupFile), w.weaponBackup);
  WriteArmorsFile(JoinPath(dir, kArmorBackupFile), w.armorBackup);
  WriteTrapsFile(JoinPath(dir, kTrapsFile), w.traps);
  WriteOptionsFile(JoinPath(dir, kOptionsFile), w.options);
  WriteMessagesFile(JoinPath(dir, kMessagesFile), w.messages);
  WriteNewsFile(JoinPath(dir, kNewsFile), w.news);
  for (const auto& [name, bytes] : w.texts) {
    if (name == kSettingsFile)
      WritePrivateFile(JoinPath(dir, name), bytes);
    else
      WriteBytesFile(JoinPath(dir, name), bytes);
  }
}

void WriteMinimalWorld(const std::string& dir) { WriteWorld(dir, MinimalWorld()); }
