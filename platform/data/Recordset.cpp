// A view over shared rows: cursor, sort, filter, positions (see Recordset.h).
//
// The view keeps the rows in its order (an array, or the natural order when
// unsorted), a filter bit per row, and a Fenwick tree over "row is visible" in
// view order, so that positions, moves and the k-th visible row cost O(log n)
// however many rows were deleted or filtered out. While every row is visible
// the tree is not even built. Deletions made through another view reach this
// one through the store's deletion log, applied at the start of each call.
#include "platform/data/Recordset.h"

#include <algorithm>
#include <limits>

#include "platform/base/Exceptions.h"
#include "platform/data/CellTest.h"
#include "platform/data/DataText.h"
#include "platform/data/FilterExpr.h"
#include "platform/data/KeyIndex.h"
#include "platform/data/RecordStore.h"
#include "platform/data/RowSort.h"

using kv_data::TRecordStore;

namespace {

const char* const kNoCurrentRecord =
    "Either BOF or EOF is True, or the current record has been deleted. Requested operation "
    "requires a current record.";
const char* const kItemNotFound =
    "Item cannot be found in the collection corresponding to the requested name or ordinal.";

// Counts of visible elements over positions 0 … n−1.
class TFenwick {
 public:
  // Linear-time build: by the time node i is reached, its children have added their sums to it, so
  // it adds its own flag and passes the total on to its parent. With four visible elements the
  // nodes become 1, 2, 1, 4.
  template <class F>
  void Build(std::size_t n, F visible) {
    FTree.assign(n + 1, 0);
    for (std::size_t i = 1; i <= n; ++i) {
      FTree[i] += visible(i - 1) ? 1 : 0;
      // i & (0 - i) isolates the lowest set bit, the number of elements that node i covers. The
      // parent of 6 (binary 110) is therefore 6 + 2 = 8.
      std::size_t j = i + (i & (0 - i));
      if (j <= n) FTree[j] += FTree[i];
    }
    // FindKth starts from the largest power of two not above n, such as 4 for n = 5. For n = 0 it
    // stays 1, and the size check in FindKth keeps that step from being read.
    FTop = 1;
    while (FTop * 2 <= n) FTop *= 2;
  }
  void Clear() {
    FTree.clear();
    FTree.shrink_to_fit();
  }
  // Pos counts from 0 while the tree counts from 1, hence the + 1. The loop climbs through the
  // nodes whose range includes the element.
  void Add(std::size_t Pos, std::int32_t Delta) {
    for (std::size_t i = Pos + 1; i < FTree.size(); i += i & (0 - i)) FTree[i] += Delta;
  }
  // Visible elements among positions 0 … count−1.
  std::int64_t Prefix(std::size_t count) const {
    std::int64_t s = 0;
    // Dropping the lowest bit jumps to the range just before this one: Prefix(6) adds node 6
    // (elements 5 and 6) and node 4 (elements 1 to 4).
    for (std::size_t i = count; i > 0; i -= i & (0 - i)) s += FTree[i];
    return s;
  }
  // Position of the k-th visible element (k ≥ 1, at most the total).
  std::size_t FindKth(std::int64_t k) const {
    // Binary descent that skips a block while it holds fewer than k visible elements, taking its
    // count off k. With visibility 1, 0, 1, 1 and k = 2, block 4 (count 3) is too big, block 2
    // (count 1) is skipped leaving k = 1, and node 3 is not skipped, so the answer is position 2.
    std::size_t pos = 0;
    for (std::size_t step = FTop; step > 0; step >>= 1) {
      if (pos + step < FTree.size() && FTree[pos + step] < k) {
        pos += step;
        k -= FTree[pos];
      }
    }
    return pos;
  }
  std::size_t MemoryBytes() const { return FTree.capacity() * sizeof(std::int32_t); }

 private:
  std::vector<std::int32_t> FTree;
  std::size_t FTop = 1;
};

// The low 32 bits hold the row plus one, so that zero is no valid row part, and the high part
// holds 31 bits of the store's serial, which keeps the number positive. Serial 3 and row 4 give 3
// * 2^32 + 5 = 12884901893.
std::int64_t encodeBookmark(std::uint64_t serial, std::uint32_t row) {
  return static_cast<std::int64_t>(((serial & 0x7FFFFFFFULL) << 32) | (std::uint64_t(row) + 1));
}

}  // namespace

