// Shared benchmark helpers (see BenchKit.h).
#include "BenchKit.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace kvbench {

namespace {

std::vector<double> sorted(const std::vector<double>& v) {
  // Sorts a copy, so a sample's Seconds stay in round order, which Sum needs to pair them.
  std::vector<double> s = v;
  std::sort(s.begin(), s.end());
  return s;
}

// A field of /proc/self/status in bytes ("VmRSS:   1234 kB").
std::size_t statusField(const char* name) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(name);
  while (std::getline(in, line))
    if (line.compare(0, n, name) == 0 && line.size() > n && line[n] == ':')
      return static_cast<std::size_t>(std::strtoull(line.c_str() + n + 1, nullptr, 10)) * 1024;
  // Also reached when the file cannot be opened, so 0 means "unknown".
  return 0;
}

// The format must take exactly one double; text beyond 63 characters is cut off.
std::string format(const char* f, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, v);
  return buf;
}

// Display width of UTF-8 text: one column a character.
std::size_t width(const std::string& s) {
  std::size_t w = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: "管理" is 6 bytes but counts 2.
  for (unsigned char c : s) w += (c & 0xC0) != 0x80;
  return w;
}

// Text already wider than the column is returned whole; the comparison also keeps the unsigned
// subtraction from wrapping.
std::string pad(const std::string& s, std::size_t w) { return s + std::string(w > width(s) ? w - width(s) : 0, ' '); }

}  // namespace

double TSample::Median() const {
  if (Seconds.empty()) return 0;
  std::vector<double> s = sorted(Seconds);
  const std::size_t n = s.size();
  // An even count takes the mean of the middle two: 1, 2, 4, 10 gives 3.
  return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
}

double TSample::Min() const { return Seconds.empty() ? 0 : *std::min_element(Seconds.begin(), Seconds.end()); }
double TSample::Max() const { return Seconds.empty() ? 0 : *std::max_element(Seconds.begin(), Seconds.end()); }

double TSample::Spread() const {
  const double m = Median();
  // Half the range relative to the median: runs of 9, 10 and 12 give 3 / 2 / 10 = 0.15, which
  // Timing prints as +/-15%.
  return m > 0 ? (Max() - Min()) / 2 / m : 0;
}

