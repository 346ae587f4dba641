// What the small benchmark drivers share: a measured path (its untimed
// preparation and its timed work) and two paths run alternately on the same
// warm heap, compared by their medians with the spread of the runs beside them,
// and the line that reports a figure beside its floor.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

// One measured path: what each run needs first (not timed), and the run.
struct TPath {
  std::function<void()> Prepare;
  std::function<void()> Work;
};

// The median seconds of each path and the spread (slowest / fastest run).
struct TFigures {
  double A, B, SpreadA, SpreadB;
};

// Runs the two paths alternately, Rounds times each.
inline TFigures Interleaved(const TPath& A, const TPath& B, int Rounds) {
  std::vector<double> a, b;
  auto time = [](const TPath& p) {
    p.Prepare();
    const auto t0 = std::chrono::steady_clock::now();
    p.Work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  };
  for (int i = 0; i < Rounds; ++i) {
    a.push_back(time(A));
    b.push_back(time(B));
  }
  auto median = [](std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const double ma = median(a), mb = median(b);
  return {ma, mb, a.back() / a.front(), b.back() / b.front()};
}

// Prints the two medians (times Scale, in Unit) with their spreads and the
// ratio B / A beside Floor; answers whether the ratio is at most Floor.
inline bool Report(const char* What, const TFigures& F, double Floor, double Scale, const char* Unit) {
  const double ratio = F.B / F.A;
  const bool ok = ratio <= Floor;
  std::printf("%-44s %8.1f %s (x%.2f) %8.1f %s (x%.2f)  ratio %5.2f  floor: at most %4.1f  %s\n", What, F.A * Scale,
              Unit, F.SpreadA, F.B * Scale, Unit, F.SpreadB, ratio, Floor, ok ? "ok" : "MISSED");
  return ok;
}
