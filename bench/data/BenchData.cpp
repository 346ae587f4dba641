// The data layer's figures on the columns "QAVIN_PLUS_LIST" answers, each
// against a floor timed in the same rounds on the same warm heap:
//  1. memory of a loaded 1,000,000-row recordset: at most 3x the raw values
//     (sizes worked out from the layout), the peak resident set beside it;
//  2. the recordset reader at 10,000, 100,000 and 1,000,000 rows: at most 2x
//     a bare pugixml parse of the same text (in place, the copy made untimed);
//  3. sorting by a text column: at most 2x std::stable_sort of the rows with
//     the same comparison; by a date: at most 2x a radix sort of the same keys;
//  4. reading, binding and relocating 100,000 rows with 4,000 locates by key
//     (a pruned selection): at most 1.2x the same without the 4,000;
//  5. the find walk (last to first, deleting every second record): 1,000,000
//     rows within 15x the time of 100,000.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <pugixml.hpp>
#include <random>
#include <string>
#include <vector>

#include "BenchKit.h"
#include "host/kvfa/FrameworkUtils.h"
#include "platform/base/DateTime.h"
#include "platform/data/ADODataSet.h"
#include "platform/data/DataText.h"
#include "platform/data/RecordStore.h"
#include "platform/data/XmlRecordsetWriter.h"

using namespace kvbench;

namespace {

std::vector<TColumnDef> feeColumns() {
  std::vector<TColumnDef> c = {{"L_ID", adInteger},   {"L_ZTBH", adInteger},      {"L_FYLB", adInteger},
                               {"L_JSFS", adInteger}, {"D_JSRQ", adDate},         {"L_TXTS", adInteger},
                               {"state", adInteger},  {"VC_LLR", adVarWChar, 20}, {"VC_FHR", adVarWChar, 20}};
  return c;
}

// A reply as the server writes it: ids in order, the rest drawn at random;
// a verifier on every third record.
std::string feeReply(int rows) {
  TXmlRecordsetWriter w(feeColumns());
  std::mt19937 rng(42);
  const int codes[] = {1, 2, 3, 99};
  const TDateTime base = EncodeDate(2024, 1, 1);
  std::vector<Variant> v(9);
  for (int i = 1; i <= rows; ++i) {
    v[0] = i;
    v[1] = static_cast<int>(1000 + rng() % 500);
    v[2] = codes[rng() % 4];
    v[3] = codes[rng() % 4];
    v[4] = Variant::FromDate(base + static_cast<double>(rng() % 1000));
    v[5] = static_cast<int>(rng() % 31);
    v[6] = static_cast<int>(rng() % 6);
    v[7] = std::to_string(1001 + rng() % 20);
    v[8] = i % 3 == 0 ? Variant(std::to_string(1 + rng() % 5)) : Null();
    w.AddRow(v);
  }
  return w.Finish();
}

// Bytes of the values themselves, per row: each column's fixed size, texts
// at their mean length (a null takes nothing).
double rawBytesPerRow(const TRecordset& rs) {
  const kv_data::TRecordStore& s = rs.Store();
  const double n = s.RowCount();
  double bytes = 0;
  for (int c = 0; c < s.ColumnCount(); ++c) {
    switch (s.Kind(c)) {
      case kv_data::TCellKind::Int32:
      case kv_data::TCellKind::Boolean: bytes += sizeof(std::int32_t); break;
      case kv_data::TCellKind::Int64:
      case kv_data::TCellKind::Currency: bytes += sizeof(std::int64_t); break;
      case kv_data::TCellKind::Double:
      case kv_data::TCellKind::Date: bytes += sizeof(double); break;
      case kv_data::TCellKind::Decimal: bytes += sizeof(TDecimal); break;
      default: {
        double text = 0;
        for (std::uint32_t r = 0; r < s.RowCount(); ++r)
          if (!s.IsNull(c, r)) text += static_cast<double>(s.Text(c, r).size());
        bytes += text / n;
      }
    }
  }
  return bytes;
}

std::size_t heapInUse() {
  malloc_trim(0);
  return mallinfo2().uordblks;
}

// Stable ascending LSD radix sort of (key, row) pairs, 11 bits a pass over
// the bits in which the keys differ: the floor of a sort by a number.
void radixFloor(std::vector<std::uint64_t>& keys, std::vector<std::uint32_t>& rows) {
  const std::size_t n = keys.size();
  auto [lo, hi] = std::minmax_element(keys.begin(), keys.end());
  const std::uint64_t min = *lo, range = *hi - *lo;
  if (range == 0) return;
  std::vector<std::uint64_t> k2(n);
  std::vector<std::uint32_t> r2(n);
  std::vector<std::size_t> count(2048);
  for (int shift = 0; shift < 64 - __builtin_clzll(range); shift += 11) {
    std::fill(count.begin(), count.end(), 0);
    for (std::uint64_t k : keys) ++count[((k - min) >> shift) & 2047];
    std::size_t sum = 0;
    for (std::size_t& c : count) sum += std::exchange(c, sum);
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t d = count[((keys[i] - min) >> shift) & 2047]++;
      k2[d] = keys[i];
      r2[d] = rows[i];
    }
    keys.swap(k2);
    rows.swap(r2);
  }
}

