// Editor screens on the record layouts: a line that shows a field's value
// after its label, and a key whose prompt's answer sets the field. A text is
// read up to the field's capacity and upper-cased as typed; a number is held
// at the field's limits. The field comes from the layout table, so a line
// naming a field the record lacks does not compile.
#pragma once

#include <span>
#include <string>

#include "data/layouts.h"
#include "door/base/color_text.h"
#include "door/io/input.h"
#include "door/io/output.h"

template <typename R>
struct FieldLine {
  char key;               // the key that asks for it
  ColorText label;        // shown before the value; empty: not shown
  ColorText prompt;       // sent before the answer is read
  const Field<R>* field;
};

template <typename R>
std::string FieldValueText(const Field<R>& field, const R& record) {
  if (field.kind == FieldKind::kText) return FieldText(field, record);
  return FormatNumber(static_cast<int32_t>(FieldNumber(field, record)));
}

// SendLine of every labelled line with its value, in table order.
template <typename R>
void ShowFieldLines(std::span<const FieldLine<R>> lines, const R& record) {
  for (const FieldLine<R>& line : lines) {
    if (!line.label.bytes.empty()) SendLine(line.label + FieldValueText(*line.field, record));
  }
}

// Asks for one field: the prompt, then the answer into the field.
template <typename R>
void AskField(ColorText prompt, const Field<R>& field, R& record) {
  SendText(prompt);
  if (field.kind == FieldKind::kText) {
    std::string text;
    InputUpper(text, static_cast<int>(field.capacity));
    SetFieldText(field, record, text);
  } else {
    SetFieldNumber(field, record, InputNumber(""));
  }
}

// Every line of the key, in table order; false when the key has none.
template <typename R>
bool AskFieldLines(std::span<const FieldLine<R>> lines, char key, R& record) {
  bool asked = false;
  for (const FieldLine<R>& line : lines) {
    if (line.key != key) continue;
    AskField(line.prompt, *line.field, record);
    asked = true;
  }
  return asked;
}
