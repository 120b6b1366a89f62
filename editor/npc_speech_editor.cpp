// The NPC speech editor: keywords 1-10 of the 25 NPCs and the text files
// that answer them. The table is read again from NPCS.DAT on entry and
// written when the editor is left, so leaving and coming back loses nothing.
#include <string>
#include <string_view>

#include "data/layouts.h"
#include "door/base/color_text.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "editor/editing.h"
#include "editor/editors.h"

namespace {

constexpr int kFirstNpc = 1;
constexpr int kLastNpc = kNpcSlots;

// Keys 0-4 and A-E edit keywords 1-10, keys 5-9 and F-J their files 1-10.
constexpr std::string_view kKeywordKeys = "01234ABCDE";
constexpr std::string_view kFileKeys = "56789FGHIJ";
constexpr const Field<NpcRecord>& kKeywords = kNpcLayout["keywords"];
constexpr const Field<NpcRecord>& kKeywordFiles = kNpcLayout["keywordFiles"];

void ShowNpc(int n) {
  const NpcRecord& npc = ed.npcs[n];
  SendLine("^CFOuter Reaches of Varnok NPC Speach Editor"_c);
  SendLine("^C1NPC Number:^CE  "_c + FormatNumber(n));
  for (int k = 1; k <= 5; ++k) {
    SendLine("^C1(^CF"_c + FormatNumber(k - 1) + "^C1) NPC Keyword"_c + FormatNumber(k) + ":^CE  "_c +
             npc.keywords[static_cast<size_t>(k - 1)]);
  }
  for (int k = 1; k <= 5; ++k) {
    SendLine("^C1(^CF"_c + FormatNumber(k + 4) + "^C1) NPC File"_c + FormatNumber(k) + ":^CE  "_c +
             npc.keywordFiles[static_cast<size_t>(k - 1)]);
  }
  SendLine("^C1(^CFA-E=^CEKeywords6-10,^CF F-J=^CEKeywordFilenames6-10^C1)"_c);
  SendLine("^C1(^CF]^C1) Advance 1 NPC"_c);
  SendLine("^C1(^CF[^C1) Decreace 1 NPC"_c);
  SendLine("^C1(^CFQ^C1) Quit NPC Speach Editor"_c);
}

}  // namespace

void NpcSpeechEditor() {
  LoadNpcs(ed.npcs);
  int n = kFirstNpc;
  for (;;) {
    ShowNpc(n);
    char key = AnswerKey("^C1Command (^CE0-9, ], [, Q^C1):  "_c, "0123456789ABCDEFGHIJ][Q");
    NpcRecord& npc = ed.npcs[n];
    if (size_t k = kKeywordKeys.find(key); k != std::string_view::npos) {
      SendText("^C1Enter new keyword:  "_c);
      SetFieldText(kKeywords, npc, TypedText(static_cast<int>(kKeywords.capacity)), k);
    } else if (size_t f = kFileKeys.find(key); f != std::string_view::npos) {
      SendText("^C1Enter new keyword Filename:  "_c);
      SetFieldText(kKeywordFiles, npc, TypedText(static_cast<int>(kKeywordFiles.capacity)), f);
    } else if (key == ']') {
      if (n < kLastNpc) ++n;
    } else if (key == '[') {
      if (n > kFirstNpc) --n;
    } else {  // Q
      SaveNpcs(ed.npcs);
      return;
    }
  }
}
