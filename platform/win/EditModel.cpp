// Single-line editing: typing, deleting, caret moves and selection over
// multi-byte text (see EditModel.h).
#include "platform/win/EditModel.h"

#include <algorithm>

#include "platform/win/MultiByte.h"

using namespace kv_win;

// Edits a byte string whose caret and anchor are byte offsets, asking the code page helpers where
// characters begin and end. Typed bytes enter through KeyChar, which collects a multi-byte
// character in FPending before InsertChar sees it. Changes other than SetText end in Replace,
// which also collapses the selection, so the read-only and length checks belong to its callers.
int TEditModel::CodePage() const { return EffectiveCodePage(FCodePage); }

int TEditModel::Snap(int Pos) const {
  Pos = std::clamp(Pos, 0, static_cast<int>(FText.size()));
  return SnapToCharStart(CodePage(), FText, Pos);
}

void TEditModel::SetText(std::string_view Value) {
  FText.assign(Value);
  FAnchor = FCaret = 0;
  FPending.clear();
  FPendingLength = 0;
}

// Start may lie after End: SetSel(5, 2) in a long enough single-byte text puts the anchor at 5 and
// the caret at 2, and SelStart answers 2.
void TEditModel::SetSel(int Start, int End) {
  const int size = static_cast<int>(FText.size());
  if (Start < 0) {
    FAnchor = FCaret;
    return;
  }
  if (End < 0 || End > size) End = size;
  FAnchor = Snap(Start);
  FCaret = Snap(End);
}

// Needs 0 <= Start <= End <= size, both on character boundaries. An empty Value deletes the range
// and leaves the caret at Start.
void TEditModel::Replace(int Start, int End, std::string_view Value) {
  FText.replace(Start, End - Start, Value);
  FAnchor = FCaret = Start + static_cast<int>(Value.size());
}

bool TEditModel::KeyChar(unsigned char Byte) {
  const int cp = CodePage();
  if (FPendingLength > 0) {
    const auto lead = static_cast<unsigned char>(FPending[0]);
    // The pending size is the index of the byte now expected: 1 for the first trail byte, 2 for
    // the second.
    if (IsTrailByte(cp, lead, static_cast<int>(FPending.size()), Byte)) {
      FPending.push_back(static_cast<char>(Byte));
      // With a three-byte character, the second byte brings the size to 2 and waits; the third
      // brings it to 3 and inserts.
      if (static_cast<int>(FPending.size()) < FPendingLength) return false;
      std::string ch = std::move(FPending);
      // A moved-from string has an unspecified value, so it is cleared explicitly before the next
      // character.
      FPending.clear();
      FPendingLength = 0;
      return InsertChar(ch);
    }
    FPending.clear();  // a broken character is dropped
    FPendingLength = 0;
  }
  // Tested before the control character filter, which would otherwise swallow 8.
  if (Byte == 8) return Backspace();
  if (Byte < 0x20 || Byte == 0x7F) return false;
  const int length = LeadByteLength(cp, Byte);
  if (length > 1) {
    FPending.assign(1, static_cast<char>(Byte));
    FPendingLength = length;
    return false;
  }
  const char ch = static_cast<char>(Byte);
  return InsertChar(std::string_view(&ch, 1));
}

bool TEditModel::InsertChar(std::string_view Char) {
  if (FReadOnly) return false;
  // The selection's bytes are given back first. With a limit of 10, a full text and 2 bytes
  // selected, a three-byte character would make 11 and is refused whole, leaving the selection in
  // place.
  const int newSize = static_cast<int>(FText.size()) - SelLength() + static_cast<int>(Char.size());
  if (FMaxLength > 0 && newSize > FMaxLength) return false;
  Replace(SelStart(), SelEnd(), Char);
  return true;
}

bool TEditModel::Backspace() {
  if (FReadOnly) return false;
  if (SelLength() > 0) {
    Replace(SelStart(), SelEnd(), {});
    return true;
  }
  if (FCaret == 0) return false;
  Replace(CharStartBefore(CodePage(), FText, FCaret), FCaret, {});
  return true;
}

bool TEditModel::DeleteForward() {
  if (FReadOnly) return false;
  if (SelLength() > 0) {
    Replace(SelStart(), SelEnd(), {});
    return true;
  }
  const int length = CharLengthAt(CodePage(), FText, FCaret);
  if (length == 0) return false;
  Replace(FCaret, FCaret + length, {});
  return true;
}

void TEditModel::MoveCaret(TCaretMove Move, bool Extend) {
  const int size = static_cast<int>(FText.size());
  int pos = FCaret;
  // Without Shift, Left and Right first collapse a selection to its edge.
  if (!Extend && SelLength() > 0 && (Move == cmLeft || Move == cmRight)) {
    // With anchor 1 and caret 3, Left goes to 1 and Right to 3, without stepping a further
    // character.
    pos = Move == cmLeft ? SelStart() : SelEnd();
  } else {
    switch (Move) {
      case cmLeft: pos = CharStartBefore(CodePage(), FText, FCaret); break;
      case cmRight: pos = std::min(size, FCaret + CharLengthAt(CodePage(), FText, FCaret)); break;
      case cmHome: pos = 0; break;
      case cmEnd: pos = size; break;
    }
  }
  FCaret = pos;
  if (!Extend) FAnchor = pos;
}

bool TEditModel::ReplaceSel(std::string_view Value) {
  if (FMaxLength > 0) {
    // Limit 10, text 9 and selection 2 leave room for 3 bytes. The result can be negative when the
    // text already exceeds the limit; Value is then emptied, but a selection is still removed.
    const int room = FMaxLength - (static_cast<int>(FText.size()) - SelLength());
    if (room <= 0) {
      Value = {};
    } else if (static_cast<int>(Value.size()) > room) {
      // Snapping back drops a character that straddles the cut: two three-byte characters with
      // room 4 are cut to 3 bytes.
      Value = Value.substr(0, SnapToCharStart(CodePage(), Value, room));
    }
  }
  if (Value.empty() && SelLength() == 0) return false;
  Replace(SelStart(), SelEnd(), Value);
  return true;
}

bool TEditModel::Paste(std::string_view Value) {
  // Read-only is checked here because ReplaceSel does not refuse it.
  if (FReadOnly || Value.empty()) return false;
  const auto lineEnd = Value.find_first_of("\r\n");
  if (lineEnd != std::string_view::npos) Value = Value.substr(0, lineEnd);
  return ReplaceSel(Value);
}

bool TEditModel::Clear() {
  if (FReadOnly || SelLength() == 0) return false;
  Replace(SelStart(), SelEnd(), {});
  return true;
}
