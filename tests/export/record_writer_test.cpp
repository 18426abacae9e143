// The record writer across records: customers, rejected records, the
// continuation requests of type 14, and the tables it may and may not use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/record_writer.h"
#include "record_fixture.h"

namespace q470::test {
namespace {

using Lines = std::vector<std::string>;

// Type 5, customer 4711 (SourceNo 3), 7 March 2024 14:30, values 205, 250, 310.
const std::string kType5Body =
    Body({{1, "051"}, {4, "2403071430"}, {14, "205"}, {17, "  250"}, {22, "  310"}}, 26);

// Reference 0001 names entry 0, 4711 with SourceNo 3, which fill Kompatibel fields 1 and 3. The
// values land in fields 11, 13 and 24, and "205" at 14 reads in tenths as 20,5.
TEST_F(RecordWriterTest, WorkedExampleGivesItsLinesInAllThreeFiles) {
  Write(WithCustomer(1, kType5Body));

  // As the customer's first record it carries both 4711 lines and run number 1. Type 5 writes no
  // fuel name line, and 310 goes out under the 8000053 prefix that field 24 also uses in type 1.
  EXPECT_EQ(listZiv.Lines(),
            (Lines{"53000001", "53000014711", "53000024711", "53560001", "53560042024-03-07",
                   "535602020,5", "5356022250", "8000053310", std::string("5356070") + kIdent}));
  EXPECT_EQ(listKompatibel.Lines(),
            Lines{"4711;;3;20240307;1430;;;;;;20,5;;250;;;;;;;;;;;310;;;;;;;;;;;;;;"});
  // The type 5 CSV line keeps only the first two values, so 310 is not there.
  EXPECT_EQ(listCsv.Lines(), Lines{"5;4711;;3;20240307;1430;20,5;250;"});
}

TEST(ZivHeader, FiveLinesEndingInTheFetchDate) {
  LineList ziv;
  // The fetch date fills the fifth line in DateToText's yyyy-mm-dd form.
  AppendZivHeader(ziv, {2024, 3, 7});
  EXPECT_EQ(ziv.Lines(), (Lines{"00000002.02", "0010000code Page 1252", "0010001,",
                                "0010100JJJJ-MM-TT", "00400002024-03-07"}));
}

TEST_F(RecordWriterTest, FieldCountsByRecordType) {
  struct Row {
    std::string typeAndSubtype;
    int kompatibelFields;  // 0: no line
    int csvFields;
    std::string csvTag;
  };
  // Types 1 and 2 write 39 Kompatibel fields, and their CSV adds one for the tag. Type 6 writes
  // neither line yet is still accepted, while 14 and 15 write CSV only. The body is the same in
  // every row, so the counts come from the type alone.
  const Row rows[] = {
      {"011", 39, 40, "2;"}, {"021", 39, 40, "2;"}, {"051", 37, 8, "5;"},  {"061", 0, 0, ""},
      {"141", 0, 98, "14;"}, {"150", 0, 38, "15;"}, {"151", 0, 38, "15;"}, {"152", 0, 38, "15;"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typeAndSubtype);
    // Reference 2 names 0815, so every row runs with a customer.
    Write(WithCustomer(
        2, Body({{1, r.typeAndSubtype}, {4, "2403071430"}, {14, "005"}, {19, "1"}, {20, "0123"}})));
    EXPECT_TRUE(lines.Accepted);
    EXPECT_EQ(FieldCount(lines.Kompatibel), r.kompatibelFields);
    EXPECT_EQ(FieldCount(lines.Csv), r.csvFields);
    EXPECT_EQ(lines.Csv.substr(0, r.csvTag.size()), r.csvTag);
  }
}

TEST_F(RecordWriterTest, BlankType1RecordWithoutCustomer) {
  // In a 20-character body, the blank fuel index picks code 101 and every value field is empty.
  Write(Body({{1, "011"}, {4, "2403071430"}}, 20));
  EXPECT_EQ(lines.Kompatibel, ";;;20240307;1430;101;" + std::string(33, ';'));
  EXPECT_EQ(lines.Csv, "2;" + lines.Kompatibel);
  // With no earlier customer the run number line shows 0, and blank values write no lines.
  EXPECT_EQ(listZiv.Lines(), (Lines{"53000001", "5351130Heiz\xF6l EL", "53560000",
                                          "53560042024-03-07", std::string("5356070") + kIdent}));
}

TEST_F(RecordWriterTest, BlockCForType6) {
  // The line with prefix 5356024 shows 0,0 even though position 14 holds 999. Type 6 writes only
  // to ZIV.
  Write(WithCustomer(1, Body({{1, "061"}, {4, "2403071430"}, {14, "999"}})));
  EXPECT_EQ(listZiv.Lines(),
            (Lines{"53000001", "53000014711", "53000024711", "53560001", "53560042024-03-07",
                   "53560240,0", std::string("5356070") + kIdent}));
  EXPECT_TRUE(listKompatibel.empty());
  EXPECT_TRUE(listCsv.empty());
}

TEST_F(RecordWriterTest, DateAndTimeWithBlanks) {
  // Blanks inside date and time read as zeros: " 40307" becomes 2004-03-07 and " 930" becomes
  // 0930.
  Write(Body({{1, "051"}, {4, " 40307 930"}, {14, "205"}}));
  EXPECT_EQ(ZivDate(), "2004-03-07");
  EXPECT_EQ(lines.Csv, "5;;;;20040307;0930;20,5;;");
}

TEST_F(RecordWriterTest, ShortRecordsReadMissingPositionsAsNothing) {
  // In nine characters the date still reads in full, while the missing time and values give empty
  // fields.
  Write("051240307");  // no time, no values, no customer reference
  EXPECT_EQ(lines.Csv, "5;;;;20240307;;;;");
  EXPECT_EQ(ZivDate(), "2024-03-07");
  Write("01");  // no subtype: rejected
  EXPECT_FALSE(lines.Accepted);
  Write("");
  EXPECT_FALSE(lines.Accepted);
  Write("0001\\");  // a reference and no body
  EXPECT_FALSE(lines.Accepted);
  // None of the three rejected records added a line, so the last ZIV line still belongs to the
  // first record.
  EXPECT_EQ(listZiv.Lines().back(), std::string("5356070") + kIdent);
}

TEST_F(RecordWriterTest, CustomerReferenceChoosesEntryAndBody) {
  SetCustomers({{"A1", 1}, {"B2", 2}, {"C3", 3}, {"D4", 4}, {"E5", 5}});
  struct Row {
    std::string record;
    std::string customerFields;
    bool customerLines;
  };
  const std::string body = Body({{1, "051"}, {4, "2403071430"}, {14, "205"}});
  // Only a reference giving a number from 1 to CustomerCount is used. Any other still has its body
  // read after the "\", but leaves the customer fields empty and writes no customer lines.
  const Row rows[] = {
      {"0003\\" + body, "C3;;3;", true},
      {"0000\\" + body, ";;;", false},
      {"0006\\" + body, ";;;", false},  // above CustomerCount
      {"-001\\" + body, ";;;", false},
      {"abcd\\" + body, ";;;", false},
      {body, ";;;", false},  // position 5 is a digit: the whole record is the body
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.record.substr(0, 5));
    // Each row starts from an empty list and a fresh writer state, so the customer is always new
    // to the run.
    listZiv.clear();
    w = WriterState{};
    Write(r.record);
    EXPECT_EQ(lines.Csv, "5;" + r.customerFields + "20240307;1430;20,5;;");
    // A customer's lines follow straight after the block number, so element 1 shows whether they
    // were written.
    EXPECT_EQ(listZiv.size() > 1 && listZiv.Lines()[1].substr(0, 7) == "5300001",
              r.customerLines);
  }
}

TEST_F(RecordWriterTest, CustomerRunsNumberTheirRecords) {
  SetCustomers({{"4711", 3}, {"0815", 7}});
  const std::string body = Body({{1, "061"}, {4, "2403071430"}});
  // Two records of 4711, one of 0815, then 4711 again give four blocks numbered 1 to 4.
  for (int customer : {1, 1, 2, 1}) Write(WithCustomer(customer, body));

  const std::string device = std::string("5356070") + kIdent;
  const std::string date = "53560042024-03-07";
  // A record continuing its customer's run writes no customer lines and counts on to 53560002. A
  // change of customer writes them again and restarts at 1, even on returning to 4711.
  EXPECT_EQ(
      listZiv.Lines(),
      (Lines{"53000001",   "53000014711", "53000024711", "53560001",    date,         "53560240,0",
             device,       "53000002",    "53560002",    date,          "53560240,0", device,
             "53000003",   "53000010815", "53000020815", "53560001",    date,         "53560240,0",
             device,       "53000004",    "53000014711", "53000024711", "53560001",   date,
             "53560240,0", device}));
}

TEST_F(RecordWriterTest, RecordsWithoutCustomerNeitherEndNorContinueARun) {
  const std::string body = Body({{1, "051"}, {4, "2403071430"}});
  Write(body);  // before any customer: run number 0
  EXPECT_EQ(listZiv.Lines()[1], "53560000");
  Write(WithCustomer(1, body));
  // The record without a customer between two 4711 records does not restart the run: the next 4711
  // record is number 2, and 5300001 appears only once.
  Write(body);
  Write(WithCustomer(1, body));
  EXPECT_EQ(w.CustomerRecordNo, 2);
  EXPECT_EQ(w.LastCustomer, "4711");
  int customerLines = 0;
  for (const std::string& line : listZiv.Lines())
    customerLines += line.rfind("5300001", 0) == 0;
  EXPECT_EQ(customerLines, 1);
}

TEST_F(RecordWriterTest, RejectedRecordsLeaveNoLineAndNoGap) {
  const std::string type1 = Body({{1, "011"}, {4, "2403071430"}});
  Write(type1);
  Write(Body({{1, "031"}, {4, "2403071430"}}));  // no such type
  EXPECT_FALSE(lines.Accepted);
  Write(Body({{1, "153"}, {4, "2403071430"}}));  // type 15 knows subtypes 0 to 2 only
  EXPECT_FALSE(lines.Accepted);
  Write(type1);

  // Neither rejected record took a block number, so the numbers stay 1 and 2 without a gap.
  EXPECT_EQ(w.ZivBlockNo, 2);
  EXPECT_EQ(listKompatibel.size(), 2u);
  EXPECT_EQ(listCsv.size(), 2u);
  Lines numberLines;
  for (const std::string& line : listZiv.Lines()) {
    // The prefix 5300000 picks only the number lines; customer lines start with 5300001 and
    // 5300002.
    if (line.rfind("5300000", 0) == 0) numberLines.push_back(line);
  }
  EXPECT_EQ(numberLines, (Lines{"53000001", "53000002"}));
}

TEST_F(RecordWriterTest, RejectedRecordGivesBackTheCustomerItBegan) {
  const std::string accepted = Body({{1, "061"}, {4, "2403071430"}});
  const std::string rejected = Body({{1, "071"}, {4, "2403071430"}});
  Write(WithCustomer(1, accepted));
  const Lines before = listZiv.Lines();
  // After the rejection the state is back to 4711's run, record 1, and no line of 0815 remains.
  Write(WithCustomer(2, rejected));
  EXPECT_EQ(listZiv.Lines(), before);  // neither "53000002" nor the lines of 0815
  EXPECT_EQ(w.LastCustomer, "4711");
  EXPECT_EQ(w.CustomerRecordNo, 1);
  EXPECT_EQ(w.ZivBlockNo, 1);

  Write(WithCustomer(2, accepted));  // 0815's first accepted record carries its lines
  const Lines after = listZiv.Lines();
  // Only the new block is compared: it takes number 2 and carries 0815's lines with run number 1.
  EXPECT_EQ(Lines(after.begin() + static_cast<long>(before.size()), after.end()),
            (Lines{"53000002", "53000010815", "53000020815", "53560001", "53560042024-03-07",
                   "53560240,0", std::string("5356070") + kIdent}));
}

TEST_F(RecordWriterTest, RejectedRecordOfTheSameCustomerLeavesItsRunNumber) {
  Write(WithCustomer(1, Body({{1, "061"}, {4, "2403071430"}})));
  Write(WithCustomer(1, Body({{1, "991"}, {4, "2403071430"}})));
  Write(WithCustomer(1, Body({{1, "061"}, {4, "2403071430"}})));
  // The last block has five lines, so four from the end is its run number: 2, because the rejected
  // record did not count.
  EXPECT_EQ(listZiv.Lines()[listZiv.size() - 4], "53560002");
}

TEST_F(RecordWriterTest, CustomerEntriesThisFetchDidNotReadAreNotUsed) {
  // Entries 0 to 4 hold numbers, but this fetch read only 0 and 1; the rest
  // are left from an earlier fetch.
  SetCustomers({{"4711", 3}, {"0815", 7}, {"ALT-1", 1}, {"ALT-2", 2}, {"ALT-3", 3}});
  // Entries 2 to 4 lie within CustomerCount but beyond CustomersRead.
  fetch.CustomersRead = 2;
  const std::string body = Body({{1, "051"}, {4, "2403071430"}, {14, "205"}});
  Write(WithCustomer(1, body));
  const std::size_t afterFirst = listZiv.size();
  // References 3 and 5 name entries 2 and 4. They act like no reference: the run of 4711 goes on
  // and no customer lines are written.
  for (int index : {3, 5}) {
    SCOPED_TRACE(index);
    Write(WithCustomer(index, body));
    EXPECT_EQ(lines.Csv, "5;;;;20240307;1430;20,5;;");
    EXPECT_EQ(w.LastCustomer, "4711");
    EXPECT_EQ(w.CustomerRecordNo, 1);
  }
  const Lines ziv = listZiv.Lines();
  for (std::size_t i = afterFirst; i < ziv.size(); ++i) {
    EXPECT_NE(ziv[i].substr(0, 7), "5300001") << ziv[i];
  }
}

TEST_F(RecordWriterTest, CustomerReferenceBeyondTheTableIsNotLookedUp) {
  // Reference 1001 names entry 1000, which this test expects to be the table's last, so it is
  // used. References 1002 and 9999 lie past the table and give empty customer fields, even though
  // CustomerCount and CustomersRead would allow them.
  fetch.CustomerCount = 5000;  // more than the table holds
  fetch.CustomersRead = kCustomerTableSize;
  fetch.CustomerTable[kCustomerTableSize - 1] = {"LAST", 9};
  const std::string body = Body({{1, "051"}, {4, "2403071430"}});
  Write(WithCustomer(1001, body));
  EXPECT_EQ(lines.Csv.substr(0, 10), "5;LAST;;9;");
  Write(WithCustomer(1002, body));
  EXPECT_EQ(lines.Csv.substr(0, 6), "5;;;;2");
  Write(WithCustomer(9999, body));
  EXPECT_EQ(lines.Csv.substr(0, 6), "5;;;;2");
}

TEST_F(RecordWriterTest, FuelIndexIsClampedToTheValidEntries) {
  struct Row {
    std::string fuelIndex;
    std::int32_t fuelCount;
    std::string code;
    std::string name;
  };
  // Index n picks entry n + 1, held within 1 to FuelCount. So 03 gives entry 4, 99 is held at 4,
  // −5 and blanks at 1, and 01 with one fuel at 1. With FuelCount 0 the code is 0 and the name
  // line is empty.
  const Row rows[] = {
      {"00", 4, "101", "Heiz\xF6l EL"},
      {"03", 4, "104", "Holz"},
      {"99", 4, "104", "Holz"},
      {"-5", 4, "101", "Heiz\xF6l EL"},
      {"  ", 4, "101", "Heiz\xF6l EL"},
      {"01", 1, "101", "Heiz\xF6l EL"},
      {"01", 0, "0", ""},  // no fuel read by this fetch: the table's old entries stay unused
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.fuelIndex + " of " + std::to_string(r.fuelCount));
    listZiv.clear();
    fetch.FuelCount = r.fuelCount;
    Write(Body({{1, "021"}, {4, "2403071430"}, {14, r.fuelIndex}}));
    const std::string start = ";;;20240307;1430;" + r.code + ";";
    EXPECT_EQ(lines.Kompatibel.substr(0, start.size()), start);
    // Without a customer, the fuel name line comes straight after the block number.
    EXPECT_EQ(listZiv.Lines().at(1), "5351130" + r.name);
  }
}

