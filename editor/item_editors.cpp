// The weapon and armor editors: page through the 150 records of each
// catalogue in memory. Giving a free record a name and a room is how an item
// is made and placed; emptying the name frees it again.
#include <span>
#include <string_view>

#include "door/base/color_text.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "editor/editing.h"
#include "editor/editors.h"
#include "editor/field_lines.h"

namespace {

constexpr FieldLine<WeaponRecord> kWeaponLines[] = {
    {'1', "^C9(^CE1^C9)Weapon Name:  ^CE"_c, "^C9Enter new Weapon Name:  ^CE"_c, &kWeaponLayout["name"]},
    {'2', "^C9(^CE2^C9)Weapon Damage:  ^CE"_c, "^C9Enter Weapon Damage:  ^CE"_c, &kWeaponLayout["damage"]},
    {'3', "^C9(^CE3^C9)Weapon Bonus:  ^CE"_c, "^C9Enter Weapon Bonus:  ^CE"_c, &kWeaponLayout["bonus"]},
    {'4', "^C9(^CE4^C9)Weapon Weight:  ^CE"_c, "^C9Enter Weapon Weight:  ^CE"_c, &kWeaponLayout["weight"]},
    {'5', "^C9(^CE5^C9)Weapon Location:  ^CE"_c, "^C9Enter Weapon Location:  ^CE"_c,
     &kWeaponLayout["location"]},
    {'6', "^C9(^CE6^C9)Class Usage:  ^CE"_c, "^C9Enter Classes that Can use this Weapon [F-T-M-C]:"_c,
     &kWeaponLayout["classUsage"]},
    {'7', "^C9(^CE7^C9)Special Options:  ^CE"_c, "^C9Enter Special Ability:  [0 if none]: ^CE"_c,
     &kWeaponLayout["special"]},
};

constexpr FieldLine<ArmorRecord> kArmorLines[] = {
    {'1', "^C9(^CE1^C9)Armor Name:  ^CE"_c, "^C9Enter new Armor Name:  ^CE"_c, &kArmorLayout["name"]},
    {'2', "^C9(^CE2^C9)Armor Modifier:  ^CE"_c, "^C9Enter Armor Modifier:  ^CE"_c, &kArmorLayout["modifier"]},
    {'3', "^C9(^CE3^C9)Armor Weight:  ^CE"_c, "^C9Enter Armor Weight:  ^CE"_c, &kArmorLayout["weight"]},
    {'4', "^C9(^CE4^C9)Armor Location:  ^CE"_c, "^C9Enter Armor Location:  ^CE"_c, &kArmorLayout["location"]},
    {'5', "^C9(^CE5^C9)Class Usage:  ^CE"_c, "^C9Which classes can use this Armor[F-T-M-C]:"_c,
     &kArmorLayout["classUsage"]},
};

// Both editors: record i of the catalogue, its lines, the footer, one key;
// ] and [ page within 1..150, Q leaves.
template <typename R>
void PageCatalogue(Table1<R, kCatalogueRecords>& catalogue, std::span<const FieldLine<R>> lines,
                   std::string_view keys) {
  int i = 1;
  for (;;) {
    R& item = catalogue[i];
    SendLine("^C9Item Number:  ^CE"_c + FormatNumber(i));
    ShowFieldLines(lines, item);
    SendLine("^C9(^CE]^C9) Next Item"_c);
    SendLine("^C9(^CE[^C9) Previous Item"_c);
    SendLine("^C9(^CEQ^C9)uit Items"_c);
    for (int blank = 0; blank < 12; ++blank) NewLine();
    char key = AnswerKey(keys);
    if (AskFieldLines(lines, key, item)) continue;
    if (key == ']' && i < kCatalogueRecords) ++i;
    if (key == '[' && i > 1) --i;
    if (key == 'Q') return;
  }
}

}  // namespace

void WeaponEditor() { PageCatalogue<WeaponRecord>(ed.weapons, kWeaponLines, "1234567][Q"); }

void ArmorEditor() { PageCatalogue<ArmorRecord>(ed.armors, kArmorLines, "12345][Q"); }
