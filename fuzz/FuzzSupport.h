// What the fuzz programs share: a property check that aborts (so libFuzzer
// keeps the input as a finding), and the split of one input into fields
// separated by NUL bytes, so seeds of structured inputs stay readable text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#define KV_FUZZ_EXPECT(cond)                                                                  \
  do {                                                                                        \
    if (!(cond)) {                                                                            \
      std::fprintf(stderr, "property broken: %s (%s:%d)\n", #cond, __FILE__, __LINE__);       \
      std::abort();                                                                           \
    }                                                                                         \
  } while (0)

namespace kvfuzz {

// The input as text (it may hold any byte, NUL included).
inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The first count fields of the input, split at NUL bytes; the last field
// takes the rest (NULs included); missing fields are empty.
inline std::vector<std::string> Fields(const std::uint8_t* data, std::size_t size, std::size_t count) {
  std::vector<std::string> fields(count);
  std::string_view rest = Text(data, size);
  for (std::size_t i = 0; i < count; ++i) {
    if (i + 1 == count) {
      fields[i] = std::string(rest);
      break;
    }
    const std::size_t nul = rest.find('\0');
    fields[i] = std::string(rest.substr(0, nul));
    if (nul == std::string_view::npos) break;
    rest.remove_prefix(nul + 1);
  }
  return fields;
}

}  // namespace kvfuzz
