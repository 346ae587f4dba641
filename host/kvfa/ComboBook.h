// TkvComboBook: the account-set picker. It lists the account sets of its
// BookType that the logged-in user may see, as the server answers them
// ("KV_GetBookList": number, name and the user's rights bits), each shown as
// "1001_示例基金" with the number as its value. Its value text is the chosen
// number (several joined by commas with MultiSelect); setting a number as
// text chooses that set. The list is read from the server when it is first
// needed and again after RefreshBooks or a change of BookType.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "host/kvlib/kvComboBox.h"

class TkvComboBook : public TkvCheckComboBox {
  KV_CLASS(TkvComboBook, TkvCheckComboBox)

 public:
  explicit TkvComboBook(TComponent* AOwner);

  // "基金账套", "管理账套", or "用户账套"/"" for every kind; changing it reads the list again.
  const std::string& BookType() const { return FBookType; }
  void SetBookType(const std::string& Value);
  // Several sets may be checked (True) or picking one chooses it alone (False, the default).
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  // With MultiSelect, a first entry "全选" checks every set, or unchecks all when all are checked.
  bool ShowAllSelect() const { return FShowAllSelect; }
  void SetShowAllSelect(bool Value);
  // Shows a small button beside the drop button; a click on it raises OnEditClick.
  bool ShowEditButton() const { return FShowEditButton; }
  void SetShowEditButton(bool Value);
  TNotifyEvent OnEditClick() const { return FOnEditClick; }
  void SetOnEditClick(TNotifyEvent Value) { FOnEditClick = Value; }

  // 1: only the sets whose rights bits include 1 (edit) are listed, for
  // entering data; 0 (the default) or any other value: every visible set.
  int EntryID() const { return FEntryID; }
  // Stores the mode and, once the list has been read, lists it anew: a
  // chosen set that is no longer listed is dropped (OnChange then).
  void SetEntryID(int Value);

  // The chosen numbers joined by ","; "" when none.
  std::string ValueText() const override;
  // Chooses the sets whose numbers the text lists (reading the list first); OnChange when the choice changed.
  void SetValueText(const std::string& Value) override;

  // The user's rights bits (1 edit and undo, 2 delete, 4 verify) for an
  // account set: from the list when it holds the set, else asked from the
  // server ("KV_GetBookGrant"); 0 when he may not see it.
  int GetBookGrant(int AccountSet);
  // The rights bits for the chosen set (the first one with MultiSelect); 0 when none is chosen.
  int Grant();

  // Reads the list from the server again, keeping the chosen sets that are still listed.
  void RefreshBooks();
  // Reads the list unless it has been read.
  void EnsureBooks();

  void WndProc(TMessage& Message) override;

 protected:
  void Click() override;
  void DropDown() override;
  void PaintWindow(TCanvas* Surface) override;
  bool MultiChoice() const override { return FMultiSelect; }

 private:
  bool HasAllEntry() const { return FMultiSelect && FShowAllSelect; }
  TRect EditButtonRect() const;
  // Fills the entries from the sets read, as EntryID, MultiSelect and ShowAllSelect say, keeping the choice.
  void ListBooks();
  // One flag per entry: the entries of the numbers listed (only the first without MultiSelect).
  std::vector<bool> ChecksFor(const std::string& Numbers) const;

  std::string FBookType;
  int FEntryID = 0;
  bool FMultiSelect = false;
  bool FShowAllSelect = false;
  bool FShowEditButton = false;
  bool FLoaded = false;
  struct TBook {
    int Number = 0;
    std::string Name;
    int Rights = 0;
  };
  std::vector<TBook> FBooks;   // as read, in the server's order
  std::map<int, int> FRights;  // number → rights bits, as read (also of sets EntryID leaves out)
  TNotifyEvent FOnEditClick;
};
