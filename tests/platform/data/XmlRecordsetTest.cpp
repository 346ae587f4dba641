// The XML recordset format: a round trip of every column type with nulls,
// quotes, control characters and Chinese text; samples written the way the
// platform writes its own files; documents that are not recordsets; and the
// exact text the streaming writer produces.
#include <gtest/gtest.h>

#include <cmath>

#include "DataFixtures.h"
#include "platform/base/Exceptions.h"
#include "platform/data/XmlRecordset.h"
#include "platform/data/XmlRecordsetWriter.h"

namespace {

// Passes recordsets through save and load and compares them cell by cell, then gives the reader
// handwritten documents, good and bad, and checks the writer's text directly. Cells of the
// all-types round trip are compared through a text form that includes the variant type, so an
// equal value of another type fails. Most reader cases are built by putting row markup into a
// fixed schema text, and a load yields either a recordset or a null pointer with a reason. The
// streaming writer takes rows one at a time and is closed by a single Finish.
TColumnDef Col(const char* name, TDataTypeEnum type, int size = 0, int precision = 0, int scale = 0) {
  TColumnDef c;
  c.Name = name;
  c.Type = type;
  c.DefinedSize = size;
  c.Precision = precision;
  c.NumericScale = scale;
  return c;
}

// Builds a zero-based byte array. An empty list gives the bounds 0 and -1, which is an array
// without elements and not a null.
Variant Bytes(std::initializer_list<int> b) {
  Variant a = VarArrayCreate(0, static_cast<int>(b.size()) - 1, varByte);
  int i = 0;
  for (int x : b) a[i++] = Variant::FromByte(static_cast<std::uint8_t>(x));
  return a;
}

std::string AsText(const Variant& v) {  // comparable text of any cell value, arrays included
  // The type number goes in front of the text, so a Smallint 5 and an Integer 5 differ, and so do
  // a null and an empty string.
  if (!v.IsArray()) return std::to_string(v.VarType()) + ":" + VarToStr(v);
  std::string s = "bytes:";
  for (int i = v.LowBound(); i <= v.HighBound(); ++i) s += std::to_string(v[i].AsInteger()) + ",";
  return s;
}

TEST(XmlRoundTrip, KeepsEveryTypeNullsAndAwkwardText) {
  // The order matters: both data rows below list their values in it, and the checks at the end
  // address columns 11 (NUM) and 25 (LVWC) by number.
  std::vector<TColumnDef> cols = {
      Col("I4", adInteger), Col("I2", adSmallInt), Col("I1", adTinyInt), Col("UI1", adUnsignedTinyInt),
      Col("UI2", adUnsignedSmallInt), Col("UI4", adUnsignedInt), Col("I8", adBigInt),
      Col("UI8", adUnsignedBigInt), Col("R4", adSingle), Col("R8", adDouble), Col("CY", adCurrency),
      Col("NUM", adNumeric, 0, 20, 6), Col("DEC", adDecimal, 0, 28, 10), Col("VNUM", adVarNumeric, 0, 10, 2),
      Col("BOOL", adBoolean), Col("DT", adDate), Col("TS", adDBTimeStamp), Col("D", adDBDate),
      Col("T", adDBTime), Col("GUID", adGUID), Col("CH", adChar, 4), Col("VC", adVarChar, 50),
      Col("LVC", adLongVarChar), Col("WCH", adWChar, 3), Col("VWC", adVarWChar, 100),
      Col("LVWC", adLongVarWChar), Col("BIN", adBinary, 2), Col("VBIN", adVarBinary, 10),
      Col("LVBIN", adLongVarBinary), Col("Full Name", adVarWChar, 30), Col("ROWID", adVarChar, 18)};
  // Flags are set on the first and last columns only, so the comparison below sees both settings
  // of each flag.
  cols[0].Nullable = false;
  cols[0].KeyColumn = true;
  cols[0].AutoIncrement = true;
  cols.back().Hidden = true;
  cols.back().RowId = true;
  auto rs = TRecordset::Create(cols);
  // Holds the characters markup gives a meaning to, both quotes, and a tab, line feed and carriage
  // return, which an XML reader turns into blanks unless they are written as references. The i
  // after \x01 is not a hex digit, so the escape ends there.
  const std::string awkward = "a&b<c>\"d'e\tf\ng\rh\x01i 张三";
  // Mostly values at the edge of their type: the limits of the small integers, the largest signed
  // 64-bit number, a decimal of 20 digits, a date before day zero with a time of day, text with
  // trailing blanks and an empty byte array.
  rs->AddRow({1, Variant::FromSmallint(-32768), Variant::FromShortInt(-128), Variant::FromByte(255),
              Variant::FromWord(65535), Variant::FromLongWord(4294967295u), Variant(std::int64_t(-9223372036854775807LL)),
              Variant(std::int64_t(9223372036854775807LL)), Variant::FromSingle(0.1f), 0.1,
              Variant(TCurrency::FromRaw(-922337203685477580LL)), kv_test::Dec("-12345678901234.567891"),
              kv_test::Dec("0.0000000001"), kv_test::Dec("99.99"), true,
              Variant::FromDate(EncodeDate(1899, 12, 29) - 0.25), Variant::FromDate(EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59, 123)),
              Variant::FromDate(EncodeDate(1, 1, 1)), Variant::FromDate(EncodeTime(12, 34, 56, 0)),
              "{6F9619FF-8B86-D011-B42D-00C04FC964FF}", "ab  ", awkward, std::string(5000, 'x'), "张三丰",
              "", awkward, Bytes({0, 255}), Bytes({1, 2, 3}), Bytes({}), "O'Brien & \"Sons\"", "AAAB1cAAEAAAACRAAA"});
  std::vector<Variant> nulls(cols.size(), Null());
  // The first column is the one that is not nullable, so the row of nulls still needs a value
  // there.
  nulls[0] = 2;
  rs->AddRow(nulls);
  // Zeros, empty texts and a leading blank: each must come back as itself and not as a null or a
  // trimmed text.
  rs->AddRow({3, 0, 0, 0, 0, 0, 0, 0, Variant::FromSingle(3.4e38f), 1e300, Variant(TCurrency::FromRaw(1)),
              kv_test::Dec("0"), kv_test::Dec("-7.5"), kv_test::Dec("0.01"), false, Variant::FromDate(0),
              Variant::FromDate(EncodeDate(9999, 12, 31)), Variant::FromDate(EncodeDate(2024, 1, 1)),
              Variant::FromDate(0), Null(), "", "", "", "", " lead", "", Bytes({16, 32}), Null(), Null(), "", ""});