TEST_F(RecordWriterTest, FuelNameIsCutTo60Characters) {
  fetch.FuelTable[1].Name = std::string(60, 'x') + "yz";
  Write(Body({{1, "011"}, {4, "2403071430"}, {14, "00"}}));
  // Only the first 60 characters of the name reach the ZIV line.
  EXPECT_EQ(listZiv.Lines().at(1), "5351130" + std::string(60, 'x'));
}

TEST_F(RecordWriterTest, Type14FetchesThreeContinuationBlocks) {
  // These are replies for the three blocks from the number at positions 14 to 16. Each full block
  // holds 30 fields of four characters, and block 37's first field is 0020.
  continuationReplies = {
      {"R305   37", std::string(30 * 4, '0').replace(0, 4, "0020")},
      {"R305   38", "0030"},  // a short block: the missing fields stay empty
      {"R305   39", std::string(30 * 4, '4')},
  };
  std::vector<std::pair<int, std::string>> pieces = {
      {1, "141"}, {4, "2403071430"}, {14, " 37"}, {19, "7"}};
  // Twenty four-character values sit at 20, 24, ... 96, each reading 0010, or 1,0 in tenths.
  for (int n = 0; n < 20; ++n) pieces.push_back({20 + 4 * n, "0010"});
  Write(WithCustomer(1, Body(pieces)));

  EXPECT_EQ(commands, (Lines{"R305   37", "R305   38", "R305   39"}));
  // The CSV holds the digit at 19, the 20 body values, block 37's 30 fields, block 38's 30 fields
  // with only the first filled, and block 39's first 11: 7 + 20 + 30 + 30 + 11 = 98.
  std::string expected = "14;4711;;3;20240307;1430;7;";
  for (int n = 0; n < 20; ++n) expected += "1,0;";
  expected += "2,0;";
  for (int n = 1; n < 30; ++n) expected += "0,0;";
  expected += "3,0;" + std::string(29, ';');
  for (int n = 0; n < 11; ++n) expected += "444,4;";
  EXPECT_EQ(lines.Csv, expected);
  EXPECT_EQ(FieldCount(lines.Csv), 98);
  // Requests are R305 followed by the block number right-aligned to five places.
  EXPECT_EQ(commands.front(), command::ContinuationBlock(37));
  EXPECT_TRUE(listKompatibel.empty());
  // Type 14 adds only its number and customer lines to ZIV, with no run, date, value or device
  // line.
  EXPECT_EQ(listZiv.Lines(),
            (Lines{"53000001", "53000014711", "53000024711"}));  // no value lines
}

