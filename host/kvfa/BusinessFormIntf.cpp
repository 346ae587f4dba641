// Interface identifiers and the Supports query.
#include "host/kvfa/BusinessFormIntf.h"

#include <cstdio>

#include "platform/base/Exceptions.h"
#include "platform/rtl/Object.h"

namespace {

// Answers 0 to 15 for a hex digit of either case and -1 for other characters, so FromString can
// spot a bad pair by a negative half.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Walks the text and the shape side by side: braces and hyphens must match exactly, and each pair
// of x places becomes one byte.
TGUID TGUID::FromString(std::string_view text) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
  static const char shape[] = "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
  // The length is checked first because the loop indexes both strings by i and reads text[i + 1];
  // x places come in even runs, so that read stays inside the text.
  if (text.size() != sizeof shape - 1) throw EConvertError("'" + std::string(text) + "' is not a valid GUID");
  std::uint8_t bytes[16] = {};
  int n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (shape[i] != 'x') {
      if (text[i] != shape[i]) throw EConvertError("'" + std::string(text) + "' is not a valid GUID");
      continue;
    }
    int hi = hexValue(text[i]), lo = hexValue(text[i + 1]);
    if (hi < 0 || lo < 0) throw EConvertError("'" + std::string(text) + "' is not a valid GUID");
    bytes[n++] = static_cast<std::uint8_t>(hi * 16 + lo);
    // Together with the loop's own step this passes both digits of the pair.
    ++i;
  }
  TGUID g;
  // The first digits are the most significant, whatever the machine's byte order: 49, AB, FB, 68
  // give 0x49ABFB68.
  g.D1 = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) |
         bytes[3];
  g.D2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
  g.D3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
  for (int i = 0; i < 8; ++i) g.D4[i] = bytes[8 + i];
  return g;
}

std::string TGUID::ToString() const {
  char buf[40];
  // Letters come out in upper case, so lower-case input does not return letter for letter. The
  // text takes 38 characters and a terminator, which fits buf.
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", D1, D2, D3, D4[0],
                D4[1], D4[2], D4[3], D4[4], D4[5], D4[6], D4[7]);
  return buf;
}

bool TGUID::operator==(const TGUID& o) const {
  if (D1 != o.D1 || D2 != o.D2 || D3 != o.D3) return false;
  for (int i = 0; i < 8; ++i)
    if (D4[i] != o.D4[i]) return false;
  return true;
}

const TGUID IID_IInterface = TGUID::FromString("{00000000-0000-0000-C000-000000000046}");
const TGUID IID_IKvBusinessForm = TGUID::FromString("{49ABFB68-728E-467A-95FF-FA0C042DD4B4}");

// Clears the caller's pointer before anything can fail, so a false answer leaves null there. A
// null obj fails the cast and answers false.
bool Supports(TObject* obj, const TGUID& IID, void** intf) {
  if (intf != nullptr) *intf = nullptr;
  auto* unknown = dynamic_cast<IInterface*>(obj);
  if (unknown == nullptr) return false;
  void* found = nullptr;
  if (unknown->QueryInterface(IID, &found) != S_OK || found == nullptr) return false;
  // QueryInterface added a reference: it passes to the caller with the pointer, or is released
  // here when the caller asked just for yes or no.
  if (intf != nullptr)
    *intf = found;
  else
    static_cast<IInterface*>(found)->Release();
  return true;
}
