// The monster creator: the 100 monsters of the in-memory table and their
// special-attack options. Nothing reaches a file before the run ends, which
// also sets each armor class from its armor.
#include <string>

#include "door/color_text.h"
#include "door/input.h"
#include "door/output.h"
#include "editor/editor.h"

namespace {

constexpr int kFirstMonster = 1;
constexpr int kLastMonster = kMonsterSlots;

void ShowMonster(int m) {
  const MonsterRecord& monster = ed.monsters[m];
  SendLine("Varnok Wandering Monster Creator"_c);
  SendLine("^C1Monster Number:^CE  "_c + FormatNumber(m));
  SendLine("^C1(^CE1^C1)^CE Monster Name:^C9    "_c + monster.name);
  SendLine("^C1(^CE2^C1)^CE Monster Weapon:^C9  "_c + monster.weaponName);
  SendLine("^C1(^CE3^C1)^CE Monster Armor:^C9   "_c + monster.armorName);
  SendLine("^C1(^CE4^C1)^CE Monster Locate:^C9  "_c + FormatNumber(monster.location));
  SendLine("^C1(^CE5^C1)^CE Monster H.P.'s:^C9  "_c + FormatNumber(monster.hitPoints));
  SendLine("^C1(^CE6^C1)^CE Monster Gold:^C9  "_c + FormatNumber(monster.gold));
  SendLine("^C1(^CE7^C1)^CE Monster Experience:^C9  "_c + FormatNumber(monster.experience));
  SendLine("^C1(^CE8^C1)^CE Monster NPC#(0 if a monster):^C9  "_c + FormatNumber(monster.npcNumber));
  SendLine("^C1(^CE9^C1)^CE Monster Restrictions:^C9 "_c + monster.restriction);
  SendLine("^C1(^CE0^C1)^CE Monster Alignment: ^C9"_c + monster.alignment);
  SendLine("^C1(^CEO^C1)^CE ptions:  ^C9"_c + FormatNumber(ed.monsterOptions[m]));
  SendLine("^C1(^CEJ^C1)^CE Jump to a Monster"_c);
  SendLine("^C1(^CEQ^C1)^CE Quit to Main Menu"_c);
  SendLine("^C1(^CE]^C1)^CE Advence 1 Monster"_c);
  SendLine("^C1(^CE[^C1)^CE Decline 1 Monster"_c);
}

void EditWeapon(MonsterRecord& monster) {
  SendText("^C1Enter Monster Weapon:^CE  "_c);
  monster.weaponName = TypedText(25);
  SendText("^C1Enter Weapon Weight (1-8):^CE  "_c);
  monster.weaponWeight = TypedNumber();
  SendText("^C1Enter Weapon Damage:^CE  "_c);
  monster.weaponDamage = TypedNumber();
  SendText("^C1Enter Weapon Bonus:^CE  "_c);
  monster.weaponBonus = TypedNumber();
  SendText("^C1Enter Class Usage:^CE  "_c);
  monster.weaponClassUsage = TypedText(4);
  SendText("^C1Enter Weapon Option [0 if none]:^CE  "_c);
  monster.weaponSpecial = TypedNumber();
}

void EditArmor(MonsterRecord& monster) {
  SendText("^C1Enter Monster Armor:^CE  "_c);
  monster.armorName = TypedText(25);
  SendText("^C1Enter Armor Weight (1-20):^CE  "_c);
  monster.armorWeight = TypedNumber();
  SendText("^C1Enter the Armor Class Mondifer:^CE  "_c);
  monster.armorModifier = TypedNumber();
  SendText("^C1Enter Class Usage:^CE  "_c);
  monster.armorClassUsage = TypedText(4);
}

}  // namespace

void MonsterCreator() {
  int m = kFirstMonster;
  for (;;) {
    ShowMonster(m);
    char key = GetKeyFrom("1234567890JOQ][");
    NewLine();
    MonsterRecord& monster = ed.monsters[m];
    switch (key) {
      case '1':
        SendText("^C1Enter Monster Name:^CE  "_c);
        monster.name = TypedText(25);
        break;
      case '2': EditWeapon(monster); break;
      case '3': EditArmor(monster); break;
      case '4':
        SendText("^C1Enter Monster Location:^CE  "_c);
        monster.location = TypedNumber();
        break;
      case '5':
        // Current and full hit points both, so a dead monster comes back.
        SendText("^C1Enter Monster H.P.'s:^CE  "_c);
        monster.hitPoints = TypedNumber();
        monster.maxHitPoints = monster.hitPoints;
        break;
      case '6':
        SendText("^C1Enter Monster Gold:^CE  "_c);
        monster.gold = TypedNumber();
        break;
      case '7':
        SendText("^C1Enter Monster Experience:^CE  "_c);
        monster.experience = TypedNumber();
        break;
      case '8':
        SendText("^C1Enter NPC#:  [ENTER FOR NORMAL MONSTER]:^CE  "_c);
        monster.npcNumber = TypedNumber();
        break;
      case '9':
        SendText("^C1Which Terrain to Restrict Passage? : ^CE"_c);
        monster.restriction = TypedText(25);
        break;
      case '0':
        SendText("^C1Enter Alignment:  ^CE"_c);
        monster.alignment = TypedText(15);
        break;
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