  std::string reason;
  auto back = LoadRecordsetFromXml(SaveRecordsetToXml(*rs), &reason);
  // A failed load returns a null pointer, so the test has to stop here; the reason is printed with
  // the failure.
  ASSERT_TRUE(back) << reason;
  ASSERT_EQ(back->ColumnCount(), rs->ColumnCount());
  for (int c = 0; c < rs->ColumnCount(); ++c) {
    const TColumnDef& a = rs->Column(c);
    const TColumnDef& b = back->Column(c);
    SCOPED_TRACE(a.Name);
    EXPECT_EQ(b.Name, a.Name);
    EXPECT_EQ(b.Type, a.Type);
    EXPECT_EQ(b.NumericScale, a.NumericScale);
    // Only a precision the source declared has to survive. For other columns the reader may fill
    // one in, and the same holds for the size below.
    if (a.Precision) {
      EXPECT_EQ(b.Precision, a.Precision);
    }
    if (a.DefinedSize) {
      EXPECT_EQ(b.DefinedSize, a.DefinedSize);
    }
    EXPECT_EQ(b.Nullable, a.Nullable);
    EXPECT_EQ(b.Hidden, a.Hidden);
    EXPECT_EQ(b.KeyColumn, a.KeyColumn);
    EXPECT_EQ(b.AutoIncrement, a.AutoIncrement);
    EXPECT_EQ(b.RowId, a.RowId);
  }
  ASSERT_EQ(back->RecordCount(), 3);
  for (int p = 1; p <= 3; ++p)
    for (int c = 0; c < rs->ColumnCount(); ++c) {
      SCOPED_TRACE("row " + std::to_string(p) + ", " + rs->Column(c).Name);
      Variant want = rs->ValueAt(p, c), got = back->ValueAt(p, c);
      EXPECT_EQ(AsText(got), AsText(want));
      if (want.VarType() == varDate) {
        // Dates are written as text, so the last bits may differ. The tolerance of 1e-9 days is
        // about 0.09 milliseconds, still fine enough to catch a lost millisecond.
        EXPECT_NEAR(got.AsDouble(), want.AsDouble(), 1e-9);
      } else if (want.VarType() == varDouble) {
        EXPECT_EQ(got.AsDouble(), want.AsDouble());  // bit for bit
      }
    }
  // These 20 digits are more than a double can hold, so the check fails if the value passes
  // through one on the way.
  EXPECT_EQ(back->ValueAt(1, 11).AsDecimal().ToString(), "-12345678901234.567891");
  EXPECT_EQ(back->ValueAt(1, 25).AsString(), awkward);
}