// The state of one view. Store is shared with clones, while order, filter, tree and cursor belong
// to this view alone. Code that uses positions or Total has to call Sync first, because the store
// can change through another view.
struct TRecordset::TImpl {
  std::shared_ptr<TRecordStore> Store;
  bool ReadOnly = false;

  // Order: empty means the natural order (row i at position i).
  std::vector<std::uint32_t> Order, Pos;
  std::string SortText;
  std::vector<kv_data::TSortKey> SortKeys;

  std::string FilterText;
  std::unique_ptr<kv_data::TFilterExpr> FilterExpr;
  kv_data::TBitVector Pass;  // per physical row, meaningful while FilterExpr is set

  // Visible-row bookkeeping, brought up to date by Sync.
  std::uint32_t SeenRows = 0;
  // How many entries of the store's deletion log this view has taken into account; the entries
  // from here on are still to be applied.
  std::size_t AppliedDeletes = 0;
  bool Dense = true;        // every row visible: positions are indexes
  // Starts true so that the first Sync goes through Rebuild and sets Dense and Total.
  bool TreeDirty = true;
  TFenwick Tree;
  std::int64_t Total = 0;   // visible rows

  // Cursor: Index is a position in Order, valid unless Bof or Eof.
  bool Bof = true, Eof = true;
  std::size_t Index = 0;

  // RowAt turns a view position into a physical row and PosOf does the reverse. When a sort is
  // set, Pos must be the exact inverse of Order, and Order must hold deleted and filtered-out rows
  // too, since the tree covers those positions as well.
  std::uint32_t RowAt(std::size_t i) const { return Order.empty() ? static_cast<std::uint32_t>(i) : Order[i]; }
  std::size_t PosOf(std::uint32_t row) const { return Order.empty() ? row : Pos[row]; }
  bool Passes(std::uint32_t row) const { return !FilterExpr || Pass.Get(row); }
  bool Visible(std::size_t I) const {
    std::uint32_t r = RowAt(I);
    return !Store->IsDeleted(r) && Passes(r);
  }

  // Catches up in a fixed order: new rows first, so that Order, Pos and Pass cover them, then
  // deletions, then a rebuild if one is due. The cursor is not moved off a row that was deleted;
  // the move methods work out where to go from there.
  void Sync() {
    const std::uint32_t n = Store->RowCount();
    if (n != SeenRows) {
      // Rows added after a sort go to the end of the view in the order they arrived; they take
      // their sorted place when SetSort is called again.
      if (!Order.empty()) {
        Pos.resize(n);
        for (std::uint32_t r = SeenRows; r < n; ++r) {
          Pos[r] = static_cast<std::uint32_t>(Order.size());
          Order.push_back(r);
        }
      }
      // The filter is evaluated here once for each new row and the result kept, so the cells of an
      // appended row must be filled before the next call that syncs this view.
      if (FilterExpr) {
        Pass.Resize(n, false);
        for (std::uint32_t r = SeenRows; r < n; ++r) Pass.Set(r, FilterExpr->Matches(*Store, r));
      }
      if (Eof && !Bof) Index = n;  // EOF stays after the last row
      SeenRows = n;
      TreeDirty = true;
    }
    const auto& log = Store->DeletionLog();
    if (AppliedDeletes < log.size()) {
      // With a tree in place, each deletion costs one O(log n) update. A dense view has no tree to
      // update, and a dirty one will be recounted from the store's deleted marks anyway;
      // subtracting there as well would count the deletion twice.
      if (!TreeDirty && !Dense) {
        for (std::size_t i = AppliedDeletes; i < log.size(); ++i)
          if (Passes(log[i])) {
            // Rows the filter rejects were not counted in the tree, so subtracting them would make
            // the counts too low.
            Tree.Add(PosOf(log[i]), -1);
            --Total;
          }
      } else {
        TreeDirty = true;
      }
      AppliedDeletes = log.size();
    }
    if (TreeDirty) {
      Rebuild();
      if (Bof && Eof && Total > 0) GoFirst();  // an empty view that got rows stands on the first
    }
  }

  // Recounts the view from the store's deleted marks and Pass. It covers SeenRows positions, so
  // Sync must have brought that up to date. A filter makes the view non-dense even if it lets all
  // rows through.
  void Rebuild() {
    const std::size_t n = SeenRows;
    if (!FilterExpr && Store->DeletedCount() == 0) {
      Dense = true;
      Tree.Clear();
      Total = static_cast<std::int64_t>(n);
    } else {
      Dense = false;
      // The flags are read in view order, so a changed Order needs a new tree even when the same
      // rows stay visible.
      Tree.Build(n, [this](std::size_t i) { return Visible(i); });
      Total = Tree.Prefix(n);
    }
    TreeDirty = false;
  }

