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

bool IsBlank(char c) { return c != '\0' && (unsigned char)c <= ' '; }

[[noreturn]] void SortedListError() {
  throw EStringListError("Operation not allowed on sorted list");
}

}  // namespace

// ---- TStrings -----------------------------------------------------------------

void TStrings::Error(int index) {
  throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

void TStrings::Put(int index, const std::string& s) {
  TObject* obj = GetObject(index);
  TUpdateLock<TStrings> lock(this);
  Delete(index);
  InsertObject(index, s, obj);
}

TObject* TStrings::GetObject(int index) const {
  if (index < 0 || index >= Count()) Error(index);
  return nullptr;
}

void TStrings::PutObject(int index, TObject*) {
  if (index < 0 || index >= Count()) Error(index);
}

void TStrings::InsertObject(int index, const std::string& s, TObject* AObject) {
  Insert(index, s);
  PutObject(index, AObject);
}

int TStrings::Add(const std::string& s) { return AddObject(s, nullptr); }

int TStrings::AddObject(const std::string& s, TObject* AObject) {
  int index = Count();
  InsertObject(index, s, AObject);
  return index;
}

void TStrings::AddStrings(const TStrings* strings) {
  if (strings == nullptr || strings->Count() == 0) return;
  TUpdateLock<TStrings> lock(this);
  for (int i = 0; i < strings->Count(); ++i) AddObject(strings->Get(i), strings->GetObject(i));
}

int TStrings::IndexOf(std::string_view s) const {
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(Get(i), s) == 0) return i;
  return -1;
}

int TStrings::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    std::string line = Get(i);
    std::size_t at = line.find(FNameValueSeparator);
    if (at != std::string::npos && CompareStrings(std::string_view(line).substr(0, at), name) == 0)
      return i;
  }
  return -1;
}

int TStrings::IndexOfObject(const TObject* AObject) const {
  for (int i = 0; i < Count(); ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

void TStrings::Exchange(int index1, int index2) {
  std::string s1 = Get(index1), s2 = Get(index2);
  TObject* o1 = GetObject(index1);
  TObject* o2 = GetObject(index2);
  TUpdateLock<TStrings> lock(this);
  Put(index1, s2);
  PutObject(index1, o2);
  Put(index2, s1);
  PutObject(index2, o1);
}

void TStrings::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) return;
  if (newIndex < 0 || newIndex >= Count()) Error(newIndex);
  std::string s = Get(curIndex);
  TObject* obj = GetObject(curIndex);
  TUpdateLock<TStrings> lock(this);
  Delete(curIndex);
  InsertObject(newIndex, s, obj);
}