// Enough rows for the reader to reserve room from the first ones, with texts
// that grow longer than those were, so the estimate falls short.
TEST(XmlRoundTrip, ManyRowsOfGrowingTextKeepEveryValue) {
  auto rs = TRecordset::Create({{"L_ID", adInteger}, {"VC_BZ", adVarWChar, 0}, {"D_JSRQ", adDBDate}});
  const int n = 5000;
  // The run of x grows by one every 50 rows, from none in row 0 to 99 in row 4999.
  auto text = [](int i) { return std::string(static_cast<std::size_t>(i / 50), 'x') + "备注" + std::to_string(i); };
  // Every seventh text is null, starting with row 0, so rows with and without the attribute
  // alternate throughout the document.
  for (int i = 0; i < n; ++i)
    rs->AddRow({i, i % 7 == 0 ? Null() : Variant(text(i)), Variant::FromDate(EncodeDate(2024, 1, 1) + i % 400)});
  std::string reason;
  auto back = LoadRecordsetFromXml(SaveRecordsetToXml(*rs), &reason);
  ASSERT_TRUE(back) << reason;
  ASSERT_EQ(back->RecordCount(), n);
  for (int p = 1; p <= n; ++p) {
    const int i = p - 1;
    ASSERT_EQ(back->ValueAt(p, 0).AsInteger(), i);
    if (i % 7 == 0) {
      ASSERT_TRUE(back->ValueAt(p, 1).IsNull()) << i;
    } else {
      ASSERT_EQ(back->ValueAt(p, 1).AsString(), text(i));
    }
    // Whole days are exact in a double, so these dates can be compared without a tolerance.
    ASSERT_EQ(back->ValueAt(p, 2).AsDateTime(), EncodeDate(2024, 1, 1) + i % 400) << i;
  }
}

TEST(XmlRoundTrip, SavesTheViewAsItStands) {
  auto rs = kv_test::FeeRecordset();
  rs->SetFilter("L_FYLB = 1");
  rs->SetSort("L_ID DESC");
  rs->SetAbsolutePosition(2);
  auto back = LoadRecordsetFromXml(SaveRecordsetToXml(*rs), nullptr);
  ASSERT_TRUE(back);
  // Only the three visible rows are saved, in view order. That order becomes the natural one of
  // the loaded recordset, which has no sort or filter of its own.
  EXPECT_EQ(kv_test::Ids(*back), (std::vector<int>{8, 5, 2}));
  // Saving must not move the caller's cursor.
  EXPECT_EQ(rs->AbsolutePosition(), 2);
}

// Written from the format's description, in the shape the platform's own
// files have: datatype children, single quotes, 'True', rs:maybenull.
const char* const kFundSample = R"(<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'
	xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'
	xmlns:rs='urn:schemas-microsoft-com:rowset'
	xmlns:z='#RowsetSchema'>
<s:Schema id='RowsetSchema'>
	<s:ElementType name='row' content='eltOnly' rs:CommandTimeout='60'>
		<s:AttributeType name='fund_code' rs:number='1' rs:writeunknown='true'>
			<s:datatype dt:type='string' rs:dbtype='str' dt:maxLength='11'
			 rs:maybenull='false'/>
		</s:AttributeType>
		<s:AttributeType name='fund_name' rs:number='2' rs:writeunknown='true'>
			<s:datatype dt:type='string' rs:dbtype='str' dt:maxLength='40' rs:maybenull='false'/>
		</s:AttributeType>
		<s:AttributeType name='tel' rs:number='3' rs:writeunknown='true'>
			<s:datatype dt:type='string' rs:dbtype='str' dt:maxLength='12' rs:fixedlength='true'/>
		</s:AttributeType>
		<s:AttributeType name='active' rs:number='4' rs:writeunknown='true'>
			<s:datatype dt:type='boolean' dt:maxLength='2' rs:fixedlength='true' rs:maybenull='false'/>
		</s:AttributeType>
		<s:AttributeType name='fee_rate' rs:number='5' rs:nullable='true' rs:writeunknown='true'>
			<s:datatype dt:type='number' rs:dbtype='numeric' dt:maxLength='19' rs:scale='4' rs:precision='9' rs:fixedlength='true'/>
		</s:AttributeType>
		<s:AttributeType name='opened' rs:number='6' rs:nullable='true'>
			<s:datatype dt:type='dateTime' rs:dbtype='variantdate' dt:maxLength='16' rs:fixedlength='true'/>
		</s:AttributeType>
		<s:extends type='rs:rowbase'/>
	</s:ElementType>