TEST_F(RecordWriterTest, RefusedContinuationBlockRejectsType14Record) {
  // The reply "\" to block 121 refuses it. The writer then stops asking, never requests 122, and
  // rejects the record.
  continuationReplies = {{"R305  120", std::string(120, '1')},
                         {"R305  121", "\\"},
                         {"R305  122", std::string(120, '1')}};
  const std::string type14 = Body({{1, "141"}, {4, "2403071430"}, {14, "120"}});
  const std::string type15 = Body({{1, "150"}, {4, "2403071430"}});
  Write(type15);
  Write(WithCustomer(2, type14));

  EXPECT_EQ(commands, (Lines{"R305  120", "R305  121"}));
  EXPECT_FALSE(lines.Accepted);
  EXPECT_TRUE(lines.Csv.empty());
  // Only the earlier type 15 line remains in the CSV list.
  EXPECT_EQ(listCsv.size(), 1u);
  EXPECT_EQ(listZiv.Lines(),
            Lines{"53000001"});  // neither its number line nor its customer lines stay
  // The customer the rejected record began is dropped, leaving the empty value from the type 15
  // record before it.
  EXPECT_EQ(w.LastCustomer, "");

  Write(type15);
  EXPECT_EQ(listZiv.Lines(),
            (Lines{"53000001", "53000002"}));  // the next record takes the number
}

TEST_F(RecordWriterTest, Type14AfterALostLinkTakesEmptyBlocks) {
  // A request that timed out answers ""; the fetch saves nothing then, but
  // the writer must neither crash nor reject.
  Write(Body({{1, "141"}, {4, "2403071430"}, {14, "  5"}}));
  EXPECT_TRUE(lines.Accepted);
  EXPECT_EQ(commands, (Lines{"R305    5", "R305    6", "R305    7"}));
  EXPECT_EQ(FieldCount(lines.Csv), 98);
}

}  // namespace
}  // namespace q470::test
