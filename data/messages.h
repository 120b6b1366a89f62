// MSGS.DAT: the message base's 25 records (the board uses 1..5).
#pragma once

#include <array>
#include <span>
#include <string>

#include "data/table.h"

// Describes the posts and the calls that load, save or clear them as one table, which the caller
// edits in between.
inline constexpr const char* kMessagesFile = "MSGS.DAT";
inline constexpr int kMessageRecords = 25;

struct MessageRecord {               // 373 bytes
  // Each line takes 1 + 78 = 79 bytes, so four end at 316, where title starts.
  std::array<std::string, 4> lines;  // 0, 79, 158, 237 ShortStr[78]
  std::string title;                 // 316 ShortStr[30]
  std::string author;                // 347 ShortStr[25], empty = free
  bool operator==(const MessageRecord&) const = default;
};
inline constexpr size_t kMessageRecordSize = 373;

using MessageTable = Table1<MessageRecord, kMessageRecords>;

void DecodeMessage(std::span<const uint8_t> bytes, MessageRecord& out);
void EncodeMessage(const MessageRecord& in, std::span<uint8_t> bytes);

void LoadMessages(MessageTable& table);
void SaveMessages(const MessageTable& table);
// The messages that differ from `saved`, written in place, and `saved`
// brought in line.
void SaveChangedMessages(const MessageTable& table, MessageTable& saved);
void ClearMessages();
