// TXMLOperator: request elements built from a start text, values written in
// the forms the server reads, attributes read back; XmlToRecordSet of good
// and unreadable replies.
#include <gtest/gtest.h>

#include "host/kvfa/FrameworkUtils.h"
#include "host/kvfa/RecordingTransport.h"
#include "host/kvfa/XmlOperator.h"
#include "platform/base/Exceptions.h"

namespace {

// An empty path means the root element. Names and values are paired by position, and a date
// without a time of day is written as the day alone.
TEST(TXMLOperator, BuildsTheListRequestFromAStartText) {
  TXMLOperator op("<param/>");
  op.SetElement("", {"FundID", "BeginDate", "EndDate"},
                {"1001", Variant::FromDate(EncodeDate(2024, 1, 1)), Variant::FromDate(EncodeDate(2024, 12, 31))});
  EXPECT_EQ(op.XML(), R"(<param FundID="1001" BeginDate="2024-01-01" EndDate="2024-12-31"/>)");
  EXPECT_EQ(VarToStr(op.GetElementAttr("", "BeginDate")), "2024-01-01");

  // Re-reading the text as a new start (the parameter source adds to what it is given).
  TXMLOperator again(op.XML());
  // FundID exists and is overwritten where it stands, ItemID is new and goes last, and the two
  // dates, not named in the call, stay as they were.
  again.SetElement("", {"FundID", "ItemID"}, {"1001,1002", 7});
  EXPECT_EQ(again.XML(), R"(<param FundID="1001,1002" BeginDate="2024-01-01" EndDate="2024-12-31" ItemID="7"/>)")
      << "a replaced attribute keeps its place, a new one is appended";
  // A missing attribute answers Null by default; xoRequired turns the same case into an exception.
  EXPECT_TRUE(again.GetElementAttr("", "Missing").IsNull());
  EXPECT_THROW(again.GetElementAttr("", "Missing", xoRequired), EXmlError);
}

// Each value is written, the XML parsed by a second operator and the attribute read back, so a row
// covers both directions. Raw currency 123456 is 12.3456, a time of day adds the T part, and Null
// and an unassigned variant both come back as "".
TEST(TXMLOperator, WritesValuesInTheServersForms) {
  struct TRow {
    const char* Name;
    Variant Value;
    const char* Text;
  } rows[] = {
      {"date only", Variant::FromDate(EncodeDate(2021, 2, 1)), "2021-02-01"},
      {"date with time", Variant::FromDate(EncodeDate(2021, 2, 1) + EncodeTime(8, 5, 9, 0)), "2021-02-01T08:05:09"},
      {"exact decimal", TDecimal::FromString("12345678901234567.891234567"), "12345678901234567.891234567"},
      {"decimal trailing zeros", TDecimal::FromString("2.500"), "2.5"},
      {"currency", TCurrency::FromRaw(123456), "12.3456"},
      {"integer", -42, "-42"},
      {"Boolean", true, "True"},
      {"null", Variant::Null(), ""},
      {"empty", Variant(), ""},
      {"text needing escapes", "a<b & \"c\"", "a<b & \"c\""},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Name);
    TXMLOperator op("<Params/>");
    op.SetElement("", {"v"}, {r.Value});
    EXPECT_EQ(VarToStr(TXMLOperator(op.XML()).GetElementAttr("", "v")), r.Text);
  }
  // The round trip above would also pass if writing and reading shared a wrong form of escaping,
  // so the raw text is compared here.
  TXMLOperator op("<Params/>");
  op.SetElement("", {"v"}, {"a<b & \"c\""});
  EXPECT_EQ(op.XML(), R"(<Params v="a&lt;b &amp; &quot;c&quot;"/>)");
}

TEST(TXMLOperator, PathsAndAppendedElements) {
  TXMLOperator op("<Params/>");
  // xoAppend adds a new Item each time, while the Items parent is made once and shared. Without
  // the option the first matching element is changed, which is why Name lands on the Item with ID
  // 1.
  op.SetElement("Items/Item", {"ID"}, {1}, "", xoAppend);
  op.SetElement("Items/Item", {"ID"}, {2}, "", xoAppend);
  op.SetElement("Items/Item", {"Name"}, {"first"});
  op.SetElement("Note", {}, {}, "费用");
  EXPECT_EQ(op.XML(), R"(<Params><Items><Item ID="1" Name="first"/><Item ID="2"/></Items><Note>费用</Note></Params>)");
  EXPECT_EQ(VarToStr(op.GetElementAttr("Items/Item", "Name")), "first");
  EXPECT_EQ(op.GetElementText("Note"), "费用");
  EXPECT_TRUE(op.GetElementAttr("No/Such", "ID").IsNull());
}

TEST(TXMLOperator, RefusesBadInputClearlyAndChangesNothing) {
  // In turn: no text, a tag left open, no markup, tags that do not match, and a comment with no
  // root element. The exception is caught by hand because its message is checked too.
  for (const char* bad : {"", "<param", "param", "<a></b>", "<!-- only a comment -->"}) {
    SCOPED_TRACE(bad);
    try {
      TXMLOperator op(bad);
      ADD_FAILURE() << "accepted";
    } catch (const EXmlError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Invalid XML", 0), 0u) << e.what();
    }
  }
  TXMLOperator op("<param/>");
  // The first name is valid, yet it must not be written when the second is refused, so all input
  // has to be checked before the element is touched. The calls after it try unequal counts, an
  // array value and an unknown option; the last line shows that none left a trace.
  EXPECT_THROW(op.SetElement("", {"ok", "bad name"}, {1, 2}), EXmlError);
  EXPECT_THROW(op.SetElement("", {"a", "b"}, {1}), EXmlError);
  EXPECT_THROW(op.SetElement("", {"ok"}, {VarArrayOf({1, 2})}), EXmlError);
  EXPECT_THROW(op.SetElement("", {"ok"}, {1}, "", 7), EXmlError);
  EXPECT_EQ(op.XML(), "<param/>");
}

TEST(XmlToRecordSet, ReadsARecordsetReplyAndRefusesAnythingElse) {
  // The number has 18 digits before the point and 10 after, 28 in all, which is more than a double
  // can hold. Reading it back unchanged shows that it stays a decimal all the way.
  std::string good = TRecordingTransport::RecordsetXml(
      {{"L_ID", adInteger}, {"VC_NAME", adVarWChar, 50}, {"N_JE", adNumeric, 0, 28, 10}},
      {{1, "示例基金", TDecimal::FromString("123456789012345678.0123456789")}, {2, Variant::Null(), Variant::Null()}});
  TRecordsetPtr rs;
  ASSERT_TRUE(XmlToRecordSet(good.c_str(), rs));
  EXPECT_EQ(rs->RecordCount(), 2);
  EXPECT_EQ(rs->Value("VC_NAME").AsString(), "示例基金");
  EXPECT_EQ(rs->Value("N_JE").AsDecimal().ToString(), "123456789012345678.0123456789");

  for (const char* bad : {static_cast<const char*>(nullptr), "", "not xml", "<param FundID=\"1\"/>", "<xml><rs:data>"}) {
    SCOPED_TRACE(bad ? bad : "(null)");
    // Starts out holding a recordset, so the null check proves that a failed read clears the
    // caller's variable and does not leave old data in it.
    TRecordsetPtr none = TRecordset::Create({{"x", adInteger}});
    EXPECT_FALSE(XmlToRecordSet(bad, none));
    EXPECT_EQ(none, nullptr);
  }
}

}  // namespace