std::uint64_t dateKey(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return (b >> 63) ? ~b : (b | (std::uint64_t(1) << 63));
}

void walk(TADODataSet* ds) {
  TField* id = ds->FieldByName("L_ID");
  ds->DisableControls();
  ds->Last();
  while (!ds->Bof()) {
    if (id->AsInteger() % 2 == 0)
      ds->Delete();
    else
      ds->Prior();
  }
  ds->EnableControls();
}

std::string thousands(int n) {
  std::string s = std::to_string(n);
  for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(static_cast<std::size_t>(i), ",");
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  // Sections by name on the command line ("read sort"); all without.
  auto wanted = [&](const char* section) {
    if (argc < 2) return true;
    for (int i = 1; i < argc; ++i)
      if (std::strcmp(argv[i], section) == 0) return true;
    return false;
  };
  TReport report("bench_data");
  const int rounds = Rounds(5);
  const std::string large = feeReply(1000000);

  // 1. Memory first, while the heap is still fresh.
  if (wanted("memory")) {
    const std::size_t before = heapInUse();
    const std::size_t rssBefore = CurrentRss();
    ResetPeakRss();
    TRecordsetPtr held = XmlToRecordSet(large.c_str());
    const std::size_t peak = PeakRss();
    const double perRow = static_cast<double>(heapInUse() - before) / 1e6;
    const double raw = rawBytesPerRow(*held);
    char figure[160];
    std::snprintf(figure, sizeof figure, "%.1f bytes/row (raw %.1f), peak RSS +%s for %s of text", perRow, raw,
                  Mb(static_cast<double>(peak - rssBefore)).c_str(), Mb(static_cast<double>(large.size())).c_str());
    report.Figure("memory of 1,000,000 rows", figure, perRow, raw, "raw values", 3.0);
  }

  // 2. Reading the reply against the bare parse.
  for (int n : {10000, 100000, 1000000}) {
    if (!wanted("read")) break;
    const std::string text = n == 1000000 ? large : feeReply(n);
    std::string copy;
    pugi::xml_document doc;
    TRecordsetPtr rs;
    const int r = n < 1000000 ? rounds * 3 : rounds;
    auto s = Interleave(r, {{[&] {
                               doc.reset();
                               copy = text;
                             },
                             [&] { doc.load_buffer_inplace(copy.data(), copy.size(), pugi::parse_default, pugi::encoding_utf8); }},
                            {[&] { rs.reset(); }, [&] { rs = XmlToRecordSet(text.c_str()); }}});
    if (!rs || rs->RecordCount() != n) std::printf("the reader lost rows at %d\n", n);
    report.Ratio("XmlToRecordSet, " + thousands(n) + " rows", s[1], s[0], "pugixml parse", 2.0, n);
  }

  // 3. Sorting.
  if (wanted("sort")) {
    TRecordsetPtr rs = XmlToRecordSet(large.c_str());
    const kv_data::TRecordStore& store = rs->Store();
    const int text = rs->FindColumn("VC_LLR"), date = rs->FindColumn("D_JSRQ");
    std::vector<std::uint32_t> rows;
    std::vector<std::uint64_t> keys;
    auto s = Interleave(rounds, {{[&] { rs->SetSort(""); }, [&] { rs->SetSort("VC_LLR"); }},
                                 {[&] {
                                    rows.resize(store.RowCount());
                                    for (std::uint32_t i = 0; i < rows.size(); ++i) rows[i] = i;
                                  },
                                  [&] {
                                    std::stable_sort(rows.begin(), rows.end(), [&](std::uint32_t a, std::uint32_t b) {
                                      return CompareText(store.Text(text, a), store.Text(text, b)) < 0;
                                    });
                                  }},
                                 {[&] { rs->SetSort(""); }, [&] { rs->SetSort("D_JSRQ"); }},
                                 {[&] {
                                    rows.resize(store.RowCount());
                                    for (std::uint32_t i = 0; i < rows.size(); ++i) rows[i] = i;
                                  },
                                  [&] {
                                    keys.resize(rows.size());
                                    for (std::size_t i = 0; i < rows.size(); ++i)
                                      keys[i] = dateKey(store.Double(date, rows[i]));
                                    radixFloor(keys, rows);
                                  }}});
    report.Ratio("sort 1,000,000 rows by VC_LLR", s[0], s[1], "std::stable_sort", 2.0);
    report.Ratio("sort 1,000,000 rows by D_JSRQ", s[2], s[3], "radix sort", 2.0);
  }

  // 4. A reload that prunes a selection of 4,000 keys.
  if (wanted("locate")) {
    const std::string text = feeReply(100000);
    TComponent owner(nullptr);
    auto* ds = new TADODataSet(&owner);
    std::mt19937 rng(7);
    std::vector<Variant> selected;
    for (int i = 0; i < 4000; ++i) selected.emplace_back(static_cast<int>(1 + rng() % 120000));  // some gone
    int kept = 0;
    auto reload = [&](bool prune) {
      ds->DisableControls();
      ds->SetRecordset(XmlToRecordSet(text.c_str()));
      if (prune) {
        kept = 0;
        for (const Variant& key : selected) kept += ds->Locate("L_ID", key, TLocateOptions{loCaseInsensitive});
      }
      ds->Locate("L_ID", 50000, TLocateOptions{loCaseInsensitive});
      ds->EnableControls();
    };
    auto s = Interleave(rounds * 2, {[&] { reload(false); }, [&] { reload(true); }});
    report.Ratio("reload of 100,000 rows, 4,000 locates", s[1], s[0], "no locates", 1.2);
    report.Note("  keys still there", std::to_string(kept) + " of 4,000");
  }

  // 5. The find walk at two sizes.
  if (wanted("walk")) {
    const std::string small = feeReply(100000);
    TComponent owner(nullptr);
    auto* a = new TADODataSet(&owner);
    auto* b = new TADODataSet(&owner);
    auto s = Interleave(rounds, {{[&] { a->SetRecordset(XmlToRecordSet(small.c_str())); }, [&] { walk(a); }},
                                 {[&] { b->SetRecordset(XmlToRecordSet(large.c_str())); }, [&] { walk(b); }}});
    report.Ratio("find walk, 1,000,000 rows", s[1], s[0], "100,000 rows", 15.0);
  }
  return report.Finish();
}