  // Visible rows before position i.
  std::int64_t Before(std::size_t i) const { return Dense ? static_cast<std::int64_t>(i) : Tree.Prefix(i); }
  // Index in view order of the k-th visible row, with k from 1 to Total; in a dense view the third
  // row is simply index 2.
  std::size_t Kth(std::int64_t k) const { return Dense ? static_cast<std::size_t>(k - 1) : Tree.FindKth(k); }

  bool OnRow() const { return !Bof && !Eof; }
  // The cursor can stand on a row that has since been deleted: OnRow is then still true but
  // OnLiveRow is false.
  bool OnLiveRow() const { return OnRow() && Visible(Index); }

  // Bof and Eof both true is the mark of an empty view. Sync looks for that pair to put the cursor
  // on the first row once rows appear.
  void GoFirst() {
    if (Total == 0) {
      Bof = Eof = true;
      return;
    }
    Bof = Eof = false;
    Index = Kth(1);
  }
  void GoLast() {
    if (Total == 0) {
      Bof = Eof = true;
      return;
    }
    Bof = Eof = false;
    Index = Kth(Total);
  }
  void GoPosition(std::int64_t k) {  // 1 … Total
    Bof = Eof = false;
    Index = Kth(k);
  }
  // In an empty view this sets both flags, keeping the empty mark intact. SetBof does the same
  // from the other end.
  void SetEof() {
    Eof = true;
    Bof = Total == 0;
    Index = SeenRows;
  }
  void SetBof() {
    Bof = true;
    Eof = Total == 0;
    Index = 0;
  }
  // 1-based position of the current row, or the one it would have (deleted current row).
  std::int64_t CurrentPosition() const { return Before(Index) + 1; }

  // Guard for calls that need a cell or a row to act on: it throws at BOF, at EOF and on a deleted
  // current row.
  std::uint32_t CurrentLiveRow() const {
    if (!OnLiveRow()) throw EDatabaseError(kNoCurrentRecord);
    return RowAt(Index);
  }

  // Reverses encodeBookmark and checks that the bookmark belongs to this store and names an
  // existing row. It does not look at deletion or the filter; callers that need a visible row test
  // those themselves.
  bool DecodeBookmark(const Variant& b, std::uint32_t& row) const {
    if (b.IsNull() || b.IsEmpty() || b.IsArray()) return false;
    std::int64_t v;
    try {
      // A value that does not convert to an integer counts as an invalid bookmark instead of
      // raising to the caller.
      v = b.AsInt64();
    } catch (const std::exception&) {
      return false;
    }
    std::uint64_t u = static_cast<std::uint64_t>(v);
    if ((u >> 32) != (Store->Serial() & 0x7FFFFFFFULL)) return false;
    std::uint64_t r = (u & 0xFFFFFFFFULL);
    if (r == 0 || r > Store->RowCount()) return false;
    row = static_cast<std::uint32_t>(r - 1);
    return true;
  }

  std::vector<kv_data::TCellTest> KeyTests(const std::vector<int>& cols, const std::vector<Variant>& keys,
                                          bool ci, bool partial) const {
    // Refusing an empty column list here also matters to FindIndex, which reads Tests[0] without
    // checking.
    if (cols.size() != keys.size() || cols.empty())
      throw EDatabaseError("Locate needs one key value per key field");
    std::vector<kv_data::TCellTest> tests;
    tests.reserve(cols.size());
    for (std::size_t i = 0; i < cols.size(); ++i) {
      if (cols[i] < 0 || cols[i] >= Store->ColumnCount()) throw EDatabaseError(kItemNotFound);
      tests.push_back(kv_data::MakeKeyTest(*Store, cols[i], keys[i], ci, partial));
    }
    return tests;
  }

