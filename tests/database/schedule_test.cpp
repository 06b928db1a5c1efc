// The schedule's line rules and import, the two lookups with their frequency windows, the
// on-air test with its days and dates, and the web search encoding.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <limits>

#include "test_support.hpp"
#include "veltrona/database/broadcast_days.hpp"
#include "veltrona/database/eibi_schedule.hpp"
#include "veltrona/database/schedule_lookups.hpp"
#include "veltrona/database/station_database.hpp"

namespace veltrona::database {
namespace {

using testing::all_schedule_rows;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::exec;
using ::testing::IsEmpty;
using testing::open_plain;
using testing::TempDir;

// Fields are read by position: frequency in kHz (turned into Hz, so 15300.5 gives 15300500), time,
// days, a skipped field, station, language and target, each trimmed. When present, the tenth and
// eleventh fields become start and stop, with a bracketed tail dropped from stop. A negative
// frequency becomes 0. The header starting with "kHz", blank lines, lines of fewer than seven
// fields and lines whose frequency is not a decimal number give no entry.
TEST(ScheduleLine, FieldsAreTakenByPositionOrTheLineIsSkipped) {
  struct Case {
    const char* line;
    std::optional<ScheduleLine> expected;
  };
  const Case cases[] = {
      {"6070;1300-1400;1234567;;Channel Test;E;Eu;",
       ScheduleLine{6070000, "Channel Test", "1300-1400", "E", "Eu", "1234567"}},
      {"15300.5;0000-0100;;F;RFI;F;AF", ScheduleLine{15300500, "RFI", "0000-0100", "F", "AF"}},
      {" 9410 ; 0500-0600 ;x;y;  BBC  ; E ; Eu ;more;fields",
       ScheduleLine{9410000, "BBC", "0500-0600", "E", "Eu", "x"}},
      {"1386;1830-1900;;G;BBC;R;EEu;/LTU-v;6;2903;3006[0725]",
       ScheduleLine{1386000, "BBC", "1830-1900", "R", "EEu", "", "2903", "3006"}},
      {"-5;0000-2400;;;Negative;E;Eu", ScheduleLine{0, "Negative", "0000-2400", "E", "Eu"}},
      {";;;;;;", std::nullopt},
      {"kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;Target:62", std::nullopt},
      {"kHz", std::nullopt},
      {"", std::nullopt},
      {"   \t ", std::nullopt},
      {"6070;1300-1400;;;Six fields only;E", std::nullopt},
      {"abc;1300-1400;;;Not a number;E;Eu", std::nullopt},
      {"0x10;1300-1400;;;Hexadecimal;E;Eu", std::nullopt},
  };
  // The line is printed in quotes so that blank and whitespace-only cases can be told apart on
  // failure.
  for (const auto& [line, expected] : cases) {
    EXPECT_EQ(parse_schedule_line(line), expected) << '"' << line << '"';
  }
}

// Lines end at LF and only the CR directly before it is dropped: "a\r\r\n" gives "a\r". A lone CR
// stays inside its line, a final LF adds no empty line, and empty text gives no line at all.
TEST(ScheduleLine, LinesEndAtLfWithAnyCrBeforeItDropped) {
  struct Case {
    std::string_view text;
    std::vector<std::string_view> lines;
  };
  const Case cases[] = {
      {"a\r\nb\nc", {"a", "b", "c"}},
      {"a\r\r\n\r\n", {"a\r", ""}},
      {"a\rb\n", {"a\rb"}},
      {"", {}},
  };
  for (const auto& [text, lines] : cases) {
    std::vector<std::string_view> seen;
    for_each_line(text, [&](std::string_view line) { seen.push_back(line); });
    EXPECT_THAT(seen, ElementsAreArray(lines)) << text;
  }
}

// The first import leaves an "Old" row, which must be gone afterwards because the import replaces
// the table. The trigger makes the insert of "Refused" fail. The count of 3 covers Channel Test,
// Refused and the last line; the header, the blank line, "oops" and "Too few" are not parsed.
TEST(ScheduleImport, ReplacesTheTableAndCountsEveryParsedLineEvenWhenItsInsertFails) {
  TempDir dir;
  const StationDatabase database(dir / "memories.db");
  (void)database.prepare_database();
  ASSERT_TRUE(import_schedule(database, "kHz;x\n100;0000-2400;;;Old;E;Eu\n").ok());
  {
    // The connection lives in its own scope, so it is closed before the import runs.
    const auto connection = database.open_connection();
    exec(*connection,
         "CREATE TRIGGER refuse BEFORE INSERT ON eibi WHEN NEW.station = 'Refused' "
         "BEGIN SELECT RAISE(ABORT, 'no'); END;");
  }
  const auto imported = import_schedule(database,
                                        "kHz:75;Time(UTC):93;Days:59\r\n"
                                        "6070;1300-1400;;;Channel Test;E;Eu;\r\n"
                                        "\r\n"
                                        "7200;1300-1400;;;Refused;E;Eu\r\n"
                                        "oops;1300-1400;;;Unparsed;E;Eu\r\n"
                                        "9400;2200-0200;;;Too few;E\r\n"
                                        "15300.5;0000-0100;;;Last line without LF;F;AF");
  ASSERT_TRUE(imported.ok()) << imported.error();
  EXPECT_EQ(*imported, 3u);
  EXPECT_THAT(all_schedule_rows(database),
              ElementsAre(EibiEntry{6070000, "Channel Test", "1300-1400", "E", "Eu"},
                          EibiEntry{15300500, "Last line without LF", "0000-0100", "F", "AF"}));
}

// Rows are placed on and just beyond the edges of each search window around 7100000 and at the low
// end near 0. The "Negative" row is stored below zero and appears in no expected list.
class StationLookups : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)database.prepare_database();
    const auto connection = database.open_connection();
    exec(*connection,
         "INSERT INTO eibi (frequency, station, time, language, target) VALUES "
         "(40000, 'Low A', 't', 'l', 'g'), (150000, 'Low B', 't', 'l', 'g'),"
         "(150001, 'Low C', 't', 'l', 'g'), (6999999, 'Below', 't', 'l', 'g'),"
         "(7000000, 'Edge low', 't', 'l', 'g'), (7089999, 'BBC Far', 't', 'l', 'g'),"
         "(7090000, 'bbc near', 't', 'l', 'g'), (7098000, 'Radio 7100 Club', 't', 'l', 'g'),"
         "(7100000, 'Centre', 't', 'l', 'g'), (7102000, 'Plus two', 't', 'l', 'g'),"
         "(7102001, 'Plus two and one', 't', 'l', 'g'), (7110000, 'Bbc Edge', 't', 'l', 'g'),"
         "(7110001, 'Past', 't', 'l', 'g'), (7200000, 'Edge high', 't', 'l', 'g'),"
         "(7200001, 'Above', 't', 'l', 'g'), (-7100000, 'Negative', 't', 'l', 'g');");
  }
  // Turns rows into their frequencies, in the order returned, so the expected lists can compare
  // order as well.
  static std::vector<std::uint64_t> frequencies(const std::vector<EibiEntry>& rows) {
    std::vector<std::uint64_t> values;
    for (const auto& row : rows)
      values.push_back(row.frequency);
    return values;
  }
  TempDir dir;
  // Declared after `dir`, so the folder exists before the database and outlives it.
  const StationDatabase database{dir / "memories.db"};
};

