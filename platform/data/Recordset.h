// The platform's client-side recordset: column definitions, rows, and a view
// of them with its own cursor, sort and filter. Recordsets are shared objects
// (TRecordsetPtr): XmlToRecordSet answers one, a dataset binds it, and a
// clone shares its rows but keeps its own cursor, sort and filter, so rows
// deleted through one are gone in all. Positions (AbsolutePosition) count
// the rows of the current view, 1-based, and stay cheap under deletions.
//
// Cursor rules follow the platform's recordsets: an empty view has BOF and EOF
// both set; moving past either end sets the flag; moving further raises; a
// deleted current row stays current (its values unreadable) until the cursor
// moves. Errors raise EDatabaseError.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Variant.h"
#include "platform/data/ColumnDef.h"

namespace kv_data {
class TRecordStore;
}

class TRecordset;
using TRecordsetPtr = std::shared_ptr<TRecordset>;

// AbsolutePosition when there is no current row.
enum TPositionEnum : int { adPosUnknown = -1, adPosBOF = -2, adPosEOF = -3 };
enum TSearchDirectionEnum : int { adSearchBackward = -1, adSearchForward = 1 };
enum TCompareEnum : int {
  adCompareLessThan = 0,
  adCompareEqual = 1,
  adCompareGreaterThan = 2,
  adCompareNotEqual = 3,
  adCompareNotComparable = 4
};

class TRecordset {
 public:
  // A new, empty recordset with these columns (BOF and EOF both set).
  static TRecordsetPtr Create(std::vector<TColumnDef> AColumns);
  // Wraps a filled store (the XML reader builds one); positioned on the first row.
  static TRecordsetPtr FromStore(std::shared_ptr<kv_data::TRecordStore> AStore);
  ~TRecordset();
  TRecordset(const TRecordset&) = delete;
  TRecordset& operator=(const TRecordset&) = delete;

  // --- columns (hidden ones included; FieldCount counts the others) ---
  int ColumnCount() const;
  int FieldCount() const;
  const TColumnDef& Column(int Index) const;
  const std::vector<TColumnDef>& Columns() const;
  // Index of the column of that name (without regard to case), -1 when none.
  int FindColumn(std::string_view Name) const;
  // The same, raising EDatabaseError "Item cannot be found …" when there is none.
  int ColumnByName(std::string_view Name) const;

  // Appends a row, one value per column (Null/Empty for null). The cursor stays
  // (a view that was empty moves onto its first row); the row joins every view at its end. EDatabaseError on a wrong count or a
  // value that does not suit its column (nothing is added then).
  void AddRow(const std::vector<Variant>& Values);

  // --- cursor ---
  bool Bof() const;
  bool Eof() const;
  void MoveFirst();     // empty: BOF and EOF set
  void MoveLast();
  void MoveNext();      // from BOF to the first row; past the last: EOF; at EOF: raises
  void MovePrevious();  // from EOF to the last row; before the first: BOF; at BOF: raises
  void Move(int Count);  // relative to the current row; beyond an end: BOF or EOF
  // Rows in the current view (filtered, not deleted).
  int RecordCount() const;
  // 1-based position of the current row in the view; adPosBOF/adPosEOF at the
  // ends, adPosUnknown on a deleted current row.
  int AbsolutePosition() const;
  // Moves to the row at that position; EDatabaseError outside 1 … RecordCount.
  void SetAbsolutePosition(int Value);

  // --- values of the current row (EDatabaseError without one or on a deleted one) ---
  Variant Value(int AColumn) const;
  Variant Value(std::string_view Name) const;
  bool IsNull(int AColumn) const;
  // The value at a 1-based position of the view, without moving the cursor
  // (EDatabaseError outside 1 … RecordCount).
  Variant ValueAt(int Position, int AColumn) const;

  // --- sort and filter of this view ---
  // "F1 [ASC|DESC], F2 …" (names may be in [brackets]); stable, nulls first
  // ascending; "" restores the natural order. The current row stays current.
  // EDatabaseError for an unknown field or bad text (the previous sort stays).
  const std::string& Sort() const;
  void SetSort(std::string_view Value);
  // Criteria (see FilterExpr.h); "" removes the filter. Moves to the first row
  // of the new view. EDatabaseError with the reason for an invalid expression,
  // the previous filter staying in force.
  const std::string& Filter() const;
  void SetFilter(std::string_view Value);
  // Searches from the current row (or the start bookmark) after skipping
  // SkipRows rows, for a row satisfying one comparison ("Name = 'x'"). Found:
  // the cursor moves there (true); not found: EOF forward, BOF backward (false).
  // EDatabaseError for invalid criteria or when there is no current row to start from.
  bool Find(std::string_view ACriteria, int SkipRows = 0,
            TSearchDirectionEnum Direction = adSearchForward, const Variant& Start = Variant());

  // --- locating by key ---
  // The first row of the view (in view order) whose columns equal the keys:
  // strings compare without case when CaseInsensitive, partial makes string
  // keys match as prefixes; a Null key matches null cells. Moves the cursor
  // there when found. Uses a key index over exactly these columns when one
  // exists (AddIndex); without one, rows are read in turn until locates on
  // these columns have read them all once, and then the index is built for
  // the rest (it lives with the rows until a cell of them changes). Keys
  // that cannot become the column's type find nothing.
  bool Locate(const std::vector<int>& AColumns, const std::vector<Variant>& Keys,
              bool CaseInsensitive, bool Partial);
  // The same without moving: the 1-based position found, or 0.
  int LocatePosition(const std::vector<int>& AColumns, const std::vector<Variant>& Keys,
                     bool CaseInsensitive, bool Partial) const;
  // Builds a hash index over the key fields ("A,B" or "A;B"), shared with the
  // clones; later locates on exactly these fields look up instead of scanning.
  // EDatabaseError for an unknown field.
  void AddIndex(std::string_view FieldNames, bool CaseInsensitive = true);

  // --- bookmarks: valid in this recordset and its clones ---
  // Empty when there is no current row.
  Variant Bookmark() const;
  // Moves to the bookmarked row; EDatabaseError when it is not a bookmark of
  // these rows, or the row is deleted or outside the view.
  void SetBookmark(const Variant& Value);
  bool BookmarkValid(const Variant& ABookmark) const;  // row exists, not deleted, in the view
  TCompareEnum CompareBookmarks(const Variant& A, const Variant& B) const;

  // Deletes the current row from the shared rows; it stays current until the
  // cursor moves. EDatabaseError without a current row or on a read-only clone.
  void Delete();
  // A recordset sharing these rows, in natural order, unfiltered, on its first row.
  TRecordsetPtr Clone(bool AReadOnly = true) const;
  bool ReadOnly() const;

  // --- for the dataset layer: physical rows of the shared store ---
  kv_data::TRecordStore& Store() const;
  // Physical row of the current position; -1 without a current row.
  std::int64_t CurrentRow() const;
  // Physical row at a 1-based view position; -1 outside the view.
  std::int64_t RowAtPosition(int Position) const;
  // 1-based view position of a physical row; 0 when deleted or filtered out.
  int PositionOfRow(std::int64_t Row) const;
  // Bytes held by the rows and this view's order and position arrays.
  std::size_t MemoryBytes() const;

 private:
  struct TImpl;
  explicit TRecordset(std::shared_ptr<kv_data::TRecordStore> AStore, bool AReadOnly);
  std::unique_ptr<TImpl> FImpl;
};
