// Small services that several units of the module share: the table of
// security types, the shared settings block the host keeps for all of its
// libraries (opened when the library starts, closed when it unloads), and —
// through routines of the host's libraries loaded by file name — filling
// dictionaries, the database date, the business date and dialog skinning.
// Host routines are looked up at every use and each service degrades quietly
// when its library or routine is missing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/DateTime.h"
#include "platform/base/Variant.h"
#include "platform/win/Messages.h"
#include "platform/win/SharedMemory.h"

class TCustomForm;
class TStrings;

// Security types as code and name, in their stored order.
extern const char* const SecurityTypes[16][2];

// --- services of the host's libraries ------------------------------------------------------

// Fills ACodes and ACaptions (either may be null) in step from the host
// dictionary AName and answers the number of entries; 0, with both lists
// untouched, when the host's dictionary routine is missing. With entries and
// AShowCodes True — or, when AShowCodes is no Boolean (Null by default), for
// the book dictionaries "用户账套", "基金账套" and "管理账套" — each caption
// becomes code + "_" + caption. Each list's change notification fires once.
int FillDictionary(const std::string& AName, TStrings* ACodes, TStrings* ACaptions,
                   const Variant& AShowCodes = Variant::Null());
// The database server's current date-time; the local clock when the host's routine is missing.
TDateTime GetDatabaseDate();
// The business date: GetDatabaseDate plus the whole days of "AccountDateStep"
// in section "SysInfo" of the host's settings file (0 when the file or key is
// missing), with the time of day dropped.
TDateTime GetSettlementDate();
// Gives a dialog the host's skin (AValue as the host defines it; callers
// pass 0), only while the shared settings block is mapped and the host's
// skin routine exists; otherwise the dialog keeps the platform's look.
void SkinDialog(TCustomForm* AForm, std::int32_t AValue);

// --- the shared settings block ------------------------------------------------------------

// Size of the block in bytes.
constexpr std::size_t SharedBlockSize = 352;
// Byte offsets of the grid colours the module reads from the block.
constexpr std::size_t GridRowColorOffset = 256;
constexpr std::size_t GridAltRowColorOffset = 260;
constexpr std::size_t GridSelectColorOffset = 268;
constexpr std::size_t GridUnverifiedFontColorOffset = 308;

// The block's name for the host's application window: "GlobalMemoryVariantOf" + the handle in decimal.
std::string SharedBlockName(HWND AHandle);
// Opens the block of that application window, or creates it zero-filled when
// the host has not, and maps all of it. Does nothing while a mapping is held.
// EOSError when neither open nor create works, or when the view cannot be
// mapped (the handle is closed again then).
void OpenSharedBlock(HWND AHandle);
// Unmaps the view if there is one, then closes the mapping if there is one.
void CloseSharedBlock();
// The mapping's handle, 0 while none is held.
TSharedMemoryHandle SharedBlockHandle();
// The mapped view, null while none is mapped.
const void* SharedBlockView();
// The 32-bit value at that byte offset of the mapped block; 0 while no block
// is mapped or when the block (made by the host) is too short for it.
std::uint32_t SharedBlockValue(std::size_t Offset);
