// TStrings and TStringList. Delimited text follows the platform's reader and
// writer byte for byte (blanks are bytes up to ' '; UTF-8 and GBK bytes of
// multi-byte characters are never blanks, delimiters or quotes, so they pass
// through untouched).
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <utility>

#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"
#include "platform/base/SysUtils.h"

// Builds text, delimited text, NAME=VALUE access and assignment on a few virtual storage calls,
// and then supplies those calls from a vector of line and object pairs. Changes to the vector run
// between Changing and Changed, which fire the events or, while an update is open, reduce them to
// one of each. A sorted list takes new lines through AddObject alone, which asks Find for the
// place. Find, Sort and IndexOf therefore have to agree on CompareStrings, and a change of
// comparison calls for a new sort.
KV_IMPLEMENT_CLASS(TStrings) {
  b.Prop("Text", &TStrings::Text, &TStrings::SetText);
  b.Prop("CommaText", &TStrings::CommaText, &TStrings::SetCommaText);
}

KV_IMPLEMENT_CLASS(TStringList) {
  b.Prop("Sorted", &TStringList::Sorted, &TStringList::SetSorted);
  b.Prop("CaseSensitive", &TStringList::CaseSensitive, &TStringList::SetCaseSensitive);
  b.Prop("OnChange", &TStringList::OnChange, &TStringList::SetOnChange);
  b.Prop("OnChanging", &TStringList::OnChanging, &TStringList::SetOnChanging);
}

namespace {

// The cast matters where char is signed: bytes from 0x80 up would be negative there and count as
// blanks.
bool IsBlank(char c) { return c != '\0' && (unsigned char)c <= ' '; }

[[noreturn]] void SortedListError() {
  throw EStringListError("Operation not allowed on sorted list");
}

}  // namespace

// ---- TStrings -----------------------------------------------------------------

void TStrings::Error(int Index) {
  throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
}

// GetObject comes first because it rejects a bad index before anything is removed, and because
// Delete would lose the object that the new line must keep.
void TStrings::Put(int Index, const std::string& S) {
  TObject* obj = GetObject(Index);
  TUpdateLock<TStrings> lock(this);
  Delete(Index);
  InsertObject(Index, S, obj);
}

// Without storage for objects only the index can be checked; a descendant that keeps objects
// overrides this and PutObject.
TObject* TStrings::GetObject(int Index) const {
  if (Index < 0 || Index >= Count()) Error(Index);
  return nullptr;
}

void TStrings::PutObject(int Index, TObject*) {
  if (Index < 0 || Index >= Count()) Error(Index);
}

