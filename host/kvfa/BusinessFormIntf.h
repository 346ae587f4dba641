// The interface through which the host framework talks to a business window
// that a plug-in created: reference counting in the usual shape, then two
// operations. Objects find each other's interfaces with Supports.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class TObject;

struct TGUID {
  std::uint32_t D1 = 0;
  std::uint16_t D2 = 0;
  std::uint16_t D3 = 0;
  std::uint8_t D4[8] = {};

  // "{49ABFB68-728E-467A-95FF-FA0C042DD4B4}"; EConvertError when it is not a GUID.
  static TGUID FromString(std::string_view text);
  std::string ToString() const;
  bool operator==(const TGUID& o) const;
};

using HRESULT = std::int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);

class IInterface {
 public:
  // Stores the interface of that identifier in Obj (with a reference added)
  // and answers S_OK, or answers E_NOINTERFACE and stores null.
  virtual HRESULT QueryInterface(const TGUID& IID, void** Obj) = 0;
  virtual std::int32_t AddRef() = 0;
  virtual std::int32_t Release() = 0;

 protected:
  ~IInterface() = default;
};

// {49ABFB68-728E-467A-95FF-FA0C042DD4B4}: a business window of a plug-in.
class IKvBusinessForm : public IInterface {
 public:
  // Reserved for the framework; a window answers 0.
  virtual std::int32_t GetBusinessState() = 0;
  // Rebuilds the window's tree of business categories.
  virtual void RebuildBusinessTree() = 0;

 protected:
  ~IKvBusinessForm() = default;
};

extern const TGUID IID_IInterface;
extern const TGUID IID_IKvBusinessForm;

// Whether obj offers the interface; when it does and intf is given, stores it
// there (with a reference added, which the caller releases).
bool Supports(TObject* obj, const TGUID& IID, void** intf = nullptr);