struct SearchCase {
  std::string_view text;
  std::uint64_t frequency;
  std::vector<std::uint64_t> expected;
};
// Empty or whitespace-only text gives a ±100 kHz window around the given frequency: 7000000 to
// 7200000 inclusive, and from 0 up to 100000 at 0. A number gives a ±10 kHz window around itself
// with the frequency argument ignored: "7100.0015" is 7100001.5 kHz, so 7090000 falls out and
// 7110001 comes in. "40" reads as 40 MHz and finds nothing. Text with a space at either end, or
// any non-number, is a case-insensitive name match in which '_' stands for any one character.
const std::vector<SearchCase>& search_cases() {
  static const std::vector<SearchCase> cases = {
      {"",
       7100000,
       {7000000, 7089999, 7090000, 7098000, 7100000, 7102000, 7102001, 7110000, 7110001, 7200000}},
      {" \t",
       7100000,
       {7000000, 7089999, 7090000, 7098000, 7100000, 7102000, 7102001, 7110000, 7110001, 7200000}},
      {"", 50000, {40000, 150000}},
      {"", 0, {40000}},
      {"7100", 0, {7090000, 7098000, 7100000, 7102000, 7102001, 7110000}},
      {"7100.0015", 0, {7098000, 7100000, 7102000, 7102001, 7110000, 7110001}},
      // The display speaks MHz: a number up to 74.8 is MHz, a larger one kHz, and either
      // takes a comma or its unit.
      {"7.1", 0, {7090000, 7098000, 7100000, 7102000, 7102001, 7110000}},
      {"7,1", 0, {7090000, 7098000, 7100000, 7102000, 7102001, 7110000}},
      {"7100,0015", 0, {7098000, 7100000, 7102000, 7102001, 7110000, 7110001}},
      {"7.1 MHz", 0, {7090000, 7098000, 7100000, 7102000, 7102001, 7110000}},
      {"7100kHz", 0, {7090000, 7098000, 7100000, 7102000, 7102001, 7110000}},
      {"0,15", 0, {150000, 150001}},
      {"40", 0, {}},
      {"40 kHz", 0, {40000}},
      {"bbc", 0, {7089999, 7090000, 7110000}},
      {" 7100", 0, {7098000}},
      {"7100 ", 0, {7098000}},
      {"B_c", 0, {7089999, 7090000, 7110000}},
      {"nothing like it", 7100000, {}},
  };
  return cases;
}

