// Editing inside the focused text box or drop-down: the caret and the selection, typing and
// deleting, the clipboard, the mouse placing the caret or dragging a selection, and the items.
#include <algorithm>
#include "platform/Backend.h"
#include "platform/Window.h"

namespace torvane::backend {

namespace {

// Positions count characters, while the captions are UTF-8; ByteOffset turns them into byte
// positions before a string is cut.
struct Span {
  int from, to;  // characters, from <= to
};

// The caret may lie on either side of the anchor, so the two are put in order here.
Span Selected() { return {std::min(shared.caret, shared.anchor), std::max(shared.caret, shared.anchor)}; }
bool HasSelection() { return shared.caret != shared.anchor; }
int Count(int16_t box) { return CharCount(platform.widgets[size_t(box)].Caption); }

// The caption may have become shorter since the caret was placed, so the editing entry points call
// this before using the positions.
void ClampSelection(int16_t box) {
  shared.caret = std::clamp(shared.caret, 0, Count(box));
  shared.anchor = std::clamp(shared.anchor, 0, Count(box));
}

// With extend the anchor stays put and the selection runs from it to the caret; otherwise both
// meet and nothing is selected.
void MoveCaret(int to, bool extend) {
  shared.caret = to;
  if (!extend) shared.anchor = to;
}

void ChangeText(int16_t box, std::string text) {
  platform.widgets[size_t(box)].Caption = std::move(text);
  // A copy, because the handler may replace its own OnChange or make the widget table grow while
  // it runs.
  auto change = platform.widgets[size_t(box)].OnChange;
  if (change) change();
}

std::string Slice(const std::string& text, Span span) {
  size_t from = ByteOffset(text, span.from);
  return text.substr(from, ByteOffset(text, span.to) - from);
}

void ReplaceSpan(int16_t box, Span span, const std::string& inserted) {
  std::string text = platform.widgets[size_t(box)].Caption;
  size_t from = ByteOffset(text, span.from);
  text.replace(from, ByteOffset(text, span.to) - from, inserted);
  // Set before ChangeText, so the change handler sees the new caret and whatever it sets itself is
  // kept.
  shared.caret = shared.anchor = span.from + CharCount(inserted);
  ChangeText(box, std::move(text));
}

// Typed or pasted text in place of the selection: one line of printable characters, as many as
// the maximum length leaves room for.
void ReplaceSelection(int16_t box, const std::string& typed) {
  const Widget& w = platform.widgets[size_t(box)];
  Span span = Selected();
  // Counts what remains once the selection is gone: a full box of 10 with 4 selected starts at 6
  // and takes 4 more.
  int count = CharCount(w.Caption) - (span.to - span.from);
  std::string inserted;
  for (uint8_t code : ToCharCodes(typed)) {
    // A line break ends the text, other control codes are skipped: "ab", tab, "cd", newline, "ef"
    // inserts "abcd".
    if (code == 13 || code == 10) break;
    if (w.MaxLength > 0 && count >= w.MaxLength) break;
    if (code < 32) continue;
    inserted += Utf8Char(code);
    count++;
  }
  // If nothing usable was typed or pasted, the selection stays and OnChange is not called.
  if (!inserted.empty()) ReplaceSpan(box, span, inserted);
}

// Backspace (side -1) and Delete (side 1): the selection, else the character on that side.
void DeleteBeside(int16_t box, int side) {
  Span span = Selected();
  if (!HasSelection())
    span = side < 0 ? Span{std::max(0, shared.caret - 1), shared.caret}
                    : Span{shared.caret, std::min(Count(box), shared.caret + 1)};
  // At either end of the text the span is empty, so there is no change and no notification.
  if (span.from < span.to) ReplaceSpan(box, span, "");
}

void CopySelection(int16_t box) {
  if (HasSelection() && writeClipboard) writeClipboard(Slice(platform.widgets[size_t(box)].Caption, Selected()));
}

void CutSelection(int16_t box) {
  CopySelection(box);
  // A read-only box still gets its selection copied; only the removal is held back.
  if (HasSelection() && !platform.widgets[size_t(box)].ReadOnly) ReplaceSpan(box, Selected(), "");
}

void SelectAll(int16_t box) {
  shared.anchor = 0;
  shared.caret = Count(box);
}

void StepItem(int16_t combo, int step) {
  const Widget& w = platform.widgets[size_t(combo)];
  if (w.Items.empty() || w.ReadOnly) return;
  int at = -1;
  for (size_t i = 0; i < w.Items.size(); i++)
    if (w.Items[i] == w.Caption) at = int(i);
  // A caption that matches no item steps to the first one going down and the last one going up.
  // Steps past either end are ignored, not wrapped.
  int next = at < 0 ? (step > 0 ? 0 : int(w.Items.size()) - 1) : at + step;
  if (next >= 0 && next < int(w.Items.size())) ChooseItem(combo, next);
}

}  // namespace

void EditByKey(int16_t box, int keyCode) {
  ClampSelection(box);
  // Without Shift, an arrow key on a selection goes to its edge instead of moving by one: with 2
  // to 5 selected, left gives 2 and right gives 5.
  const bool extend = (shared.modifiers & modShift) != 0, collapse = HasSelection() && !extend;
  const bool readOnly = platform.widgets[size_t(box)].ReadOnly;
  switch (keyCode) {
    case 37: MoveCaret(collapse ? Selected().from : std::max(0, shared.caret - 1), extend); break;
    case 39: MoveCaret(collapse ? Selected().to : std::min(Count(box), shared.caret + 1), extend); break;
    case 36: MoveCaret(0, extend); break;
    case 35: MoveCaret(Count(box), extend); break;
    case 46:
      if (!readOnly) DeleteBeside(box, 1);
      break;
    case 38:
    case 40:
      if (platform.widgets[size_t(box)].Kind == wkComboBox) StepItem(box, keyCode == 38 ? -1 : 1);
      break;
    default: break;
  }
}

// Control codes 1, 3, 24 and 22 select all, copy, cut and paste. Delete comes through EditByKey
// instead, as a key without a character.
void EditByChar(int16_t box, int charCode) {
  ClampSelection(box);
  const bool readOnly = platform.widgets[size_t(box)].ReadOnly;
  switch (charCode) {
    case 1: SelectAll(box); break;
    case 3: CopySelection(box); break;
    case 24: CutSelection(box); break;
    case 22:
      if (!readOnly) ReplaceSelection(box, readClipboard ? readClipboard() : std::string());
      break;
    case 8:
      if (!readOnly) DeleteBeside(box, -1);
      break;
    default:
      if (!readOnly && charCode >= 32 && charCode <= 255) ReplaceSelection(box, Utf8Char(charCode));
      break;
  }
}

void PressInText(int16_t box, int at) {
  shared.dragging = false;
  // Stored before the focus moves, so a drag that follows an entering press starts from the
  // pressed place.
  shared.pressAt = std::clamp(at, 0, Count(box));
  if (box != shared.focused) {
    MoveFocus(box);  // entering: all of it selected
    return;
  }
  ClampSelection(box);
  const bool extend = (shared.modifiers & modShift) != 0;
  MoveCaret(shared.pressAt, extend);
  // With Shift the anchor stays: anchor 2 and a press at 7 leave pressAt at 2, so dragging on to 9
  // selects 2 to 9.
  shared.pressAt = shared.anchor;  // a drag goes on from the fixed end
}

void DragInText(int16_t box, int at) {
  if (box != shared.focused) return;
  at = std::clamp(at, 0, Count(box));
  if (!shared.dragging && at == shared.pressAt) return;  // a click that stays put keeps what the press selected
  // From here on, returning to pressAt counts as part of the drag and leaves an empty selection.
  shared.dragging = true;
  shared.anchor = shared.pressAt;
  shared.caret = at;
}

void ChooseItem(int16_t combo, int index) {
  if (combo < 0 || size_t(combo) >= platform.widgets.size() || index < 0 ||
      size_t(index) >= platform.widgets[size_t(combo)].Items.size())
    return;
  std::string item = platform.widgets[size_t(combo)].Items[size_t(index)];
  // The caret and anchor belong to the focused box alone; choosing an item elsewhere must not move
  // them.
  if (combo == shared.focused) {
    shared.anchor = 0;
    shared.caret = CharCount(item);
  }
  ChangeText(combo, std::move(item));
}

}  // namespace torvane::backend
