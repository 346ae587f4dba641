// The module's shared services (see kvPubUtils.h). The module state is the
// shared settings block's handle and view; nothing else is kept between calls.
#include "module/shell/kvPubUtils.h"

#include <algorithm>
#include <cstring>

#include "host/kvcommon/kvCommonExports.h"
#include "host/kvfa/FrameworkUtils.h"
#include "host/kvlib/kvIniFile.h"
#include "host/kvskin/kvSkinExports.h"
#include "platform/base/ScopeGuard.h"
#include "platform/base/SysUtils.h"
#include "platform/rtl/StringList.h"

// Serves the module from two sources: host routines found by name, and one mapped view of shared
// memory. The dictionary, date and skinning functions look up their routine on each call and
// answer 0, the local clock or nothing when the lookup gives null. GetSettlementDate builds on
// GetDatabaseDate and so inherits its fallback to the clock. OpenSharedBlock sets the handle, view
// and size below and CloseSharedBlock clears them, so SharedBlockValue and SkinDialog have an
// effect only between those two calls.
const char* const SecurityTypes[16][2] = {
    {"1", "股票"},      {"2", "债券"},       {"3", "回购"},     {"4", "基金"},
    {"5", "权证"},      {"6", "股指期货"},   {"7", "商品期货"}, {"11", "理财产品"},
    {"10", "期权"},     {"14", "商品现货"},  {"15", "债券预发行"}, {"8", "外汇期货"},
    {"9", "国债期货"},  {"12", "股票期权"},  {"13", "指数期权"}, {"16", "个股期权"},
};

namespace {

// The dictionaries of account sets ("books"), whose captions carry their codes.
bool IsBookDictionary(const std::string& AName) {
  return AName == "用户账套" || AName == "基金账套" || AName == "管理账套";
}

// Nonzero means "already open" to OpenSharedBlock, so it is stored only after the mapping has
// succeeded.
TSharedMemoryHandle blockHandle = 0;
void* blockView = nullptr;
std::size_t blockViewSize = 0;

}  // namespace

int FillDictionary(const std::string& AName, TStrings* ACodes, TStrings* ACaptions, const Variant& AShowCodes) {
  auto fill = reinterpret_cast<TFillDictionaryToItems>(GetLibProcAddress("kvCommon.dll", "FillDictionaryToItems"));
  if (fill == nullptr) return 0;
  // Both locks last until the function returns, so the caption rewrite below belongs to the same
  // update as the fill.
  TUpdateLock<TStrings> codesUpdate(ACodes);
  TUpdateLock<TStrings> captionsUpdate(ACaptions);
  const int n = fill(AName.c_str(), ACodes, ACaptions);
  if (n > 0 && ACodes != nullptr && ACaptions != nullptr) {
    // A Boolean argument wins over the name: False leaves even a book dictionary's captions bare.
    const bool showCodes = VarType(AShowCodes) == varBoolean ? AShowCodes.AsBoolean() : IsBookDictionary(AName);
    if (showCodes) {
      // The smallest of the three counts keeps every index valid in both lists. Code "1" with
      // caption "股票" becomes "1_股票".
      const int count = std::min({n, ACodes->Count(), ACaptions->Count()});
      for (int i = 0; i < count; ++i) ACaptions->Put(i, ACodes->Get(i) + "_" + ACaptions->Get(i));
    }
  }
  return n;
}

TDateTime GetDatabaseDate() {
  auto databaseDate = reinterpret_cast<TGetDatabaseDate>(GetLibProcAddress("kvCommon.dll", "GetDatabaseDate"));
  return databaseDate != nullptr ? databaseDate() : Now();
}

TDateTime GetSettlementDate() {
  int step = 0;
  ReadIniValue(IniFilename, "SysInfo", "AccountDateStep", step);
  // Days are the whole part of a TDateTime and the time its fraction: 45000.75 with a step of 1
  // gives 45001.75, cut to 45001.
  return static_cast<TDateTime>(Trunc(GetDatabaseDate() + step));
}

void SkinDialog(TCustomForm* AForm, std::int32_t AValue) {
  auto skin = reinterpret_cast<TSkinDialogForm>(GetLibProcAddress("kvSkin.dll", "SkinDialogForm"));
  if (skin != nullptr && blockView != nullptr) skin(AForm, AValue);
}

std::string SharedBlockName(HWND AHandle) {
  return "GlobalMemoryVariantOf" + std::to_string(AHandle);
}

void OpenSharedBlock(HWND AHandle) {
  if (blockHandle != 0) return;
  const std::string name = SharedBlockName(AHandle);
  TSharedMemoryHandle handle = OpenSharedMemory(name);
  if (handle == 0) handle = CreateSharedMemory(name, SharedBlockSize);
  // If mapping throws, the guard closes the handle while blockHandle is still 0, so a later call
  // can try again.
  TScopeGuard closeOnError([handle] { CloseSharedMemory(handle); });
  blockView = MapSharedMemory(handle);
  closeOnError.Dismiss();
  blockHandle = handle;
  // The real size is asked for because an opened block has the length its creator chose, not
  // necessarily SharedBlockSize.
  blockViewSize = SharedMemorySize(handle);
}

void CloseSharedBlock() {
  if (blockView != nullptr) {
    UnmapSharedMemory(blockView);
    blockView = nullptr;
    blockViewSize = 0;
  }
  if (blockHandle != 0) {
    CloseSharedMemory(blockHandle);
    blockHandle = 0;
  }
}

TSharedMemoryHandle SharedBlockHandle() { return blockHandle; }

const void* SharedBlockView() { return blockView; }

std::uint32_t SharedBlockValue(std::size_t Offset) {
  // In a view of 352 bytes, offset 348 is the last one read (348 + 4 = 352); 349 answers 0.
  // Callers cannot tell this 0 from a stored 0.
  if (blockView == nullptr || Offset + sizeof(std::uint32_t) > blockViewSize) return 0;
  std::uint32_t value = 0;
  // Copying bytes lets Offset be unaligned, which a cast to a 32-bit pointer would not.
  std::memcpy(&value, static_cast<const unsigned char*>(blockView) + Offset, sizeof value);
  return value;
}
