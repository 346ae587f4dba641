// The data layer's performance figures on the fee settlement day layout with
// 1,000,000 rows, each printed beside the floor it must meet:
//   1. reading the XML reply: at most 2x the time of a bare pugixml parse;
//   2. sorting by one field: at most 2x std::stable_sort of the same keys;
//   3. 10,000 indexed locates: under 10x one linear locate of the last record;
//   4. the find walk (last to first, deleting every second record): 1,000,000
//      rows within 15x the time of 100,000;
//   5. memory: at most 3x the raw values, in bytes per row.
// A small driver (best of three runs each) so that the output is just these lines.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <pugixml.hpp>
#include <random>
#include <string>
#include <vector>

#include "platform/base/DateTime.h"
#include "platform/data/ADODataSet.h"
#include "platform/data/RecordStore.h"
#include "platform/data/XmlRecordset.h"
#include "platform/data/XmlRecordsetWriter.h"

namespace {

double seconds(const std::function<void()>& f, int runs = 3) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

std::vector<TColumnDef> feeColumns() {
  std::vector<TColumnDef> c(8);
  const char* names[] = {"L_ID", "L_ZTBH", "L_FYLB", "L_JSFS", "D_JSRQ", "L_TXTS", "state", "VC_LLR"};
  for (int i = 0; i < 8; ++i) {
    c[std::size_t(i)].Name = names[i];
    c[std::size_t(i)].Type = adInteger;
  }
  c[0].Nullable = false;
  c[4].Type = adDBTimeStamp;
  c[7].Type = adVarWChar;
  c[7].DefinedSize = 20;
  return c;
}

// A reply as the server writes it; rawBytes gets the size of the values themselves.
std::string feeReply(int rows, double& rawBytes) {
  TXmlRecordsetWriter w(feeColumns());
  std::mt19937 rng(42);
  const int fylb[] = {1, 2, 3, 99};
  TDateTime base = EncodeDate(2024, 1, 1);
  std::size_t text = 0;
  std::vector<Variant> v(8);
  for (int i = 1; i <= rows; ++i) {
    std::string user = std::to_string(1001 + rng() % 20);
    text += user.size();
    v[0] = i;
    v[1] = static_cast<int>(1000 + rng() % 500);
    v[2] = fylb[rng() % 4];
    v[3] = fylb[rng() % 4];
    v[4] = Variant::FromDate(base + static_cast<double>(rng() % 1000));
    v[5] = static_cast<int>(rng() % 31);
    v[6] = static_cast<int>(rng() % 6);
    v[7] = user;
    w.AddRow(v);
  }
  rawBytes = 7 * 4 + 8 + static_cast<double>(text) / rows;  // six integers + state, a date, the text
  return w.Finish();
}

std::size_t heapInUse() {
  malloc_trim(0);
  return mallinfo2().uordblks;
}

void line(const char* what, const std::string& figure, const std::string& floor, bool ok) {
  std::printf("%-44s %-34s floor: %-22s %s\n", what, figure.c_str(), floor.c_str(), ok ? "ok" : "MISSED");
}

std::string fmt(const char* f, double a, double b = 0, double c = 0) {
  char buf[160];
  std::snprintf(buf, sizeof buf, f, a, b, c);
  return buf;
}

double findWalk(const std::string& xml) {
  TComponent owner(nullptr);
  auto* ds = new TADODataSet(&owner);
  double best = 1e300;
  for (int run = 0; run < 3; ++run) {
    ds->SetRecordset(LoadRecordsetFromXml(xml, nullptr));
    TField* id = ds->FieldByName("L_ID");
    auto t0 = std::chrono::steady_clock::now();
    ds->DisableControls();
    ds->Last();
    while (!ds->Bof()) {
      if (id->AsInteger() % 2 == 0)
        ds->Delete();
      else
        ds->Prior();
    }
    ds->EnableControls();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

}  // namespace

int main() {
  const int n = 1000000;
  double raw = 0;
  std::string xml = feeReply(n, raw);
  std::printf("fee settlement day layout, %d rows, %.1f MB of XML\n\n", n, xml.size() / 1e6);
  bool all = true;

  // 1. Reading the reply.
  double parse = seconds([&] {
    pugi::xml_document doc;
    doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
  });
  TRecordsetPtr rs;
  double load = seconds([&] { rs = LoadRecordsetFromXml(xml, nullptr); });
  bool ok = load <= 2 * parse;
  all &= ok;
  line("1. read XML into a recordset", fmt("%.0f ms (parse alone %.0f ms) = %.2fx", load * 1e3, parse * 1e3, load / parse),
       "<= 2.00x the parse", ok);

  // 2. Sorting by one field.
  const int col = rs->FindColumn("D_JSRQ");
  std::vector<double> keys(static_cast<std::size_t>(n));
  for (int r = 0; r < n; ++r) keys[std::size_t(r)] = rs->Store().Double(col, static_cast<std::uint32_t>(r));
  double stdSort = seconds([&] {
    std::vector<double> k = keys;
    std::stable_sort(k.begin(), k.end());
  });
  double ourSort = seconds([&] {
    rs->SetSort("");
    rs->SetSort("D_JSRQ ASC");
  });
  ok = ourSort <= 2 * stdSort;
  all &= ok;
  line("2. sort by D_JSRQ", fmt("%.0f ms (std::stable_sort %.0f ms) = %.2fx", ourSort * 1e3, stdSort * 1e3, ourSort / stdSort),
       "<= 2.00x stable_sort", ok);
  rs->SetSort("");

  // 3. Locate: one linear search for the last record, then 10,000 through an index.
  TComponent owner(nullptr);
  auto* ds = new TADODataSet(&owner);
  ds->SetRecordset(rs);
  double scan = seconds([&] { ds->First(), ds->Locate("L_ID", n, {}); });
  rs->AddIndex("L_ID");
  std::mt19937 rng(7);
  double indexed = seconds([&] {
    for (int i = 0; i < 10000; ++i) ds->Locate("L_ID", static_cast<int>(1 + rng() % n), {});
  });
  ok = indexed < 10 * scan;
  all &= ok;
  line("3. locate by L_ID", fmt("10,000 indexed %.1f ms, one scan %.1f ms = %.2fx", indexed * 1e3, scan * 1e3, indexed / scan),
       "< 10x one scan", ok);
  ds->SetRecordset(nullptr);

  // 4. The find walk at two sizes.
  double rawSmall = 0;
  std::string small = feeReply(n / 10, rawSmall);
  double walkSmall = findWalk(small);
  double walkLarge = findWalk(xml);
  ok = walkLarge <= 15 * walkSmall;
  all &= ok;
  line("4. find walk, deleting every second record",
       fmt("1M %.0f ms, 100k %.1f ms = %.1fx", walkLarge * 1e3, walkSmall * 1e3, walkLarge / walkSmall),
       "<= 15x the 100k time", ok);

  // 5. Memory of a loaded recordset (the parsed document is gone by then).
  rs.reset();
  std::size_t before = heapInUse();
  TRecordsetPtr held = LoadRecordsetFromXml(xml, nullptr);
  std::size_t after = heapInUse();
  double perRow = static_cast<double>(after - before) / n;
  ok = perRow <= 3 * raw;
  all &= ok;
  line("5. memory", fmt("%.1f bytes/row (raw values %.1f) = %.2fx", perRow, raw, perRow / raw), "<= 3.00x raw", ok);

  std::printf("\n%s\n", all ? "all figures meet their floors" : "SOME FIGURES MISS THEIR FLOORS");
  return all ? 0 : 1;
}