// Each case is checked through the database's own connection.
TEST_F(StationLookups, SearchTextChoosesTheWindowOrTheNameMatch) {
  for (const auto& [text, frequency, expected] : search_cases()) {
    EXPECT_THAT(frequencies(database.search_stations(text, frequency)), ElementsAreArray(expected))
        << '"' << text << "\" at " << frequency;
  }
}

// The interface keeps one connection and its prepared statements for the program's life.
TEST_F(StationLookups, KeptConnectionAnswersLikeAFreshOneAndHoldsNoSnapshot) {
  // One object answers every case twice, with a nearby lookup between searches, so its kept
  // statements are reused in turn.
  ScheduleLookups lookups(database);
  for (int round = 0; round < 2; ++round) {
    for (const auto& [text, frequency, expected] : search_cases()) {
      EXPECT_THAT(frequencies(lookups.search_stations(text, frequency)), ElementsAreArray(expected))
          << "round " << round << ", \"" << text << "\" at " << frequency;
      EXPECT_THAT(frequencies(lookups.probable_stations(7100000)),
                  ElementsAre(7098000, 7100000, 7102000));
    }
  }
  ASSERT_TRUE(lookups.holds_connection());

  // Between lookups no read transaction is left open: a full checkpoint succeeds at once and
  // a schedule imported by another connection shows in the very next lookup.
  const Connection other = open_plain(database.file());
  // With SQLite, a full checkpoint reports 0 in its first column unless a reader kept it from
  // finishing.
  auto checkpoint = other.prepare("PRAGMA wal_checkpoint(TRUNCATE)");
  ASSERT_TRUE(checkpoint.ok());
  ASSERT_EQ(checkpoint->step(), StepResult::Row);
  EXPECT_EQ(checkpoint->integer(0), 0) << "a reader blocked the checkpoint";
  // A separate `StationDatabase` on the same file runs the import through its own connection,
  // while `lookups` keeps its connection open.
  ASSERT_TRUE(import_schedule(StationDatabase(database.file(), std::chrono::milliseconds(100)),
                              "kHz\n7100;0000-2400;;;Fresh;E;Eu\n")
                  .ok());
  // Only "Fresh" is left at 7100000, since the import replaced every fixture row.
  EXPECT_THAT(lookups.probable_stations(7100000),
              ElementsAre(EibiEntry{7100000, "Fresh", "0000-2400", "E", "Eu"}));
  EXPECT_THAT(frequencies(lookups.search_stations("fresh", 0)), ElementsAre(7100000));
}

