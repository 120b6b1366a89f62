// The message base menu: reading and posting on the board's five places.
#include "game/town/message_base.h"

#include <string>

#include "data/messages.h"
#include "door/base/color_text.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "game/session.h"

namespace {

constexpr int kBoardPlaces = 5;

bool PlaceFree(int place) { return gs.messages[place].author.empty(); }

// The lowest free place, or 0 when the board is full.
int FreePlace() {
  for (int p = 1; p <= kBoardPlaces; ++p) {
    if (PlaceFree(p)) return p;
  }
  return 0;
}

void PostMessage() {
  const CharacterRecord& c = gs.character;
  MessageRecord post;
  // An empty author would mark the place free and lose the post.
  post.author = c.alias.empty() ? c.bbsAlias : c.alias;
  SendText("^CEEnter a Title [30 chars Max]: "_c);
  InputUpper(post.title, 30);
  SendLine("^C9[ - = * = - ][ - = * = - ][ - = * = - ][ - = * = - ][ - = * = - ][ - = * = - ]"_c);
  SendLine("^C9[You may now enter a message. (4 lines max)]"_c);
  for (std::string& line : post.lines) {
    SendText("^C9:^CE"_c);
    InputUpper(line, 78);
  }
  const char answer = AnswerKey("^C9Are you SURE this is what you want? [Y/N]: "_c, "YN");
  if (answer != 'Y' || post.author.empty()) return;
  // A full board drops its oldest post only once the new one is confirmed.
  int place = FreePlace();
  if (place == 0) {
    for (int p = 1; p < kBoardPlaces; ++p) gs.messages[p] = gs.messages[p + 1];
    place = kBoardPlaces;
  }
  gs.messages[place] = post;
}

void ReadMessages() {
  for (;;) {
    const int free = FreePlace();
    const int posts = free == 0 ? kBoardPlaces : free - 1;
    SendLine("^CEWhich Post to Read? (Enter Quits) [1-"_c + FormatNumber(posts) + "]:");
    const int32_t p = InputNumber("");
    if (p < 1 || p > kBoardPlaces) return;
    const int place = static_cast<int>(p);
    if (PlaceFree(place)) continue;
    const MessageRecord& m = gs.messages[place];
    SendLine("^C9Title:  ^CE"_c + m.title);
    SendLine("^C9Written By:  ^CE"_c + m.author);
    SendLine("^C9[---=---=---=---=---=---=---=---=---=---=---=---=---=---=---=---=---]"_c);
    for (const std::string& line : m.lines) SendLine("^C9:^CE"_c + line);
  }
}

}  // namespace

void RunMessageBase() {
  for (;;) {
    SendLine("^C9Kestrelby, Beyond Varnok"_c);
    SendLine("^C9   Message Base Menu    "_c);
    NewLine();
    SendLine("^C9(^CFR^C9)^CFead Messages"_c);
    SendLine("^C9(^CFP^C9)^CFost Messages"_c);
    SendLine("^C9(^CFQ^C9)^CFuit Message Menu"_c);
    NewLine();
    const char key = AnswerKey("^C9Option [^CEP, R, Q^C9]:  ^CE"_c, "PRQ");
    switch (key) {
      case 'P': PostMessage(); break;
      case 'R': ReadMessages(); break;
      default: return;
    }
  }
}