</s:Schema>
<rs:data>
	<z:row fund_code='000001-A' fund_name='示例基金' tel='021 5555-0101' active='True' fee_rate='12.5000'
		 opened='2014-09-13T00:00:00'/>
	<z:row fund_code='000002-B' fund_name='Ping &amp; Partners' active='False' opened='2021-12-03T08:30:15'/>
</rs:data>
</xml>
)";

// Hidden row-id columns with an alias, dt:type on the column itself, columns
// listed out of ordinal order, a pending insert, update and delete.
const char* const kHiddenSample = R"(<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'
	xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'
	xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>
<s:Schema id='RowsetSchema'>
	<s:ElementType name='row' content='eltOnly' rs:updatable='true'>
		<s:AttributeType name='FEE_NAME' rs:number='2' rs:write='true' dt:type='string' dt:maxLength='40'/>
		<s:AttributeType name='FEE_ID' rs:number='1' rs:keycolumn='true' dt:type='int'/>
		<s:AttributeType name='ROWID' rs:number='3' rs:rowid='true' rs:basetable='T_FEE' rs:basecolumn='ROWID'
			 rs:keycolumn='true' rs:hidden='true' rs:autoincrement='true'>
			<s:datatype dt:type='string' rs:dbtype='str' dt:maxLength='18' rs:fixedlength='true'/>
		</s:AttributeType>
		<s:AttributeType name='c3' rs:name='ROWID' rs:number='4' rs:rowid='true' rs:hidden='true'>
			<s:datatype dt:type='string' rs:dbtype='str' dt:maxLength='18' rs:fixedlength='true'/>
		</s:AttributeType>
		<s:extends type='rs:rowbase'/>
	</s:ElementType>
</s:Schema>
<rs:data>
	<z:row FEE_ID='1' FEE_NAME='第一' ROWID='AAAB1cAAEAAAACRAAA' c3='AAAB1dAAEAAAACSAAB' undeclared='x'/>
	<rs:update>
		<rs:original><z:row FEE_ID='2' FEE_NAME='old' ROWID='AAAB1cAAEAAAACRAAC'/></rs:original>
		<z:row FEE_NAME='new'/>
	</rs:update>
	<rs:delete><z:row FEE_ID='3' FEE_NAME='gone'/></rs:delete>
	<rs:insert><z:row FEE_ID='4'/></rs:insert>
</rs:data>
</xml>
)";

// Other prefixes, columns declared at schema level and referenced, untyped
// columns (text), an empty data section.
const char* const kReferenceSample = R"(<?xml version="1.0" encoding="UTF-8"?>
<xml xmlns:sch="uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882" xmlns:d="uuid:C2F41010-65B3-11d1-A29F-00AA00C14882"
     xmlns:r="urn:schemas-microsoft-com:rowset" xmlns:row="#RowsetSchema">
<sch:Schema id="RowsetSchema">
  <sch:AttributeType name="L_ID"><sch:datatype d:type="i4"/></sch:AttributeType>
  <sch:AttributeType name="VC_NAME"/>
  <sch:ElementType name="row" content="eltOnly">
    <sch:attribute type="L_ID"/>
    <sch:attribute type="VC_NAME"/>
  </sch:ElementType>
</sch:Schema>
<r:data/>
</xml>
)";

