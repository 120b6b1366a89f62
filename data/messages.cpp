// MSGS.DAT.
#include "data/messages.h"

#include <vector>

#include "data/bytes.h"
#include "data/record_files.h"
#include "door/files.h"

namespace {
constexpr size_t kLineOffsets[4] = {0, 79, 158, 237};
}

void DecodeMessage(std::span<const uint8_t> bytes, MessageRecord& out) {
  for (size_t k = 0; k < 4; ++k) out.lines[k] = GetShortStr(bytes, kLineOffsets[k], 78);
  out.title = GetShortStr(bytes, 316, 30);
  out.author = GetShortStr(bytes, 347, 25);
}

void EncodeMessage(const MessageRecord& in, std::span<uint8_t> bytes) {
  for (size_t k = 0; k < 4; ++k) PutShortStr(bytes, kLineOffsets[k], 78, in.lines[k]);
  PutShortStr(bytes, 316, 30, in.title);
  PutShortStr(bytes, 347, 25, in.author);
}

void LoadMessages(MessageTable& table) {
  LoadRecordTable(kMessagesFile, kMessageRecordSize, table, DecodeMessage);
}

void SaveMessages(const MessageTable& table) {
  SaveRecordTable(kMessagesFile, kMessageRecordSize, table, EncodeMessage);
}

void ClearMessages() { SaveMessages(MessageTable{}); }