  // Position index (in Order) of the first visible row matching all tests, or npos.
  std::size_t FindIndex(const std::vector<int>& Cols, const std::vector<kv_data::TCellTest>& Tests, bool Ci,
                        bool Partial) const {
    auto all = [&](std::uint32_t r) {
      for (const auto& t : Tests)
        if (!t.Matches(*Store, r)) return false;
      return true;
    };
    const std::size_t npos = std::numeric_limits<std::size_t>::max();
    // An index hashes whole keys, so it cannot answer a partial match; those go to the scan below.
    if (!Partial) {
      if (const kv_data::TKeyIndex* ix = Store->FindIndex(Cols, Ci)) {
        std::size_t best = npos;
        ix->ForEachCandidate(ix->HashKey(Tests), [&](std::uint32_t r) {
          // Equal hashes do not prove equal keys, so the full tests run again. The index belongs
          // to the shared store and knows nothing of this view's filter, which is why visibility
          // is checked here too.
          if (r >= SeenRows || Store->IsDeleted(r) || !Passes(r) || !all(r)) return;
          // Candidates need not come in view order; taking the smallest position gives the same
          // row a scan from the top would find.
          best = std::min(best, PosOf(r));
        });
        return best;
      }
    }
    // Shared by both loops and read after them: it ends on the match, or at SeenRows when nothing
    // matched.
    std::size_t i = 0;
    const kv_data::TCellTest& first = Tests[0];
    if (Tests.size() == 1 && !Partial && first.Kind == kv_data::TCellKind::Int32 &&
        first.Op == kv_data::TCompareOp::Eq && !first.Null && !first.Never && !first.Frac && first.Overflow == 0) {
      // The common key, one integer column, read straight from its array.
      const int col = first.Col;
      const std::int64_t key = first.I;
      for (; i < SeenRows; ++i) {
        const std::uint32_t r = RowAt(i);
        // The null test comes first because a null cell's slot has no meaningful number; without
        // it a key of 0 could match a null. Deletion and filter are looked up only for rows whose
        // key matches.
        if (!Store->IsNull(col, r) && Store->Int32(col, r) == key && !Store->IsDeleted(r) && Passes(r)) break;
      }
    } else {
      for (; i < SeenRows; ++i) {
        std::uint32_t r = RowAt(i);
        if (Store->IsDeleted(r) || !Passes(r)) continue;
        if (all(r)) break;
      }
    }
    // Reports the rows really read: a hit at index 9 counts 10, and a miss over 1000 rows counts
    // 1000, not 1001. Enough of these make the store build an index, which later calls pick up
    // above. Partial searches are left out since no index could serve them.
    if (!Partial) Store->NoteScan(Cols, std::min<std::size_t>(i + 1, SeenRows));
    return i < SeenRows ? i : npos;
  }
};

// --- creation -------------------------------------------------------------------

TRecordset::TRecordset(std::shared_ptr<TRecordStore> AStore, bool AReadOnly) : FImpl(std::make_unique<TImpl>()) {
  FImpl->Store = std::move(AStore);
  FImpl->ReadOnly = AReadOnly;
  // Sync must come before GoFirst, which relies on Total.
  FImpl->Sync();
  FImpl->GoFirst();
}

TRecordset::~TRecordset() = default;

TRecordsetPtr TRecordset::Create(std::vector<TColumnDef> AColumns) {
  return FromStore(std::make_shared<TRecordStore>(std::move(AColumns)));
}

TRecordsetPtr TRecordset::FromStore(std::shared_ptr<TRecordStore> AStore) {
  if (!AStore) throw EDatabaseError("No rows to make a recordset of");
  return TRecordsetPtr(new TRecordset(std::move(AStore), false));
}

TRecordsetPtr TRecordset::Clone(bool AReadOnly) const {
  // The clone shares the rows but starts with its own cursor on the first row, in natural order
  // and unfiltered. A clone of a read-only recordset is read-only whatever the argument says.
  return TRecordsetPtr(new TRecordset(FImpl->Store, AReadOnly || FImpl->ReadOnly));
}

bool TRecordset::ReadOnly() const { return FImpl->ReadOnly; }
kv_data::TRecordStore& TRecordset::Store() const { return *FImpl->Store; }

// --- columns --------------------------------------------------------------------

int TRecordset::ColumnCount() const { return FImpl->Store->ColumnCount(); }

// Counts the columns not marked hidden, so it can be less than ColumnCount. Column indexes still
// run over hidden columns too.
int TRecordset::FieldCount() const {
  int n = 0;
  for (const TColumnDef& c : FImpl->Store->Columns()) n += c.Hidden ? 0 : 1;
  return n;
}

const TColumnDef& TRecordset::Column(int Index) const {
  if (Index < 0 || Index >= ColumnCount()) throw EDatabaseError(kItemNotFound);
  return FImpl->Store->Column(Index);
}

const std::vector<TColumnDef>& TRecordset::Columns() const { return FImpl->Store->Columns(); }
int TRecordset::FindColumn(std::string_view Name) const { return FImpl->Store->FindColumn(Name); }

