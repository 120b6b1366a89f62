// MSGS.DAT.
#include "data/messages.h"

#include <vector>

#include "data/bytes.h"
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
  std::vector<uint8_t> bytes(kMessageRecordSize * kMessageRecords);
  ReadRecords(kMessagesFile, kMessageRecordSize, 0, kMessageRecords, bytes);
  for (int i = 1; i <= kMessageRecords; ++i)
    DecodeMessage(std::span<const uint8_t>(bytes).subspan(kMessageRecordSize * static_cast<size_t>(i - 1),
                                                          kMessageRecordSize),
                  table[i]);
}

void SaveMessages(const MessageTable& table) {
  std::vector<uint8_t> bytes(kMessageRecordSize * kMessageRecords);
  for (int i = 1; i <= kMessageRecords; ++i)
    EncodeMessage(table[i], std::span<uint8_t>(bytes).subspan(kMessageRecordSize * static_cast<size_t>(i - 1),
                                                              kMessageRecordSize));
  ReplaceFile(kMessagesFile, bytes);
}

void ClearMessages() { SaveMessages(MessageTable{}); }
