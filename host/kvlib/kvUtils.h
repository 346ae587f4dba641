// Small routines of the host's control library that the plug-ins share: the
// date texts the host writes and reads, a conditional value, splitting a text
// at a separator, the number test, and sorting a list with a compare routine.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/DateTime.h"
#include "platform/base/Variant.h"

// The date as the host writes it: "yyyy-mm-dd" (the time of day is dropped).
std::string kvDateToStr(TDateTime Date);
// The date-time a text names: "yyyy-mm-dd" (also with '/' or '.'), optionally
// followed by a blank or 'T' and "hh:nn[:ss]", or the compact "yyyymmdd" the
// server answers; Default for an empty text or one that is no date.
TDateTime kvStrToDateTime(std::string_view Text, TDateTime Default);
// A when Condition holds, else B.
Variant IIF(bool Condition, const Variant& A, const Variant& B);
// The pieces of Text between the occurrences of Separator, in order, empty
// pieces kept ("a||b" gives "a", "", "b"). An empty Text gives no piece; an
// empty Separator gives Text as the one piece.
std::vector<std::string> StrToArray(std::string_view Text, std::string_view Separator);
// Whether Text (blanks around it allowed) is a number: an optional sign,
// digits with an optional decimal point and an optional exponent. Empty: false.
bool isNumeric(std::string_view Text);

// Compares two items of a list: below 0, 0 or above 0.
using TListSortCompare = int (*)(void* Item1, void* Item2);
// Sorts the list by the compare routine, keeping items that compare 0 in
// their order (a stable merge sort, safe with inconsistent routines). Lists
// of fewer than two items are left alone; a null routine sorts nothing.
void doListSort(std::vector<void*>& List, const std::function<int(void*, void*)>& Compare);
// The same for a list of typed pointers.
template <class T>
void doListSort(std::vector<T*>& List, int (*Compare)(T* Item1, T* Item2)) {
  if (Compare == nullptr || List.size() < 2) return;
  std::vector<void*> items(List.begin(), List.end());
  doListSort(items, [Compare](void* a, void* b) { return Compare(static_cast<T*>(a), static_cast<T*>(b)); });
  for (std::size_t i = 0; i < items.size(); ++i) List[i] = static_cast<T*>(items[i]);
}