// The folder does not exist yet, so opening fails: the lookup returns empty and no connection is
// kept. After the folder and schedule exist, the same object opens the database on its next
// lookup.
TEST(ScheduleLookupsConnection, ADatabaseThatCannotBeOpenedYetIsTriedAgainLater) {
  TempDir dir;
  const auto folder = dir / "later";
  ScheduleLookups lookups(StationDatabase(folder / "memories.db"));
  EXPECT_THAT(lookups.probable_stations(6070000), IsEmpty());
  EXPECT_FALSE(lookups.holds_connection());

  std::filesystem::create_directory(folder);
  const StationDatabase database(folder / "memories.db");
  (void)database.prepare_database();
  ASSERT_TRUE(import_schedule(database, "kHz\n6070;1300-1400;;;Channel Test;E;Eu\n").ok());
  EXPECT_THAT(lookups.probable_stations(6070000),
              ElementsAre(EibiEntry{6070000, "Channel Test", "1300-1400", "E", "Eu"}));
}

// The window is ±2 kHz inclusive: 7102001 is left out, and 41999 reaches down to 39999 and so
// finds 40000. The largest frequency finds nothing. Results run lowest frequency first.
TEST_F(StationLookups, ProbableStationsLieWithinTwoKilohertz) {
  EXPECT_THAT(frequencies(database.probable_stations(7100000)),
              ElementsAre(7098000, 7100000, 7102000));
  EXPECT_THAT(database.probable_stations(1000), IsEmpty());
  EXPECT_THAT(frequencies(database.probable_stations(41999)), ElementsAre(40000));
  EXPECT_THAT(database.probable_stations(std::numeric_limits<std::uint64_t>::max()), IsEmpty());
  EXPECT_THAT(database.probable_stations(7100000).front(),
              (EibiEntry{7098000, "Radio 7100 Club", "t", "l", "g"}));
}

// The rows are 9000001 to 9000060. The search list keeps the 50 lowest, while all 60 lie within 2
// kHz of 9000000 for the nearby list. `count_search` counts every match the list would hold
// without the cap; "9,00003" is 9000030 Hz, whose ±10 kHz window takes in all 60.
TEST_F(StationLookups, SearchListStopsAtFiftyRowsLowestFirstWhileTheNearbyListHasNoLimit) {
  {
    const auto connection = database.open_connection();
    exec(*connection,
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
         "INSERT INTO eibi (frequency, station, time, language, target) "
         "SELECT 9000000 + i, 'Crowd ' || i, 't', 'l', 'g' FROM n;");
  }
  const auto search = database.search_stations("", 9000000);
  ASSERT_EQ(search.size(), 50u);
  EXPECT_EQ(search.front().frequency, 9000001u);
  EXPECT_EQ(search.back().frequency, 9000050u);
  EXPECT_EQ(database.search_stations("Crowd", 0).size(), 50u);
  EXPECT_EQ(database.probable_stations(9000000).size(), 60u);
  ScheduleLookups lookups(database);
  EXPECT_EQ(lookups.count_search("", 9000000), 60u) << "what the list leaves out is counted";
  EXPECT_EQ(lookups.count_search("Crowd", 0), 60u);
  EXPECT_EQ(lookups.count_search("9,00003", 0), 60u);  // 9 000 030 Hz +/- 10 kHz
  EXPECT_EQ(lookups.count_search("nothing like it", 0), 0u);
}

// Both ends of the window count, and an end earlier than the start runs through midnight, so
// "2200-0200" covers 22:00 to 02:00 inclusive.
TEST(IsOnAir, WindowsAreInclusiveAndMayCrossMidnight) {
  struct Case {
    const char* time;
    int hour;
    int minute;
    bool on_air;
  };
  const Case cases[] = {
      {"2200-0200", 23, 30, true},
      {"2200-0200", 1, 0, true},
      {"2200-0200", 12, 0, false},
      {"2200-0200", 22, 0, true},
      {"2200-0200", 2, 1, false},
      {"1300-1400", 13, 0, true},
      {"1300-1400", 14, 0, true},
      {"1300-1400", 14, 1, false},
      {"1300-1400", 12, 59, false},
      {"0000-2400", 0, 0, true},
      {"0000-2400", 23, 59, true},
      {"1300", 13, 0, false},
      {"", 0, 0, false},
      {"1300-1400-1500", 13, 30, false},
      {"13:00-14:00", 0, 0, true},
      {"13:00-14:00", 13, 30, false},
      {"+1300-1400", 13, 30, true},
      {" 1300-1400", 0, 30, true},
      {"-1400", 0, 0, true},
      {"99999999999999999999-0100", 0, 30, true},
  };
  for (const auto& [time, hour, minute, on_air] : cases) {
    EXPECT_EQ(is_on_air(time, hour, minute), on_air)
        << '"' << time << "\" at " << hour << ':' << minute;
  }
}

