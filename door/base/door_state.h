// The door runtime's part of the program-wide state. It is shared by all four
// programs (the maintenance programs use only the output half), so it lives
// here rather than in the game's SessionState.
#pragma once

#include <cstdint>
#include <string>

// The caller's data from the CHAIN.TXT drop file, in line order.
struct DropFileInfo {
  int16_t userNumber = 0;       // line 1
  std::string userAlias;        // line 2, max 30: the key of the caller's character
  std::string realName;         // line 3, max 14
  std::string callSign;         // line 4, max 8
  uint8_t callerAge = 0;        // line 5
  char callerSex = 0;           // line 6, first character
  double callerGold = 0;        // line 7
  std::string lastOnDate;       // line 8, max 10
  uint8_t screenColumns = 0;    // line 9
  uint8_t screenLines = 0;      // line 10
  uint8_t securityLevel = 0;    // line 11
  bool coSysop = false;         // line 12
  bool sysopCaller = false;     // line 13: opens the game-reset prompt
  bool ansiCapable = false;     // line 14
  bool remoteCaller = false;    // line 15
  double secondsLeft = 0;       // line 16
  std::string gfilesPath;       // line 17, max 80 (backslashes become slashes)
  std::string dataPath;         // line 18, max 80
  std::string logFileName;      // line 19, max 255, second part of the log path
  std::string baudText;         // line 20, max 5
  uint8_t comPort = 0;          // line 21
  std::string systemName;       // line 22, max 51
  std::string sysopName;        // line 23, max 51
  int32_t logonTime = 0;        // line 24
  int32_t secondsOn = 0;        // line 25
  int16_t uploadedKb = 0;       // line 26
  int16_t uploadCount = 0;      // line 27
  int16_t downloadedKb = 0;     // line 28
  int16_t downloadCount = 0;    // line 29
  uint8_t dataBits = 0;         // line 30, first character
  char parityChar = 0;          // line 30, second character
  uint8_t stopBits = 0;         // line 30, third character
  // DOOR.SYS and DOOR32.SYS only: the caller's security level on the board,
  // which makes the sysop once it reaches the board's sysop level.
  int32_t boardSecurity = 0;
};

// Which kind of drop file the board wrote, chosen by its file name.
enum class DropFormat { kChainTxt, kDoorSys, kDoor32Sys };

struct DoorState {
  DropFileInfo drop;
  DropFormat dropFormat = DropFormat::kChainTxt;
  bool remoteCaller = false;   // output goes to the serial line too; keys come from it
  bool ansiOn = false;         // colour codes become ANSI sequences only when set
  bool utf8Caller = false;     // the caller's terminal and the local screen speak UTF-8
  int serialPort = 0;          // 0-3, from drop-file line 21
  bool idleTimedOut = false;   // one input line took longer than the idle limit
  bool callerGone = false;     // hang-up signal, or a local caller's stdin ended
  bool localInputClosed = false;  // stdin ended: no local keyboard from now on
  std::string logFilePath;     // gfilesPath + line 19 cut to 80, or [board] log_file
  int logFd = -1;              // open for appending until DoorExit
  double visitStartTime = 0;   // SecondsNow at the end of ReadDropFile
  bool sharedPlay = false;     // [nodes] shared: every node plays at once
  bool gameToItself = false;   // the world editor: no caller may play meanwhile
  // The caller's time on the board (door/io/time_limit.h): counted from the
  // program's start, on the monotonic clock.
  double programStartClock = 0;   // MonotonicSeconds at DoorStart
  double boardTimeEnd = 0;        // when the time is up; 0: no limit
  int boardTimeWarnings = 0;      // warnings given: 1 the 5-minute one, 2 the 1-minute one
  bool boardTimeUpSaves = false;  // a time-up throws BoardTimeUp for the game to save
  bool boardTimeUp = false;       // the time ran out
  // Why the program stopped when it stopped on a fault (a file error, a
  // range check), for the board's log.
  std::string stopReason;
};

extern DoorState gDoor;
