// Mystic weapons: inscriptions, speaking words of power letter by letter,
// the weapon that must bear the phrase, once a visit, and each effect.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/magic_support.h"

using namespace world_test;
using namespace magic_test;

namespace {

// Plays whole game sessions with a weapon whose number decides which phrase it answers to, then
// checks what the caller saw and what was saved. Each test fills a Fixture, puts the weapon in one
// of the caller's slots, and sends its keys through the options menu. Tests that speak words cut
// the transcript into one piece per prompt and compare the pieces exactly, pauses included. Saved
// characters, monsters and traps are read back from the session's directory, so those checks have
// to come after the play.
const std::string kMenu = "         Kestrelby, Beyond Varnok Options";
// The line break belongs to the marker, so a piece cut after it begins with the first echoed word.
const std::string kSpeak = "Enter Words of Power:  \r\n";

// The phrase number is what the cases vary: a weapon with 1 answers to YXL, one with 2 does not,
// and 20 is the master weapon that answers to every programmed phrase.
WeaponRecord Mystic(const std::string& name, int phrase) {
  return WeaponRecord{name, "FTMC", static_cast<int16_t>(phrase), 0, 4, 0, 2};
}

// Y in the options menu, the letters and Enter (and a key for a pause
// unless a number is typed next).
std::string Speak(const std::string& letters, bool pad = true) {
  // Speak("YXL") gives "YYXL\r ": the menu key, three letters, Enter and the pause key. With pad
  // false the space is left off, because it would otherwise be the first key typed at the number
  // prompt.
  return "Y" + letters + (pad ? "\r " : "\r");
}

// What each speaking showed after its prompt, up to the options menu.
std::vector<std::string> Spoken(const std::string& out) {
  // The result is empty when the prompt never appeared, so callers assert the size before they
  // index it.
  std::vector<std::string> parts;
  for (size_t at = out.find(kSpeak); at != std::string::npos; at = out.find(kSpeak, at + 1)) {
    const size_t from = at + kSpeak.size();
    // A piece stops before the next menu header. If the session ended without one, the rest of the
    // transcript is taken, so the exact comparison shows what went wrong.
    const size_t to = out.find(kMenu, from);
    parts.push_back(out.substr(from, to == std::string::npos ? std::string::npos : to - from));
  }
  return parts;
}

// A visit that opens the options menu, does `keys` there and leaves.
void Options(Session& s, const Fixture& f, const std::string& keys, const std::string& seed = "1") {
  // The closing Q needs an open options menu. Keys that leave the menu on the way must open it
  // again with O before they end.
  Play(s, f, "O" + keys + "Q X", false, seed);
}

}  // namespace

// Numbers 1, 4 and 30 have words, 0 reads as a normal weapon, and 31, just past the last
// inscription tried, shows no text at all.
TEST(MagicWords, ReadingInscriptions) {
  struct Case {
    int special;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {0, "It is just a normal STAFF\r\n"},
      {1, "The words Yado Xor Lor are inscribed on the STAFF\r\n"},
      {4, "The words Res Opt are inscribed on the STAFF\r\n"},
      {30, "The words Tal Ul Kabal are inscribed on the STAFF\r\n"},
      {31, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.special);
    Fixture f;
    f.NoRat();
    f.me().weapons[3] = Mystic("STAFF", c.special);
    Session s;
    Options(s, f, "USTAFF\r ");
    // The expected text runs unbroken from the echoed name to the next menu, so for 31 it also
    // proves that nothing stands between the name and the pause.
    EXPECT_NE(s.out().find("look at:  STAFF\r\n" + c.shown + kPause + kMenu), std::string::npos)
        << harness::Printable(s.out());
  }
}