// Lines exactly as EiBi publishes them (A26 and B25), at moments inside and outside the days
// and dates they give. 2026-06-01 is a Monday.
TEST(OnAir, PublishedDaysAndDatesAreHonoured) {
  using namespace std::chrono;
  struct Case {
    const char* line;
    year_month_day date;
    int hour, minute;
    bool on_air;
  };
  // "Mo-Fr" covers Monday to Friday only.
  const char* const weekdays = "639;1400-1430;Mo-Fr;G;BBC;A;ME;/CYP;1;;";
  // A range written backwards wraps around the week, covering Wednesday to Sunday and Monday but
  // not Tuesday.
  const char* const wrapping = "1134;0600-0850;We-Mo;CHN;China National Radio 1;M;CHN;q;1;;";
  const char* const listed = "4274;0700-0715;Tu,Fr;J;JFX Kagoshima Fish.Fax;;WOc;m;1;;";
  // The digits name days, Friday being 5. Start and stop are day then month, so this runs from 7
  // to 26 April.
  const char* const digits_and_dates = "5920;1600-1630;156;J;Shiokaze;J;KRE;y;6;0704;2604";
  const char* const first_saturday = "1602;0000-1800;1.Sa;FIN;Scandinavian Weekend R.;FI;FIN;v;5;;";
  const char* const last_sunday = "3900;0800-0830;Last7;NZL;NZART Official Broadc.;E;NZL;xx;3;;";
  const char* const irregular = "2355;0000-2400;irr;AUS;Tropical R.Program 4TRP;E;AUS;kr;1;;[0626]";
  // From 29 March to 30 June, both days inclusive.
  const char* const dated = "1386;1830-1900;;G;BBC;R;EEu;/LTU-v;6;2903;3006[0725]";
  // The dates run from 1 November to 28 February across the new year, and the time crosses
  // midnight.
  const char* const over_new_year =
      "3243;1400-0530;;RUS;Goose Channel Marker;;EEu;sk;1;0111;2802[0124]";
  // "24Dec" limits the broadcast to that one day within its dates.
  const char* const one_day = "17.2;0800-0900;24Dec;S;SAQ Grimeton;-CW;Glo;gr;6;0812;2412";
  // The part after midnight belongs to the day the broadcast began, so Saturday 01:00 counts
  // through Friday and Sunday 01:00 does not.
  const char* const past_midnight = "9275;2300-0400;Su-Fr;USA;WMLK Bethel, PA;E;NAm;bt;1;;[0726]";
  const char* const dates_past_midnight =
      "5871;1900-0400;spur;CLA;Iran International TV;FS;IRN;/BUL-s;6;2903;1104[0426]";
  const Case cases[] = {
      {weekdays, 2026y / June / 12, 14, 15, true},           // Friday
      {weekdays, 2026y / June / 13, 14, 15, false},          // Saturday
      {weekdays, 2026y / June / 12, 15, 0, false},           // Friday, after the window
      {wrapping, 2026y / June / 8, 7, 0, true},              // Monday
      {wrapping, 2026y / June / 9, 7, 0, false},             // Tuesday
      {wrapping, 2026y / June / 14, 7, 0, true},             // Sunday
      {listed, 2026y / June / 9, 7, 10, true},               // Tuesday
      {listed, 2026y / June / 10, 7, 10, false},             // Wednesday
      {digits_and_dates, 2026y / April / 10, 16, 15, true},  // Friday, day 5, within the dates
      {digits_and_dates, 2026y / April / 9, 16, 15, false},  // Thursday
      {digits_and_dates, 2026y / May / 1, 16, 15, false},    // Friday, after 26 April
      {first_saturday, 2026y / June / 6, 12, 0, true},
      {first_saturday, 2026y / June / 13, 12, 0, false},
      {last_sunday, 2026y / June / 28, 8, 15, true},
      {last_sunday, 2026y / June / 21, 8, 15, false},
      {irregular, 2026y / June / 10, 3, 0, true},  // no day named: the time alone decides
      {dated, 2026y / June / 30, 18, 45, true},
      {dated, 2026y / July / 1, 18, 45, false},
      {dated, 2026y / March / 28, 18, 45, false},  // the day before the season
      {over_new_year, 2026y / January / 15, 15, 0, true},
      {over_new_year, 2025y / October / 30, 15, 0, false},
      {over_new_year, 2026y / March / 1, 15, 0, false},
      {one_day, 2025y / December / 24, 8, 30, true},
      {one_day, 2025y / December / 23, 8, 30, false},
      {past_midnight, 2026y / June / 13, 1, 0, true},     // Saturday, begun on Friday
      {past_midnight, 2026y / June / 13, 23, 30, false},  // Saturday evening
      {past_midnight, 2026y / June / 14, 1, 0, false},    // Sunday, begun on Saturday
      {past_midnight, 2026y / June / 14, 23, 30, true},
      {dates_past_midnight, 2026y / April / 12, 2, 0, true},  // begun on 11 April, the last day
      {dates_past_midnight, 2026y / April / 12, 23, 0, false},
  };
  for (const Case& c : cases) {
    const auto line = parse_schedule_line(c.line);
    ASSERT_TRUE(line.has_value()) << c.line;
    // The parsed fields are views into `c.line`, so they are copied into strings to build the
    // entry that `is_on_air` takes.
    const EibiEntry entry{line->frequency,           std::string(line->station),
                          std::string(line->time),   std::string(line->language),
                          std::string(line->target), std::string(line->days),
                          std::string(line->start),  std::string(line->stop)};
    EXPECT_EQ(is_on_air(entry, UtcMoment{c.date, c.hour, c.minute}), c.on_air)
        << c.line << " on " << static_cast<int>(c.date.year()) << '-'
        << static_cast<unsigned>(c.date.month()) << '-' << static_cast<unsigned>(c.date.day())
        << ' ' << c.hour << ':' << c.minute;
    // Without a date, only the time counts.
    EXPECT_EQ(is_on_air(entry, UtcMoment{{}, c.hour, c.minute}),
              is_on_air(entry.time, c.hour, c.minute));
  }
}

