// The rows of a recordset, kept column by column in typed arrays (integers,
// doubles, decimals, strings in one arena per column, a null bit per cell), so
// that a million rows take a few dozen bytes each instead of a Variant per
// cell. A recordset and its clones share one store: rows deleted through one
// are marked here and every view catches up through the deletion log.
// Internal to the data layer; other code goes through TRecordset.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Decimal.h"
#include "platform/base/Variant.h"
#include "platform/data/ColumnDef.h"

namespace kv_data {

// How a column's cells are stored and compared.
enum class TCellKind : std::uint8_t {
  Int32,     // integer kinds up to 32 bits
  Boolean,   // 0 / 1 in the Int32 array
  Int64,     // 64-bit and unsigned 32-bit integers
  Currency,  // ten-thousandths in the Int64 array
  Double,    // single and double floats
  Date,      // TDateTime in the Double array
  Decimal,   // exact decimals
  String,    // UTF-8 text in the arena
  Bytes,     // binary data in the arena
  Variant,   // anything (adVariant columns)
};

TCellKind CellKindOf(TDataTypeEnum Type);

class TBitVector {
 public:
  std::size_t Size() const { return FSize; }
  bool Get(std::size_t I) const { return (FWords[I >> 6] >> (I & 63)) & 1u; }
  void Set(std::size_t I, bool V) {
    if (V)
      FWords[I >> 6] |= std::uint64_t(1) << (I & 63);
    else
      FWords[I >> 6] &= ~(std::uint64_t(1) << (I & 63));
  }
  void Resize(std::size_t N, bool V);
  void Reserve(std::size_t N) { FWords.reserve((N + 63) / 64); }
  void ShrinkToFit() { FWords.shrink_to_fit(); }
  std::size_t Capacity() const { return FWords.capacity() * 64; }
  std::size_t MemoryBytes() const { return FWords.capacity() * sizeof(std::uint64_t); }

 private:
  std::vector<std::uint64_t> FWords;
  std::size_t FSize = 0;
};

// The bytes of one text column's cells end to end. Grows with realloc, so a
// large arena is moved by the kernel's page tables instead of copied.
class TTextArena {
 public:
  TTextArena() = default;
  TTextArena(TTextArena&& Other) noexcept
      : FData(std::exchange(Other.FData, nullptr)), FSize(std::exchange(Other.FSize, 0)),
        FCapacity(std::exchange(Other.FCapacity, 0)) {}
  TTextArena& operator=(TTextArena&& Other) noexcept {
    std::swap(FData, Other.FData);
    std::swap(FSize, Other.FSize);
    std::swap(FCapacity, Other.FCapacity);
    return *this;
  }
  ~TTextArena();
  const char* Data() const { return FData; }
  std::size_t Size() const { return FSize; }
  std::size_t Capacity() const { return FCapacity; }
  void Reserve(std::size_t Bytes);
  // Appends the bytes and answers where they start (std::bad_alloc when memory runs out).
  std::size_t Append(std::string_view V) {
    if (FCapacity - FSize < V.size()) Reserve(FSize + V.size() + FSize / 2 + 64);
    const std::size_t at = FSize;
    char* to = FData + at;
    if (V.size() <= 16) {
      for (char c : V) *to++ = c;
    } else {
      std::memcpy(to, V.data(), V.size());
    }
    FSize += V.size();
    return at;
  }
  void ShrinkToFit();

 private:
  char* FData = nullptr;
  std::size_t FSize = 0, FCapacity = 0;
};

class TKeyIndex;

class TRecordStore {
 public:
  explicit TRecordStore(std::vector<TColumnDef> AColumns);
  ~TRecordStore();
  TRecordStore(const TRecordStore&) = delete;
  TRecordStore& operator=(const TRecordStore&) = delete;

  const std::vector<TColumnDef>& Columns() const { return FColumns; }
  int ColumnCount() const { return static_cast<int>(FColumns.size()); }
  const TColumnDef& Column(int Col) const { return FColumns[static_cast<std::size_t>(Col)]; }
  TCellKind Kind(int Col) const { return FData[static_cast<std::size_t>(Col)].Kind; }
  std::uint32_t RowCount() const { return FRowCount; }
  // A number unique to this store in the process (bookmarks check it).
  std::uint64_t Serial() const { return FSerial; }
  // Column of that name, hidden ones included, compared without case; -1 when none.
  int FindColumn(std::string_view Name) const;