TEST(XmlSamples, ReadAsThePlatformWritesThem) {
  std::string reason;
  auto a = LoadRecordsetFromXml(kFundSample, &reason);
  ASSERT_TRUE(a) << reason;
  ASSERT_EQ(a->ColumnCount(), 6);
  // The same dt:type 'string' gives three column types: with rs:dbtype 'str' it is adVarChar, with
  // a fixed length as well it is adChar, as for tel below, and with no dbtype it is adVarWChar, as
  // in the second sample.
  EXPECT_EQ(a->Column(0).Type, adVarChar);
  EXPECT_FALSE(a->Column(0).Nullable);
  EXPECT_EQ(a->Column(0).DefinedSize, 11);
  EXPECT_EQ(a->Column(2).Type, adChar);
  // tel says nothing about nulls, and a column counts as nullable unless it is marked otherwise.
  EXPECT_TRUE(a->Column(2).Nullable);
  EXPECT_EQ(a->Column(4).Type, adNumeric);
  EXPECT_EQ(a->Column(4).Precision, 9);
  EXPECT_EQ(a->Column(4).NumericScale, 4);
  EXPECT_EQ(a->Column(5).Type, adDate);
  ASSERT_EQ(a->RecordCount(), 2);
  EXPECT_EQ(a->ValueAt(1, 3).VarType(), varBoolean);
  EXPECT_TRUE(a->ValueAt(1, 3).AsBoolean());
  // The trailing zeros stay, because the value carries the column's scale of 4.
  EXPECT_EQ(a->ValueAt(1, 4).AsDecimal().ToString(), "12.5000");
  EXPECT_EQ(a->ValueAt(1, 5).AsDateTime(), EncodeDate(2014, 9, 13));
  EXPECT_EQ(a->ValueAt(1, 1).AsString(), "示例基金");
  EXPECT_EQ(a->ValueAt(2, 1).AsString(), "Ping & Partners");
  // The second row has no tel attribute at all; a missing attribute is how a null is written.
  EXPECT_TRUE(a->ValueAt(2, 2).IsNull());
  EXPECT_FALSE(a->ValueAt(2, 3).AsBoolean());
  // The expected value is a sum of a day and a fraction, so a difference in the last bits is
  // allowed here, unlike for the whole day above.
  EXPECT_DOUBLE_EQ(a->ValueAt(2, 5).AsDateTime(), EncodeDate(2021, 12, 3) + EncodeTime(8, 30, 15, 0));

  auto h = LoadRecordsetFromXml(kHiddenSample, &reason);
  ASSERT_TRUE(h) << reason;
  ASSERT_EQ(h->ColumnCount(), 4);
  EXPECT_EQ(h->Column(0).Name, "FEE_ID");  // ordinal order
  EXPECT_EQ(h->Column(0).Type, adInteger);
  EXPECT_TRUE(h->Column(0).KeyColumn);
  EXPECT_EQ(h->Column(1).Type, adVarWChar);
  EXPECT_TRUE(h->Column(2).Hidden);
  EXPECT_TRUE(h->Column(2).AutoIncrement);
  EXPECT_EQ(h->Column(3).Name, "ROWID");  // the alias resolved
  // The attribute name used in the rows is kept next to the resolved name, since cells are stored
  // under c3 and saving needs it again.
  EXPECT_EQ(h->Column(3).XmlName, "c3");
  // FieldCount leaves out the two hidden columns, while ColumnCount includes them.
  EXPECT_EQ(h->FieldCount(), 2);
  // Two columns are now called ROWID; a lookup by name returns the first of them.
  EXPECT_EQ(h->FindColumn("ROWID"), 2);
  ASSERT_EQ(h->RecordCount(), 3);  // the deleted row is not there
  EXPECT_EQ(h->ValueAt(1, 1).AsString(), "第一");
  // The row also carries an attribute that no column declares. It is ignored and does not disturb
  // its neighbours.
  EXPECT_EQ(h->ValueAt(1, 3).AsString(), "AAAB1dAAEAAAACSAAB");
  EXPECT_EQ(h->ValueAt(2, 0).AsInteger(), 2);  // original values under the update
  // The update lists only FEE_NAME, so its value replaces 'old' while FEE_ID still comes from the
  // original row.
  EXPECT_EQ(h->ValueAt(2, 1).AsString(), "new");
  // The pending insert counts as an ordinary row. It is third because the deleted row with FEE_ID
  // 3 takes no position.
  EXPECT_EQ(h->ValueAt(3, 0).AsInteger(), 4);
  EXPECT_TRUE(h->ValueAt(3, 1).IsNull());
  // Written back, the aliased column keeps its alias and reads the same again.
  std::string again = SaveRecordsetToXml(*h);
  EXPECT_NE(again.find("name='c3' rs:name='ROWID'"), std::string::npos);
  auto h2 = LoadRecordsetFromXml(again, &reason);
  ASSERT_TRUE(h2) << reason;
  EXPECT_EQ(h2->ValueAt(1, 3).AsString(), "AAAB1dAAEAAAACSAAB");

  auto r = LoadRecordsetFromXml(kReferenceSample, &reason);
  ASSERT_TRUE(r) << reason;
  ASSERT_EQ(r->ColumnCount(), 2);
  EXPECT_EQ(r->Column(0).Type, adInteger);
  EXPECT_EQ(r->Column(1).Type, adVarWChar);
  // An empty data section is a valid result with columns and no rows, not a failed load.
  EXPECT_EQ(r->RecordCount(), 0);
  EXPECT_TRUE(r->Bof() && r->Eof());
}

// The reader takes the usual form of each value on a fast path and every
// other well-formed spelling on a general one; both must give the same cells.
const char* const kFormsSchema = R"(<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'
 xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' xmlns:rs='urn:schemas-microsoft-com:rowset'
 xmlns:z='#RowsetSchema'><s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>
