// Where each value of a record lands in the Kompatibel, CSV and ZIV lines.
// The bodies put a recognisable number into every field that a layout reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "export/value_fields.h"
#include "record_fixture.h"

namespace q470::test {
namespace {

using Lines = std::vector<std::string>;

// Field `number` (from 1) of a ";"-closed line.
std::string Field(const std::string& line, int number) {
  std::size_t start = 0;
  // Each pass moves past the next ";", so field n starts after n − 1 of them. For "a;b;c;" and 2,
  // the start becomes 2 and the end is the ";" at 3, giving "b".
  for (int n = 1; n < number; ++n) start = line.find(';', start) + 1;
  return line.substr(start, line.find(';', start) - start);
}

// Every value field of a type-1 record, holding the number of its Kompatibel field.
std::vector<std::pair<int, std::string>> Type1Pieces() {
  // Each text reads back as its field's number, scaled the way that field reads it: "0070" at 19
  // becomes 7,0 and "01500" at 39 becomes 15,00. Position 1 holds type 01, subtype 1. Fuel index
  // 01 at 14 picks the entry with code 102 for field 6.
  return {{1, "011"},   {4, "2403071430"}, {14, "01"},    {19, "0070"},  {23, "0080"},
          {27, "100"},  {30, "00012"},     {35, "0014"},  {39, "01500"}, {44, "210"},
          {47, "0023"}, {51, "0200"},      {59, "009"},   {62, "16"},    {64, "17"},
          {66, "18"},   {70, "1"},         {71, "00245"}, {79, "00027"}, {87, "370"},
          {90, "0038"}, {94, "03900"}};
}

TEST_F(RecordWriterTest, Type1ValuesInKompatibelAndZivLines) {
  // Reference 3 names the third table entry, Meier-01 with 12, which fill fields 1 and 3; field 2
  // stays empty.
  Write(WithCustomer(3, Body(Type1Pieces())));
  EXPECT_EQ(lines.Kompatibel,
            "Meier-01;;12;20240307;1430;102;7,0;8,0;9;10,0;;12;;14;15,00;1,6;1,7;1,8;1;20,0;21,0;;"
            "23;24;;;27;"
            ";;;;;;;;;37,0;38;39,00;");
  // Types 1 and 2 reuse the Kompatibel line as their CSV line behind the tag "2;".
  EXPECT_EQ(lines.Csv, "2;" + lines.Kompatibel);
  // ZIV carries only some values, each under its own prefix: 14, 23, 27 and 37 to 39 get no line.
  // The five characters at 71 give 245 where field 24 shows 24. As the customer's first record it
  // also gets two name lines, the fuel name and run number 1.
  EXPECT_EQ(
      listZiv.Lines(),
      (Lines{
          "53000001",   "5300001Meier-01",   "5300002Meier-01", "5351130Erdgas E",
          "53560001",   "53560042024-03-07", "53560117,0",      "53560128,0",
          "53560139",   "535602010,0",       "535602121,0",     "535602212",
          "8000053245", "53560311,6",        "53560321,7",      "53560331,8",
          "5356034Ja",  "535605015,00",      "535606020,0",     std::string("5356070") + kIdent}));
}

// Type 2 takes field 22 from position 83 and leaves fields 27, 38 and 39 empty. Each expected
// field 37 equals field 21's 21,0 less positions 108 to 110 read in tenths: 21,0 − 20,9 = 0,1 and
// 21,0 − 25,0 = −4,0. Three blanks leave it empty.
TEST_F(RecordWriterTest, Type2DiffersInFields22And27AndComputes37) {
  auto pieces = Type1Pieces();
  pieces[0] = {1, "021"};
  pieces.push_back({83, "0022"});
  struct Row {
    std::string positions108To110;
    std::string field37;
  };
  const Row rows[] = {{"209", "0,1"}, {" 45", "16,5"}, {"   ", ""}, {"250", "-4,0"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.positions108To110);
    // Copied per row so the pieces hold only this row's text at 108.
    auto withComputed = pieces;
    withComputed.push_back({108, r.positions108To110});
    Write(Body(withComputed));
    EXPECT_EQ(lines.Kompatibel,
              ";;;20240307;1430;102;7,0;8,0;9;10,0;;12;;14;15,00;1,6;1,7;1,8;1;20,0;21,0;22;23;24;"
              ";;;;;;;;;;;;" +
                  r.field37 + ";;;");
    // Every row keeps 39 semicolons, so an empty computed field still holds its place.
    EXPECT_EQ(FieldCount(lines.Kompatibel), 39);
  }
}

TEST_F(RecordWriterTest, Type15ValuesInCsvLine) {
  // Each text reads as the number of the CSV field it lands in, with three exceptions. "130" at 78
  // is read in hundredths as 1,30 in field 13, and the single characters 6 at 69 and 5 at 70 land
  // in fields 26 and 35.
  Write(Body({{1, "150"},  {4, "2403071430"}, {14, "070"}, {17, "08"}, {19, "090"}, {22, "14"},
              {24, "150"}, {27, "20"},        {29, "021"}, {32, "22"}, {34, "023"}, {37, "24"},
              {39, "025"}, {42, "27"},        {44, "028"}, {47, "29"}, {49, "030"}, {52, "31"},
              {54, "032"}, {57, "33"},        {59, "034"}, {62, "36"}, {64, "037"}, {67, "38"},
              {69, "6"},   {70, "5"},         {71, "10"},  {73, "11"}, {75, "120"}, {78, "130"},
              {83, "016"}, {89, "0170"},      {93, "018"}, {98, "190"}}));
  // The CSV order does not follow the body. Positions 71 to 78 fill fields 10 to 13, between the
  // values from 19 and 22, and positions 83 to 98 fill fields 16 to 19.
  EXPECT_EQ(lines.Csv,
            "15;;;;20240307;1430;7,0;8;9,0;10;11;12,0;1,30;14;15,0;16;17,0;18;19,0;20;21;22;23;24;"
            "25;6;27;28;29;30;"
            "31;32;33;34;5;36;37;38;");
  // Type 15 writes no Kompatibel line. Without a customer, it writes only the block number line to
  // ZIV.
  EXPECT_TRUE(lines.Kompatibel.empty());
  EXPECT_EQ(listZiv.Lines(), Lines{"53000001"});
}

TEST_F(RecordWriterTest, Type1ReadsFourCharactersWhereZivReadsFive) {
  // Field 24 reads positions 71 to 74, so the blank at 75 never reaches it. Here both reads give
  // 1234.
  Write(Body({{1, "011"}, {4, "2403071430"}, {71, "1234 "}}));
  // A blank fuel index gives code 101. Fields 7 to 23 stay empty, 1234 fills 24, and 15 empty
  // fields make up the 39.
  EXPECT_EQ(lines.Kompatibel,
            ";;;20240307;1430;101;" + std::string(17, ';') + "1234;" + std::string(15, ';'));
  const Lines ziv = listZiv.Lines();
  EXPECT_NE(std::find(ziv.begin(), ziv.end(), "80000531234"), ziv.end());
}

TEST_F(RecordWriterTest, YesNoFieldInZiv) {
  struct Row {
    std::string position70;
    std::string line;        // "" for none
    std::string kompatibel;  // field 19 carries the number itself
  };
  // Only 0 and 1 get a ZIV line. "x" holds no number and counts as 0, while 2 and a blank get
  // none. Field 19 carries the number read, or nothing for a blank.
  const Row rows[] = {{"0", "5356034Nein", "0"},
                      {"1", "5356034Ja", "1"},
                      {"2", "", "2"},
                      {" ", "", ""},
                      {"x", "5356034Nein", "0"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.position70);
    // listZiv collects across rows, so it is emptied to let the filter see this record alone.
    listZiv.clear();
    Write(Body({{1, "011"}, {4, "2403071430"}, {70, r.position70}}));
    Lines yesNo;
    for (const std::string& line : listZiv.Lines()) {
      // rfind from 0 matches only at the start, so this is a prefix test.
      if (line.rfind("5356034", 0) == 0) yesNo.push_back(line);
    }
    EXPECT_EQ(yesNo, r.line.empty() ? Lines{} : Lines{r.line});
    EXPECT_EQ(Field(lines.Kompatibel, 19), r.kompatibel);
  }
}

TEST(ValueFields, ScaleAndBlanks) {
  struct Row {
    std::string source;
    // The braces give first position, character count and scale: {2, 3, Whole} on "123456" reads
    // "234".
    ValueField field;
    std::string field_text;  // as in a Kompatibel or CSV line
    Lines ziv;
  };
  // A blank source gives an empty field and no ZIV line, but "0000" and text without a number
  // still write one. Whole rounds, so 12,5 is written as 13. A field reaching past the source
  // reads what is there, while one starting past it is blank.
  const Row rows[] = {
      {"0000", {1, 4, Scale::Tenths}, "0,0;", {"53560110,0"}},
      {"    ", {1, 4, Scale::Tenths}, ";", {}},
      {"1234", {1, 4, Scale::Tenths}, "123,4;", {"5356011123,4"}},
      {" -12", {1, 4, Scale::Tenths}, "-1,2;", {"5356011-1,2"}},
      {"  -7", {1, 4, Scale::Tenths}, "-0,7;", {"5356011-0,7"}},
      {"00005", {1, 5, Scale::Hundredths}, "0,05;", {"53560110,05"}},
      {" 123", {1, 4, Scale::Whole}, "123;", {"5356011123"}},
      {"ab", {1, 2, Scale::Whole}, "0;", {"53560110"}},       // holds no number
      {"12,5", {1, 4, Scale::Whole}, "13;", {"535601113"}},   // whole: no decimals
      {"12", {1, 4, Scale::Tenths}, "1,2;", {"53560111,2"}},  // short source
      {"12", {3, 4, Scale::Tenths}, ";", {}},                 // beyond its end
      {"123456", {2, 3, Scale::Whole}, "234;", {"5356011234"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("'" + r.source + "'");
    std::string line;
    // Both calls append to what they receive. AddValueField adds the text and ";"; AddZivValue
    // adds the prefix and text as one line, or nothing when blank.
    AddValueField(line, r.source, r.field);
    EXPECT_EQ(line, r.field_text);
    Lines ziv;
    AddZivValue(ziv, "5356011", r.source, r.field);
    EXPECT_EQ(ziv, r.ziv);
  }
}

}  // namespace
}  // namespace q470::test
