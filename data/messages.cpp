// MSGS.DAT.
#include "data/messages.h"

#include <vector>

#include "data/layouts.h"
#include "data/record_files.h"
#include "door/session/files.h"

// Binds the message layout, file name and record size to the shared table routines, so posts are
// loaded and saved only as a whole table.
void DecodeMessage(std::span<const uint8_t> bytes, MessageRecord& out) {
  DecodeRecord(kMessageLayout, bytes, out);
}

void EncodeMessage(const MessageRecord& in, std::span<uint8_t> bytes) {
  EncodeRecord(kMessageLayout, in, bytes);
}

void LoadMessages(MessageTable& table) {
  // As for NPCS.DAT: a missing board is made with its records, all empty,
  // rather than stopping this and every later visit at the message base.
  if (FileSizeOf(kMessagesFile) < 0) SaveMessages(MessageTable{});
  LoadRecordTable(kMessagesFile, kMessageRecordSize, table, DecodeMessage);
}

void SaveMessages(const MessageTable& table) {
  SaveRecordTable(kMessagesFile, kMessageRecordSize, table, EncodeMessage);
}

void SaveChangedMessages(const MessageTable& table, MessageTable& saved) {
  SaveChangedRecords(kMessagesFile, kMessageRecordSize, table, saved, EncodeMessage);
}

// Default records have an empty author, which marks them free.
void ClearMessages() { SaveMessages(MessageTable{}); }
