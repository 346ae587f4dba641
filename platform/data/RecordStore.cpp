// Column-wise row storage shared by a recordset and its clones (see RecordStore.h).
#include "platform/data/RecordStore.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>

#include "platform/base/Exceptions.h"
#include "platform/data/DataText.h"
#include "platform/data/KeyIndex.h"

namespace kv_data {

namespace {

// Atomic, so stores created at the same time on different threads still get different serials.
std::atomic<std::uint64_t> gNextSerial{1};

[[noreturn]] void raiseValue(const TColumnDef& c, const Variant& v, const std::string& why) {
  throw EDatabaseError("Value '" + VarToStr(v) + "' does not suit column " + c.Name + " (" +
                       DataTypeName(c.Type) + "): " + why);
}

// Narrow integer types share the 32-bit cells, so their limits have to be enforced before storing.
// Without this, 300 in an adUnsignedTinyInt column would be read back by Value as 44.
void rangeCheck(const TColumnDef& c, const Variant& v, std::int64_t x) {
  std::int64_t lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
  switch (c.Type) {
    case adSmallInt: lo = -32768, hi = 32767; break;
    case adTinyInt: lo = -128, hi = 127; break;
    case adUnsignedTinyInt: lo = 0, hi = 255; break;
    case adUnsignedSmallInt: lo = 0, hi = 65535; break;
    default: break;
  }
  if (x < lo || x > hi) raiseValue(c, v, "out of range");
}

// Arrays are read from their own low bound, which need not be 0, and the low 8 bits of each
// element are kept. Other values give the bytes of their text.
std::vector<std::uint8_t> bytesOf(const Variant& v) {
  std::vector<std::uint8_t> out;
  if (v.IsArray()) {
    for (int i = v.LowBound(); i <= v.HighBound(); ++i) out.push_back(static_cast<std::uint8_t>(v[i].AsInteger()));
  } else {
    std::string s = v.AsString();
    out.assign(s.begin(), s.end());
  }
  return out;
}

}  // namespace

// The kind decides which vector of the column's data holds the cells. adUnsignedInt needs 64-bit
// cells because its upper half does not fit a signed 32-bit one. Types not listed are kept as
// text.
TCellKind CellKindOf(TDataTypeEnum Type) {
  switch (Type) {
    case adSmallInt:
    case adInteger:
    case adTinyInt:
    case adUnsignedTinyInt:
    case adUnsignedSmallInt:
      return TCellKind::Int32;
    case adBoolean:
      return TCellKind::Boolean;
    case adUnsignedInt:
    case adBigInt:
    case adUnsignedBigInt:
      return TCellKind::Int64;
    case adCurrency:
      return TCellKind::Currency;
    case adSingle:
    case adDouble:
      return TCellKind::Double;
    case adDate:
    case adDBDate:
    case adDBTime:
    case adDBTimeStamp:
      return TCellKind::Date;
    case adDecimal:
    case adNumeric:
    case adVarNumeric:
      return TCellKind::Decimal;
    case adBinary:
    case adVarBinary:
    case adLongVarBinary:
      return TCellKind::Bytes;
    case adVariant:
    case adEmpty:
      return TCellKind::Variant;
    default:
      return TCellKind::String;
  }
}

TTextArena::~TTextArena() { std::free(FData); }

// Grows to exactly the size asked for, without spare room. The block may move, so pointers into
// the arena do not survive a call that grows it. FData is replaced only after the null check, so a
// failed request leaves the old block in place.
void TTextArena::Reserve(std::size_t Bytes) {
  if (Bytes <= FCapacity) return;
  void* p = std::realloc(FData, Bytes);
  if (p == nullptr) throw std::bad_alloc();
  FData = static_cast<char*>(p);
  FCapacity = Bytes;
}

// Size 0 is handled apart because realloc to 0 bytes has no portable result. If shrinking fails,
// the old block is still valid and is simply kept.
void TTextArena::ShrinkToFit() {
  if (FSize == FCapacity) return;
  if (FSize == 0) {
    std::free(FData);
    FData = nullptr;
    FCapacity = 0;
    return;
  }
  if (void* p = std::realloc(FData, FSize)) {
    FData = static_cast<char*>(p);
    FCapacity = FSize;
  }
}

void TBitVector::Resize(std::size_t N, bool V) {
  // Growing from 70 to 200 bits with V true: words 2 and 3 are added already filled, and the loop
  // sets bits 70 to 127. The loop also writes zeros when V is false, since an earlier shrink may
  // have left old bits behind the end of the last word.
  const std::size_t old = FSize;
  FWords.resize((N + 63) / 64, V ? ~std::uint64_t(0) : 0);
  FSize = N;
  // The rest of the word the old size ended in; whole new words came filled.
  for (std::size_t i = old; i < N && (i & 63) != 0; ++i) Set(i, V);
}

// FData is sized from the member FColumns, as the parameter has been moved from by then. This
// relies on FColumns being declared before FData.
TRecordStore::TRecordStore(std::vector<TColumnDef> AColumns)
    : FColumns(std::move(AColumns)), FData(FColumns.size()), FSerial(gNextSerial.fetch_add(1)) {
  for (std::size_t i = 0; i < FColumns.size(); ++i) FData[i].Kind = CellKindOf(FColumns[i].Type);
}

// Defined in this file because destroying the indexes in FIndexes needs the complete TKeyIndex
// type.
TRecordStore::~TRecordStore() = default;

// A linear search without regard to case; with duplicate names the first column wins.
int TRecordStore::FindColumn(std::string_view Name) const {
  for (std::size_t i = 0; i < FColumns.size(); ++i)
    if (SameText(FColumns[i].Name, Name)) return static_cast<int>(i);
  return -1;
}

// Sets aside capacity only; the number of usable rows does not change. FReserved keeps the largest
// request so that Grow can stay within it.
void TRecordStore::Reserve(std::size_t Rows) {
  FReserved = std::max(FReserved, Rows);
  for (TColumnData& d : FData) {
    d.Null.Reserve(Rows);
    switch (d.Kind) {
      case TCellKind::Int32:
      case TCellKind::Boolean: d.I32.reserve(Rows); break;
      case TCellKind::Int64:
      case TCellKind::Currency: d.I64.reserve(Rows); break;
      case TCellKind::Double:
      case TCellKind::Date: d.F64.reserve(Rows); break;
      case TCellKind::Decimal: d.Dec.reserve(Rows); break;
      case TCellKind::String:
      case TCellKind::Bytes:
        d.Off.reserve(Rows);
        d.Len.reserve(Rows);
        break;
      case TCellKind::Variant: d.Var.reserve(Rows); break;
    }
  }
  FDeleted.Reserve(Rows);
}

void TRecordStore::ReserveText(int Col, std::size_t Bytes) { FData[std::size_t(Col)].Arena.Reserve(Bytes); }

// Extends every column together, keeping them all FAllocated rows long. New cells start as null
// and new rows as not deleted, so a cell that is never written reads as Null.
void TRecordStore::Grow() {
  // Row numbers must leave room for row + 1 in 32 bits, which is how TKeyIndex chains rows, with 0
  // as the end mark.
  if (FRowCount == std::numeric_limits<std::uint32_t>::max() - 1)
    throw EDatabaseError("Too many rows for one recordset");
  // An eighth more (at least 16 rows) a step: appending stays cheap and the
  // spare rows at the end stay few.
  std::size_t rows = std::max<std::size_t>(std::size_t(FAllocated) + FAllocated / 8, std::size_t(FAllocated) + 16);
  // With 800 rows allocated a step would go to 900; if 850 were reserved it stops at 850, so the
  // vectors are not reallocated before the reserved room is used up.
  if (FReserved > FAllocated) rows = std::min<std::size_t>(rows, FReserved);  // stay within the room reserved
  rows = std::min<std::size_t>(rows, std::numeric_limits<std::uint32_t>::max() - 1);
  for (TColumnData& d : FData) {
    d.Null.Resize(rows, true);
    switch (d.Kind) {
      case TCellKind::Int32:
      case TCellKind::Boolean: d.I32.resize(rows); break;
      case TCellKind::Int64:
      case TCellKind::Currency: d.I64.resize(rows); break;
      case TCellKind::Double:
      case TCellKind::Date: d.F64.resize(rows); break;
      case TCellKind::Decimal: d.Dec.resize(rows); break;
      case TCellKind::String:
      case TCellKind::Bytes:
        d.Off.resize(rows);
        d.Len.resize(rows);
        break;
      case TCellKind::Variant: d.Var.resize(rows); break;
    }
  }
  FDeleted.Resize(rows, false);
  FAllocated = static_cast<std::uint32_t>(rows);
}

// To be called for every change to a cell: an index that has already hashed the row would look for
// it under its old key. All indexes are dropped, not just the one concerned. Rows no index has
// reached yet, such as those just being appended, cost nothing, as CatchUp hashes them later.
void TRecordStore::Touch(std::uint32_t Row) {
  for (const auto& ix : FIndexes)
    if (Row < ix->IndexedRows()) {
      // This destroys the container being iterated, so the function must return without another
      // loop step.
      FIndexes.clear();  // rebuilt on demand by whoever asks for one again
      FScans.clear();
      return;
    }
}

// Only the null bit changes and the old value stays in its vector, so readers must test the bit
// before they use a cell.
void TRecordStore::SetNull(int Col, std::uint32_t Row) {
  if (!FIndexes.empty()) Touch(Row);
  FData[std::size_t(Col)].Null.Set(Row, true);
}

void TRecordStore::SetDecimal(int Col, std::uint32_t Row, const TDecimal& V) {
  if (!FIndexes.empty()) Touch(Row);
  TColumnData& d = FData[std::size_t(Col)];
  // The scale is only ever raised. In a column with 4 decimal places 1.5 is stored as 1.5000,
  // while 1.23456 keeps its five places.
  int scale = FColumns[std::size_t(Col)].NumericScale;
  // A decimal column hands out its values with its own scale, as the platform does.
  d.Dec[Row] = (scale > V.Scale() && scale <= TDecimal::MaxScale) ? V.Rescale(scale) : V;
  d.Null.Set(Row, false);
}

void TRecordStore::TooMuchText(int Col) const {
  throw EDatabaseError("Too much text in column " + FColumns[std::size_t(Col)].Name);
}

// An Empty variant counts as null, just like Null itself.
void TRecordStore::SetVariant(int Col, std::uint32_t Row, const Variant& V) {
  if (!FIndexes.empty()) Touch(Row);
  TColumnData& d = FData[std::size_t(Col)];
  d.Var[Row] = V;
  d.Null.Set(Row, V.IsNull() || V.IsEmpty());
}

// Converts the value to the column's cell kind and passes it to the matching setter, which takes
// care of the indexes. The conversion is finished before the setter is called, so a value that
// cannot be converted leaves the cell as it was.
void TRecordStore::SetValue(int Col, std::uint32_t Row, const Variant& V) {
  const TColumnDef& c = FColumns[std::size_t(Col)];
  if (V.IsNull() || V.IsEmpty()) {
    SetNull(Col, Row);
    return;
  }
  try {
    switch (Kind(Col)) {
      case TCellKind::Int32: {
        std::int64_t x = V.AsInt64();
        rangeCheck(c, V, x);
        SetInt32(Col, Row, static_cast<std::int32_t>(x));
        break;
      }
      case TCellKind::Boolean: SetInt32(Col, Row, V.AsBoolean() ? 1 : 0); break;
      case TCellKind::Int64: {
        std::int64_t x = V.AsInt64();
        // The cell is wider than the column type, so the upper limit is checked by hand; Value
        // casts back to 32 bits.
        if (c.Type == adUnsignedInt && (x < 0 || x > 0xFFFFFFFFLL)) raiseValue(c, V, "out of range");
        if (c.Type == adUnsignedBigInt && x < 0) raiseValue(c, V, "out of range");
        SetInt64(Col, Row, x);
        break;
      }
      // Stored as the currency's raw integer, which Value turns back with FromRaw, so no binary
      // rounding comes in.
      case TCellKind::Currency: SetInt64(Col, Row, V.AsCurrency().Raw()); break;
      case TCellKind::Double: SetDouble(Col, Row, V.AsDouble()); break;
      case TCellKind::Date: SetDouble(Col, Row, V.AsDateTime()); break;
      case TCellKind::Decimal: SetDecimal(Col, Row, V.AsDecimal()); break;
      case TCellKind::String: SetText(Col, Row, V.AsString()); break;
      case TCellKind::Bytes: {
        std::vector<std::uint8_t> b = bytesOf(V);
        SetText(Col, Row, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
        break;
      }
      case TCellKind::Variant: SetVariant(Col, Row, V); break;
    }
  } catch (const EDatabaseError&) {
    // These errors already name the column; the handler below would wrap their message a second
    // time.
    throw;
  } catch (const std::exception& e) {
    raiseValue(c, V, e.what());
  }
}

// Returns the variant type that belongs to the column's declared type, not to the wider cell. The
// narrowing casts lose nothing for integers written through SetValue, which has checked their
// range.
Variant TRecordStore::Value(int Col, std::uint32_t Row) const {
  const TColumnData& d = FData[std::size_t(Col)];
  if (d.Null.Get(Row)) return Variant::Null();
  switch (d.Kind) {
    case TCellKind::Int32:
      switch (FColumns[std::size_t(Col)].Type) {
        case adSmallInt: return Variant::FromSmallint(static_cast<std::int16_t>(d.I32[Row]));
        case adUnsignedTinyInt: return Variant::FromByte(static_cast<std::uint8_t>(d.I32[Row]));
        case adUnsignedSmallInt: return Variant::FromWord(static_cast<std::uint16_t>(d.I32[Row]));
        case adTinyInt: return Variant::FromShortInt(static_cast<std::int8_t>(d.I32[Row]));
        default: return Variant(static_cast<int>(d.I32[Row]));
      }
    case TCellKind::Boolean: return Variant(d.I32[Row] != 0);
    case TCellKind::Int64:
      if (FColumns[std::size_t(Col)].Type == adUnsignedInt)
        return Variant::FromLongWord(static_cast<std::uint32_t>(d.I64[Row]));
      return Variant(static_cast<std::int64_t>(d.I64[Row]));
    case TCellKind::Currency: return Variant(TCurrency::FromRaw(d.I64[Row]));
    case TCellKind::Double:
      // The cell holds a double, so a single column rounds to float precision here, on reading.
      if (FColumns[std::size_t(Col)].Type == adSingle) return Variant::FromSingle(static_cast<float>(d.F64[Row]));
      return Variant(d.F64[Row]);
    case TCellKind::Date: return Variant::FromDate(d.F64[Row]);
    case TCellKind::Decimal: return Variant(d.Dec[Row]);
    case TCellKind::String: return Variant::FromOleStr(Text(Col, Row));
    case TCellKind::Bytes: {
      std::string_view b = Text(Col, Row);
      // Bytes that are empty but not null give an array without elements, which stays distinct
      // from Null.
      if (b.empty()) return VarArrayCreate(0, -1, varByte);
      Variant a = VarArrayCreate(0, static_cast<int>(b.size()) - 1, varByte);
      for (std::size_t i = 0; i < b.size(); ++i)
        a[static_cast<int>(i)] = Variant::FromByte(static_cast<std::uint8_t>(b[i]));
      return a;
    }
    case TCellKind::Variant: return d.Var[Row];
  }
  return Variant::Null();
}

// Builds the text of the common kinds directly, without a Variant in between. Null and empty text
// both give "", so callers who need the difference must ask for the null state.
std::string TRecordStore::ValueText(int Col, std::uint32_t Row) const {
  const TColumnData& d = FData[std::size_t(Col)];
  if (d.Null.Get(Row)) return std::string();
  switch (d.Kind) {
    case TCellKind::String: return std::string(Text(Col, Row));
    case TCellKind::Int32: return std::to_string(d.I32[Row]);
    case TCellKind::Int64: return std::to_string(d.I64[Row]);
    case TCellKind::Currency: {
      std::string s;
      AppendCurrency(s, d.I64[Row]);
      return s;
    }
    case TCellKind::Decimal: return d.Dec[Row].ToString();
    default: return VarToStr(Value(Col, Row));
  }
}

// The row keeps its number and its cells, so other row numbers stay valid and no index has to be
// dropped. The log records the rows in the order of their deletion. The bound is FRowCount because
// the vectors also hold spare rows beyond it.
void TRecordStore::MarkDeleted(std::uint32_t Row) {
  if (Row >= FRowCount || FDeleted.Get(Row)) throw EDatabaseError("The row has been deleted already");
  FDeleted.Set(Row, true);
  FDeletionLog.push_back(Row);
}

// The same columns in another order count as a different index. The new one is filled before it
// joins the list, so a failure in between leaves the store's indexes unchanged.
void TRecordStore::AddIndex(const std::vector<int>& Cols, bool Ci) {
  for (const auto& ix : FIndexes)
    if (ix->Columns() == Cols && ix->CaseInsensitive() == Ci) return;
  auto ix = std::make_unique<TKeyIndex>(Cols, Ci);
  ix->CatchUp(*this);
  FIndexes.push_back(std::move(ix));
}

// Prefers an index with the same case rule. A case-insensitive one also serves a case-sensitive
// lookup: its buckets hold more candidates, and the caller confirms each one. The key must be
// hashed by the index returned, under its own rule. The pointer is good only until Touch drops the
// indexes.
const TKeyIndex* TRecordStore::FindIndex(const std::vector<int>& Cols, bool Ci) {
  TKeyIndex* best = nullptr;
  for (const auto& ix : FIndexes) {
    if (ix->Columns() != Cols) continue;
    if (Ci && !ix->CaseInsensitive()) {
      // A case-sensitive index still serves when no key column holds text.
      bool text = false;
      for (int c : Cols) text = text || Kind(c) == TCellKind::String || Kind(c) == TCellKind::Variant;
      if (text) continue;
    }
    best = ix.get();
    if (ix->CaseInsensitive() == Ci) break;
  }
  // Rows may have been appended since the last lookup and would otherwise be missed.
  if (best) best->CatchUp(*this);
  return best;
}

// Adds up the rows read by scans on the same columns and builds an index once they reach the row
// count, or 64 in small stores. With 1000 rows and scans of 400 rows each, the totals are 400, 800
// and 1200, so the third scan brings the index. It ignores case, so that FindIndex can use it for
// both kinds of lookup.
void TRecordStore::NoteScan(const std::vector<int>& Cols, std::uint64_t Rows) {
  auto it = std::find_if(FScans.begin(), FScans.end(), [&](const TScanWork& w) { return w.Cols == Cols; });
  if (it == FScans.end()) it = FScans.insert(FScans.end(), TScanWork{Cols, 0});
  it->Rows += Rows;
  if (it->Rows < std::max<std::uint64_t>(FRowCount, 64)) return;
  FScans.erase(it);
  AddIndex(Cols, true);
}

// Counts capacities, not sizes, so reserved room is included. Memory that column names or variants
// hold outside their own objects is not.
std::size_t TRecordStore::MemoryBytes() const {
  std::size_t n = sizeof(*this) + FColumns.capacity() * sizeof(TColumnDef) + FData.capacity() * sizeof(TColumnData);
  for (const TColumnData& d : FData) {
    n += d.I32.capacity() * sizeof(std::int32_t) + d.I64.capacity() * sizeof(std::int64_t) +
         d.F64.capacity() * sizeof(double) + d.Dec.capacity() * sizeof(TDecimal) +
         (d.Off.capacity() + d.Len.capacity()) * sizeof(std::uint32_t) + d.Arena.Capacity() +
         d.Var.capacity() * sizeof(Variant) + d.Null.MemoryBytes();
  }
  n += FDeleted.MemoryBytes() + FDeletionLog.capacity() * sizeof(std::uint32_t);
  for (const auto& ix : FIndexes) n += ix->MemoryBytes();
  return n;
}

namespace {

// Slack of up to an eighth plus 64 elements is tolerated, so that small leftovers cause no
// reallocation: with 800 rows a capacity of 964 is kept and 965 is shrunk.
template <class V>
void trim(V& v, std::size_t rows) {
  if (v.size() > rows) v.resize(rows);
  if (v.capacity() - v.size() > v.size() / 8 + 64) v.shrink_to_fit();
}

void trimBits(TBitVector& b, std::size_t rows) {
  if (b.Size() > rows) b.Resize(rows, false);
  if (b.Capacity() - b.Size() > b.Size() / 8 + 4096) b.ShrinkToFit();
}

}  // namespace

// Cuts the spare rows Grow has added and gives back memory where the slack is large. Vectors that
// the column's kind does not use are empty and stay so.
void TRecordStore::TrimSlack() {
  for (TColumnData& d : FData) {
    trim(d.I32, d.I32.empty() ? 0 : FRowCount);
    trim(d.I64, d.I64.empty() ? 0 : FRowCount);
    trim(d.F64, d.F64.empty() ? 0 : FRowCount);
    trim(d.Dec, d.Dec.empty() ? 0 : FRowCount);
    trim(d.Off, d.Off.empty() ? 0 : FRowCount);
    trim(d.Len, d.Len.empty() ? 0 : FRowCount);
    if (d.Arena.Capacity() - d.Arena.Size() > d.Arena.Size() / 8 + 64) d.Arena.ShrinkToFit();
    trim(d.Var, d.Var.empty() ? 0 : FRowCount);
    trimBits(d.Null, FRowCount);
  }
  trimBits(FDeleted, FRowCount);
  // Has to follow the shortened vectors; with the old value, appending would write beyond their
  // ends instead of growing them first.
  FAllocated = FRowCount;
}

}  // namespace kv_data
