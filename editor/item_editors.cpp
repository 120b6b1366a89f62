// The weapon and armor editors: page through the 150 records of each
// catalogue in memory. Giving a free record a name and a room is how an item
// is made and placed; emptying the name frees it again.
#include <string>

#include "door/color_text.h"
#include "door/input.h"
#include "door/output.h"
#include "editor/editor.h"

namespace {

constexpr int kFirstItem = 1;
constexpr int kLastItem = kCatalogueRecords;

void ShowItemFooter() {
  SendLine("^C9(^CE]^C9) Next Item"_c);
  SendLine("^C9(^CE[^C9) Previous Item"_c);
  SendLine("^C9(^CEQ^C9)uit Items"_c);
  for (int i = 0; i < 12; ++i) NewLine();
}

// ] and [ within 1..150; true for Q.
bool PageItem(char key, int& i) {
  if (key == ']' && i < kLastItem) ++i;
  if (key == '[' && i > kFirstItem) --i;
  return key == 'Q';
}

}  // namespace

void WeaponEditor() {
  int i = kFirstItem;
  for (;;) {
    WeaponRecord& weapon = ed.weapons[i];
    SendLine("^C9Item Number:  ^CE"_c + FormatNumber(i));
    SendLine("^C9(^CE1^C9)Weapon Name:  ^CE"_c + weapon.name);
    SendLine("^C9(^CE2^C9)Weapon Damage:  ^CE"_c + FormatNumber(weapon.damage));
    SendLine("^C9(^CE3^C9)Weapon Bonus:  ^CE"_c + FormatNumber(weapon.bonus));
    SendLine("^C9(^CE4^C9)Weapon Weight:  ^CE"_c + FormatNumber(weapon.weight));
    SendLine("^C9(^CE5^C9)Weapon Location:  ^CE"_c + FormatNumber(weapon.location));
    SendLine("^C9(^CE6^C9)Class Usage:  ^CE"_c + weapon.classUsage);
    SendLine("^C9(^CE7^C9)Special Options:  ^CE"_c + FormatNumber(weapon.special));
    ShowItemFooter();
    char key = GetKeyFrom("1234567][Q");
    NewLine();
    switch (key) {
      case '1':
        SendText("^C9Enter new Weapon Name:  ^CE"_c);
        weapon.name = TypedText(25);
        break;
      case '2':
        SendText("^C9Enter Weapon Damage:  ^CE"_c);
        weapon.damage = TypedNumber();
        break;
      case '3':
        SendText("^C9Enter Weapon Bonus:  ^CE"_c);
        weapon.bonus = TypedNumber();
        break;
      case '4':
        SendText("^C9Enter Weapon Weight:  ^CE"_c);
        weapon.weight = TypedNumber();
        break;
      case '5':
        SendText("^C9Enter Weapon Location:  ^CE"_c);
        weapon.location = TypedNumber();
        break;
      case '6':
        SendText("^C9Enter Classes that Can use this Weapon [F-T-M-C]:"_c);
        weapon.classUsage = TypedText(4);
        break;
      case '7':
        SendText("^C9Enter Special Ability:  [0 if none]: ^CE"_c);
        weapon.special = TypedNumber();
        break;
      default:
        if (PageItem(key, i)) return;
        break;
    }
  }
}

void ArmorEditor() {
  int i = kFirstItem;
  for (;;) {
    ArmorRecord& armor = ed.armors[i];
    SendLine("^C9Item Number:  ^CE"_c + FormatNumber(i));
    SendLine("^C9(^CE1^C9)Armor Name:  ^CE"_c + armor.name);
    SendLine("^C9(^CE2^C9)Armor Modifier:  ^CE"_c + FormatNumber(armor.modifier));
    SendLine("^C9(^CE3^C9)Armor Weight:  ^CE"_c + FormatNumber(armor.weight));
    SendLine("^C9(^CE4^C9)Armor Location:  ^CE"_c + FormatNumber(armor.location));
    SendLine("^C9(^CE5^C9)Class Usage:  ^CE"_c + armor.classUsage);
    ShowItemFooter();
    char key = GetKeyFrom("12345][Q");
    NewLine();
    switch (key) {
      case '1':
        SendText("^C9Enter new Armor Name:  ^CE"_c);
        armor.name = TypedText(25);
        break;
      case '2':
        SendText("^C9Enter Armor Modifier:  ^CE"_c);
        armor.modifier = TypedNumber();
        break;
      case '3':
        SendText("^C9Enter Armor Weight:  ^CE"_c);
        armor.weight = TypedNumber();
        break;
      case '4':
        SendText("^C9Enter Armor Location:  ^CE"_c);
        armor.location = TypedNumber();
        break;
      case '5':
        SendText("^C9Which classes can use this Armor[F-T-M-C]:"_c);
        armor.classUsage = TypedText(4);
        break;
      default:
        if (PageItem(key, i)) return;
        break;
    }
  }
}