// With the master weapon every phrase speaks; each programmed one once.
TEST(MagicWords, EachPhraseWithTheMasterWeapon) {
  struct Case {
    const char* letters;
    const char* words;
    std::string shown;  // after the words and the Enter
    std::function<void(const CharacterRecord&)> check;
  };
  // Cases without a saved effect still need a callable here, since calling an empty std::function
  // throws.
  auto nothing = [](const CharacterRecord&) {};
  const std::vector<Case> cases = {
      {"YXL", "Yado Xor Lor ", "You cast Create Light!\r\n", nothing},
      {"ALW", "Abatha Lor Wal ", "You cast Cure Light Wounds\r\n",
       [](const CharacterRecord& c) {
         // The caller starts with 2 hit points, so a cure of 1 to 6 gives 3 to 8. The save is read
         // after both speakings, and a second cure could push the total past 8.
         EXPECT_GE(c.hitPoints, 3);
         EXPECT_LE(c.hitPoints, 8);
       }},
      {"RO", "Ris Opt ", "You cast Invisibility!\r\n",
       [](const CharacterRecord& c) { EXPECT_EQ(c.condition, "INVISIBLE"); }},
      {"RJ", "Ris Jal ", "You cast Knock!\r\n", nothing},
      {"YGF", "Yado Gran Flam ", "You cast Fireball!, but the weapon fizzles...\r\n", nothing},
      {"SGDK", "Sum Gran Demo Kabal ",
       "You are suprised to see a LARGE DAEMON appear over you!\r\n", nothing},
      {"SGH", "Sum Gran Hara ", "A blizzard soon arrives!\r\n", nothing},
      {"IUMW", "In Ul Mon Wal ", "The monster takes serious pain! WHAT MONSTER!?\r\n", nothing},
      {"IUC", "In Ul Cortex ", "Your Spell Points FULLY Regenerate\r\n",
       [](const CharacterRecord& c) { EXPECT_EQ(c.spellPoints, 9); }},
      {"TUGFDK", "Tal Ul Gran Flam Demo Kabal ", "Those are not programmed in yet!\r\n", nothing},
      {"SGDFK", "Sum Gran Demo Flam Kabal ", "Those are not programmed in yet!\r\n", nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letters);
    Fixture f;
    f.NoRat();
    f.me().hitPoints = 2;
    // This maximum is the 9 that the IUC case expects to find in spellPoints.
    f.me().maxSpellPoints = 9;
    f.me().weapons[5] = Mystic("BLACK ROD", 20);
    Session s;
    // Both speakings happen in one visit, because a phrase is spent per visit and a new session
    // would not show that.
    Options(s, f, Speak(c.letters) + " " + Speak(c.letters) + " ");
    const std::vector<std::string> parts = Spoken(s.out());
    ASSERT_EQ(parts.size(), 2u) << harness::Printable(s.out());
    std::string words = c.words;
    EXPECT_EQ(parts[0], words + "\r\r\n" + c.shown + kPause);
    // A second time only waits for a key, unless nothing was done.
    const bool unprogrammed = c.shown == "Those are not programmed in yet!\r\n";
    // For RJ the first piece is "Ris Jal ", the line end, "You cast Knock!" and the pause; the
    // second is the same without the Knock line. An unprogrammed phrase is not spent and gives its
    // answer both times.
    EXPECT_EQ(parts[1], words + "\r\r\n" + (unprogrammed ? c.shown : "") + kPause);
    c.check(Saved(s));
  }
}

// A known phrase with the wrong weapon, or with none, still ends in a pause. The unmatched codes
// are tried with the master weapon, so a lacking weapon cannot be the reason that they do nothing.
// All eleven letters of the last case are echoed as words, yet repeating a valid phrase does not
// make a match.
TEST(MagicWords, TheWeaponMustBearThePhrase) {
  struct Case {
    const char* name;
    int special;       // of the one weapon carried, -1 for none
    const char* letters;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"its own phrase", 1, "YXL", "Yado Xor Lor \r\r\nYou cast Create Light!\r\n" + kPause},
      {"another phrase", 2, "YXL", "Yado Xor Lor \r\r\n" + kPause},
      {"no weapon", -1, "YXL", "Yado Xor Lor \r\r\n" + kPause},
      // Codes that match nothing do nothing at all, not even a pause.
      {"inscription 26 word for word", 20, "RIUC", "Ris In Ul Cortex \r\r\n"},
      {"no letters", 20, "", "\r\r\n"},
      {"eleven letters", 20, "YXLYXLYXLYX",
       "Yado Xor Lor Yado Xor Lor Yado Xor Lor Yado Xor \r\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.NoRat();
    if (c.special >= 0) f.me().weapons[2] = Mystic("WAND", c.special);
    Session s;
    Options(s, f, Speak(c.letters) + " ");
    const std::vector<std::string> parts = Spoken(s.out());
    ASSERT_EQ(parts.size(), 1u) << harness::Printable(s.out());
    EXPECT_EQ(parts[0], c.shown);
  }
}

