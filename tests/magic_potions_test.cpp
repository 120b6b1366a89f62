// Quaffing: the list of carried potions, drinking whatever is named, and
// the effect of each first letter.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/magic_support.h"

using namespace world_test;
using namespace magic_test;

namespace {

// Swords and potions get the same fields apart from the name, so any difference in what drinking
// does comes from the name alone.
WeaponRecord Item(const std::string& name) { return WeaponRecord{name, "FTMC", 3, 0, 2, 1, 1}; }

const std::string kHeading = "Quaff Potion\r\n\r\nPotions you are Carrying:\r\n";

// Cuts from the end of the heading to the next room display, so the result starts with the first
// listed name and also holds the prompt, the echoed name and the effect.
std::string Drunk(const std::string& out) { return Between(out, kHeading, kNextRoom); }

}  // namespace

// Every case plays one visit in a world of its own, then checks both sides of it: the exact text
// on screen, and the saved character with its slots.
TEST(MagicPotions, EachFirstLetter) {
  struct Case {
    const char* name;
    int characterClass;
    std::vector<std::string> carried;  // slots 1.. in order
    const char* typed;
    // Listing and drinking follow different rules: a LONG SWORD is left out of this text, yet
    // typing its name still empties its slot.
    std::string listed;  // the names listed
    std::string after;   // from the typed name on
    std::function<void(const CharacterRecord&)> check;
    int slotEmptied;     // 0: nothing drunk
  };
  // The inner lambda copies s because it runs long after this call has returned. A value of 14
  // means the strength did not change, and 15 means the red potion worked.
  auto strength = [](int s) {
    return [s](const CharacterRecord& c) { EXPECT_EQ(c.strength, s); };
  };
  const std::vector<Case> cases = {
      {"red", 1, {"RED POTION"}, "RED POTION", "RED POTION\r\n",
       "\r\nYour Muscles Grow before your Eyes!\r\n", strength(15), 1},
      {"red typed in lower case", 1, {"LONG SWORD", "RED POTION"}, "red potion",
       "RED POTION\r\n", "\r\nYour Muscles Grow before your Eyes!\r\n", strength(15), 2},
      {"red alone names nothing", 1, {"RED POTION"}, "RED", "RED POTION\r\n", "", strength(14), 0},
      // An empty line names an empty slot: its line break, nothing drunk.
      {"an empty line", 1, {"RED POTION"}, "", "RED POTION\r\n", "\r\n", strength(14), 0},
      {"blue heals", 1, {"BLUE POTION"}, "BLUE POTION", "BLUE POTION\r\n",
       "\r\nYour Wounds Begin to Heal\r\n",
       [](const CharacterRecord& c) {
         // Hit points are set to 2 before play, so 3 to 8 accepts any healing from 1 to 6 points.
         EXPECT_GE(c.hitPoints, 3);
         EXPECT_LE(c.hitPoints, 8);
       },
       1},
      {"green", 1, {"GREEN POTION"}, "GREEN POTION", "GREEN POTION\r\n",
       "\r\nYou Become much Quicker!\r\n",
       [](const CharacterRecord& c) { EXPECT_EQ(c.dexterity, 13); }, 1},
      {"yellow for a magic user", 2, {"YELLOW POTION"}, "YELLOW POTION", "YELLOW POTION\r\n",
       "\r\nYour Spell Points Regenerate!\r\n",
       [](const CharacterRecord& c) { EXPECT_EQ(c.spellPoints, 9); }, 1},
      {"yellow for a cleric", 4, {"YELLOW POTION"}, "YELLOW POTION", "YELLOW POTION\r\n",
       "\r\nYour Spell Points Regenerate!\r\n",
       [](const CharacterRecord& c) { EXPECT_EQ(c.spellPoints, 9); }, 1},
      {"yellow for a fighter", 1, {"YELLOW POTION"}, "YELLOW POTION", "YELLOW POTION\r\n",
       "\r\nThis Potion has no Effect\r\n",
       [](const CharacterRecord& c) { EXPECT_EQ(c.spellPoints, 2); }, 1},
      {"white brings snow", 1, {"WHITE POTION"}, "WHITE POTION", "WHITE POTION\r\n",
       "\r\nClouds Thicken and a SnowStorm Begins\r\n", strength(14), 1},
      {"any other letter", 1, {"PURPLE POTION"}, "PURPLE POTION", "PURPLE POTION\r\n", "\r\n",
       strength(14), 1},
      {"a sword is drunk too", 1, {"LONG SWORD", "RED POTION"}, "LONG SWORD", "RED POTION\r\n",
       "\r\n", strength(14), 1},
      {"a name holding the mark twice is listed twice", 1, {"POTION POTION"}, "POTION POTION",
       "POTION POTION\r\nPOTION POTION\r\n", "\r\n", strength(14), 1},
      {"the first of two of a name", 1, {"RED POTION", "", "RED POTION"}, "RED POTION",
       "RED POTION\r\nRED POTION\r\n", "\r\nYour Muscles Grow before your Eyes!\r\n",
       strength(15), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.NoRat();
    CharacterRecord& me = f.me();
    me.characterClass = static_cast<int16_t>(c.characterClass);
    // Starting at 2 of 9 keeps the two yellow outcomes apart: casters must end at the maximum of
    // 9, a fighter must still have 2.
    me.spellPoints = 2;
    me.maxSpellPoints = 9;
    me.hitPoints = 2;
    for (size_t k = 0; k < c.carried.size(); ++k) {
      // Slots count from 1, so carried[0] goes into weapons[1]. An empty string leaves its slot
      // untouched, which puts a gap between the two red potions of the last case.
      if (!c.carried[k].empty()) me.weapons[static_cast<int>(k) + 1] = Item(c.carried[k]);
    }
    Session s;
    Play(s, f, std::string("Q") + c.typed + "\r  X");
    std::string typed = c.typed;
    // The expected echo is in capitals whatever was typed: "red potion" must come back as "RED
    // POTION". The cast to unsigned char is needed because toupper is undefined for negative char
    // values.
    for (char& ch : typed) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // For the first case this expects "RED POTION", the prompt with "RED POTION" echoed behind it,
    // an empty line and then the muscles message. As the whole text is compared, an extra or
    // missing line break fails too.
    EXPECT_EQ(Drunk(s.out()),
              c.listed + "Enter Potion to Quaff:  " + typed + "\r\n" + c.after)
        << harness::Printable(s.out());
    const CharacterRecord saved = Saved(s);
    c.check(saved);
    // The slot drunk from must equal a blank record in all its fields, while the others are
    // compared by name only. With slotEmptied 0 no slot matches, as slots start at 1, so
    // everything carried must still be there.
    for (size_t k = 0; k < c.carried.size(); ++k) {
      const int slot = static_cast<int>(k) + 1;
      if (slot == c.slotEmptied) {
        EXPECT_EQ(saved.weapons[slot], WeaponRecord{}) << slot;
      } else {
        EXPECT_EQ(saved.weapons[slot].name, c.carried[k]) << slot;
      }
    }
  }
}

// Without a potion not even the prompt may appear, so no name can be typed and the sword survives.
// It could be drunk if a potion were carried beside it.
TEST(MagicPotions, NoPotionShowsTheHeadingOnly) {
  Fixture f;
  f.NoRat();
  f.me().weapons[1] = Item("LONG SWORD");
  Session s;
  Play(s, f, "Q  X");
  EXPECT_EQ(Drunk(s.out()), "");
  EXPECT_EQ(Saved(s).weapons[1].name, "LONG SWORD");
}

// The same step north is tried before and after drinking. The single refusal must come before the
// jail message, and the second N must lead from room 227 to 21.
TEST(MagicPotions, ClearPotionOpensTheCell) {
  Fixture f;
  f.NoRat();
  f.StandIn(227);
  f.Link(227, 1, 21);
  f.me().jailDays = 1;
  f.me().weapons[1] = Item("CLEAR POTION");
  Session s;
  Play(s, f, "N  QCLEAR POTION\r  N  X");
  const std::string afterDrink = After(s.out(), "You Hear all Jail Cells Open!\r\n");
  // Stops here if the message never came, because counting refusals in an empty text would give 0
  // and prove nothing.
  ASSERT_FALSE(afterDrink.empty());
  EXPECT_EQ(Count(s.out(), "You cannot GO that way!"), 1u);
  EXPECT_EQ(Count(afterDrink, "You cannot GO that way!"), 0u);
  EXPECT_EQ(Saved(s).location, 21);
}

// The orange potion sets the character down in room 22 or 242, even odds.
TEST(MagicPotions, OrangePotionMovesToOneOfTwoRooms) {
  // Collects the room reached under each of the seeds 1 to 8; the check after the loop needs both
  // rooms to turn up among them.
  std::set<int> landed;
  for (int seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    Fixture f;
    f.NoRat();
    f.StandIn(10);
    f.Room(242).description = "A bare cell.";
    f.Link(242, 1, 21);
    f.me().weapons[1] = Item("ORANGE POTION");
    Session s;
    Play(s, f, "QORANGE POTION\r  X", false, std::to_string(seed));
    const int to = Saved(s).location;
    landed.insert(to);
    // The saved location picks the description to look for, so the room shown and the room stored
    // must agree.
    const std::string room = to == 242 ? "A bare cell." : "A cobbled lane of Kestrelby (room 22).";
    EXPECT_NE(s.out().find("A Flash of White Light Surrounds you and you find yourself elsewhere!\r\n" +
                           kNextRoom + room),
              std::string::npos)
        << to;
  }
  // Equality demands that both rooms were reached and that no seed led anywhere else.
  EXPECT_EQ(landed, (std::set<int>{22, 242}));
}
