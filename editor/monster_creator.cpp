// The monster creator: the 100 monsters of the in-memory table and their
// special-attack options. Nothing reaches a file before the run ends, which
// also sets each armor class from its armor.
#include <string>

#include "door/base/color_text.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "editor/editing.h"
#include "editor/editors.h"
#include "editor/field_lines.h"

namespace {

constexpr int kFirstMonster = 1;
constexpr int kLastMonster = kMonsterSlots;

constexpr const Field<MonsterRecord>* Monster(std::string_view field) { return &kMonsterLayout[field]; }

// Keys 2 and 3 ask for the whole weapon and the whole armor, one prompt after
// the other; the screen shows only their names.
constexpr FieldLine<MonsterRecord> kMonsterLines[] = {
    {'1', "^C1(^CE1^C1)^CE Monster Name:^C9    "_c, "^C1Enter Monster Name:^CE  "_c, Monster("name")},
    {'2', "^C1(^CE2^C1)^CE Monster Weapon:^C9  "_c, "^C1Enter Monster Weapon:^CE  "_c, Monster("weaponName")},
    {'2', {}, "^C1Enter Weapon Weight (1-8):^CE  "_c, Monster("weaponWeight")},
    {'2', {}, "^C1Enter Weapon Damage:^CE  "_c, Monster("weaponDamage")},
    {'2', {}, "^C1Enter Weapon Bonus:^CE  "_c, Monster("weaponBonus")},
    {'2', {}, "^C1Enter Class Usage:^CE  "_c, Monster("weaponClassUsage")},
    {'2', {}, "^C1Enter Weapon Option [0 if none]:^CE  "_c, Monster("weaponSpecial")},
    {'3', "^C1(^CE3^C1)^CE Monster Armor:^C9   "_c, "^C1Enter Monster Armor:^CE  "_c, Monster("armorName")},
    {'3', {}, "^C1Enter Armor Weight (1-20):^CE  "_c, Monster("armorWeight")},
    {'3', {}, "^C1Enter the Armor Class Mondifer:^CE  "_c, Monster("armorModifier")},
    {'3', {}, "^C1Enter Class Usage:^CE  "_c, Monster("armorClassUsage")},
    {'4', "^C1(^CE4^C1)^CE Monster Locate:^C9  "_c, "^C1Enter Monster Location:^CE  "_c, Monster("location")},
    {'5', "^C1(^CE5^C1)^CE Monster H.P.'s:^C9  "_c, "^C1Enter Monster H.P.'s:^CE  "_c, Monster("hitPoints")},
    {'6', "^C1(^CE6^C1)^CE Monster Gold:^C9  "_c, "^C1Enter Monster Gold:^CE  "_c, Monster("gold")},
    {'7', "^C1(^CE7^C1)^CE Monster Experience:^C9  "_c, "^C1Enter Monster Experience:^CE  "_c,
     Monster("experience")},
    // An empty line reads as 0: an ordinary monster.
    {'8', "^C1(^CE8^C1)^CE Monster NPC#(0 if a monster):^C9  "_c,
     "^C1Enter NPC#:  [ENTER FOR NORMAL MONSTER]:^CE  "_c, Monster("npcNumber")},
    {'9', "^C1(^CE9^C1)^CE Monster Restrictions:^C9 "_c, "^C1Which Terrain to Restrict Passage? : ^CE"_c,
     Monster("restriction")},
    {'0', "^C1(^CE0^C1)^CE Monster Alignment: ^C9"_c, "^C1Enter Alignment:  ^CE"_c, Monster("alignment")},
};

void ShowMonster(int m) {
  SendLine("Varnok Wandering Monster Creator"_c);
  SendLine("^C1Monster Number:^CE  "_c + FormatNumber(m));
  ShowFieldLines<MonsterRecord>(kMonsterLines, ed.monsters[m]);
  SendLine("^C1(^CEO^C1)^CE ptions:  ^C9"_c + FormatNumber(ed.monsterOptions[m]));
  SendLine("^C1(^CEJ^C1)^CE Jump to a Monster"_c);
  SendLine("^C1(^CEQ^C1)^CE Quit to Main Menu"_c);
  SendLine("^C1(^CE]^C1)^CE Advence 1 Monster"_c);
  SendLine("^C1(^CE[^C1)^CE Decline 1 Monster"_c);
}

}  // namespace

void MonsterCreator() {
  int m = kFirstMonster;
  for (;;) {
    ShowMonster(m);
    char key = AnswerKey("1234567890JOQ][");
    MonsterRecord& monster = ed.monsters[m];
    if (AskFieldLines<MonsterRecord>(kMonsterLines, key, monster)) {
      // Current and full hit points both, so a dead monster comes back.
      if (key == '5') monster.maxHitPoints = monster.hitPoints;
      continue;
    }
    switch (key) {
      case 'O':
        SendText("^C9New Option?:  ^CE"_c);
        ed.monsterOptions[m] = TypedNumber();
        break;
      case 'J': {
        SendText("^C9WHat Monster #? :  ^CE"_c);
        int typed = InputNumber("");
        if (typed >= kFirstMonster && typed <= kLastMonster) m = typed;
        break;
      }
      case ']': if (m < kLastMonster) ++m; break;
      case '[': if (m > kFirstMonster) --m; break;
      default: return;  // Q
    }
  }
}