  // --- adding rows: AppendRow gives a row of Nulls, the setters fill it ---
  // Room for that many rows in all (and, with ReserveText, text bytes of a
  // String or Bytes column), so that a reader that knows roughly how much
  // comes appends without regrowing.
  void Reserve(std::size_t Rows);
  void ReserveText(int Col, std::size_t Bytes);
  std::uint32_t AppendRow() {
    if (FRowCount == FAllocated) Grow();
    return FRowCount++;
  }
  void SetNull(int Col, std::uint32_t Row);
  void SetInt32(int Col, std::uint32_t Row, std::int32_t V) {  // Int32, Boolean
    if (!FIndexes.empty()) Touch(Row);
    TColumnData& d = FData[std::size_t(Col)];
    d.I32[Row] = V;
    d.Null.Set(Row, false);
  }
  void SetInt64(int Col, std::uint32_t Row, std::int64_t V) {  // Int64, Currency (raw)
    if (!FIndexes.empty()) Touch(Row);
    TColumnData& d = FData[std::size_t(Col)];
    d.I64[Row] = V;
    d.Null.Set(Row, false);
  }
  void SetDouble(int Col, std::uint32_t Row, double V) {  // Double, Date
    if (!FIndexes.empty()) Touch(Row);
    TColumnData& d = FData[std::size_t(Col)];
    d.F64[Row] = V;
    d.Null.Set(Row, false);
  }
  void SetDecimal(int Col, std::uint32_t Row, const TDecimal& V);
  void SetText(int Col, std::uint32_t Row, std::string_view V) {  // String, Bytes
    if (!FIndexes.empty()) Touch(Row);
    TColumnData& d = FData[std::size_t(Col)];
    if (d.Arena.Size() + V.size() > 0xFFFFFFFFu) TooMuchText(Col);
    d.Off[Row] = static_cast<std::uint32_t>(d.Arena.Append(V));
    d.Len[Row] = static_cast<std::uint32_t>(V.size());
    d.Null.Set(Row, false);
  }
  void SetVariant(int Col, std::uint32_t Row, const Variant& V);
  // Converts the value to the column's type; Null and Empty give Null.
  // EDatabaseError naming the column when the value does not suit it.
  void SetValue(int Col, std::uint32_t Row, const Variant& V);

  // --- reading cells (row < RowCount; the typed readers need a non-null cell) ---
  bool IsNull(int Col, std::uint32_t Row) const { return FData[std::size_t(Col)].Null.Get(Row); }
  std::int32_t Int32(int Col, std::uint32_t Row) const { return FData[std::size_t(Col)].I32[Row]; }
  std::int64_t Int64(int Col, std::uint32_t Row) const { return FData[std::size_t(Col)].I64[Row]; }
  double Double(int Col, std::uint32_t Row) const { return FData[std::size_t(Col)].F64[Row]; }
  const TDecimal& Decimal(int Col, std::uint32_t Row) const { return FData[std::size_t(Col)].Dec[Row]; }
  std::string_view Text(int Col, std::uint32_t Row) const {
    const TColumnData& d = FData[std::size_t(Col)];
    return std::string_view(d.Arena.Data() + d.Off[Row], d.Len[Row]);
  }
  const Variant& VariantCell(int Col, std::uint32_t Row) const { return FData[std::size_t(Col)].Var[Row]; }
  // The cell as the platform's recordsets hand it out: integers as their
  // variant kinds, decimals exact (varDecimal), currency, dates (varDate),
  // strings as varOleStr, binary data as a byte array; Null for null cells.
  Variant Value(int Col, std::uint32_t Row) const;
  // The cell's text as the platform converts the value ("" for Null).
  std::string ValueText(int Col, std::uint32_t Row) const;

  // --- deleting ---
  bool IsDeleted(std::uint32_t Row) const { return FDeleted.Get(Row); }
  // Marks a live row deleted and appends it to the deletion log.
  void MarkDeleted(std::uint32_t Row);
  std::uint32_t DeletedCount() const { return static_cast<std::uint32_t>(FDeletionLog.size()); }
  const std::vector<std::uint32_t>& DeletionLog() const { return FDeletionLog; }

  // --- key indexes (see KeyIndex.h) ---
  // Builds (once) a hash index over the columns; ci: strings compare without case.
  void AddIndex(const std::vector<int>& Cols, bool Ci);
  // An index over exactly these columns that can answer a lookup with the
  // given case rule (a case-insensitive index serves both), brought up to date
  // with appended rows; null when there is none.
  const TKeyIndex* FindIndex(const std::vector<int>& Cols, bool Ci);
  // Tells that a locate without an index read Rows rows on these columns.
  // Once such reads add up to a pass over every row, an index over the
  // columns is built (case-insensitive, so it serves both rules): a run of
  // locates by the same key fields, such as a selection checked after a
  // reload, costs about one pass and then a lookup each.
  void NoteScan(const std::vector<int>& Cols, std::uint64_t Rows);

  std::size_t MemoryBytes() const;
  // Gives back reserved room that went unused, where more than an eighth of
  // an array is spare (a reader's estimate that was too high).
  void TrimSlack();

 private:
  struct TColumnData {
    TCellKind Kind = TCellKind::String;
    std::vector<std::int32_t> I32;
    std::vector<std::int64_t> I64;
    std::vector<double> F64;
    std::vector<TDecimal> Dec;
    std::vector<std::uint32_t> Off, Len;
    TTextArena Arena;
    std::vector<Variant> Var;
    TBitVector Null;
  };
  void Touch(std::uint32_t Row);  // a cell of an indexed row changes: indexes go
  void Grow();                     // room for more rows, each of Nulls
  [[noreturn]] void TooMuchText(int Col) const;

  std::vector<TColumnDef> FColumns;
  std::vector<TColumnData> FData;
  std::uint32_t FRowCount = 0;
  std::uint32_t FAllocated = 0;  // rows the arrays hold; those past FRowCount are all Null
  std::size_t FReserved = 0;     // rows Reserve made room for
  std::uint64_t FSerial;
  TBitVector FDeleted;
  std::vector<std::uint32_t> FDeletionLog;
  std::vector<std::unique_ptr<TKeyIndex>> FIndexes;
  struct TScanWork {
    std::vector<int> Cols;
    std::uint64_t Rows;
  };
  std::vector<TScanWork> FScans;  // rows read by locates that had no index, per key columns
};

}  // namespace kv_data
