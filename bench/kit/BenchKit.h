// What the benchmark drivers share, so that a reviewer can trust their figures:
//  - Interleave runs the floor and the measured paths of a target in the same
//    rounds, one after the other on the same warm heap, turning the order
//    each round, and keeps every round's time (median and spread reported);
//  - the resident set's high-water mark of the process (reset, read);
//  - TReport, the table of targets a driver prints (colours only on a
//    terminal) whose Finish answers the exit status: non-zero when a target
//    is missed. Rows also go to the file named by KV_BENCH_SUMMARY, one line
//    each, for scripts/bench to print one table of every driver.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace kvbench {

// Seconds of one path over the rounds.
struct TSample {
  std::vector<double> Seconds;
  double Median() const;
  double Min() const;
  double Max() const;
  // Half the distance between min and max, relative to the median ("+/-4%").
  double Spread() const;
};

// One path of a target: Run is timed; Prepare, when set, runs untimed just
// before it (a fresh copy of the input, freeing the last round's result).
struct TPath {
  template <class R>
  TPath(R run) : Run(std::move(run)) {}
  template <class P, class R>
  TPath(P prepare, R run) : Prepare(std::move(prepare)), Run(std::move(run)) {}
  std::function<void()> Prepare, Run;
};

// Runs every path once a round for `rounds` rounds (the first path first in
// even rounds, the last first in odd ones) after one untimed warm-up round,
// and answers one sample per path, in the order given.
std::vector<TSample> Interleave(int rounds, const std::vector<TPath>& paths, bool warmUp = true);
// Round by round sum of samples (a floor made of several steps).
TSample Sum(const TSample& a, const TSample& b);

// Rounds from KV_BENCH_ROUNDS when set (at least 3), else the default.
int Rounds(int fallback);

// Bytes of the resident set now, and its high-water mark since the start or
// the last ResetPeakRss (false when the kernel cannot reset it).
std::size_t CurrentRss();
std::size_t PeakRss();
bool ResetPeakRss();

// Text helpers for figures.
std::string Ms(double seconds);          // "12.3 ms", "0.85 ms", "1234 ms"
std::string PerRow(double seconds, double rows);  // "123 ns/row"
std::string Mb(double bytes);            // "125.1 MB"
std::string Timing(const TSample& s);    // "12.3 ms +/-4%"

class TReport {
 public:
  explicit TReport(std::string program);
  // measured ≤ limit × floor, both timed samples (medians compared).
  void Ratio(const std::string& what, const TSample& measured, const TSample& floor,
             const std::string& floorName, double limit, double rows = 0);
  // Any figure against a limit: value ≤ limit × floor.
  void Figure(const std::string& what, const std::string& figure, double value, double floor,
              const std::string& floorName, double limit);
  // A line of context without a target.
  void Note(const std::string& what, const std::string& figure);
  // Prints the table; 0 when every target is met, 1 otherwise.
  int Finish();

 private:
  struct TRow {
    std::string What, Figure, Floor, Ratio, Limit;
    int Verdict;  // -1 note, 0 missed, 1 met
  };
  std::string FProgram;
  std::vector<TRow> FRows;
};

}  // namespace kvbench