// Like FindColumn, but an unknown name raises an error instead of giving -1.
int TRecordset::ColumnByName(std::string_view Name) const {
  int c = FindColumn(Name);
  if (c < 0) throw EDatabaseError(std::string(kItemNotFound) + " (" + std::string(Name) + ")");
  return c;
}

// Takes one value per column in store order, hidden columns included. The row goes to the shared
// store, and each view, this one too, picks it up at its next Sync.
void TRecordset::AddRow(const std::vector<Variant>& Values) {
  TRecordStore& s = *FImpl->Store;
  if (static_cast<int>(Values.size()) != s.ColumnCount())
    throw EDatabaseError("AddRow needs " + std::to_string(s.ColumnCount()) + " values, got " +
                         std::to_string(Values.size()));
  // Convert everything into a scratch store first, so a bad value adds nothing.
  TRecordStore scratch(s.Columns());
  scratch.AppendRow();
  // SetValue converts and may throw; at this point the real store has not been touched.
  for (int c = 0; c < s.ColumnCount(); ++c) scratch.SetValue(c, 0, Values[std::size_t(c)]);
  std::uint32_t row = s.AppendRow();
  for (int c = 0; c < s.ColumnCount(); ++c) {
    // AppendRow already gave a row of Nulls, so null cells need no write.
    if (scratch.IsNull(c, 0)) continue;
    switch (s.Kind(c)) {
      case kv_data::TCellKind::Int32:
      case kv_data::TCellKind::Boolean: s.SetInt32(c, row, scratch.Int32(c, 0)); break;
      case kv_data::TCellKind::Int64:
      case kv_data::TCellKind::Currency: s.SetInt64(c, row, scratch.Int64(c, 0)); break;
      case kv_data::TCellKind::Double:
      case kv_data::TCellKind::Date: s.SetDouble(c, row, scratch.Double(c, 0)); break;
      case kv_data::TCellKind::Decimal: s.SetDecimal(c, row, scratch.Decimal(c, 0)); break;
      case kv_data::TCellKind::String:
      case kv_data::TCellKind::Bytes: s.SetText(c, row, scratch.Text(c, 0)); break;
      case kv_data::TCellKind::Variant: s.SetVariant(c, row, scratch.VariantCell(c, 0)); break;
    }
  }
}

// --- cursor ---------------------------------------------------------------------

bool TRecordset::Bof() const {
  // Syncing can change the answer: an empty view that has gained rows moves to its first row here.
  FImpl->Sync();
  return FImpl->Bof;
}

bool TRecordset::Eof() const {
  FImpl->Sync();
  return FImpl->Eof;
}

void TRecordset::MoveFirst() {
  FImpl->Sync();
  FImpl->GoFirst();
}

void TRecordset::MoveLast() {
  FImpl->Sync();
  FImpl->GoLast();
}

void TRecordset::MoveNext() {
  TImpl& v = *FImpl;
  v.Sync();
  if (v.Eof) throw EDatabaseError(kNoCurrentRecord);
  // Counting up to and including Index works for a deleted current row as well. With index 1 of
  // four rows deleted under the cursor, Before(2) is 1, so the move goes to position 2, which is
  // index 2.
  std::int64_t done = v.Bof ? 0 : v.Before(v.Index + 1);  // visible rows up to the current one
  if (done >= v.Total)
    v.SetEof();
  else
    v.GoPosition(done + 1);
}

void TRecordset::MovePrevious() {
  TImpl& v = *FImpl;
  v.Sync();
  if (v.Bof) throw EDatabaseError(kNoCurrentRecord);
  // The count of visible rows ahead of the cursor is also the position of the previous one. From
  // EOF that is Total, the last row.
  std::int64_t before = v.Eof ? v.Total : v.Before(v.Index);
  if (before <= 0)
    v.SetBof();
  else
    v.GoPosition(before);
}

void TRecordset::Move(int Count) {
  TImpl& v = *FImpl;
  v.Sync();
  if (Count == 0) return;
  // The 1-based position the move counts from; BOF is 0 and EOF is Total + 1. Say index 1 of four
  // rows is deleted under the cursor: moving by 1 starts from 1 and reaches position 2 (index 2),
  // moving by -1 starts from 2 and reaches position 1 (index 0).
  std::int64_t from;
  if (v.Bof)
    from = 0;
  else if (v.Eof)
    from = v.Total + 1;
  else if (!v.Visible(v.Index))  // a deleted current row: moves count from where it stood
    from = Count > 0 ? v.Before(v.Index) : v.Before(v.Index) + 1;
  else
    from = v.CurrentPosition();
  // The sum is 64-bit, so a large Count cannot overflow. Targets outside the view end at BOF or
  // EOF without an error, unlike MoveNext at EOF.
  std::int64_t to = from + Count;
  if (to < 1)
    v.SetBof();
  else if (to > v.Total)
    v.SetEof();
  else
    v.GoPosition(to);
}

