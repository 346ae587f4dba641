// TMemo: a text box of several lines. Its text is the lines joined by the
// platform's line break "\r\n"; Lines is a live view of it (reading splits
// the text, changing a line rewrites it), so the text and the lines never
// disagree whether or not the window exists. The edit window edits it;
// the memo adds what a single-line edit does not do: Enter breaks the line
// when WantReturns (Ctrl+Enter always), Tab inserts a tab when WantTabs, a
// line break is removed as a whole by Backspace and Delete, and paste keeps
// every line.
#pragma once
#include <memory>

#include "platform/controls/Edit.h"
#include "platform/rtl/StringList.h"

class TCustomMemo;

// The lines of a memo (not a stored list: every call reads or rewrites the memo's text).
class TMemoStrings : public TStrings {
  KV_CLASS(TMemoStrings, TStrings)

 public:
  explicit TMemoStrings(TCustomMemo* AMemo) : FMemo(AMemo) {}

  // Lines of the text; a final line break starts no further line, so lines
  // ending with an empty one are written with a break after it.
  int Count() const override;
  std::string Get(int index) const override;
  void Put(int index, const std::string& s) override;
  void Insert(int index, const std::string& s) override;
  void Delete(int index) override;
  void Clear() override;
  // Sets the memo's text at once (line breaks become "\r\n").
  void SetText(std::string_view value) override;

 private:
  std::vector<std::string> Split() const;
  void Join(const std::vector<std::string>& lines);

  TCustomMemo* FMemo;
};

class TCustomMemo : public TCustomEdit {
  KV_CLASS(TCustomMemo, TCustomEdit)

 public:
  explicit TCustomMemo(TComponent* AOwner);
  ~TCustomMemo() override;

  // The lines (never null); assigning copies the lines of the given list.
  TStrings* Lines() const { return FLines.get(); }
  void SetLines(TStrings* Value);
  // True (default): Enter breaks the line instead of going to the form's Default button.
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { FWantReturns = Value; }
  // True: Tab inserts a tab instead of moving the focus (default false).
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  // Whether long lines wrap when painted (default true).
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  TAlignment Alignment() const { return TextAlignment(); }
  void SetAlignment(TAlignment Value) { SetTextAlignment(Value); }

  void WndProc(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void PaintWindow(TCanvas* Surface) override;

 private:
  // Puts Text in place of the selection unless read-only (the edit window leaves line breaks out).
  void InsertText(const std::string& Text);
  // Removes the "\r\n" before (Backward) or after the caret as one character; false when there is none.
  bool RemoveLineBreak(bool Backward);

  std::unique_ptr<TMemoStrings> FLines;
  bool FWantReturns = true;
  bool FWantTabs = false;
  bool FWordWrap = true;
};

class TMemo : public TCustomMemo {
  KV_CLASS(TMemo, TCustomMemo)

 public:
  explicit TMemo(TComponent* AOwner) : TCustomMemo(AOwner) {}
};
