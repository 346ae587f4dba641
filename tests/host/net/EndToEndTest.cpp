// End to end through the host framework as the module uses it: the
// transport the host's settings file chooses, the session, and
// BussinessMethod adding, listing and deleting settlement days — once
// through kvbizd on the storage of the row, once through the embedded server
// in the process. Both keep the same demo data, so both must answer alike,
// call for call.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/kvfa/Dllinterface.h"
#include "host/kvfa/Session.h"
#include "host/kvfa/inproc/InProcessTransport.h"
#include "host/kvfa/net/NetworkTransport.h"
#include "host/kvfa/transport/ConfiguredTransport.h"
#include "platform/base/SysUtils.h"
#include "platform/data/XmlRecordset.h"
#include "tests/server/ServerFixture.h"
#include "tests/server/daemon/ServiceRunner.h"

namespace {

constexpr const char* kPassword = "e2e-pw";

// What the module sees of one business call: result, message and reply.
std::string Step(const std::string& method, const std::string& request) {
  Variant data;
  std::string message;
  const int result = BussinessMethod(method, request, data, message);
  return method + " → " + std::to_string(result) + " " + message + "\n" + VarToStr(data);
}

// Logs in through the transport the settings choose and runs the desk's
// work; answers everything it saw, one entry a step.
std::vector<std::string> Desk(const std::string& ini, const std::string& embeddedFile) {
  std::vector<std::string> seen;
  std::string message;
  std::shared_ptr<IBusinessTransport> transport = OpenConfiguredTransport(ini, message, embeddedFile);
  EXPECT_TRUE(transport) << message;
  if (!transport) return seen;
  SetBusinessTransport(transport);
  EXPECT_TRUE(LoginSession("operator", kPassword, message)) << message;
  seen.push_back(std::to_string(CurrentUserID()) + " " + CurrentUserName());
  seen.push_back("book 1001: " + std::to_string(GetBookGrantFunc(1001)) + ", form: " +
                 std::to_string(GetFormGrantByName("TFrmQAVIN_PLUS")));
  const std::string list = "<param FundID=\"1001,1002\" BeginDate=\"2027-01-01\" EndDate=\"2027-06-30\"/>";
  // Monthly on the 15th, moved to the next trading day (the calendar of
  // 2027 is imported first, so both servers know it).
  const std::string add =
      "<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"3\" Jsfs=\"2\" Txts=\"4\"   sDate=\"2027-01-01\" eDate=\"2027-06-30\" "
      "sDay=\"15\" rqms=\"2\" stmpDay=\"15\" />";
  seen.push_back(Step("QAVIN_PLUS_ADD", add));
  seen.push_back(Step("QAVIN_PLUS_ADD", add));  // a repeat stores nothing new
  seen.push_back(Step("QAVIN_PLUS_LIST", list));
  seen.push_back(Step("QAVIN_PLUS_ADD", "<Param ItemID=\"0\" FundID=\"1002\" Fylb=\"1\" Jsfs=\"3\" Txts=\"5\" "
                                        "sDate=\"2027-03-31\" eDate=\"2027-03-31\" sDay=\"0\" rqms=\"0\" stmpDay=\"\"/>"));
  TRecordsetPtr rows;
  Variant data;
  BussinessMethod("QAVIN_PLUS_LIST", list, data, message);
  const std::string text = VarToStr(data);
  rows = LoadRecordsetFromXml(text, nullptr);
  EXPECT_TRUE(rows && rows->RecordCount() == 7) << text;
  if (rows) {
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
      // operator may delete on 1001, not on 1002.
      seen.push_back(Step("QAVIN_PLUS_Del", "<Params ItemID=\"" + VarToStr(rows->Value("L_ID")) + "\"/>"));
    }
  }
  seen.push_back(Step("QAVIN_PLUS_Del", "<Params ItemID=\"1\"/>"));
  seen.push_back(Step("QAVIN_PLUS_LIST", list));
  LogoutSession();
  SetBusinessTransport(nullptr);
  return seen;
}

class EndToEnd : public ServerDatabase {};

