// kvsrv commands on coming settlement dates: due lists those whose reminder
// has begun, ics writes settlement dates as an iCalendar file for a
// calendar program. Both run the business methods as a user (--user, admin
// by default), so they show what that user may see.
#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <stdexcept>

#include "platform/data/XmlRecordset.h"
#include "server/BusinessServer.h"
#include "server/ServerDates.h"
#include "server/tool/ToolCommands.h"

namespace {

// The date of an option in the request's form; EToolUsage when it is none.
std::string DateOption(const std::string& text, const char* option) {
  int day = 0;
  if (!ParseRequestDate(text, day)) throw EToolUsage(std::string(option) + "不是有效的日期：" + text + "，应为 yyyy-mm-dd");
  return IsoDate(day);
}

// Appends name="value" to a request element (the values are dates and numbers).
void Attribute(std::string& request, const char* name, const std::string& value) {
  request += std::string(" ") + name + "=\"" + value + "\"";
}

// ---- due

void DefineDue(CLI::App& c, TToolArgs& a) {
  c.add_option("--date", a.Date, "按该日期判断（默认：数据库日期）")->type_name("yyyy-mm-dd");
  c.add_option("--days", a.Days, "再往后看的天数：提醒期与该日期起N天内相交的也列出（默认 0）")->type_name("N");
  c.add_option("--user", a.CallUser, "以该用户可见的账套为准（默认 admin）")->type_name("CODE");
  c.add_option("--format", a.Format, "输出格式 xml、table 或 csv（默认：输出到终端时为 table，否则为 xml）")
      ->type_name("FORMAT");
}

int RunDue(TToolArgs& a) {
  std::string request = "<param";
  if (!a.Date.empty()) Attribute(request, "Date", DateOption(a.Date, "--date"));
  if (!a.Days.empty()) {
    const int days = WholeNumber(a.Days, "--days");
    if (days < 0) throw EToolUsage("--days不能为负数：" + a.Days);
    Attribute(request, "Days", std::to_string(days));
  }
  return CallAndPrint(a, "QAVIN_PLUS_Due", request + "/>");
}

// ---- ics

void DefineIcs(CLI::App& c, TToolArgs& a) {
  c.add_option("FILE", a.File, "写入的 .ics 文件（省略或 - 时输出到标准输出）")->type_name("");
  c.add_option("--fund", a.Fund, "账套编号，多个以逗号分隔（默认：全部可见账套）")->type_name("LIST");
  c.add_option("--from", a.From, "结算日期起（默认：数据库日期）")->type_name("yyyy-mm-dd");
  c.add_option("--to", a.To, "结算日期止（默认：自起始日期起的365天）")->type_name("yyyy-mm-dd");
  c.add_option("--user", a.CallUser, "以该用户可见的账套为准（默认 admin）")->type_name("CODE");
}

int RunIcs(TToolArgs& a) {
  std::string request = "<param";
  if (!a.Fund.empty()) {
    for (char ch : a.Fund) {
      if (!(ch >= '0' && ch <= '9') && ch != ',' && ch != ' ') throw EToolUsage("--fund应为以逗号分隔的账套编号：" + a.Fund);
    }
    Attribute(request, "FundID", a.Fund);
  }
  if (!a.From.empty()) Attribute(request, "BeginDate", DateOption(a.From, "--from"));
  if (!a.To.empty()) Attribute(request, "EndDate", DateOption(a.To, "--to"));
  TBusinessServer server;
  OpenExisting(server, a);
  const TCallResult r = CallAs(server, a.CallUser, "QAVIN_PLUS_ICS", request + "/>");
  TRecordsetPtr reply = LoadRecordsetFromXml(r.Data, nullptr);
  if (!reply || reply->RecordCount() != 1) throw std::runtime_error("QAVIN_PLUS_ICS 的回复不是日历");
  reply->MoveFirst();
  const std::string text = VarToStr(reply->Value("VC_ICS"));
  if (a.File.empty() || a.File == "-") {
    std::cout << text;
    return kExitDone;
  }
  std::ofstream out(a.File, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) throw std::runtime_error("无法写入文件：" + a.File);
  std::cout << "已将" << reply->Value("L_COUNT").AsInteger() << "个结算日写入" << a.File << "\n";
  return kExitDone;
}

}  // namespace

std::vector<TToolCommand> ReminderCommands() {
  return {
      {"due", "列出提醒期已到的费用结算日（提前提醒天数之内）", true, DefineDue, RunDue},
      {"ics", "把费用结算日导出为iCalendar日历文件（每个结算日一个全天事件，提前提醒）", true, DefineIcs, RunIcs},
  };
}