<s:AttributeType name='L_ID' rs:number='1'><s:datatype dt:type='int'/></s:AttributeType>
<s:AttributeType name='名称' rs:number='2'><s:datatype dt:type='string'/></s:AttributeType>
<s:AttributeType name='D_JSRQ' rs:number='3'><s:datatype dt:type='dateTime' rs:dbtype='variantdate'/></s:AttributeType>
<s:AttributeType name='I2' rs:number='4'><s:datatype dt:type='i2'/></s:AttributeType>
</s:ElementType></s:Schema><rs:data>)";

// One spelling of the rows and the cells it must produce. Rows is placed after kFormsSchema, which
// ends inside an open rs:data element; the test adds the closing tags.
struct TRowForms {
  const char* Name;
  std::string Rows;                         // inside rs:data
  std::vector<std::vector<Variant>> Cells;  // per row: L_ID, 名称, D_JSRQ, I2
};

class XmlReadsEveryForm : public testing::TestWithParam<TRowForms> {};

TEST_P(XmlReadsEveryForm, AsTheUsualForm) {
  std::string reason;
  auto rs = LoadRecordsetFromXml(std::string(kFormsSchema) + GetParam().Rows + "</rs:data></xml>", &reason);
  ASSERT_TRUE(rs) << reason;
  // This has to be an ASSERT: the loop runs over the rows that were read and would index past
  // Cells if there were too many.
  ASSERT_EQ(rs->RecordCount(), static_cast<int>(GetParam().Cells.size()));
  for (int p = 1; p <= rs->RecordCount(); ++p)
    for (int c = 0; c < 4; ++c) {
      const Variant& want = GetParam().Cells[std::size_t(p - 1)][std::size_t(c)];
      const Variant got = rs->ValueAt(p, c);
      // Row and column are streamed into the message because all cells of a case share this one
      // check.
      EXPECT_TRUE(VarSameValue(got, want)) << "row " << p << ", column " << c << ": got '" << VarToStr(got)
                                           << "', want '" << VarToStr(want) << "'";
    }
}

// Midnight of the day used by the table below; cases with a time of day add EncodeTime to it.
const TDateTime kDay = EncodeDate(2024, 3, 20);

// Character 49 is '1', so '&#49;2' reads as 12, and x5F20 and 24352 are the same character in hex
// and decimal. A line break written as a reference stays a line break, but a literal one becomes a
// blank, with CR LF counting as one: 'a\r\nb' reads as "a b". An empty attribute is an empty text,
// while a missing one is null. The row inside the CDATA section is character data and must not be
// counted.
INSTANTIATE_TEST_SUITE_P(
    Rows, XmlReadsEveryForm,
    testing::Values(
        TRowForms{"UsualForm", "<z:row L_ID='7' 名称='张三' D_JSRQ='2024-03-20T00:00:00' I2='-32768'/>",
                  {{7, "张三", Variant::FromDate(kDay), -32768}}},
        TRowForms{"DoubleQuotesAndBlanksAroundEquals",
                  "<z:row\n\tL_ID = \"7\"  名称=\"O'Brien\" D_JSRQ=\"2024-03-20\" I2 = '5'/>",
                  {{7, "O'Brien", Variant::FromDate(kDay), 5}}},
        TRowForms{"OtherOrderNullsAndUndeclared",
                  "<z:row D_JSRQ='2024-03-20T12:30:15' other='x' L_ID='1'/><z:row I2='3' L_ID='2'/>",
                  {{1, Null(), Variant::FromDate(kDay + EncodeTime(12, 30, 15, 0)), Null()}, {2, Null(), Null(), 3}}},
        TRowForms{"ReferencesEverywhere",
                  "<z:row L_ID='&#49;2' 名称='a&#xA;b&#9;c&amp;&lt;&gt;&quot;&apos;&#x5F20;&#24352;' "
                  "D_JSRQ='2024-03-&#50;0T00:00:00'/>",
                  {{12, "a\nb\tc&<>\"'张张", Variant::FromDate(kDay), Null()}}},
        TRowForms{"LiteralBreaksAndTabsBecomeBlanks", "<z:row L_ID='1' 名称='a\r\nb\tc\nd\re'/>",
                  {{1, "a b c d e", Null(), Null()}}},
        TRowForms{"SignsFractionsAndBlanks",
                  "<z:row L_ID='+5' D_JSRQ=' 2024-03-20T00:00:00.250 ' I2='007'/><z:row L_ID='-0' 名称=''/>",
                  {{5, Null(), Variant::FromDate(kDay + EncodeTime(0, 0, 0, 250)), 7}, {0, "", Null(), Null()}}},
        TRowForms{"CommentsInstructionsAndChildElements",
                  "<!-- a comment --><z:row L_ID='1'><z:child a='1'><b/></z:child></z:row>\n<?pi x?>"
                  "<rs:insert><z:row L_ID='2'></z:row><![CDATA[<z:row L_ID='9'/>]]></rs:insert>",
                  {{1, Null(), Null(), Null()}, {2, Null(), Null(), Null()}}}),
    [](const testing::TestParamInfo<TRowForms>& i) { return std::string(i.param.Name); });

