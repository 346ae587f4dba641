// Process-wide table of embedded resources.
#include "platform/rtl/Resources.h"

#include <algorithm>
#include <list>
#include <mutex>


#include "platform/base/SysUtils.h"
namespace {

// Keeps one list of resources for the whole process, reached through table() and guarded by its
// mutex. Registering appends, and the lookups walk from the back, so of two entries with the same
// module and name the later one answers. Once it is unregistered, the earlier one shows again.
struct Table {
  std::mutex Lock;
  // A list leaves its elements in place while others come and go, so a pointer from a lookup lasts
  // until its own entry is removed.
  std::list<TResource> Items;
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

bool RegisterResource(const char* Module, const char* Name, const char* FileName,
                      const unsigned char* Data, std::size_t Size) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.Lock);
  t.Items.push_back(TResource{Module, Name, FileName, Data, Size});
  return true;
}

void UnregisterResources(const void* Begin, const void* End) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.Lock);
  auto b = static_cast<const unsigned char*>(Begin);
  auto e = static_cast<const unsigned char*>(End);
  t.Items.remove_if([&](const TResource& r) { return r.Data >= b && r.Data < e; });
}

const TResource* FindResource(std::string_view Module, std::string_view Name) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.Lock);
  for (auto it = t.Items.rbegin(); it != t.Items.rend(); ++it)
    if (SameText(it->Module, Module) && SameText(it->Name, Name)) return &*it;
  return nullptr;
}

const TResource* FindResourceFile(std::string_view Module, std::string_view FileName) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.Lock);
  for (auto it = t.Items.rbegin(); it != t.Items.rend(); ++it)
    if (SameText(it->Module, Module) && SameText(it->FileName, FileName)) return &*it;
  return nullptr;
}

void ForEachResource(const std::function<void(const TResource&)>& Visit) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.Lock);
  // Visit runs under the lock, which is not recursive, so it must not call the lookups either.
  for (auto it = t.Items.rbegin(); it != t.Items.rend(); ++it) Visit(*it);
}
