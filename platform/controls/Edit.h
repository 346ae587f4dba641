// TCustomEdit and TEdit: a single-line text box. The editing itself (text,
// caret, selection, maximum length, read-only, typing, Backspace, Delete,
// cut, copy and paste) is the default behaviour of the window layer's "EDIT"
// window; the control keeps the same state itself while it has no window —
// ReadOnly, MaxLength and the selection set before the window exists are
// replayed when it is made, and the selection is kept when it goes.
//
// OnChange follows every change of the text: the edit window's EN_CHANGE
// (typing, paste, cut, WM_SETTEXT) while there is a window, the stored text
// changing while there is none (not while a description is read).
#pragma once
#include <string>

#include "platform/controls/StdTypes.h"
#include "platform/forms/WinControl.h"

class TCustomEdit : public TWinControl {
  KV_CLASS(TCustomEdit, TWinControl)

 public:
  explicit TCustomEdit(TComponent* AOwner);
  ~TCustomEdit() override;

  // True: the user cannot change the text (typing, Backspace, Delete, paste,
  // cut are refused); copying still works, and the program may set Text.
  bool ReadOnly() const { return FReadOnly; }
  // Stores it; with a window, EM_SETREADONLY.
  void SetReadOnly(bool Value);
  // Most bytes the user may bring the text to; 0 is no limit. Text set by the program is not cut.
  int MaxLength() const { return FMaxLength; }
  // Negative values count as 0; with a window, EM_LIMITTEXT.
  void SetMaxLength(int Value);
  // Letters typed are turned to upper or lower case; switching converts the current text.
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  // bsSingle (default) draws the sunken frame; bsNone none.
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  // True (default): focusing by keyboard or program selects the whole text.
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }

  // Selection in byte offsets of the text; a start past the end counts as the end.
  int SelStart() const;
  // Moves the caret there and removes the selection.
  void SetSelStart(int Value);
  int SelLength() const;
  // Selects Value bytes from SelStart (clamped to the text).
  void SetSelLength(int Value);
  std::string SelText() const;
  // Replaces the selection with Value (also when read-only: it is the program's
  // change); the caret ends after it. Raises OnChange when the text changed.
  void SetSelText(const std::string& Value);
  void SelectAll();
  // Removes the selected text unless read-only.
  void ClearSelection();
  // Empties the text.
  void Clear();
  void CopyToClipboard();
  // Copies the selection and removes it (nothing when read-only).
  void CutToClipboard();
  // Replaces the selection with the clipboard's text (nothing when read-only).
  void PasteFromClipboard();

  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

  void WndProc(TMessage& Message) override;

 protected:
  // The text changed: raises OnChange (not while loading or being destroyed).
  virtual void Change();
  // Selects the whole text when AutoSelect and the focus did not come from a click; then OnEnter.
  void DoEnter() override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void PaintWindow(TCanvas* Surface) override;
  // The face of an edit-like control: its frame (with bsSingle), its colour and
  // its text drawn with Format inside the text area (TextArea). Answers
  // whether there was text to draw.
  bool PaintFace(TCanvas* Surface, unsigned Format, TRect& TextArea);
  // Horizontal placement of the text when painted; left by default.
  TAlignment TextAlignment() const { return FAlignment; }
  void SetTextAlignment(TAlignment Value);
  // The limit handed to the edit window; a numeric edit counts its own way and answers 0.
  virtual int WindowMaxLength() const { return FMaxLength; }
  // Sends a message to the window when there is one; answers 0 otherwise.
  LRESULT SendToWindow(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0) const;

 private:
  int ClampToText(int Pos) const;
  // Runs an editing step on the state kept while there is no window, with the edit window's rules.
  template <class F>
  void EditOffline(F Step);

  bool FReadOnly = false;
  int FMaxLength = 0;
  TEditCharCase FCharCase = ecNormal;
  TBorderStyle FBorderStyle = bsSingle;
  bool FAutoSelect = true;
  TAlignment FAlignment = taLeftJustify;
  // The selection while there is no window.
  int FSelStart = 0;
  int FSelLength = 0;
  TNotifyEvent FOnChange;
};

class TEdit : public TCustomEdit {
  KV_CLASS(TEdit, TCustomEdit)

 public:
  explicit TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
};
