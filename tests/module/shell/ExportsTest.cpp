// The plug-in's exports as the host meets them: found by name, nothing else
// exported, independent windows owned by the application, lists placed in
// the caller's control, and the business-window interface whose reference
// counting leaves the window alone.
#include <elf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "PluginHost.h"
#include "host/kvfa/BusinessFormIntf.h"
#include "platform/forms/Application.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/rtl/Rtti.h"

namespace {

// The names of the symbols the library defines and exports, from its ELF dynamic symbol table.
std::set<std::string> ExportedSymbols(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<std::string> names;
  // A file that cannot be opened gives an empty image and ends here with an empty set, before the
  // header is read. The comparison in the test then fails instead of the program crashing.
  if (image.size() < sizeof(Elf64_Ehdr)) return names;
  const auto* ehdr = reinterpret_cast<const Elf64_Ehdr*>(image.data());
  if (std::string_view(reinterpret_cast<const char*>(ehdr->e_ident), SELFMAG) != ELFMAG ||
      ehdr->e_ident[EI_CLASS] != ELFCLASS64)
    return names;
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(image.data() + ehdr->e_shoff);
  for (int i = 0; i < ehdr->e_shnum; ++i) {
    if (sections[i].sh_type != SHT_DYNSYM) continue;
    // In ELF, sh_link of a symbol table section is the index of the string table that holds its
    // names; st_name is an offset into that table.
    const Elf64_Shdr& strtab = sections[sections[i].sh_link];
    const auto* syms = reinterpret_cast<const Elf64_Sym*>(image.data() + sections[i].sh_offset);
    const std::size_t count = sections[i].sh_size / sizeof(Elf64_Sym);
    for (std::size_t k = 0; k < count; ++k) {
      const Elf64_Sym& s = syms[k];
      const int bind = ELF64_ST_BIND(s.st_info);
      // Undefined entries are the library's imports, and local symbols cannot be linked to from
      // outside, so both are left out.
      if (s.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK)) continue;
      // Protected symbols can be found from outside just as default ones can; hidden and internal
      // ones cannot.
      if (ELF64_ST_VISIBILITY(s.st_other) != STV_DEFAULT && ELF64_ST_VISIBILITY(s.st_other) != STV_PROTECTED)
        continue;
      names.insert(image.data() + strtab.sh_offset + s.st_name);
    }
  }
  return names;
}

// Hears when a component it watches is freed.
class TFreeWatcher : public TComponent {
 public:
  // The call is made on the watcher, yet the link works in both directions: freeing the watched
  // component reaches Notification below.
  explicit TFreeWatcher(TComponent* watched) : TComponent(nullptr) { FreeNotification(watched); }
  bool Freed = false;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // The flag does not record which component went, so one watcher serves one watched component.
    // Its own removal is excluded.
    if (Operation == opRemove && AComponent != this) Freed = true;
  }
};

class PluginExports : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so the tests can call the exports
  // without checking Module again. Plugin is destroyed after the body, so windows have to be freed
  // within it, while the library holding their code is still loaded.
  void SetUp() override { ASSERT_NE(Plugin.Module, nullptr) << LastLibraryError().Message; }
  TPluginScope Plugin;
};

// A plain TEST without the fixture is enough, since the symbols are read from the file and the
// library need not be loaded.
TEST(PluginSymbols, OnlyTheTwoEntryPointsAreExported) {
  EXPECT_EQ(ExportedSymbols(PluginPath()), (std::set<std::string>{"SHOW_QAVIN_PLUS", "SHOW_QAVIN_PLUS_LIST"}));
}

TEST_F(PluginExports, EntryPointsAreFoundByName) {
  EXPECT_NE(Plugin.ShowQavinPlus, nullptr);
  EXPECT_NE(Plugin.ShowQavinPlusList, nullptr);
  EXPECT_EQ(GetProcAddress(Plugin.Module, "OpenSharedBlock"), nullptr);
}

TEST_F(PluginExports, StatusIsZeroedAndMayBeNull) {
  // Starting from 7 shows that the 0 was written by the call and was not there before.
  std::int32_t status = 7;
  TCustomForm* withStatus = Plugin.ShowQavinPlus(u"业务", 3, &status);
  EXPECT_EQ(status, 0);
  TCustomForm* withoutStatus = Plugin.ShowQavinPlus(nullptr, 0, nullptr);
  EXPECT_NE(withoutStatus, nullptr);
  FreeObject(withStatus);
  FreeObject(withoutStatus);
}

