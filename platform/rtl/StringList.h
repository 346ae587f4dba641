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
  virtual std::string Get(int Index) const = 0;
  virtual void Put(int Index, const std::string& S);
  virtual TObject* GetObject(int Index) const;  // null unless one was attached
  virtual void PutObject(int Index, TObject* AObject);
  virtual void Insert(int Index, const std::string& S) = 0;  // 0 … Count allowed
  virtual void InsertObject(int Index, const std::string& S, TObject* AObject);
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;

  // Adds at the end (a sorted list puts it in order); answers the new index.
  virtual int Add(const std::string& S);
  virtual int AddObject(const std::string& S, TObject* AObject);
  // Adds every line (and object) of strings; null adds nothing.
  void AddStrings(const TStrings* AStrings);
  // Index of the first line equal to s (compared as CompareStrings does), or −1.
  virtual int IndexOf(std::string_view S) const;
  int IndexOfName(std::string_view Name) const;  // −1 when no NAME=… line has it
  int IndexOfObject(const TObject* AObject) const;
  virtual void Exchange(int Index1, int Index2);
  // Moves the line at CurIndex so that it ends up at NewIndex.
  virtual void Move(int CurIndex, int NewIndex);
  // Whether both lists hold the same lines in the same order (exactly).
  bool Equals(const TStrings* AStrings) const;
  // From another TStrings: its lines, objects and text settings; anything else
  // goes to TPersistent (EConvertError when neither side knows how).
  void Assign(TPersistent* Source) override;

  // Nested update brackets: changes inside fire OnChanging before the first
  // change and OnChange once, at the outermost EndUpdate, if anything changed.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  std::string Strings(int Index) const { return Get(Index); }
  void SetStrings(int Index, const std::string& S) { Put(Index, S); }
  TObject* Objects(int Index) const { return GetObject(Index); }
  void SetObjects(int Index, TObject* AObject) { PutObject(Index, AObject); }

  std::string Text() const;
  virtual void SetText(std::string_view Value);
  const std::string& LineBreak() const { return FLineBreak; }
  void SetLineBreak(const std::string& Value) { FLineBreak = Value; }

  // Lines joined with Delimiter; a line holding a blank, a control character,
  // the delimiter or the quote character is quoted (only the delimiter and the
  // quote with StrictDelimiter), inner quotes doubled; a single empty line is "".
  std::string DelimitedText() const;
  // Splits at the delimiter and, unless StrictDelimiter, at blanks and control
  // characters outside quotes; a doubled quote inside quotes is one quote; two
  // delimiters in a row, or one at the end, give an empty line.
  void SetDelimitedText(std::string_view Value);
  // DelimitedText with ',' and '"', StrictDelimiter off, whatever is set.
  std::string CommaText() const;
  void SetCommaText(std::string_view Value);
  char Delimiter() const { return FDelimiter; }
  void SetDelimiter(char Value) { FDelimiter = Value; }
  char QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(char Value) { FQuoteChar = Value; }
  bool StrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool Value) { FStrictDelimiter = Value; }

  // NAME=VALUE lines. Names(i) is "" for a line without the separator; Values
  // of a missing name is ""; setting an empty value deletes the line, setting
  // a value of a missing name adds a line.
  char NameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(char Value) { FNameValueSeparator = Value; }
  std::string Names(int Index) const;
  std::string Values(std::string_view Name) const;
  void SetValues(std::string_view Name, const std::string& Value);
  std::string ValueFromIndex(int Index) const;
  void SetValueFromIndex(int Index, const std::string& Value);

 protected:
  // Called with true when the outermost BeginUpdate starts, false when it ends.
  virtual void SetUpdateState(bool Value);
  // How lines compare for IndexOf and IndexOfName: ASCII case-insensitive here.
  virtual int CompareStrings(std::string_view A, std::string_view B) const;
  [[noreturn]] static void Error(int Index);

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
  std::string Get(int Index) const override;
  // EStringListError "Operation not allowed on sorted list" when Sorted.
  void Put(int Index, const std::string& S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;
  // Sorted lists refuse Insert and Move (EStringListError); use Add.
  void Insert(int Index, const std::string& S) override;
  void InsertObject(int Index, const std::string& S, TObject* AObject) override;
  void Delete(int Index) override;
  void Clear() override;
  // Sorted: dupIgnore answers the existing index without adding, dupError
  // raises EStringListError "String list does not allow duplicates".
  int AddObject(const std::string& S, TObject* AObject) override;
  int IndexOf(std::string_view S) const override;
  void Exchange(int Index1, int Index2) override;
  void Move(int CurIndex, int NewIndex) override;
  void Assign(TPersistent* Source) override;

  // On a sorted list: whether s is there, and in index its first position or
  // where it would be inserted.
  bool Find(std::string_view S, int& Index) const;
  // Sorts by CompareStrings (a sorted list is in order already, so nothing happens).
  virtual void Sort();
  void CustomSort(TStringListSortCompare Compare);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);  // sorting on when it is switched on
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  // Off by default: lines compare ASCII case-insensitively; on: byte by byte.
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);

  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }
  TNotifyEvent OnChanging() const { return FOnChanging; }
  void SetOnChanging(TNotifyEvent Value) { FOnChanging = Value; }

 protected:
  // Fire OnChanging / OnChange, or note the change while an update is open.
  virtual void Changing();
  virtual void Changed();
  void SetUpdateState(bool Value) override;
  int CompareStrings(std::string_view A, std::string_view B) const override;

 private:
  struct TItem {
    std::string S;
    TObject* Object = nullptr;
  };
  void CheckIndex(int Index) const;
  void InsertItem(int Index, const std::string& S, TObject* AObject);
  void QuickSort(int L, int R, TStringListSortCompare Compare);

  std::vector<TItem> FList;
  bool FSorted = false;
  bool FCaseSensitive = false;
  TDuplicates FDuplicates = dupIgnore;
  bool FChangingSent = false;  // OnChanging already fired in this update
  bool FChangedInUpdate = false;
  TNotifyEvent FOnChange;
  TNotifyEvent FOnChanging;
};