bool TStrings::Equals(const TStrings* strings) const {
  if (strings == nullptr || strings->Count() != Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (Get(i) != strings->Get(i)) return false;
  return true;
}

void TStrings::Assign(TPersistent* source) {
  auto* src = dynamic_cast<TStrings*>(source);
  if (src == nullptr) {
    TPersistent::Assign(source);
    return;
  }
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

void TStrings::BeginUpdate() {
  if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  if (FUpdateCount == 0) return;  // unbalanced: nothing to close
  if (--FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

int TStrings::CompareStrings(std::string_view a, std::string_view b) const {
  return CompareText(a, b);
}

std::string TStrings::Text() const {
  std::string out;
  for (int i = 0; i < Count(); ++i) {
    out += Get(i);
    out += FLineBreak;
  }
  return out;
}

void TStrings::SetText(std::string_view value) {
  TUpdateLock<TStrings> lock(this);
  Clear();
  std::size_t start = 0;
  while (start < value.size()) {
    std::size_t end = value.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      Add(std::string(value.substr(start)));
      break;
    }
    Add(std::string(value.substr(start, end - start)));
    start = end + 1;
    if (value[end] == '\r' && start < value.size() && value[start] == '\n') ++start;
  }
}

std::string TStrings::DelimitedText() const {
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

void TStrings::SetDelimitedText(std::string_view value) {
  // Text ends at a zero byte, as the platform's zero-terminated text does.
  std::size_t nul = value.find('\0');
  if (nul != std::string_view::npos) value = value.substr(0, nul);
  const std::size_t n = value.size();
  const bool strict = FStrictDelimiter;
  std::size_t p = 0;
  auto skipBlanks = [&] {
    if (!strict)
      while (p < n && IsBlank(value[p])) ++p;
  };
  TUpdateLock<TStrings> lock(this);
  Clear();
  skipBlanks();
  while (p < n) {
    std::string s;
    if (value[p] == FQuoteChar) {
      // Up to the closing quote (or the end); a doubled quote is one quote.
      ++p;
      while (p < n) {
        if (value[p] == FQuoteChar) {
          if (p + 1 < n && value[p + 1] == FQuoteChar) {
            s += FQuoteChar;
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        s += value[p++];
      }
    } else {
      std::size_t start = p;
      while (p < n && value[p] != FDelimiter && (strict || !IsBlank(value[p]))) ++p;
      s.assign(value.substr(start, p - start));
    }
    Add(s);
    skipBlanks();
    if (p < n && value[p] == FDelimiter) {
      if (p + 1 == n) Add("");  // a delimiter at the very end leaves an empty item
      ++p;
      skipBlanks();
    }
  }
}

// Comma text is delimited text with ',' and '"' and blanks as separators,
// whatever the list's own settings are; those come back afterwards.
std::string TStrings::CommaText() const {
  auto* self = const_cast<TStrings*>(this);
  TValueRestorer<char> delimiter(self->FDelimiter, ','), quote(self->FQuoteChar, '"');
  TValueRestorer<bool> strict(self->FStrictDelimiter, false);
  return DelimitedText();
}

void TStrings::SetCommaText(std::string_view value) {
  TValueRestorer<char> delimiter(FDelimiter, ','), quote(FQuoteChar, '"');
  TValueRestorer<bool> strict(FStrictDelimiter, false);
  SetDelimitedText(value);
}

std::string TStrings::Names(int index) const {
  std::string line = Get(index);
  std::size_t at = line.find(FNameValueSeparator);
  return at == std::string::npos ? std::string() : line.substr(0, at);
}

std::string TStrings::Values(std::string_view name) const {
  int i = IndexOfName(name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStrings::SetValues(std::string_view name, const std::string& value) {
  int i = IndexOfName(name);
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  std::string line = std::string(name) + FNameValueSeparator + value;
  if (i < 0)
    Add(line);
  else
    Put(i, line);
}

std::string TStrings::ValueFromIndex(int index) const {
  std::string line = Get(index);
  std::size_t at = line.find(FNameValueSeparator);
  return at == std::string::npos ? std::string() : line.substr(at + 1);
}

void TStrings::SetValueFromIndex(int index, const std::string& value) {
  if (value.empty()) {
    Delete(index);
    return;
  }
  std::string name = Names(index);
  Put(index, name + FNameValueSeparator + value);
}

// ---- TStringList --------------------------------------------------------------

void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) Error(index);
}

std::string TStringList::Get(int index) const {
  CheckIndex(index);
  return FList[std::size_t(index)].S;
}

void TStringList::Put(int index, const std::string& s) {
  if (FSorted) SortedListError();
  CheckIndex(index);
  Changing();
  FList[std::size_t(index)].S = s;
  Changed();
}

TObject* TStringList::GetObject(int index) const {
  CheckIndex(index);
  return FList[std::size_t(index)].Object;
}

void TStringList::PutObject(int index, TObject* AObject) {
  CheckIndex(index);
  Changing();
  FList[std::size_t(index)].Object = AObject;
  Changed();
}

void TStringList::Insert(int index, const std::string& s) { InsertObject(index, s, nullptr); }

void TStringList::InsertObject(int index, const std::string& s, TObject* AObject) {
  if (FSorted) SortedListError();
  if (index < 0 || index > Count()) Error(index);
  InsertItem(index, s, AObject);
}

void TStringList::InsertItem(int index, const std::string& s, TObject* AObject) {
  Changing();
  FList.insert(FList.begin() + index, TItem{s, AObject});
  Changed();
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  Changing();
  FList.erase(FList.begin() + index);
  Changed();
}

void TStringList::Clear() {
  if (FList.empty()) return;
  Changing();
  FList.clear();
  Changed();
}

int TStringList::AddObject(const std::string& s, TObject* AObject) {
  int index = Count();
  if (FSorted) {
    if (Find(s, index)) {
      if (FDuplicates == dupIgnore) return index;
      if (FDuplicates == dupError) throw EStringListError("String list does not allow duplicates");
    }
  }
  InsertItem(index, s, AObject);
  return index;
}

int TStringList::IndexOf(std::string_view s) const {
  if (!FSorted) return TStrings::IndexOf(s);
  int index;
  return Find(s, index) ? index : -1;
}

void TStringList::Exchange(int index1, int index2) {
  CheckIndex(index1);
  CheckIndex(index2);
  if (index1 == index2) return;
  Changing();
  std::swap(FList[std::size_t(index1)], FList[std::size_t(index2)]);
  Changed();
}

void TStringList::Move(int curIndex, int newIndex) {
  // Refused before anything is removed: a sorted list has no place to move to.
  if (FSorted) SortedListError();
  CheckIndex(curIndex);
  CheckIndex(newIndex);
  if (curIndex == newIndex) return;
  Changing();
  TItem item = std::move(FList[std::size_t(curIndex)]);
  FList.erase(FList.begin() + curIndex);
  FList.insert(FList.begin() + newIndex, std::move(item));
  Changed();
}

void TStringList::Assign(TPersistent* source) {
  if (auto* src = dynamic_cast<TStringList*>(source); src != nullptr && src != this) {
    TUpdateLock<TStrings> lock(this);
    Clear();
    // Settings first, so the lines arrive in the source's order and rules.
    FSorted = src->FSorted;
    FCaseSensitive = src->FCaseSensitive;
    FDuplicates = src->FDuplicates;
    TStrings::Assign(source);
    return;
  }
  TStrings::Assign(source);
}

bool TStringList::Find(std::string_view s, int& index) const {
  // Lower bound: the first line not less than s.
  int lo = 0, hi = Count();
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (CompareStrings(FList[std::size_t(mid)].S, s) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  index = lo;
  return lo < Count() && CompareStrings(FList[std::size_t(lo)].S, s) == 0;
}

void TStringList::Sort() {
  if (FSorted || Count() < 2) return;
  Changing();
  std::stable_sort(FList.begin(), FList.end(), [this](const TItem& a, const TItem& b) {
    return CompareStrings(a.S, b.S) < 0;
  });
  Changed();
}

void TStringList::CustomSort(TStringListSortCompare compare) {
  if (FSorted || Count() < 2 || compare == nullptr) return;
  Changing();
  QuickSort(0, Count() - 1, compare);
  Changed();
}

void TStringList::QuickSort(int l, int r, TStringListSortCompare compare) {
  // In place, because the comparison reads the lines through the list itself.
  int i;
  do {
    i = l;
    int j = r, p = l + (r - l) / 2;
    do {
      while (i < r && compare(this, i, p) < 0) ++i;
      while (j > l && compare(this, j, p) > 0) --j;
      if (i <= j) {
        if (i != j) std::swap(FList[std::size_t(i)], FList[std::size_t(j)]);
        if (p == i)
          p = j;
        else if (p == j)
          p = i;
        ++i;
        --j;
      }
    } while (i <= j);
    if (l < j) QuickSort(l, j, compare);
    l = i;
  } while (i < r);
}

void TStringList::SetSorted(bool value) {
  if (FSorted == value) return;
  if (value) Sort();
  FSorted = value;
}

void TStringList::SetCaseSensitive(bool value) {
  if (FCaseSensitive == value) return;
  FCaseSensitive = value;
  if (FSorted) {
    FSorted = false;
    Sort();
    FSorted = true;
  }
}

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

void TStringList::SetUpdateState(bool updating) {
  bool changed = FChangedInUpdate;
  FChangingSent = false;
  FChangedInUpdate = false;
  if (!updating && changed) Changed();
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
  return FCaseSensitive ? CompareStr(a, b) : CompareText(a, b);
}