TEST_F(PluginExports, WindowsAreIndependentHiddenAndOwnedByTheApplication) {
  TCustomForm* first = Plugin.ShowQavinPlus(u"", 0, nullptr);
  TCustomForm* second = Plugin.ShowQavinPlus(u"", 0, nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, first);
  for (TCustomForm* w : {first, second}) {
    EXPECT_EQ(w->ClassName(), "TFrmQAVIN_PLUS");
    EXPECT_EQ(w->Owner(), Application());
    EXPECT_FALSE(w->Visible());
    EXPECT_EQ(w->Caption(), "FrmQAVIN_PLUS");
  }
  EXPECT_NE(first->Name(), second->Name());
  // Both windows use the one block the library opened.
  EXPECT_EQ(BlockMappings().size(), 1u);

  // Watching the second window while the first is freed shows that neither depends on the other.
  // The block stays mapped meanwhile, as it belongs to the library and not to a window.
  TFreeWatcher watcher(second);
  FreeObject(first);
  EXPECT_FALSE(watcher.Freed);
  EXPECT_EQ(Application()->FindComponent(second->Name()), second);
  EXPECT_EQ(BlockMappings().size(), 1u);
  FreeObject(second);
  EXPECT_TRUE(watcher.Freed);
}

TEST_F(PluginExports, ListsSitInTheCallersControlWithoutNames) {
  TForm* host = New<TForm>(nullptr);
  host->SetBounds(0, 0, 800, 600);
  TCustomFrame* first = Plugin.ShowQavinPlusList(host, 1, nullptr, nullptr);
  TCustomFrame* second = Plugin.ShowQavinPlusList(host, 1, nullptr, nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, first);
  for (TCustomFrame* f : {first, second}) {
    EXPECT_EQ(f->ClassName(), "TFramQAVIN_PLUS_List");
    EXPECT_TRUE(f->InheritsFrom(GetClass("TFramQAVIN_PLUS_List")));
    // Components with one owner may not share a non-empty name, so leaving the names empty lets
    // both lists live under the same host.
    EXPECT_EQ(f->Name(), "");
    EXPECT_EQ(f->Owner(), host);
    EXPECT_EQ(f->Parent(), host);
    EXPECT_EQ(f->Align(), alClient);
  }
  EXPECT_EQ(first->BoundsRect(), host->ClientRect());
  TFreeWatcher watcher(first);
  FreeObject(host);  // the lists go with their owner
  EXPECT_TRUE(watcher.Freed);
}

TEST_F(PluginExports, InterfaceReferenceCountingLeavesTheWindowAlive) {
  TCustomForm* window = Plugin.ShowQavinPlus(u"", 0, nullptr);
  TFreeWatcher watcher(window);

  IKvBusinessForm* intf = nullptr;
  ASSERT_TRUE(Supports(window, IID_IKvBusinessForm, reinterpret_cast<void**>(&intf)));
  ASSERT_NE(intf, nullptr);
  EXPECT_EQ(intf->GetBusinessState(), 0);
  intf->RebuildBusinessTree();
  intf->AddRef();
  // Three releases outnumber the references taken, one by Supports and one by AddRef. An object
  // that counted them would have destroyed itself here, so the window's life must depend on
  // FreeObject alone.
  for (int i = 0; i < 3; ++i) intf->Release();
  EXPECT_FALSE(watcher.Freed);
  EXPECT_EQ(window->ClassName(), "TFrmQAVIN_PLUS");

  void* base = nullptr;
  EXPECT_EQ(intf->QueryInterface(IID_IInterface, &base), S_OK);
  EXPECT_NE(base, nullptr);
  // The non-null start value shows that a refused query clears the caller's pointer.
  void* other = reinterpret_cast<void*>(1);
  EXPECT_EQ(intf->QueryInterface(TGUID::FromString("{00000000-0000-0000-0000-000000000001}"), &other),
            E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);

  TForm* plain = New<TForm>(nullptr);
  EXPECT_FALSE(Supports(plain, IID_IKvBusinessForm));
  FreeObject(plain);
  FreeObject(window);
  EXPECT_TRUE(watcher.Freed);
}

}  // namespace
