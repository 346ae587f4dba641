// Lists of strings, each with an optional object pointer: TStrings (what any
// list of lines offers: text, delimited text, NAME=VALUE lines, update
// brackets) and TStringList (the stored list: sorting, duplicates, change
// events). Objects attached to lines are not owned by the list.
//
// Text is written with LineBreak ("\r\n", the platform's line break) after
// every line, the last one included, and read splitting at "\r\n", "\n" or "\r".
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/rtl/Events.h"

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStrings : public TPersistent {
  KV_CLASS(TStrings, TPersistent)

 public:
  TStrings() = default;

  // Storage, provided by descendants. An index outside 0 … Count−1 raises
  // EStringListError "List index out of bounds (i)".
  virtual int Count() const = 0;
  virtual std::string Get(int index) const = 0;
  virtual void Put(int index, const std::string& s);
  virtual TObject* GetObject(int index) const;  // null unless one was attached
  virtual void PutObject(int index, TObject* AObject);
  virtual void Insert(int index, const std::string& s) = 0;  // 0 … Count allowed
  virtual void InsertObject(int index, const std::string& s, TObject* AObject);
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;

  // Adds at the end (a sorted list puts it in order); answers the new index.
  virtual int Add(const std::string& s);
  virtual int AddObject(const std::string& s, TObject* AObject);
  // Adds every line (and object) of strings; null adds nothing.
  void AddStrings(const TStrings* strings);
  // Index of the first line equal to s (compared as CompareStrings does), or −1.
  virtual int IndexOf(std::string_view s) const;
  int IndexOfName(std::string_view name) const;  // −1 when no NAME=… line has it
  int IndexOfObject(const TObject* AObject) const;
  virtual void Exchange(int index1, int index2);
  // Moves the line at curIndex so that it ends up at newIndex.
  virtual void Move(int curIndex, int newIndex);
  // Whether both lists hold the same lines in the same order (exactly).
  bool Equals(const TStrings* strings) const;
  // From another TStrings: its lines, objects and text settings; anything else
  // goes to TPersistent (EConvertError when neither side knows how).
  void Assign(TPersistent* source) override;

  // Nested update brackets: changes inside fire OnChanging before the first
  // change and OnChange once, at the outermost EndUpdate, if anything changed.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  std::string Strings(int index) const { return Get(index); }
  void SetStrings(int index, const std::string& s) { Put(index, s); }
  TObject* Objects(int index) const { return GetObject(index); }
  void SetObjects(int index, TObject* AObject) { PutObject(index, AObject); }

  std::string Text() const;
  virtual void SetText(std::string_view value);
  const std::string& LineBreak() const { return FLineBreak; }
  void SetLineBreak(const std::string& value) { FLineBreak = value; }

  // Lines joined with Delimiter; a line holding a blank, a control character,
  // the delimiter or the quote character is quoted (only the delimiter and the
  // quote with StrictDelimiter), inner quotes doubled; a single empty line is "".
  std::string DelimitedText() const;
  // Splits at the delimiter and, unless StrictDelimiter, at blanks and control
  // characters outside quotes; a doubled quote inside quotes is one quote; two
  // delimiters in a row, or one at the end, give an empty line.
  void SetDelimitedText(std::string_view value);
  // DelimitedText with ',' and '"', StrictDelimiter off, whatever is set.
  std::string CommaText() const;
  void SetCommaText(std::string_view value);
  char Delimiter() const { return FDelimiter; }
  void SetDelimiter(char value) { FDelimiter = value; }
  char QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(char value) { FQuoteChar = value; }
  bool StrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool value) { FStrictDelimiter = value; }

  // NAME=VALUE lines. Names(i) is "" for a line without the separator; Values
  // of a missing name is ""; setting an empty value deletes the line, setting
  // a value of a missing name adds a line.
  char NameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(char value) { FNameValueSeparator = value; }
  std::string Names(int index) const;
  std::string Values(std::string_view name) const;
  void SetValues(std::string_view name, const std::string& value);
  std::string ValueFromIndex(int index) const;
  void SetValueFromIndex(int index, const std::string& value);

 protected:
  // Called with true when the outermost BeginUpdate starts, false when it ends.
  virtual void SetUpdateState(bool updating);
  // How lines compare for IndexOf and IndexOfName: ASCII case-insensitive here.
  virtual int CompareStrings(std::string_view a, std::string_view b) const;
  [[noreturn]] static void Error(int index);

 private:
  int FUpdateCount = 0;
  char FDelimiter = ',';
  char FQuoteChar = '"';
  char FNameValueSeparator = '=';
  bool FStrictDelimiter = false;
  std::string FLineBreak = "\r\n";
};

class TStringList;
// Compares the lines at index1 and index2 of list: <0, 0, >0.
using TStringListSortCompare = int (*)(TStringList* List, int Index1, int Index2);

class TStringList : public TStrings {
  KV_CLASS(TStringList, TStrings)

 public:
  TStringList() = default;

  int Count() const override { return static_cast<int>(FList.size()); }
  std::string Get(int index) const override;
  // EStringListError "Operation not allowed on sorted list" when Sorted.
  void Put(int index, const std::string& s) override;
  TObject* GetObject(int index) const override;
  void PutObject(int index, TObject* AObject) override;
  // Sorted lists refuse Insert and Move (EStringListError); use Add.
  void Insert(int index, const std::string& s) override;
  void InsertObject(int index, const std::string& s, TObject* AObject) override;
  void Delete(int index) override;
  void Clear() override;
  // Sorted: dupIgnore answers the existing index without adding, dupError
  // raises EStringListError "String list does not allow duplicates".
  int AddObject(const std::string& s, TObject* AObject) override;
  int IndexOf(std::string_view s) const override;
  void Exchange(int index1, int index2) override;
  void Move(int curIndex, int newIndex) override;
  void Assign(TPersistent* source) override;

  // On a sorted list: whether s is there, and in index its first position or
  // where it would be inserted.
  bool Find(std::string_view s, int& index) const;
  // Sorts by CompareStrings (a sorted list is in order already, so nothing happens).
  virtual void Sort();
  void CustomSort(TStringListSortCompare compare);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool value);  // sorting on when it is switched on
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates value) { FDuplicates = value; }
  // Off by default: lines compare ASCII case-insensitively; on: byte by byte.
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool value);

  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent value) { FOnChange = value; }
  TNotifyEvent OnChanging() const { return FOnChanging; }
  void SetOnChanging(TNotifyEvent value) { FOnChanging = value; }

 protected:
  // Fire OnChanging / OnChange, or note the change while an update is open.
  virtual void Changing();
  virtual void Changed();
  void SetUpdateState(bool updating) override;
  int CompareStrings(std::string_view a, std::string_view b) const override;

 private:
  struct TItem {
    std::string S;
    TObject* Object = nullptr;
  };
  void CheckIndex(int index) const;
  void InsertItem(int index, const std::string& s, TObject* AObject);
  void QuickSort(int l, int r, TStringListSortCompare compare);

  std::vector<TItem> FList;
  bool FSorted = false;
  bool FCaseSensitive = false;
  TDuplicates FDuplicates = dupIgnore;
  bool FChangingSent = false;  // OnChanging already fired in this update
  bool FChangedInUpdate = false;
  TNotifyEvent FOnChange;
  TNotifyEvent FOnChanging;
};
