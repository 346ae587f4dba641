// Shared fixture of the server tests: a fresh database file in a private
// temporary folder, two users with known rights, and helpers that call the
// server and read its replies back with the platform's XML reader, as the
// client does.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/data/Recordset.h"
#include "server/BusinessServer.h"

// A folder under $TMPDIR that is removed with the object.
class TTempFolder {
 public:
  TTempFolder();
  ~TTempFolder();
  const std::string& Path() const { return FPath; }
  std::string File(const std::string& name) const { return FPath + "/" + name; }

 private:
  std::string FPath;
};

// The reply's recordset; fails the test when the text does not read back.
TRecordsetPtr ReadReply(const TCallResult& r);
// Values of one column over all rows, as text.
std::vector<std::string> ColumnTexts(const TCallResult& r, const char* column);

// Account sets 1001 (示例基金, 基金账套), 1002 (债券基金, 基金账套),
// 2001 (资管计划, 管理账套). alice: 1001 all rights, 1002 edit only, 2001
// look only. bob: 1001 look only. No demo data; the shipped calendar.
class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  TCallResult Call(const TSession& s, const std::string& method, const std::string& request) {
    return FServer.Call(s, method, request);
  }
  // Asserts success and answers the result code.
  int Ok(const TSession& s, const std::string& method, const std::string& request);
  // The periodic add request exactly as the editor formats it.
  static std::string PeriodicAdd(int fund, int fylb, int jsfs, const std::string& start,
                                 const std::string& end, int day, int rqms, const std::string& txts = "5");
  static std::string SingleAdd(int fund, int fylb, int jsfs, const std::string& date,
                               const std::string& txts = "5");
  static std::string ListRequest(const std::string& funds, const std::string& begin = "2020-01-01",
                                 const std::string& end = "2030-12-31");
  // Settlement dates (yyyy-mm-dd) the list shows for the account set and fee category.
  std::vector<std::string> Dates(int fund, int fylb);
  int RecordCount();  // all records, as alice sees them (1001, 1002, 2001)

  TTempFolder FFolder;
  TBusinessServer FServer;
  TSession FAlice;
  TSession FBob;
};
