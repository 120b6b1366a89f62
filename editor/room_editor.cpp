// The map generator: one room of ROOMS.DAT at a time, written back on every
// key, and the rooms' four-line extended descriptions in EXTENDED.DAT.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/bytes.h"
#include "door/base/color_text.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "door/session/files.h"
#include "editor/editing.h"
#include "editor/editors.h"
#include "editor/field_lines.h"

namespace {

constexpr int kFirstRoom = 1;
constexpr int kLastRoom = 5000;

// Labels of the six exits, North to Down, as keys 2-7 edit them.
constexpr std::array<ColorText, 6> kExitLabels = {
    "^C1(2) North:   ^CE "_c, "^C1(3) South:   ^CE "_c, "^C1(4) East:    ^CE "_c,
    "^C1(5) West:    ^CE "_c, "^C1(6) Up:      ^CE "_c, "^C1(7) Down:    ^CE "_c,
};

// Rooms the file does not reach yet read as empty rooms, so paging or
// jumping past its end never stops the editor and loses the session's
// tables. A missing file still stops it, as any missing file does.
bool PastTheEnd(int n) {
  int count = RoomCount();
  return count >= 0 && n > count;
}

void LoadEditedRoom(int n) {
  if (!PastTheEnd(n)) {
    LoadRoom(n, ed.currentRoom, ed.currentExtended, ed.extendedIndex);
    return;
  }
  ed.currentRoom = RoomRecord{};
  ed.currentExtended.room = 0;
  ed.currentExtended.lines[0].clear();
  for (int i = 1; i <= kExtendedRecords; ++i) {
    if (ed.extendedIndex[i] == n) {
      ReadExtended(i, ed.currentExtended);
      break;
    }
  }
}

// A room past the end of the file is written only once it holds something;
// the rooms between the end and it are filled in empty, as it read them, in
// the same one write of the file.
void WriteEditedRoom(int n) {
  if (!PastTheEnd(n)) {
    WriteRoom(n, ed.currentRoom);
    return;
  }
  if (ed.currentRoom == RoomRecord{}) return;
  std::vector<uint8_t> bytes = ReadFileBytes(kRoomsFile);
  bytes.resize(kRoomRecordSize * static_cast<size_t>(RoomCount()));
  std::vector<uint8_t> record(kRoomRecordSize);
  EncodeRoom(RoomRecord{}, record);
  for (int gap = RoomCount() + 1; gap < n; ++gap) bytes.insert(bytes.end(), record.begin(), record.end());
  EncodeRoom(ed.currentRoom, record);
  bytes.insert(bytes.end(), record.begin(), record.end());
  ReplaceFile(kRoomsFile, bytes);
}

void ShowRoom(int n) {
  const RoomRecord& room = ed.currentRoom;
  SendLine("Room#:  "_c + FormatNumber(n));
  SendLine("^C1(1) Room Desc: ^CE "_c + room.description);
  for (size_t k = 0; k < 6; ++k) {
    SendLine(kExitLabels[k] + FormatNumber(room.exits[k]));
    SendLine("^C1          Secret Door:^CE  "_c + (room.secretExit[k] != 0 ? "YES"_c : "NO"_c));
  }
  SendLine("^C7(8) Secret Doors?"_c);
  SendLine("^C1(9) Terrain:  ^CE"_c + room.terrain);
  SendLine("(0) Quit"_c);
  SendLine("(E) xtended Description"_c);
  for (const std::string& line : ed.currentExtended.lines) {
    if (!line.empty() && ed.currentExtended.room == n) SendLine("^CE   "_c + line + "^C1"_c);
  }
  SendLine("(M) Move to a specific Room"_c);
  SendLine("(]) Rooms + 1"_c);
  SendLine("([) Rooms - 1"_c);
}

void ToggleSecretDoor() {
  SendLine("Which Direction is Secret?"_c);
  SendLine("(1)North, (2)South, (3)East, (4)West, (5)Up, (6)Down?"_c);
  int d = InputNumber("");
  // Any other number names no door: nothing changes.
  if (d < 1 || d > 6) return;
  uint8_t& flag = ed.currentRoom.secretExit[static_cast<size_t>(d - 1)];
  flag = flag != 0 ? 0 : 1;
  SendLine(flag != 0 ? "Direction is now secret"_c : "Direction is now visible"_c);
}

void WriteExtendedDescription(int room) {
  SendLine("^C4Changing"_c);
  // The room's own record when it has one (the lowest, the one the game
  // shows), so a second description never hides behind the first; else the
  // lowest free record.
  int slot = 0;
  for (int i = 1; i <= kExtendedRecords && slot == 0; ++i) {
    if (ed.extendedIndex[i] == room) slot = i;
  }
  for (int i = 1; i <= kExtendedRecords && slot == 0; ++i) {
    if (ed.extendedIndex[i] == 0) slot = i;
  }
  if (slot == 0) return;  // the pool is full
  SendLine("^C4Changed!:  Slot: "_c + FormatNumber(slot) + "  Room#: "_c + FormatNumber(room));
  PauseKey();
  ed.extendedIndex[slot] = static_cast<int16_t>(room);
  ed.currentExtended.room = static_cast<int16_t>(room);
  WriteExtended(slot, ed.currentExtended);
  SendLine(FormatNumber(room));
  for (const std::string& line : ed.currentExtended.lines) SendLine(line);
  PauseKey();
}

void EditExtendedDescription(int n) {
  ed.currentExtended.room = static_cast<int16_t>(n);
  SendLine("^C9Enter Extended Description, up to 5 lines"_c);
  for (std::string& line : ed.currentExtended.lines) line = TypedText(78);
  WriteExtendedDescription(n);
}

// Returns the room number after the jump.
int JumpToRoom(int n) {
  SendText("Enter the Room to jump to:"_c);
  int m = InputNumber("");
  if (m >= kFirstRoom && m <= kLastRoom) return m;
  SendLine("^C4That is an INVALID room number!"_c);
  return n;
}

}  // namespace

void RoomEditor() {
  int n = kFirstRoom;
  for (;;) {
    LoadEditedRoom(n);
    ShowRoom(n);
    char key = AnswerKey("1234567890ME][");
    bool moves = key == ']' || key == '[' || key == 'M';
    if (moves) WriteEditedRoom(n);
    RoomRecord& room = ed.currentRoom;
    switch (key) {
      case '1':
        SendLine("Enter the Room Description"_c);
        room.description = TypedText(78);
        break;
      case '2': case '3': case '4': case '5': case '6': case '7': {
        size_t k = static_cast<size_t>(key - '2');
        SendText("Enter Destination:  "_c);
        room.exits[k] = TypedNumber();
        room.exitOpen[k] = 1;
        break;
      }
      case '8': ToggleSecretDoor(); break;
      case '9': AskField("^CEEnter New Terrain:  ^C9"_c, kRoomLayout["terrain"], room); break;
      case 'E': EditExtendedDescription(n); break;
      case 'M': n = JumpToRoom(n); break;
      case ']': if (n < kLastRoom) ++n; break;
      case '[': if (n > kFirstRoom) --n; break;
      default: break;  // 0: this pass is the last
    }
    // An exit flag is set exactly when its exit leads somewhere.
    for (size_t k = 0; k < 6; ++k) {
      if (room.exits[k] == 0) room.exitOpen[k] = 0;
    }
    if (!moves) WriteEditedRoom(n);
    if (key == '0') return;
  }
}