std::vector<TSample> Interleave(int rounds, const std::vector<TPath>& paths, bool warmUp) {
  std::vector<TSample> out(paths.size());
  // The warm-up runs each path once, untimed, so first-use costs stay out of the samples.
  if (warmUp)
    for (const TPath& p : paths) {
      if (p.Prepare) p.Prepare();
      p.Run();
    }
  for (int r = 0; r < rounds; ++r) {
    for (std::size_t k = 0; k < paths.size(); ++k) {
      // Odd rounds go backwards (0, 1, 2, then 2, 1, 0), so a slow drift of the machine does not
      // always burden the same path.
      const std::size_t i = r % 2 == 0 ? k : paths.size() - 1 - k;
      // Prepare is optional and finishes before the clock starts, so its cost is not measured.
      if (paths[i].Prepare) paths[i].Prepare();
      const auto t0 = std::chrono::steady_clock::now();
      paths[i].Run();
      out[i].Seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
  }
  return out;
}

TSample Sum(const TSample& a, const TSample& b) {
  TSample s;
  // Adds the runs round by round; rounds that only one sample has are dropped.
  for (std::size_t i = 0; i < a.Seconds.size() && i < b.Seconds.size(); ++i)
    s.Seconds.push_back(a.Seconds[i] + b.Seconds[i]);
  return s;
}

int Rounds(int fallback) {
  const char* v = std::getenv("KV_BENCH_ROUNDS");
  if (v == nullptr || *v == '\0') return fallback;
  // Text that is no number reads as 0 and so becomes 3 rounds; the fallback itself is not raised
  // to that minimum.
  return std::max(3, std::atoi(v));
}

std::size_t CurrentRss() { return statusField("VmRSS"); }
std::size_t PeakRss() { return statusField("VmHWM"); }

bool ResetPeakRss() {
  // "5" resets the high-water mark to the present resident set.
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
  // Without the flush the write could still be buffered, and a refusal by the kernel would not
  // show in the returned state.
  out.flush();
  return static_cast<bool>(out);
}

std::string Ms(double seconds) {
  const double ms = seconds * 1e3;
  return format(ms >= 100 ? "%.0f ms" : ms >= 10 ? "%.1f ms" : "%.2f ms", ms);
}

std::string PerRow(double seconds, double rows) { return format("%.0f ns/row", seconds * 1e9 / rows); }
std::string Mb(double bytes) { return format("%.1f MB", bytes / 1e6); }
std::string Timing(const TSample& s) { return Ms(s.Median()) + format(" +/-%.0f%%", s.Spread() * 100); }

TReport::TReport(std::string program) : FProgram(std::move(program)) {}

void TReport::Ratio(const std::string& what, const TSample& measured, const TSample& floor,
                    const std::string& floorName, double limit, double rows) {
  std::string m = Timing(measured), f = floorName + " " + Timing(floor);
  if (rows > 0) {
    m += " (" + PerRow(measured.Median(), rows) + ")";
    f += " (" + PerRow(floor.Median(), rows) + ")";
  }
  const double ratio = floor.Median() > 0 ? measured.Median() / floor.Median() : 0;
  // The verdict uses the unrounded ratio: 1.504 against a limit of 1.5 prints as 1.50x and still
  // misses.
  FRows.push_back({what, m, f, format("%.2fx", ratio), format("<= %.2fx", limit), ratio <= limit ? 1 : 0});
}

// The caller formats the figure's text; value and floor serve only to compute the ratio.
void TReport::Figure(const std::string& what, const std::string& figure, double value, double floor,
                     const std::string& floorName, double limit) {
  const double ratio = floor > 0 ? value / floor : 0;
  FRows.push_back({what, figure, floorName, format("%.2fx", ratio), format("<= %.2fx", limit), ratio <= limit ? 1 : 0});
}

void TReport::Note(const std::string& what, const std::string& figure) {
  // Verdict -1 marks a row that is printed but neither judged nor written to the summary.
  FRows.push_back({what, figure, "", "", "", -1});
}

int TReport::Finish() {
  const bool tty = isatty(STDOUT_FILENO) != 0;
  // Starting widths leave room for the headings even when every cell is shorter.
  std::size_t w[5] = {6, 8, 5, 5, 6};
  for (const TRow& r : FRows) {
    w[0] = std::max(w[0], width(r.What));
    w[1] = std::max(w[1], width(r.Figure));
    w[2] = std::max(w[2], width(r.Floor));
    w[3] = std::max(w[3], width(r.Ratio));
    w[4] = std::max(w[4], width(r.Limit));
  }
  std::printf("%s  %s  %s  %s  %s  result\n", pad("target", w[0]).c_str(), pad("measured", w[1]).c_str(),
              pad("floor", w[2]).c_str(), pad("ratio", w[3]).c_str(), pad("limit", w[4]).c_str());
  bool all = true;
  FILE* summary = nullptr;
  // Appending lets several programs gather their rows in one file. If it cannot be opened, summary
  // stays null and the table is still printed.
  if (const char* path = std::getenv("KV_BENCH_SUMMARY"); path && *path) summary = std::fopen(path, "a");
  for (const TRow& r : FRows) {
    std::string verdict = r.Verdict < 0 ? "" : r.Verdict ? "met" : "MISSED";
    if (r.Verdict == 0) all = false;
    std::string shown = verdict;
    // Colour goes only to a terminal and only into the last, unpadded column, so the escape bytes
    // cannot upset the alignment; the summary gets the plain verdict.
    if (tty && r.Verdict >= 0) shown = (r.Verdict ? "\033[32m" : "\033[1;31m") + verdict + "\033[0m";
    std::printf("%s  %s  %s  %s  %s  %s\n", pad(r.What, w[0]).c_str(), pad(r.Figure, w[1]).c_str(),
                pad(r.Floor, w[2]).c_str(), pad(r.Ratio, w[3]).c_str(), pad(r.Limit, w[4]).c_str(), shown.c_str());
    if (summary && r.Verdict >= 0)
      std::fprintf(summary, "%s\t%s\t%s\t%s\t%s\t%s\t%s\n", FProgram.c_str(), r.What.c_str(), r.Figure.c_str(),
                   r.Floor.c_str(), r.Ratio.c_str(), r.Limit.c_str(), verdict.c_str());
  }
  if (summary) std::fclose(summary);
  std::fflush(stdout);
  // Meant as the process exit status: a single missed row makes it 1.
  return all ? 0 : 1;
}

}  // namespace kvbench