// A dropped mystic weapon takes its phrase along: the emptied slot cannot
// speak it, and the weapon on the ground still bears it.
TEST(MagicWords, ADroppedWeaponTakesItsPhraseAlong) {
  Fixture f;
  f.NoRat();
  f.me().weapons[2] = Mystic("WAND", 1);
  Session s;
  Play(s, f, "LWAND\r O" + Speak("YXL") + " Q X");
  const std::vector<std::string> parts = Spoken(s.out());
  ASSERT_EQ(parts.size(), 1u) << harness::Printable(s.out());
  EXPECT_EQ(parts[0], "Yado Xor Lor \r\r\n" + kPause);
  EXPECT_EQ(harness::ReadUsers(s.dir.path()).at(0).weapons[2], WeaponRecord{});
  bool onTheGround = false;
  for (const WeaponRecord& w : harness::ReadWeapons(s.dir.path())) onTheGround |= w.name == "WAND" && w.special == 1;
  EXPECT_TRUE(onTheGround);
}

// Quitting the Fly menu leaves the phrase unspoken: it flies afterwards.
TEST(MagicWords, FlyWithQuitKeepsThePhrase) {
  Fixture f;
  f.NoRat();
  f.StandIn(10);
  f.me().weapons[1] = Mystic("FEATHER", 3);
  Session s;
  // Three speakings in one visit: quit the Fly menu, fly to A, then try again. The space that
  // Speak adds reaches the Fly menu before the letter, and the expected text shows only the
  // letter.
  Options(s, f, Speak("NQ") + "Q " + Speak("NQ") + "A " + Speak("NQ") + " ");
  const std::vector<std::string> parts = Spoken(s.out());
  ASSERT_EQ(parts.size(), 3u) << harness::Printable(s.out());
  const std::string menu =
      "Nom Quar \r\r\nYou cast Fly\r\nWhere do you want to go?\r\n (A) Kestrelby\r\n"
      " (B) SeaSpray\r\n (C) RedWood\r\n (D) New-Moon\r\n (E) Dusk\r\n (F) TreeSpire\r\n"
      " (G) Diamond City\r\n (H) Monsk\r\n (I) Star City\r\n (J) RockSlide\r\n (K) Delknabe\r\n"
      " (Q)uit\r\nCommand [A-K, Q]:  ";
  EXPECT_EQ(parts[0], menu + "Q\r\n" + kPause);
  EXPECT_EQ(parts[1], menu + "A\r\nYou fly to Kestrelby!\r\n" + kPause);
  // The flight spent the phrase, so the third speaking offers no menu.
  EXPECT_EQ(parts[2], "Nom Quar \r\r\n" + kPause);
  // The caller began in room 10, so 21 shows that the flight was saved.
  EXPECT_EQ(Saved(s).location, 21);
}

// From room 3 at level 2 the caller either stays or lands in 5 to 9, which is 2 to 6 rooms further
// on; room 4 is not accepted. The message is the same even when the caller has not moved.
TEST(MagicWords, TeleportFromTheLowEnd) {
  std::set<int> landed;
  for (int seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    Fixture f;
    f.NoRat();
    f.StandIn(3);
    f.me().level = 2;
    f.me().weapons[1] = Mystic("RING", 5);
    Session s;
    Options(s, f, Speak("IQ") + " ", std::to_string(seed));
    const std::vector<std::string> parts = Spoken(s.out());
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0], "In Quar \r\r\nYou cast Teleport!\r\n" + kPause);
    const int to = Saved(s).location;
    landed.insert(to);
    EXPECT_TRUE(to == 3 || (to >= 5 && to <= 9)) << to;
  }
  // These two checks look at the eight seeds together: at least one must stay in 3 and at least
  // one must move. They depend on what the seeds draw, so a change in the number or order of
  // random draws can break them while the range check still holds.
  EXPECT_TRUE(landed.count(3));
  EXPECT_GT(landed.size(), 1u);
}

// The wall is written into the first free trap record, in the room beyond
// the chosen exit (0 beyond a closed one); it burns from the next visit on.
TEST(MagicWords, GreatWallOfFire) {
  struct Case {
    const char* direction;
    int room;
  };
  for (const Case& c : std::vector<Case>{{"E", 22}, {"U", 0}}) {
    SCOPED_TRACE(c.direction);
    Fixture f;
    f.NoRat();
    f.me().weapons[1] = Mystic("TORCH", 12);
    // With the first record taken, the wall has to go into traps[1] and leave the pit as it was.
    f.world.traps[0] = TrapRecord{"PIT", 3, 5, 10};
    Session s;
    // The caller walks into the room beyond and back: nothing burns yet.
    Options(s, f, Speak("YGXFW") + c.direction + " Q E  W  O", "1");
    // After the wall the keys close the menu, walk E and W, and open the menu again for the Q that
    // Options adds.
    EXPECT_EQ(Count(s.out(), "You suddenly run into"), 0u);
    // Proves that the walk reached room 22; without it, the count of zero above could just mean
    // that the caller never got there.
    EXPECT_NE(s.out().find("(room 22)"), std::string::npos);
    const std::vector<std::string> parts = Spoken(s.out());
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0], std::string("Yado Gran Xor Flam Wal \r\r\nYou cast Great Wall of Fire!\r\n"
                                    "Which Direction to Cast?:  [NSEW]\r\n") +
                            c.direction + "\r\n" + kPause);
    const std::vector<TrapRecord> traps = harness::ReadTraps(s.dir.path());
    EXPECT_EQ(traps[0], (TrapRecord{"PIT", 3, 5, 10}));
    EXPECT_EQ(traps[1].name, "GREAT WALL OF FIRE");
    EXPECT_EQ(traps[1].chance, 100);
    EXPECT_GE(traps[1].damage, 1);
    EXPECT_LE(traps[1].damage, 50);
    EXPECT_EQ(traps[1].room, c.room);
    EXPECT_EQ(traps[2], TrapRecord{});
  }
}