int TRecordset::RecordCount() const {
  FImpl->Sync();
  return static_cast<int>(FImpl->Total);
}

int TRecordset::AbsolutePosition() const {
  TImpl& v = *FImpl;
  v.Sync();
  // Bof is tested first, so an empty view, where both flags are set, answers adPosBOF.
  if (v.Bof) return adPosBOF;
  if (v.Eof) return adPosEOF;
  if (!v.Visible(v.Index)) return adPosUnknown;
  return static_cast<int>(v.CurrentPosition());
}

void TRecordset::SetAbsolutePosition(int Value) {
  TImpl& v = *FImpl;
  v.Sync();
  if (Value < 1 || Value > v.Total)
    throw EDatabaseError("Position " + std::to_string(Value) + " is outside the recordset (1 … " +
                         std::to_string(v.Total) + ")");
  v.GoPosition(Value);
}

// The physical row number, which stays the same when the view is sorted or filtered; -1 when there
// is no live current row.
std::int64_t TRecordset::CurrentRow() const {
  FImpl->Sync();
  return FImpl->OnLiveRow() ? std::int64_t(FImpl->RowAt(FImpl->Index)) : -1;
}

// Maps a 1-based visible position to a 0-based physical row without moving the cursor;
// PositionOfRow is the way back.
std::int64_t TRecordset::RowAtPosition(int Position) const {
  TImpl& v = *FImpl;
  v.Sync();
  if (Position < 1 || Position > v.Total) return -1;
  return v.RowAt(v.Kth(Position));
}

int TRecordset::PositionOfRow(std::int64_t Row) const {
  TImpl& v = *FImpl;
  v.Sync();
  if (Row < 0 || Row >= v.SeenRows) return 0;
  std::uint32_t r = static_cast<std::uint32_t>(Row);
  // A deleted or filtered-out row has no position, and 0 says so because positions start at 1.
  if (v.Store->IsDeleted(r) || !v.Passes(r)) return 0;
  return static_cast<int>(v.Before(v.PosOf(r)) + 1);
}

// --- values ---------------------------------------------------------------------

Variant TRecordset::Value(int AColumn) const {
  FImpl->Sync();
  std::uint32_t r = FImpl->CurrentLiveRow();
  if (AColumn < 0 || AColumn >= ColumnCount()) throw EDatabaseError(kItemNotFound);
  return FImpl->Store->Value(AColumn, r);
}

Variant TRecordset::Value(std::string_view Name) const { return Value(ColumnByName(Name)); }

bool TRecordset::IsNull(int AColumn) const {
  FImpl->Sync();
  std::uint32_t r = FImpl->CurrentLiveRow();
  if (AColumn < 0 || AColumn >= ColumnCount()) throw EDatabaseError(kItemNotFound);
  return FImpl->Store->IsNull(AColumn, r);
}

// Reads by position and leaves the cursor alone, so it also works while the view stands at BOF or
// EOF.
Variant TRecordset::ValueAt(int Position, int AColumn) const {
  std::int64_t r = RowAtPosition(Position);
  if (r < 0) throw EDatabaseError("Position " + std::to_string(Position) + " is outside the recordset");
  if (AColumn < 0 || AColumn >= ColumnCount()) throw EDatabaseError(kItemNotFound);
  return FImpl->Store->Value(AColumn, static_cast<std::uint32_t>(r));
}

// --- sort, filter, find ---------------------------------------------------------

const std::string& TRecordset::Sort() const { return FImpl->SortText; }

void TRecordset::SetSort(std::string_view Value) {
  TImpl& v = *FImpl;
  v.Sync();
  std::vector<kv_data::TSortKey> keys = kv_data::ParseSortText(Value, *v.Store);  // raises before any change
  // The physical row is remembered because Index will mean another row once Order changes.
  std::int64_t current = v.OnRow() ? std::int64_t(v.RowAt(v.Index)) : -1;
  if (keys.empty()) {
    v.Order.clear();
    v.Order.shrink_to_fit();
    v.Pos.clear();
    v.Pos.shrink_to_fit();
  } else {
    v.Order = kv_data::SortRows(*v.Store, keys);
    v.Pos.resize(v.Order.size());
    // Builds the inverse of Order: Order {2, 0, 1} gives Pos {1, 2, 0}.
    for (std::size_t i = 0; i < v.Order.size(); ++i) v.Pos[v.Order[i]] = static_cast<std::uint32_t>(i);
  }
  v.SortKeys = std::move(keys);
  v.SortText = std::string(TrimView(Value));
  v.Rebuild();
  // The cursor stays on the same record, even a deleted one. From BOF or EOF of a view with rows
  // it goes to the first row.
  if (current >= 0)
    v.Index = v.PosOf(static_cast<std::uint32_t>(current));
  else if (!(v.Bof && v.Eof))
    v.GoFirst();
}