// A descendant whose Insert calls InsertObject must override this method too, or the two would
// call each other without end.
void TStrings::InsertObject(int Index, const std::string& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

int TStrings::Add(const std::string& S) { return AddObject(S, nullptr); }

int TStrings::AddObject(const std::string& S, TObject* AObject) {
  int index = Count();
  InsertObject(index, S, AObject);
  return index;
}

void TStrings::AddStrings(const TStrings* AStrings) {
  if (AStrings == nullptr || AStrings->Count() == 0) return;
  TUpdateLock<TStrings> lock(this);
  for (int i = 0; i < AStrings->Count(); ++i) AddObject(AStrings->Get(i), AStrings->GetObject(i));
}

int TStrings::IndexOf(std::string_view S) const {
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

int TStrings::IndexOfName(std::string_view Name) const {
  for (int i = 0; i < Count(); ++i) {
    std::string line = Get(i);
    std::size_t at = line.find(FNameValueSeparator);
    if (at != std::string::npos && CompareStrings(std::string_view(line).substr(0, at), Name) == 0)
      return i;
  }
  return -1;
}

// Searching for null finds the first line that has no object.
int TStrings::IndexOfObject(const TObject* AObject) const {
  for (int i = 0; i < Count(); ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

// All four values are read before the first write, which also checks both indexes while the list
// is still unchanged. Put keeps the object already at its index, so the objects need their own
// PutObject calls.
void TStrings::Exchange(int Index1, int Index2) {
  std::string s1 = Get(Index1), s2 = Get(Index2);
  TObject* o1 = GetObject(Index1);
  TObject* o2 = GetObject(Index2);
  TUpdateLock<TStrings> lock(this);
  Put(Index1, s2);
  PutObject(Index1, o2);
  Put(Index2, s1);
  PutObject(Index2, o1);
}

// NewIndex counts in the finished list, so no correction is needed after the removal: moving 0 to
// 2 in A, B, C, D leaves B, C, D, and inserting at 2 gives B, C, A, D.
void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  if (NewIndex < 0 || NewIndex >= Count()) Error(NewIndex);
  std::string s = Get(CurIndex);
  TObject* obj = GetObject(CurIndex);
  TUpdateLock<TStrings> lock(this);
  Delete(CurIndex);
  InsertObject(NewIndex, s, obj);
}

// Lines are compared with plain inequality, not CompareStrings, so "a" and "A" differ here even
// where IndexOf treats them as equal. Objects are ignored.
bool TStrings::Equals(const TStrings* AStrings) const {
  if (AStrings == nullptr || AStrings->Count() != Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (Get(i) != AStrings->Get(i)) return false;
  return true;
}

void TStrings::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TStrings*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // Without this return, Clear would empty the source before its lines could be copied.
  if (src == this) return;
  TUpdateLock<TStrings> lock(this);
  Clear();
  FDelimiter = src->FDelimiter;
  FQuoteChar = src->FQuoteChar;
  FNameValueSeparator = src->FNameValueSeparator;
  FStrictDelimiter = src->FStrictDelimiter;
  FLineBreak = src->FLineBreak;
  AddStrings(src);
}

// The counter is raised before the hook runs, and EndUpdate lowers it before its own call.
// SetUpdateState thus sees a count of 1 at the start and 0 at the end, which lets TStringList fire
// its held-back OnChange.
void TStrings::BeginUpdate() {
  if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  if (FUpdateCount == 0) return;  // unbalanced: nothing to close
  if (--FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

int TStrings::CompareStrings(std::string_view A, std::string_view B) const {
  return CompareText(A, B);
}

std::string TStrings::Text() const {
  std::string out;
  for (int i = 0; i < Count(); ++i) {
    out += Get(i);
    out += FLineBreak;
  }
  return out;
}

// A break ends a line and does not start another: "a\r\n" gives one line, and "a\n\nb" gives "a",
// "" and "b". This way the closing break that Text writes adds no empty line on reading.
void TStrings::SetText(std::string_view Value) {
  TUpdateLock<TStrings> lock(this);
  Clear();
  std::size_t start = 0;
  while (start < Value.size()) {
    std::size_t end = Value.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      Add(std::string(Value.substr(start)));
      break;
    }
    Add(std::string(Value.substr(start, end - start)));
    start = end + 1;
    // A "\r\n" pair is one break; without this step the '\n' would produce an extra empty line.
    if (Value[end] == '\r' && start < Value.size() && Value[start] == '\n') ++start;
  }
}

std::string TStrings::DelimitedText() const {
  // One empty line must differ from no lines at all, as an empty result reads back as an empty
  // list.
  if (Count() == 1 && Get(0).empty()) return std::string(2, FQuoteChar);
  std::string out;
  for (int i = 0; i < Count(); ++i) {
    std::string s = Get(i);
    bool quote = false;
    for (char c : s) {
      if (c == '\0' || c == FQuoteChar || c == FDelimiter || (!FStrictDelimiter && IsBlank(c))) {
        quote = true;
        break;
      }
    }
    if (i > 0) out += FDelimiter;
    out += quote ? AnsiQuotedStr(s, FQuoteChar) : s;
  }
  return out;
}

// Each pass reads one item, quoted or plain, and then steps over at most one delimiter. With the
// default settings, a, "b ""c""", gives three lines: a, then b "c", then an empty one for the
// final delimiter.
void TStrings::SetDelimitedText(std::string_view Value) {
  // Text ends at a zero byte, as the platform's zero-terminated text does.
  std::size_t nul = Value.find('\0');
  if (nul != std::string_view::npos) Value = Value.substr(0, nul);
  const std::size_t n = Value.size();
  const bool strict = FStrictDelimiter;
  std::size_t p = 0;
  auto skipBlanks = [&] {
    if (!strict)
      while (p < n && IsBlank(Value[p])) ++p;
  };
  TUpdateLock<TStrings> lock(this);
  Clear();
  skipBlanks();
  while (p < n) {
    std::string s;
    if (Value[p] == FQuoteChar) {
      // Up to the closing quote (or the end); a doubled quote is one quote.
      ++p;
      while (p < n) {
        if (Value[p] == FQuoteChar) {
          if (p + 1 < n && Value[p + 1] == FQuoteChar) {
            s += FQuoteChar;
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        s += Value[p++];
      }
    } else {
      // If a delimiter stands right here, the item is empty, which is how "a,,b" yields its middle
      // line.
      std::size_t start = p;
      while (p < n && Value[p] != FDelimiter && (strict || !IsBlank(Value[p]))) ++p;
      s.assign(Value.substr(start, p - start));
    }
    Add(s);
    skipBlanks();
    if (p < n && Value[p] == FDelimiter) {
      if (p + 1 == n) Add("");  // a delimiter at the very end leaves an empty item
      ++p;
      skipBlanks();
    }
  }
}

// Comma text is delimited text with ',' and '"' and blanks as separators,
// whatever the list's own settings are; those come back afterwards.
std::string TStrings::CommaText() const {
  // DelimitedText reads its settings from the members, so this const method changes them on the
  // object itself while it runs.
  auto* self = const_cast<TStrings*>(this);
  TValueRestorer<char> delimiter(self->FDelimiter, ','), quote(self->FQuoteChar, '"');
  TValueRestorer<bool> strict(self->FStrictDelimiter, false);
  return DelimitedText();
}

void TStrings::SetCommaText(std::string_view Value) {
  TValueRestorer<char> delimiter(FDelimiter, ','), quote(FQuoteChar, '"');
  TValueRestorer<bool> strict(FStrictDelimiter, false);
  SetDelimitedText(Value);
}

std::string TStrings::Names(int Index) const {
  std::string line = Get(Index);
  std::size_t at = line.find(FNameValueSeparator);
  return at == std::string::npos ? std::string() : line.substr(0, at);
}

std::string TStrings::Values(std::string_view Name) const {
  int i = IndexOfName(Name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

// The whole line is rewritten with the name as passed in: setting "HOST" to "b" turns "Host=a"
// into "HOST=b" when case is ignored. An empty value for an unknown name does nothing.
void TStrings::SetValues(std::string_view Name, const std::string& Value) {
  int i = IndexOfName(Name);
  if (Value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  std::string line = std::string(Name) + FNameValueSeparator + Value;
  if (i < 0)
    Add(line);
  else
    Put(i, line);
}

std::string TStrings::ValueFromIndex(int Index) const {
  std::string line = Get(Index);
  std::size_t at = line.find(FNameValueSeparator);
  // The split is at the first separator, so "A=1=2" has the value "1=2".
  return at == std::string::npos ? std::string() : line.substr(at + 1);
}

void TStrings::SetValueFromIndex(int Index, const std::string& Value) {
  if (Value.empty()) {
    Delete(Index);
    return;
  }
  std::string name = Names(Index);
  Put(Index, name + FNameValueSeparator + Value);
}

// ---- TStringList --------------------------------------------------------------

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) Error(Index);
}

std::string TStringList::Get(int Index) const {
  CheckIndex(Index);
  return FList[std::size_t(Index)].S;
}

void TStringList::Put(int Index, const std::string& S) {
  if (FSorted) SortedListError();
  CheckIndex(Index);
  Changing();
  FList[std::size_t(Index)].S = S;
  Changed();
}

TObject* TStringList::GetObject(int Index) const {
  CheckIndex(Index);
  return FList[std::size_t(Index)].Object;
}

// Allowed on a sorted list, since the order depends on the lines alone.
void TStringList::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  FList[std::size_t(Index)].Object = AObject;
  Changed();
}

void TStringList::Insert(int Index, const std::string& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const std::string& S, TObject* AObject) {
  if (FSorted) SortedListError();
  if (Index < 0 || Index > Count()) Error(Index);
  InsertItem(Index, S, AObject);
}

// Checks neither index nor sorting. Callers must pass 0 to Count and, on a sorted list, the place
// Find gave.
void TStringList::InsertItem(int Index, const std::string& S, TObject* AObject) {
  Changing();
  FList.insert(FList.begin() + Index, TItem{S, AObject});
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  FList.erase(FList.begin() + Index);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list fires no events.
  if (FList.empty()) return;
  Changing();
  FList.clear();
  Changed();
}

// Duplicates only counts while the list is sorted. With dupIgnore the existing line keeps its
// object and AObject is not stored; with dupAccept the new line goes in front of its equals. Both
// early exits come before Changing, so they fire nothing.
int TStringList::AddObject(const std::string& S, TObject* AObject) {
  int index = Count();
  if (FSorted) {
    if (Find(S, index)) {
      if (FDuplicates == dupIgnore) return index;
      if (FDuplicates == dupError) throw EStringListError("String list does not allow duplicates");
    }
  }
  InsertItem(index, S, AObject);
  return index;
}

int TStringList::IndexOf(std::string_view S) const {
  if (!FSorted) return TStrings::IndexOf(S);
  int index;
  return Find(S, index) ? index : -1;
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  if (Index1 == Index2) return;
  Changing();
  std::swap(FList[std::size_t(Index1)], FList[std::size_t(Index2)]);
  Changed();
}

void TStringList::Move(int CurIndex, int NewIndex) {
  // Refused before anything is removed: a sorted list has no place to move to.
  if (FSorted) SortedListError();
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  if (CurIndex == NewIndex) return;
  Changing();
  TItem item = std::move(FList[std::size_t(CurIndex)]);
  FList.erase(FList.begin() + CurIndex);
  FList.insert(FList.begin() + NewIndex, std::move(item));
  Changed();
}

void TStringList::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TStringList*>(Source); src != nullptr && src != this) {
    TUpdateLock<TStrings> lock(this);
    Clear();
    // Settings first, so the lines arrive in the source's order and rules.
    FSorted = src->FSorted;
    FCaseSensitive = src->FCaseSensitive;
    FDuplicates = src->FDuplicates;
    TStrings::Assign(Source);
    return;
  }
  TStrings::Assign(Source);
}

// Needs lines in CompareStrings order. In a, c, c, e, looking for "c" narrows to index 1 and
// answers true; looking for "d" answers false with index 3, where it belongs. Index is set in both
// cases.
bool TStringList::Find(std::string_view S, int& Index) const {
  // Lower bound: the first line not less than s.
  int lo = 0, hi = Count();
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (CompareStrings(FList[std::size_t(mid)].S, S) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  Index = lo;
  return lo < Count() && CompareStrings(FList[std::size_t(lo)].S, S) == 0;
}

void TStringList::Sort() {
  if (FSorted || Count() < 2) return;
  Changing();
  // A stable sort keeps lines that compare equal, such as "B" and "b" with case ignored, in their
  // earlier order.
  std::stable_sort(FList.begin(), FList.end(), [this](const TItem& a, const TItem& b) {
    return CompareStrings(a.S, b.S) < 0;
  });
  Changed();
}

// Leaves a sorted list alone, because another order would break the binary search in Find.
void TStringList::CustomSort(TStringListSortCompare Compare) {
  if (FSorted || Count() < 2 || Compare == nullptr) return;
  Changing();
  QuickSort(0, Count() - 1, Compare);
  Changed();
}

// Compare takes indexes, so p tracks where the pivot line is rather than holding a copy. For c, a,
// b the pivot is a at 1; swapping 0 and 1 gives a, c, b and moves p to 0. The next round, on 1 to
// 2, swaps c and b. The left part is handled by recursion and the right part by the outer loop.
void TStringList::QuickSort(int L, int R, TStringListSortCompare Compare) {
  // In place, because the comparison reads the lines through the list itself.
  int i;
  do {
    i = L;
    int j = R, p = L + (R - L) / 2;
    do {
      while (i < R && Compare(this, i, p) < 0) ++i;
      while (j > L && Compare(this, j, p) > 0) --j;
      if (i <= j) {
        if (i != j) std::swap(FList[std::size_t(i)], FList[std::size_t(j)]);
        // The pivot may be one of the two lines just swapped; p must follow it, or later
        // comparisons would use a different line.
        if (p == i)
          p = j;
        else if (p == j)
          p = i;
        ++i;
        --j;
      }
    } while (i <= j);
    if (L < j) QuickSort(L, j, Compare);
    L = i;
  } while (i < R);
}

void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  // Sort returns at once when FSorted is set, so it has to run before the flag changes. Duplicates
  // already in the list stay, and switching sorting off keeps the current order.
  if (Value) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  FCaseSensitive = Value;
  // The old order no longer fits the new comparison: a, B with case ignored becomes B, a byte by
  // byte. FSorted is lowered for the moment because Sort would otherwise do nothing.
  if (FSorted) {
    FSorted = false;
    Sort();
    FSorted = true;
  }
}

// Must be called before the list is touched, so that the handler still sees the old lines. Inside
// an update only the first call fires.
void TStringList::Changing() {
  if (UpdateCount() == 0) {
    if (FOnChanging) FOnChanging(this);
  } else if (!FChangingSent) {
    FChangingSent = true;
    if (FOnChanging) FOnChanging(this);
  }
}

void TStringList::Changed() {
  if (UpdateCount() == 0) {
    if (FOnChange) FOnChange(this);
  } else {
    FChangedInUpdate = true;
  }
}

// Runs at both ends of an update. The flags are copied and reset before Changed fires, so a
// handler that opens a new update starts with clear ones.
void TStringList::SetUpdateState(bool Value) {
  bool changed = FChangedInUpdate;
  FChangingSent = false;
  FChangedInUpdate = false;
  if (!Value && changed) Changed();
}

int TStringList::CompareStrings(std::string_view A, std::string_view B) const {
  return FCaseSensitive ? CompareStr(A, B) : CompareText(A, B);
}
