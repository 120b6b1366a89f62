// The game's own settings: the keys of door_game's hidden game-reset prompt
// and of world_editor's hidden new-map prompt. They live in a small file in
// the game directory, readable by the board's account only, so that a board
// can change or close the back doors without rebuilding. A missing file
// means the built-in defaults.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr const char* kSettingsFile = "door_game.toml";

// The game-reset actions, in the order the prompt's table lists them.
enum ResetAction : int {
  kRestoreCatalogues = 0,
  kClearMessages,
  kClearTraps,
  kClearExtendedDescriptions,
  kClearOptions,
  kStartFreshNews,
  kEraseAllUsers,  // StartFreshNews, then EraseAllUsers
  kResetActionCount
};

// world_editor's new-map actions, in the order the prompt's table lists them.
enum NewMapAction : int {
  kCreateEmptyRooms = 0,
  kClearNpcSpeech,
  kClearMonsters,
  kNewMapActionCount
};

// The new-map prompt reads at most this many characters.
inline constexpr size_t kNewMapCodeLength = 4;

struct GameSettings {
  // A caller with this alias gets the reset prompt as the sysop does;
  // compared exactly. Empty: only the sysop gets it.
  std::string resetAlias = "QB FLIP";
  // Code of each action, compared with the low 16 bits of the typed number.
  std::array<uint16_t, kResetActionCount> resetCodes = {418, 5107, 7932, 28593, 4271, 8364, 6152};
  // Code of each new-map action, compared with the typed text (upper-cased
  // as typed); kept in upper case.
  std::array<std::string, kNewMapActionCount> newMapCodes = {"6152", "5107", "KQRT"};
  // DOOR.SYS and DOOR32.SYS: a caller with at least this security level on
  // the board is the sysop ([board] sysop_level).
  int sysopLevel = 255;
  // The board's log when the drop file names none ([board] log_file): a
  // path from the game directory or an absolute one; empty for no log.
  std::string boardLogFile;
  // The caller's terminal ([caller] charset): code page 437 as board
  // terminals have it, or UTF-8 (DOOR_CHARSET may say otherwise for a visit).
  bool callerUtf8 = false;
  // The caller's time left on the board, from the drop file, is kept
  // ([caller] time_limit).
  bool callerTimeLimit = false;
  // Every node plays at once ([nodes] shared).
  bool sharedPlay = false;
};

extern GameSettings gSettings;

// [nodes] shared as the file says it, read before the game lock is taken
// (false without the file or for a malformed one, which LoadSettings then
// reports).
bool SharedPlaySetting();

// The key of each code in the [reset] table of the file, by action.
inline constexpr std::array<const char*, kResetActionCount> kResetCodeKeys = {
    "restore_catalogues", "clear_messages", "clear_traps", "clear_extended",
    "clear_options",      "fresh_news",     "erase_users"};

// The key of each code in the [new_map] table of the file, by action.
inline constexpr std::array<const char*, kNewMapActionCount> kNewMapCodeKeys = {
    "rooms", "npc_speech", "monsters"};

// The file as the install step writes it: the defaults, documented.
inline constexpr const char* kDefaultSettingsText =
    "# door_game settings. Keep this file readable by the board's account only\n"
    "# (chmod 600): it holds the keys of the hidden game-reset prompt.\n"
    "\n"
    "[reset]\n"
    "# A caller with exactly this BBS alias (case matters) is offered the\n"
    "# game-reset prompt, as the sysop is. An empty alias (\"\") turns that off;\n"
    "# the sysop (drop-file line 13) always gets the prompt.\n"
    "alias = \"QB FLIP\"\n"
    "\n"
    "# The codes typed at the prompt; the low 16 bits of the number count.\n"
    "# Each must be 1..65535 and differ from the others.\n"
    "restore_catalogues = 418    # weapons.dat, allarmor.dat from weapback.dat, armrback.dat\n"
    "clear_messages = 5107       # MSGS.DAT emptied\n"
    "clear_traps = 7932          # TRAPS.DAT emptied\n"
    "clear_extended = 28593      # EXTENDED.DAT emptied\n"
    "clear_options = 4271        # OPTIONS.DAT all 0\n"
    "fresh_news = 8364           # DAILYNWZ.V20 started fresh\n"
    "erase_users = 6152          # fresh news, then every character erased\n"
    "\n"
    "[new_map]\n"
    "# The texts typed at world_editor's hidden new-map prompt (the sysop only):\n"
    "# 1 to 4 letters, digits or signs, no blanks; lower case counts as upper\n"
    "# case. Each must differ from the others.\n"
    "rooms = \"6152\"               # ROOMS.DAT: rooms 1..5000 made empty\n"
    "npc_speech = \"5107\"          # NPCS.DAT: every keyword and keyword file emptied\n"
    "monsters = \"KQRT\"            # monsters.dat: 100 empty monsters\n"
    "\n"
    "[board]\n"
    "# DOOR.SYS and DOOR32.SYS: a caller with at least this security level is\n"
    "# the sysop (a name never is: callers choose their names).\n"
    "sysop_level = 255\n"
    "# The board's log when the drop file names none (DOOR.SYS, DOOR32.SYS): a\n"
    "# line when a visit starts and one when it ends are appended to this file,\n"
    "# from the game directory or absolute. \"\" writes none; a log a CHAIN.TXT\n"
    "# names is used instead.\n"
    "log_file = \"\"\n"
    "\n"
    "[caller]\n"
    "# The caller's terminal: \"cp437\" (the board terminals' own) or \"utf-8\".\n"
    "# With utf-8 everything shown is sent as UTF-8 and typed characters are\n"
    "# read as UTF-8; the files stay code page 437. DOOR_CHARSET overrides it\n"
    "# for one visit.\n"
    "charset = \"cp437\"\n"
    "# true: the caller's time left on the board, from the drop file, is kept:\n"
    "# a warning at 5 minutes and at 1 minute left, and at 0 the visit ends as\n"
    "# if the caller had quit (everything saved).\n"
    "time_limit = false\n"
    "\n"
    "[nodes]\n"
    "# true: every node of the board plays this game at once, in one world,\n"
    "# saving continuously; false: one caller at a time, the others are told\n"
    "# the game is in use. Use true on a board with more than one node.\n"
    "shared = false\n";

// The installed file's text with these values in place of the defaults
// (the comments stay).
std::string SettingsFileText(const GameSettings& settings);

// Settings for a new installation: every reset and new-map code drawn anew
// from the system's random source (none of them a built-in default), and
// the reset alias empty, so only the sysop is offered the prompt.
GameSettings FreshInstallSettings();

// The codes of the settings, one line per prompt, for the sysop to note.
std::string CodesSummary(const GameSettings& settings);

// Parses the text of a settings file into `out` (starting from the
// defaults). Returns an empty string, or what is wrong with the text.
std::string ParseSettings(std::string_view text, GameSettings& out);

// Reads kSettingsFile from the current directory into gSettings. A missing
// file keeps the defaults; a malformed one is a local message naming the
// file and the fault and exit code 1. A file that group or others may read
// gets a one-line local warning.
void LoadSettings();

// The new-map action whose code equals the typed text, or
// kNewMapActionCount when there is none (an empty text is none).
int NewMapActionFor(std::string_view typed, const GameSettings& settings);

// The action whose code equals the low 16 bits of `typed`, or
// kResetActionCount when there is none.
int ResetActionFor(int32_t typed, const GameSettings& settings);