TEST(XmlSamples, DataBeforeTheSchemaStillReads) {
  std::string text = kFormsSchema;
  // The schema text is cut in three: the root's start tag, the schema element, and the opening
  // data tag, which is dropped and written again by hand in front of the schema.
  const std::size_t schema = text.find("<s:Schema"), data = text.find("<rs:data>");
  const std::string head = text.substr(0, schema), body = text.substr(schema, data - schema);
  std::string reason;
  // The rows arrive before any column is known, so their values can only be typed once the schema
  // has been read.
  auto rs = LoadRecordsetFromXml(head + "<rs:data><z:row L_ID='4' 名称='后'/></rs:data>" + body + "</xml>", &reason);
  ASSERT_TRUE(rs) << reason;
  ASSERT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(rs->ValueAt(1, 0).AsInteger(), 4);
  EXPECT_EQ(rs->ValueAt(1, 1).AsString(), "后");
}

// A text the reader must refuse. Reason is a part of the expected message, not the whole, so
// wording around it can change without breaking the case.
struct TBadXml {
  const char* Name;
  std::string Text;
  const char* Reason;
};

class XmlRefuses : public testing::TestWithParam<TBadXml> {};

TEST_P(XmlRefuses, WithAReasonAndNoRecordset) {
  // The old content shows that the reason is really replaced: if the reader left it alone, the
  // search for the expected part would fail.
  std::string reason = "stale";
  EXPECT_EQ(LoadRecordsetFromXml(GetParam().Text, &reason), nullptr);
  EXPECT_NE(reason.find(GetParam().Reason), std::string::npos) << reason;
  EXPECT_EQ(LoadRecordsetFromXml(GetParam().Text, nullptr), nullptr);  // no reason wanted: still fine
}

// Gives depth elements one inside another, properly closed, so the nesting itself is the only
// thing to object to.
std::string Nested(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "<a>";
  for (int i = 0; i < depth; ++i) s += "</a>";
  return s;
}

// Puts the markup into the empty data section of kReferenceSample, replacing the 9 characters of
// "<r:data/>". Rows must use that sample's prefix, row:row, and its columns L_ID and VC_NAME. If
// the marker disappeared from the sample, find would return npos and replace would throw.
std::string WithRow(const std::string& row) {
  std::string s = kReferenceSample;
  s.replace(s.find("<r:data/>"), 9, "<r:data>" + row + "</r:data>");
  return s;
}

