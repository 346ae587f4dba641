// The installed transport and BussinessMethod.
#include "host/kvfa/Dllinterface.h"

#include <exception>

#include "host/kvfa/Session.h"

namespace {

std::shared_ptr<IBusinessTransport>& transport() {
  static std::shared_ptr<IBusinessTransport> current;
  return current;
}

}  // namespace

void SetBusinessTransport(std::shared_ptr<IBusinessTransport> Transport) {
  // The user logged in through the old transport is not the new one's.
  ClearSession();
  transport() = std::move(Transport);
}

IBusinessTransport* BusinessTransport() { return transport().get(); }

int BussinessMethod(const std::string& AMethod, const std::string& AParam, Variant& AData, std::string& AMsg) {
  AData = Variant(std::string());
  AMsg.clear();
  // Held for the call: a handler may install another transport meanwhile.
  std::shared_ptr<IBusinessTransport> t = transport();
  if (!t) {
    AMsg = "未连接业务服务器";
    return kvCallFailed;
  }
  std::string data;
  int result;
  try {
    result = t->Call(AMethod, AParam, data, AMsg);
  } catch (const std::exception& e) {
    AMsg = e.what();
    return kvCallFailed;
  }
  AData = Variant(std::move(data));  // the reply changes hands, it is not copied
  return result;
}

int BussinessMethod(const char* AMethod, const char* AParam, Variant& AData, std::string& AMsg) {
  return BussinessMethod(std::string(AMethod ? AMethod : ""), std::string(AParam ? AParam : ""), AData, AMsg);
}
