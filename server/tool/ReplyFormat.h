// How kvsrv call shows a reply's data: the XML recordset as it came, a table
// for people (columns aligned by their width on a terminal, where a Chinese
// character takes two columns) or CSV for other programs (RFC 4180).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

enum TReplyFormat { rfXml, rfTable, rfCsv };

// The format of that name ("xml", "table", "csv"); false for any other.
bool ParseReplyFormat(std::string_view Name, TReplyFormat& Format);

// Columns the UTF-8 text takes on a terminal: 2 for each wide or full-width
// character (CJK, Hangul, full-width forms), 0 for combining marks, 1 for
// anything else (an invalid byte counts 1).
std::size_t DisplayWidth(std::string_view Text);

// The reply data in the format. Xml: the text as it is. Table: a header of
// column names, a rule, one line per row (numbers right-aligned, control
// characters shown as blanks) and the row count. Csv: a header and one
// record per row, CRLF line ends, fields with commas, quotes or line breaks
// quoted and their quotes doubled. Dates are "yyyy-mm-dd" (with
// " hh:nn:ss" when they have a time), nulls empty. A text that is no
// recordset is given back as it is in every format.
std::string FormatReplyData(const std::string& Data, TReplyFormat Format);
