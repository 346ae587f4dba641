// How cheap the message queue is: posting 1,000,000 messages to a window and
// then taking and dispatching them all, and the same interleaved one by one
// (post, peek, dispatch) as a busy user-interface loop does.
#include <benchmark/benchmark.h>

#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"

namespace {

constexpr int kMessages = 1'000'000;

LRESULT CountingProc(void* data, HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER) {
    *static_cast<std::int64_t*>(data) += static_cast<std::int64_t>(w);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

void PostThenDispatch(benchmark::State& state) {
  std::int64_t sum = 0;
  const HWND h = CreateWindowEx(0, "TBench", "", 0, 0, 0, 10, 10, 0, 0, MakeWndProc(&CountingProc, &sum));
  for (auto _ : state) {
    for (int i = 0; i < kMessages; ++i) PostMessage(h, WM_USER, 1, i);
    TMsg m;
    while (PeekMessage(m, 0, 0, 0, PM_REMOVE)) DispatchMessage(m);
  }
  if (sum != static_cast<std::int64_t>(kMessages) * state.iterations()) state.SkipWithError("messages lost");
  state.SetItemsProcessed(state.iterations() * kMessages);
  DestroyWindow(h);
}
BENCHMARK(PostThenDispatch)->Unit(benchmark::kMillisecond);

void PostAndDispatchOneByOne(benchmark::State& state) {
  std::int64_t sum = 0;
  const HWND h = CreateWindowEx(0, "TBench", "", 0, 0, 0, 10, 10, 0, 0, MakeWndProc(&CountingProc, &sum));
  for (auto _ : state) {
    TMsg m;
    for (int i = 0; i < kMessages; ++i) {
      PostMessage(h, WM_USER, 1, i);
      PeekMessage(m, 0, 0, 0, PM_REMOVE);
      TranslateMessage(m);
      DispatchMessage(m);
    }
  }
  if (sum != static_cast<std::int64_t>(kMessages) * state.iterations()) state.SkipWithError("messages lost");
  state.SetItemsProcessed(state.iterations() * kMessages);
  DestroyWindow(h);
}
BENCHMARK(PostAndDispatchOneByOne)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
