// The text, caret and selection of a single-line edit, apart from any window,
// so that editing can be tested on its own. Positions are byte offsets into
// the text and always stand on character boundaries of the code page in use
// (the active ANSI code page unless one is set): a multi-byte character is
// typed, moved over and deleted as a whole. Characters arrive one byte at a
// time, as the character messages of an ANSI program bring them: a lead byte
// waits for its trail bytes before the character is inserted.
//
// Read-only refuses typing, Backspace, Delete, paste, cut and clear, but not
// SetText or ReplaceSel, which are the program's, not the user's.
#pragma once
#include <string>
#include <string_view>

enum TCaretMove { cmLeft, cmRight, cmHome, cmEnd };

class TEditModel {
 public:
  TEditModel() = default;

  const std::string& Text() const { return FText; }
  // Replaces the whole text; caret and selection go to the start, a half-typed character is dropped.
  void SetText(std::string_view Value);

  // The selection runs from the anchor to the caret, in either direction.
  int SelStart() const { return FAnchor < FCaret ? FAnchor : FCaret; }
  int SelEnd() const { return FAnchor < FCaret ? FCaret : FAnchor; }
  int SelLength() const { return SelEnd() - SelStart(); }
  int CaretPos() const { return FCaret; }
  std::string SelText() const { return FText.substr(SelStart(), SelLength()); }
  // Selects Start…End as EM_SETSEL does: Start -1 removes the selection and
  // keeps the caret; End -1 (or past the end) means the end of the text; the
  // caret goes to End. Positions are clamped and moved back to the start of
  // the character they fall into.
  void SetSel(int Start, int End);
  void SelectAll() { SetSel(0, -1); }

  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  // Most bytes the user may bring the text to; 0 is no limit. Text already
  // longer stays as it is.
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value) { FMaxLength = Value < 0 ? 0 : Value; }
  // 65001 (UTF-8) or 936 (GBK); 0 follows the active ANSI code page.
  int CodePage() const;
  void SetCodePage(int Value) { FCodePage = Value; }

  // One byte of a typed character (WM_CHAR): 8 is Backspace; other control
  // characters are ignored; a lead byte is held until its character is
  // complete, then the character replaces the selection. A byte that breaks a
  // pending character drops the pending bytes and counts on its own.
  // Answers whether the text changed.
  bool KeyChar(unsigned char Byte);
  // Removes the selection, or else the character that ends at the caret. Answers whether the text changed.
  bool Backspace();
  // Removes the selection, or else the character that starts at the caret. Answers whether the text changed.
  bool DeleteForward();
  // Moves the caret by a character or to either end; Extend keeps the anchor (Shift).
  void MoveCaret(TCaretMove Move, bool Extend);
  // Puts Value in place of the selection, cut to MaxLength on a character
  // boundary; the caret ends after it. Not refused when read-only. Answers whether the text changed.
  bool ReplaceSel(std::string_view Value);
  // As ReplaceSel with the text up to its first line break; refused when read-only or Value is empty.
  bool Paste(std::string_view Value);
  // Removes the selection unless read-only. Answers whether the text changed.
  bool Clear();

 private:
  bool InsertChar(std::string_view Char);
  void Replace(int Start, int End, std::string_view Value);
  int Snap(int Pos) const;

  std::string FText;
  int FAnchor = 0;
  int FCaret = 0;
  bool FReadOnly = false;
  int FMaxLength = 0;
  int FCodePage = 0;
  std::string FPending;  // lead byte and trail bytes of a character still being typed
  int FPendingLength = 0;
};