const std::string& TRecordset::Filter() const { return FImpl->FilterText; }

void TRecordset::SetFilter(std::string_view Value) {
  TImpl& v = *FImpl;
  v.Sync();
  std::string_view text = TrimView(Value);
  if (text.empty()) {
    v.FilterExpr.reset();
    v.FilterText.clear();
    v.Pass = kv_data::TBitVector();
  } else {
    auto expr = kv_data::TFilterExpr::Compile(text, *v.Store);  // raises: the old filter stays
    // Evaluated into a local bit vector, so an error while matching also leaves the old filter and
    // its bits as they were.
    kv_data::TBitVector pass;
    pass.Resize(v.SeenRows, false);
    for (std::uint32_t r = 0; r < v.SeenRows; ++r) pass.Set(r, expr->Matches(*v.Store, r));
    v.FilterExpr = std::move(expr);
    v.FilterText = std::string(text);
    v.Pass = std::move(pass);
  }
  v.Rebuild();
  // The old current row may no longer pass, so a filter change puts the cursor on the first
  // visible row.
  v.GoFirst();
}

bool TRecordset::Find(std::string_view ACriteria, int SkipRows, TSearchDirectionEnum Direction,
                      const Variant& Start) {
  // Walks visible positions from the start row and tests the clause on each. Unlike Locate, a
  // search that finds nothing moves the cursor, to EOF going forward or BOF going backward.
  TImpl& v = *FImpl;
  v.Sync();
  auto expr = kv_data::TFilterExpr::CompileClause(ACriteria, *v.Store);
  const bool forward = Direction != adSearchBackward;
  std::int64_t pos;  // 1-based position to test first
  // A start bookmark takes precedence over the cursor. Without one, a forward search from BOF
  // begins at the first row, a backward one from EOF at the last, and otherwise a live current row
  // is needed.
  if (!Start.IsEmpty() && !Start.IsNull()) {
    std::uint32_t row;
    if (!v.DecodeBookmark(Start, row) || v.Store->IsDeleted(row) || !v.Passes(row))
      throw EDatabaseError("The start bookmark is not valid for this recordset");
    pos = v.Before(v.PosOf(row)) + 1;
  } else if (v.Bof && forward && v.Total > 0) {
    pos = 1;
  } else if (v.Eof && !forward && v.Total > 0) {
    pos = v.Total;
  } else if (v.OnLiveRow()) {
    pos = v.CurrentPosition();
  } else {
    throw EDatabaseError(kNoCurrentRecord);
  }
  // With SkipRows 0 the start row itself is tested, so finding the next match takes a skip of 1:
  // from position 3 that begins at 4 going forward and at 2 going backward.
  pos += forward ? SkipRows : -SkipRows;
  for (; pos >= 1 && pos <= v.Total; pos += forward ? 1 : -1) {
    std::size_t i = v.Kth(pos);
    if (expr->Matches(*v.Store, v.RowAt(i))) {
      v.GoPosition(pos);
      return true;
    }
  }
  if (forward)
    v.SetEof();
  else
    v.SetBof();
  return false;
}

// --- locate ---------------------------------------------------------------------

bool TRecordset::Locate(const std::vector<int>& AColumns, const std::vector<Variant>& Keys, bool CaseInsensitive,
                        bool Partial) {
  // The search runs over the whole view, not from the cursor, and finds the first match in view
  // order. When there is none the cursor stays where it was.
  TImpl& v = *FImpl;
  v.Sync();
  auto tests = v.KeyTests(AColumns, Keys, CaseInsensitive, Partial);
  std::size_t i = v.FindIndex(AColumns, tests, CaseInsensitive, Partial);
  if (i == std::numeric_limits<std::size_t>::max()) return false;
  v.Bof = v.Eof = false;
  v.Index = i;
  return true;
}

