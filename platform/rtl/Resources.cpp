// Process-wide table of embedded resources.
#include "platform/rtl/Resources.h"

#include <algorithm>
#include <list>
#include <mutex>


#include "platform/base/SysUtils.h"
namespace {

struct Table {
  std::mutex Lock;
  std::list<TResource> Items;
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

bool RegisterResource(const char* module, const char* name, const char* fileName,
                      const unsigned char* data, std::size_t size) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.Lock);
  t.Items.push_back(TResource{module, name, fileName, data, size});
  return true;
}

void UnregisterResources(const void* begin, const void* end) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.Lock);
  auto b = static_cast<const unsigned char*>(begin);
  auto e = static_cast<const unsigned char*>(end);
  t.Items.remove_if([&](const TResource& r) { return r.Data >= b && r.Data < e; });
}

const TResource* FindResource(std::string_view module, std::string_view name) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.Lock);
  for (auto it = t.Items.rbegin(); it != t.Items.rend(); ++it)
    if (SameText(it->Module, module) && SameText(it->Name, name)) return &*it;
  return nullptr;
}

const TResource* FindResourceFile(std::string_view module, std::string_view fileName) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.Lock);
  for (auto it = t.Items.rbegin(); it != t.Items.rend(); ++it)
    if (SameText(it->Module, module) && SameText(it->FileName, fileName)) return &*it;
  return nullptr;
}

void ForEachResource(const std::function<void(const TResource&)>& visit) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.Lock);
  for (auto it = t.Items.rbegin(); it != t.Items.rend(); ++it) visit(*it);
}