TEST_P(EndToEnd, TheNetworkServiceAnswersAsTheEmbeddedServer) {
  std::ofstream(FFolder.File("2027.csv")) << "date,reason\n2027-01-01,元旦\n2027-02-11,春节\n2027-02-12,春节\n";
  std::ifstream csv(FFolder.File("2027.csv"));
  const std::string closures((std::istreambuf_iterator<char>(csv)), std::istreambuf_iterator<char>());
  TServerOptions demo;
  demo.DemoPassword = kPassword;
  // The service's database and the embedded file get the same demo data.
  for (const TStorageAddress& address : {Address(), TStorageAddress::Sqlite(FFolder.File("embedded.db"))}) {
    TBusinessServer server;
    std::string message;
    ASSERT_TRUE(server.Open(address, demo, &message)) << message;
    server.ImportCalendar(closures, "2027.csv");
  }
  TServiceRunner service(TestServiceConfig(Address(), FFolder.File("kvbizd.log")));
  ASSERT_TRUE(service.Error().empty()) << service.Error();
  std::ofstream(FFolder.File("network.ini")) << "[Server]\nURL=" << service.Url() << "\nCallTimeout=20\n";
  std::ofstream(FFolder.File("embedded.ini")) << "[SysInfo]\nAccountDateStep=0\n";

  const std::vector<std::string> network = Desk(FFolder.File("network.ini"), FFolder.File("unused.db"));
  const std::vector<std::string> embedded = Desk(FFolder.File("embedded.ini"), FFolder.File("embedded.db"));
  ASSERT_EQ(network.size(), 15u);
  EXPECT_EQ(network[0], "2 操作员");
  EXPECT_EQ(network[1], "book 1001: 3, form: 1");
  EXPECT_NE(network[12].find("QAVIN_PLUS_Del → -2 没有账套1002的删除权限"), std::string::npos) << network[12];
  for (std::size_t i = 0; i < network.size() && i < embedded.size(); ++i) {
    EXPECT_EQ(network[i], embedded[i]) << "step " << i;
  }
  EXPECT_EQ(network.size(), embedded.size());
  EXPECT_FALSE(std::ifstream(FFolder.File("unused.db"))) << "the network desk opened no embedded file";
}

INSTANTIATE_TEST_SUITE_P(Storage, EndToEnd, EveryStorage(), StorageName);

TEST(ConfiguredTransport, TheSettingsFileChoosesTheServer) {
  TTempFolder folder;
  const auto ini = [&](const std::string& name, const std::string& text) {
    std::ofstream(folder.File(name)) << text;
    return folder.File(name);
  };
  const TServerSettings defaults = ReadServerSettings(folder.File("missing.ini"));
  EXPECT_EQ(defaults.Url, "");
  EXPECT_EQ(defaults.ConnectTimeoutSeconds, 5);
  EXPECT_EQ(defaults.CallTimeoutSeconds, 30);
  const TServerSettings read = ReadServerSettings(ini(
      "read.ini", "[server]\nURL = https://biz.example.com/kvbiz\nCAFile=/etc/kv/ca.pem\nConnectTimeout=2\nCallTimeout=0\n"));
  EXPECT_EQ(read.Url, "https://biz.example.com/kvbiz");
  EXPECT_EQ(read.CaFile, "/etc/kv/ca.pem");
  EXPECT_EQ(read.ConnectTimeoutSeconds, 2);
  EXPECT_EQ(read.CallTimeoutSeconds, 1) << "at least a second";

  std::string message;
  const auto network = OpenConfiguredTransport(ini("net.ini", "[Server]\nURL=https://biz.example.com\n"), message);
  EXPECT_TRUE(dynamic_cast<TNetworkTransport*>(network.get())) << message;
  const auto embedded = OpenConfiguredTransport(ini("none.ini", ""), message, folder.File("kv.db"));
  EXPECT_TRUE(dynamic_cast<TInProcessTransport*>(embedded.get())) << message;
  EXPECT_FALSE(OpenConfiguredTransport(ini("plain.ini", "[Server]\nURL=http://biz.example.com\n"), message));
  EXPECT_NE(message.find("须使用 https://"), std::string::npos) << message;
  EXPECT_FALSE(OpenConfiguredTransport(ini("none.ini", ""), message, "/proc/no-such-folder/kv.db"));
  EXPECT_NE(message.find("/proc/no-such-folder"), std::string::npos) << message;
}

}  // namespace
