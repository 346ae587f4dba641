// TControlClassTable: an ordered table of rows keyed by control class, as
// the base dialog's services use them (how a control of a class counts as
// empty, how it takes a field's value). A control takes the first row whose
// class it is or derives from, so a row for a class must stand before the
// rows of its ancestors. Libraries that bring control classes of their own
// add rows at a given place while they are loaded (TControlClassRow), so the
// dialog never has to name those classes.
#pragma once
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "platform/rtl/Object.h"
#include "platform/rtl/Rtti.h"

template <class TAction>
class TControlClassTable {
 public:
  struct TRow {
    const TClassInfo* ControlClass;
    TAction Action;
  };

  TControlClassTable(std::initializer_list<TRow> Rows) : FRows(Rows) {}

  // The action of the first row whose class Control's class is or inherits
  // from; null for a null control or when no row matches.
  const TAction* Find(const TObject* Control) const {
    if (Control == nullptr) return nullptr;
    for (const TRow& row : FRows)
      if (Control->InheritsFrom(row.ControlClass)) return &row.Action;
    return nullptr;
  }

  // Puts a row for ControlClass just before the row of Before (at the end
  // when Before is null or has no row). A class that has a row already gets
  // the new action in the new place.
  void Insert(const TClassInfo* ControlClass, TAction Action, const TClassInfo* Before) {
    Remove(ControlClass);
    auto at = std::find_if(FRows.begin(), FRows.end(), [&](const TRow& r) { return r.ControlClass == Before; });
    FRows.insert(Before == nullptr ? FRows.end() : at, TRow{ControlClass, Action});
  }

  // Takes the row of ControlClass out; nothing when it has none.
  void Remove(const TClassInfo* ControlClass) {
    std::erase_if(FRows, [&](const TRow& r) { return r.ControlClass == ControlClass; });
  }

  // The classes of the rows, in order.
  std::vector<const TClassInfo*> Classes() const {
    std::vector<const TClassInfo*> out;
    for (const TRow& row : FRows) out.push_back(row.ControlClass);
    return out;
  }

 private:
  std::vector<TRow> FRows;
};

// Keeps a row in a table for its own lifetime: a library declares one as a
// static next to its control class, so the row goes when the library does.
template <class TAction>
class TControlClassRow {
 public:
  TControlClassRow(TControlClassTable<TAction>& Table, const TClassInfo* ControlClass, TAction Action,
                   const TClassInfo* Before)
      : FTable(Table), FClass(ControlClass) {
    FTable.Insert(ControlClass, Action, Before);
  }
  ~TControlClassRow() { FTable.Remove(FClass); }
  TControlClassRow(const TControlClassRow&) = delete;
  TControlClassRow& operator=(const TControlClassRow&) = delete;

 private:
  TControlClassTable<TAction>& FTable;
  const TClassInfo* FClass;
};