// All 50 records are taken, and comparing the whole table catches a wall written over any of them.
TEST(MagicWords, GreatWallOfFireNeedsAFreeTrap) {
  Fixture f;
  f.NoRat();
  f.me().weapons[1] = Mystic("TORCH", 12);
  for (int i = 0; i < 50; ++i) f.world.traps[static_cast<size_t>(i)] = TrapRecord{"PIT", 3, 29, 10};
  Session s;
  Options(s, f, Speak("YGXFW") + "N ");
  EXPECT_EQ(harness::ReadTraps(s.dir.path()), f.world.traps);
}

// The bolt falls on monsters (dead ones too) and on this visit's picture of
// the other players; users.dat keeps them unhurt.
TEST(MagicWords, LightningBoltOnARoom) {
  // The troll one room away and the player in room 5 must not be named in the output, which lists
  // monsters first and then players.
  Fixture f;
  f.NoRat();
  f.me().weapons[1] = Mystic("SPEAR", 16);
  f.me().level = 2;
  f.Monster(3, "ORC", 2000, 30).restriction = "NOWHERE";
  f.Monster(7, "OLD BONES", 2000, 0).restriction = "NOWHERE";
  f.Monster(9, "TROLL", 1999, 30).restriction = "NOWHERE";
  f.world.users[1] = harness::MakeCharacter("OTHER");
  f.world.users[1].location = 2000;
  f.world.users[2] = harness::MakeCharacter("FARAWAY");
  f.world.users[2].location = 5;
  Session s;
  Options(s, f, Speak("RME", false) + "2000\r ");
  const std::vector<std::string> parts = Spoken(s.out());
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0],
            "Ris Mon Esan \r\r\nClouds Thicken in the Distance.. Pick a location to Strike.\r\n"
            "Enter a Number 1 - 2,332:  2000\r\nA Lightning Bolt strikes a ORC!\r\n"
            "A Lightning Bolt strikes a OLD BONES!\r\nA Lightning Bolt strikes OTHER!\r\n" +
                kPause);
  const std::vector<MonsterRecord> monsters = harness::ReadMonsters(s.dir.path());
  // At level 2 the bolt changes hit points by -19 to +5, so 30 becomes 11 to 35 and the dead
  // monster's 0 becomes -19 to 5. Monster numbers start at 1, so number 3 is at index 2.
  EXPECT_GE(monsters[2].hitPoints, 30 - 19);
  EXPECT_LE(monsters[2].hitPoints, 30 + 5);
  EXPECT_GE(monsters[6].hitPoints, -19);
  EXPECT_LE(monsters[6].hitPoints, 5);
  EXPECT_EQ(monsters[8].hitPoints, 30);
  EXPECT_EQ(harness::ReadUsers(s.dir.path()).at(1).hitPoints, 8);
}

// 0 and 2333 are the nearest numbers outside 1 to 2332. A refusal pauses twice, hence two spaces
// after the number.
TEST(MagicWords, LightningBoltOutOfRange) {
  for (const char* target : {"0", "2333"}) {
    SCOPED_TRACE(target);
    Fixture f;
    f.NoRat();
    f.me().weapons[1] = Mystic("SPEAR", 16);
    Session s;
    Options(s, f, Speak("RME", false) + target + "\r  ");
    const std::vector<std::string> parts = Spoken(s.out());
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0], "Ris Mon Esan \r\r\nClouds Thicken in the Distance.. Pick a location to "
                        "Strike.\r\nEnter a Number 1 - 2,332:  " +
                            std::string(target) + "\r\nNumber out of Range!\r\n" + kPause + kPause);
  }
}
