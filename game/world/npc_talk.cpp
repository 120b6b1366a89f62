// NPC conversation: a greeting, then answers to the caller's words by keyword.
#include "game/world/npc_talk.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "data/creatures.h"
#include "door/base/color_text.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "door/session/file_names.h"
#include "door/session/files.h"
#include "game/rules.h"
#include "game/session.h"

namespace {

constexpr int kKeywordsUsed = 10;
constexpr int kTailsTried = 3;
constexpr char kEndOfText = '\x1a';

// Keyword files come from the world's records: only a plain name in the game
// directory is opened, so a record cannot reach any other file.
bool PlainFileName(const std::string& name) {
  return !name.empty() && name.front() != '.' && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

void SendKeywordFile(const std::string& name) {
  if (!PlainFileName(name)) return;
  std::FILE* file = std::fopen(MatchFileName(name).c_str(), "rb");
  if (file == nullptr) return;
  for (int ch = std::fgetc(file); ch != EOF && ch != kEndOfText; ch = std::fgetc(file)) {
    const char byte = static_cast<char>(ch);
    SendText(std::string_view(&byte, 1));
  }
  std::fclose(file);
}

// The keyword 1-10 that answers the response, or 0.
int MatchKeyword(const NpcRecord& npc, const std::string& response) {
  const int tails = std::min(CountWords(response), kTailsTried);
  for (int w = 1; w <= tails; ++w) {
    const std::string tail = ResponseTail(response, w);
    for (int k = 1; k <= kKeywordsUsed; ++k) {
      const std::string& keyword = npc.keywords[static_cast<size_t>(k - 1)];
      if (!keyword.empty() && keyword == tail) return k;
    }
  }
  return 0;
}

void Converse(const MonsterRecord& monster, const NpcRecord& npc) {
  NewLine();
  SendLine("^C1Hi, I am "_c + monster.name + ".");
  for (;;) {
    SendText("^CFResponse (QUIT to quit):  "_c);
    std::string response;
    InputUpper(response, 25);
    const int k = MatchKeyword(npc, response);
    if (k != 0) {
      // The Wizard knows the words the Magic User's Guild sends its mages for.
      if (monster.name == "WIZARD" && response == "WORDS" &&
          gs.character.characterClass == rules::kMagicUser) {
        gs.character.questCounter = 1;
      }
      SendText("^C9"_c);
      SendKeywordFile(npc.keywordFiles[static_cast<size_t>(k - 1)]);
    } else {
      SendLine("^C4What do you mean??^C7 "_c + response);
    }
    if (response == "QUIT" || response == "Q") return;
  }
}

}  // namespace

int CountWords(std::string_view text) {
  return static_cast<int>(std::count(text.begin(), text.end(), ' ')) + 1;
}

std::string ResponseTail(std::string_view text, int n) {
  size_t start = 0;
  for (int blank = 1; blank < n; ++blank) {
    const size_t at = text.find(' ', start);
    if (at == std::string_view::npos) return {};
    start = at + 1;
  }
  return std::string(text.substr(start));
}

void TalkToNpc(int room) {
  for (int n = 1; n <= kMonsterSlots; ++n) {
    const MonsterRecord& m = gs.monsters[n];
    if (m.name.empty() || m.location != room || m.npcNumber == 0) continue;
    // A number without a record of its own stays silent.
    if (!gs.npcs.Holds(m.npcNumber)) continue;
    Converse(m, gs.npcs[m.npcNumber]);
  }
}