int TRecordset::LocatePosition(const std::vector<int>& AColumns, const std::vector<Variant>& Keys,
                               bool CaseInsensitive, bool Partial) const {
  // Same search as Locate without moving the cursor, though it still syncs the view and its scan
  // counts towards building an index.
  TImpl& v = *FImpl;
  v.Sync();
  auto tests = v.KeyTests(AColumns, Keys, CaseInsensitive, Partial);
  std::size_t i = v.FindIndex(AColumns, tests, CaseInsensitive, Partial);
  if (i == std::numeric_limits<std::size_t>::max()) return 0;
  // FindIndex gives an index that counts hidden rows too; Before turns it into a visible position.
  // A match at index 4 with one deleted row ahead of it is position 4.
  return static_cast<int>(v.Before(i) + 1);
}

void TRecordset::AddIndex(std::string_view FieldNames, bool CaseInsensitive) {
  std::vector<int> cols;
  std::string_view rest = FieldNames;
  while (!rest.empty()) {
    std::size_t sep = rest.find_first_of(",;");
    std::string_view name = TrimView(rest.substr(0, sep));
    // Empty names are skipped, so "a;;b," means a and b. An unknown name throws before any index
    // is built.
    if (!name.empty()) cols.push_back(ColumnByName(name));
    if (sep == std::string_view::npos) break;
    rest = rest.substr(sep + 1);
  }
  if (cols.empty()) throw EDatabaseError("An index needs at least one field");
  // The index is built in the shared store, so clones use it too.
  FImpl->Store->AddIndex(cols, CaseInsensitive);
}

// --- bookmarks ------------------------------------------------------------------

Variant TRecordset::Bookmark() const {
  FImpl->Sync();
  // BOF and EOF give an empty Variant. A deleted current row still gives a bookmark, which
  // SetBookmark will refuse.
  if (!FImpl->OnRow()) return Variant();
  return Variant(encodeBookmark(FImpl->Store->Serial(), FImpl->RowAt(FImpl->Index)));
}

void TRecordset::SetBookmark(const Variant& Value) {
  TImpl& v = *FImpl;
  v.Sync();
  std::uint32_t row;
  // Bookmarks name a physical row of the store, so one taken from a clone or before a re-sort is
  // accepted here.
  if (!v.DecodeBookmark(Value, row)) throw EDatabaseError("The bookmark is not valid for this recordset");
  if (v.Store->IsDeleted(row)) throw EDatabaseError("The bookmarked record has been deleted");
  if (!v.Passes(row)) throw EDatabaseError("The bookmarked record is not in the filtered view");
  v.Bof = v.Eof = false;
  v.Index = v.PosOf(row);
}

bool TRecordset::BookmarkValid(const Variant& ABookmark) const {
  TImpl& v = *FImpl;
  v.Sync();
  std::uint32_t row;
  return v.DecodeBookmark(ABookmark, row) && !v.Store->IsDeleted(row) && v.Passes(row);
}

TCompareEnum TRecordset::CompareBookmarks(const Variant& A, const Variant& B) const {
  TImpl& v = *FImpl;
  v.Sync();
  std::uint32_t ra, rb;
  if (!v.DecodeBookmark(A, ra) || !v.DecodeBookmark(B, rb)) return adCompareNotComparable;
  // Compares places in this view's current order, so a new sort can change the result. Deleted and
  // filtered-out rows still have a place and can be compared.
  std::size_t pa = v.PosOf(ra), pb = v.PosOf(rb);
  return pa < pb ? adCompareLessThan : (pa > pb ? adCompareGreaterThan : adCompareEqual);
}

// --- delete -----------------------------------------------------------------------

void TRecordset::Delete() {
  TImpl& v = *FImpl;
  v.Sync();
  if (v.ReadOnly) throw EDatabaseError("The recordset is read-only: rows cannot be deleted through it");
  std::uint32_t r = v.CurrentLiveRow();
  // The cursor stays on the deleted row: reading values there throws until a move, and MoveNext
  // goes on to the visible row after it.
  v.Store->MarkDeleted(r);
  v.Sync();  // the own view catches up at once
}

std::size_t TRecordset::MemoryBytes() const {
  const TImpl& v = *FImpl;
  // The store is counted in full although clones share it, so adding up the figures of several
  // clones counts the rows more than once.
  return v.Store->MemoryBytes() + sizeof(TImpl) +
         (v.Order.capacity() + v.Pos.capacity()) * sizeof(std::uint32_t) + v.Pass.MemoryBytes() +
         v.Tree.MemoryBytes();
}