// The garbage case passes its length of 7 because the text starts with a zero byte; without it the
// string would be empty and meet the "empty" message instead. In the case of the integer that is
// too large the first row is good, so the message must name row 2 and the good row must not be
// returned on its own. The decoded reference &#x41; is 'A', and the message quotes '1A', the value
// after decoding. The truncated case keeps the first 400 bytes, which end inside the document.
INSTANTIATE_TEST_SUITE_P(
    Texts, XmlRefuses,
    testing::Values(TBadXml{"Empty", "", "the text is empty"},
                    TBadXml{"PlainText", "服务器错误: connection lost", "not well-formed XML"},
                    TBadXml{"Unclosed", "<xml><s:Schema>", "not well-formed XML"},
                    TBadXml{"BinaryGarbage", std::string("\0\x01\xff<xml", 7), "not well-formed XML"},
                    TBadXml{"OtherRoot", "<root/>", "the root element is <root>, not <xml>"},
                    TBadXml{"NoSchema", "<xml><rs:data/></xml>", "no schema"},
                    TBadXml{"NoRowType", "<xml><s:Schema/><rs:data/></xml>", "no row type"},
                    TBadXml{"NoData", "<xml><s:Schema><s:ElementType name='row'/></s:Schema></xml>", "no data section"},
                    TBadXml{"BadReference", "<xml><s:Schema><s:ElementType name='row'><s:attribute type='X'/></s:ElementType></s:Schema><rs:data/></xml>",
                            "undeclared column 'X'"},
                    TBadXml{"NotAnInteger", WithRow("<row:row L_ID='12x'/>"),
                            "row 1: '12x' in attribute 'L_ID' is not a valid Integer value"},
                    TBadXml{"IntegerTooLarge", WithRow("<row:row L_ID='1'/><row:row L_ID='99999999999'/>"),
                            "row 2: '99999999999'"},
                    TBadXml{"ReferenceDecodedIntoABadValue", WithRow("<row:row L_ID='1&#x41;'/>"),
                            "row 1: '1A' in attribute 'L_ID'"},
                    TBadXml{"EndTagMismatch", WithRow("<row:row L_ID='1'></row:rov>"), "does not match"},
                    TBadXml{"ValueNotClosed", WithRow("<row:row L_ID='1/>"), "not well-formed XML"},
                    TBadXml{"LessThanInAValue", WithRow("<row:row VC_NAME='a<b'/>"), "'<' in an attribute value"},
                    TBadXml{"BareAmpersand", WithRow("<row:row VC_NAME='a & b'/>"), "a reference that is not valid"},
                    TBadXml{"UnknownEntity", WithRow("<row:row VC_NAME='&nbsp;'/>"), "a reference that is not valid"},
                    TBadXml{"NoBlankBetweenAttributes", WithRow("<row:row L_ID='1'VC_NAME='x'/>"), "separated by blanks"},
                    TBadXml{"UnquotedValue", WithRow("<row:row L_ID=1/>"), "must be quoted"},
                    TBadXml{"TextAfterTheRoot", std::string(kReferenceSample) + "tail", "content after the root element"},
                    TBadXml{"SecondRoot", std::string(kReferenceSample) + "<xml/>", "content after the root element"},
                    TBadXml{"DocumentType", "<!DOCTYPE xml [<!ENTITY a 'b'>]><xml/>", "document type declaration"},
                    TBadXml{"CommentNotClosed", WithRow("<!-- <row:row L_ID='1'/>"), "comment is not closed"},
                    TBadXml{"TruncatedReply", std::string(kReferenceSample).substr(0, 400), "not well-formed XML"},
                    TBadXml{"DeepNesting", WithRow(Nested(300)), "nested too deeply"}),
    [](const testing::TestParamInfo<TBadXml>& i) { return std::string(i.param.Name); });

TEST(XmlWriter, WritesExactAttributesAndRefusesMisuse) {
  TColumnDef id = Col("L_ID", adInteger), txt = Col("VC", adVarWChar, 20), day = Col("D_JSRQ", adDBTimeStamp),
             amt = Col("N_JE", adNumeric, 0, 20, 6);
  // The order given here is the order of the attributes in each row and of the values AddRow
  // expects.
  TXmlRecordsetWriter w({id, txt, day, amt});
  w.AddRow({7, "a&b<c>\"d'e\tf\ng\x02", Variant::FromDate(EncodeDate(2024, 3, 20)), kv_test::Dec("-0.000001")});
  // Null and an empty Variant are treated alike: neither attribute is written. The double 1.25
  // goes into a column of scale 6 and is written without padding zeros.
  w.AddRow({8, Null(), Variant(), 1.25});
  EXPECT_THROW(w.AddRow({1, "x"}), EDatabaseError);
  // The count is right but the first value is no integer, so the row is refused for its content.
  EXPECT_THROW(w.AddRow({"abc", "x", Null(), Null()}), EDatabaseError);
  // Refused rows are not counted, and the exact text below shows they leave no partial output: the
  // second good row is followed directly by the closing tags.
  EXPECT_EQ(w.RowCount(), 2);
  std::string doc = w.Finish();
  // Values stand in single quotes, so the apostrophe must be escaped. The tab and line feed are
  // written as references because a reader would turn the literal characters into blanks.
  EXPECT_NE(doc.find("\t<z:row L_ID='7' VC='a&amp;b&lt;c&gt;&quot;d&apos;e&#x9;f&#xA;g&#x2;' "
                     "D_JSRQ='2024-03-20T00:00:00' N_JE='-0.000001'/>\n"
                     "\t<z:row L_ID='8' N_JE='1.25'/>\n</rs:data>\n</xml>\n"),
            std::string::npos)
      << doc;
  // Finish ends the writer: a second call throws, and so does adding a row afterwards, even one
  // that would have been valid before.
  EXPECT_THROW(w.Finish(), EDatabaseError);
  EXPECT_THROW(w.AddRow({1, Null(), Null(), Null()}), EDatabaseError);
}

}  // namespace
