/*
 * Holds the single state the editors share and reads their typed answers.
 */
#include "editor/editing.h"

#include <string>

#include "data/bytes.h"
#include "door/io/input.h"

EditorState ed;

std::string TypedText(int maxLength) {
  std::string text;
  InputUpper(text, maxLength);
  return text;
}

int16_t TypedNumber() { return Sat16(InputNumber("")); }