// The import must keep days, start and stop. The first line's stop is stored without its bracketed
// tail, and a line without dates stores empty ones.
TEST(OnAir, DaysAndDatesTravelFromTheScheduleToTheLookups) {
  TempDir dir;
  const StationDatabase database(dir / "memories.db");
  (void)database.prepare_database();
  ASSERT_TRUE(import_schedule(database,
                              "kHz\n1386;1830-1900;;G;BBC;R;EEu;/LTU-v;6;2903;3006[0725]\n"
                              "639;1400-1430;Mo-Fr;G;BBC;A;ME;/CYP;1;;\n")
                  .ok());
  EXPECT_THAT(database.probable_stations(1386000),
              ElementsAre(EibiEntry{1386000, "BBC", "1830-1900", "R", "EEu", "", "2903", "3006"}));
  EXPECT_THAT(database.probable_stations(639000),
              ElementsAre(EibiEntry{639000, "BBC", "1400-1430", "A", "ME", "Mo-Fr", "", ""}));
}

// Letters, digits and "-._~" are kept. A space becomes '+', and every other byte becomes '%' with
// two uppercase hex digits, one escape per UTF-8 byte: "é" gives "%C3%A9".
TEST(UrlFormEncode, KeepsUnreservedBytesAndEncodesTheRest) {
  struct Case {
    std::string_view text;
    std::string_view encoded;
  };
  const Case cases[] = {
      {"Détresse Marine (Fréq d'appel mondiale) 2182 kHz",
       "D%C3%A9tresse+Marine+%28Fr%C3%A9q+d%27appel+mondiale%29+2182+kHz"},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a+b&c=d/e?f#g%", "a%2Bb%26c%3Dd%2Fe%3Ff%23g%25"},
      {"\xFF\x01", "%FF%01"},
      {"", ""},
  };
  for (const auto& [text, encoded] : cases)
    EXPECT_EQ(url_form_encode(text), encoded) << text;
}

}  // namespace
}  // namespace veltrona::database
