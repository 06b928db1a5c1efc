// The backup files: quoting and splitting, round trips of the three tables, per-line fallbacks,
// and files that must change nothing (missing, of another kind, empty, database locked).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "test_support.hpp"
#include "veltrona/bounded_text.hpp"
#include "veltrona/database/csv_backup.hpp"
#include "veltrona/database/eibi_schedule.hpp"
#include "veltrona/files.hpp"

namespace veltrona::database {
namespace {

using namespace std::chrono_literals;
using testing::all_schedule_rows;
using ::testing::Contains;
using testing::count_rows;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::exec;
using ::testing::Field;
using ::testing::HasSubstr;
using ::testing::Pair;
using testing::read_bytes;
using testing::TempDir;
using ::testing::UnorderedElementsAre;

// A fatal ASSERT inside a helper returns only from the helper; the calling test goes on, and the
// failure is still recorded.
void write(const std::filesystem::path& file, std::string_view bytes) {
  ASSERT_TRUE(write_file(file, bytes).ok());
}

// The memories without their ids, which a restore renews.
std::vector<MemoryEntry> without_ids(std::vector<MemoryEntry> memories) {
  // Ids are zeroed, so memories compare on their content alone, whatever ids the database gave
  // them on insert.
  for (auto& memory : memories)
    memory.id = 0;
  return memories;
}

// A field is quoted only when it holds a semicolon, a quote, a line feed or a carriage return, and
// each inner quote is doubled; the empty field stays empty rather than becoming two quotes.
TEST(CsvFormat, EscapeQuotesOnlyWhatNeedsIt) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"plain text", "plain text"},
      {"", ""},
      {"a;b", "\"a;b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\rhere", "\"cr\rhere\""},
  };
  for (const auto& [text, escaped] : cases)
    EXPECT_EQ(csv_escape(text), escaped) << text;
}

// The semicolon separates fields, and a quote anywhere in a field toggles quoting: "ab\"c;d\"e"
// gives abc;de. Spaces are kept, trailing semicolons add empty fields, an empty record gives one
// empty field, and an unclosed quote runs to the end.
TEST(CsvFormat, SplitFollowsTheQuoteRules) {
  struct Case {
    std::string_view record;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"a;b;c", {"a", "b", "c"}},
      {"", {""}},
      {"a;;", {"a", "", ""}},
      {"\"a;b\";c", {"a;b", "c"}},
      {"\"say \"\"hi\"\"\";x", {"say \"hi\"", "x"}},
      {"ab\"c;d\"e;f", {"abc;de", "f"}},
      {"\"two\nlines\";x", {"two\nlines", "x"}},
      {" a ; b ", {" a ", " b "}},
      {"\"open;to the end", {"open;to the end"}},
  };
  for (const auto& [record, fields] : cases) {
    EXPECT_THAT(csv_split_line(record), ElementsAreArray(fields)) << record;
  }
}

// A field from a file anyone may hand over is kept only up to the bound on outside texts, cut
// on a character boundary.
TEST(CsvFormat, HugeFieldsAreCutToTheBound) {
  // A 10 MB bare field, and a quoted field of é followed by 300 y's, must both be cut to the
  // bound.
  const std::string ten_megabytes(10'000'000, 'x');
  const auto fields = csv_split_line("a;" + ten_megabytes + ";\"é" + std::string(300, 'y') + "\"");
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0], "a");
  for (const std::string& cut : {fields[1], fields[2]}) {
    EXPECT_LE(cut.size(), kMaxOutsideText);
    // The cut lands on a character boundary before the ellipsis is added, so the result may fall a
    // few bytes short of kMaxOutsideText.
    EXPECT_GE(cut.size(), kMaxOutsideText - 4);
    EXPECT_TRUE(cut.ends_with("…"));
  }
  // The quotes are removed and the two-byte é at the start survives whole.
  EXPECT_TRUE(fields[2].starts_with("éyyy"));
}

// Records end at LF or CRLF, except inside a field that began with a quote, where the line break,
// even CR LF, stays in the record. A quote in the middle of a field does not hold the record open,
// and "\n\n" gives two empty records but none after the last line end.
TEST(CsvFormat, RecordsEndAtLineEndsOutsideFieldsThatBeganQuoted) {
  struct Case {
    const char* what;
    std::string_view text;
    std::vector<std::string_view> records;
  };
  const Case cases[] = {
      {"plain lines", "h\na\r\nb", {"h", "a", "b"}},
      {"quoted line feed", "h\n\"x\ny\";z\nnext\n", {"h", "\"x\ny\";z", "next"}},
      {"quoted CR LF kept", "\"x\r\ny\";z\r\n", {"\"x\r\ny\";z"}},
      {"doubled quote then line feed", "\"a\"\"\nb\";c\n", {"\"a\"\"\nb\";c"}},
      {"quote inside a field", "a\"b\nc\"d\n", {"a\"b", "c\"d"}},
      {"quote never closed", "\"abc\ndef\nghi", {"\"abc", "def", "ghi"}},
      {"empty lines", "\n\n", {"", ""}},
  };
  for (const auto& [what, text, records] : cases) {
    std::vector<std::string_view> texts;
    for (const CsvRecord& record : csv_records(text, 2)) {
      // None of these inputs may leave a record flagged unclosed_quote, not even the case whose
      // quote never closes.
      EXPECT_FALSE(record.unclosed_quote) << what;
      texts.push_back(record.text);
    }
    EXPECT_THAT(texts, ElementsAreArray(records)) << what;
  }
}

// The second argument of csv_records is the expected field count. When a quoted field stays open
// and a later line could stand as a record on its own, the broken line is closed off with
// unclosed_quote set and that later line is read afresh. A line too short to be a record, like
// "not a record" or "lines;x\";y" with four fields expected, joins the open record instead.
TEST(CsvFormat, AnUnclosedQuoteNeverSwallowsTheRecordAfterIt) {
  struct Case {
    const char* what;
    std::string_view text;
    std::size_t fields;
    std::vector<CsvRecord> records;
  };
  const Case cases[] = {
      {"bad line, then a good record",
       "h\nA;\"broken;1\nB;good;2\n",
       3,
       {{"h"}, {"A;\"broken;1", true}, {"B;good;2"}}},
      {"the same with CR LF", "A;\"broken\r\nB;good\r\n", 2, {{"A;\"broken", true}, {"B;good"}}},
      {"a good record two lines on",
       "A;\"broken\nnot a record\nB;good\n",
       2,
       {{"A;\"broken\nnot a record", true}, {"B;good"}}},
      {"a real quoted line break is still one record",
       "A;\"two\nlines\";x\nB;good\n",
       3,
       {{"A;\"two\nlines\";x"}, {"B;good"}}},
      {"a continuation too short to be a record joins",
       "A;\"two\nlines;x\";y\n",
       4,
       {{"A;\"two\nlines;x\";y"}}},
  };
  for (const auto& [what, text, fields, records] : cases) {
    // Whole CsvRecords are compared, so both the text and the flag must match; entries written as
    // {"text"} expect the flag false.
    EXPECT_THAT(csv_records(text, fields), ElementsAreArray(records)) << what;
  }
}

// Each test gets a fresh temporary folder with two prepared databases: database as the source, and
// restored as the target of imports.
class CsvBackup : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)database.prepare_database();
    (void)restored.prepare_database();
  }
  TempDir dir;
  const StationDatabase database{dir / "memories.db", 100ms};
  const StationDatabase restored{dir / "restored.db", 100ms};
};

// Texts with semicolons, quotes, LF, CRLF and leading or trailing spaces must come back unchanged
// after an export and an import.
TEST_F(CsvBackup, MemoriesSurviveExportAndImportWhateverTheirTexts) {
  const MemoryEntry odd[] = {
      {0, "DX; nuit", "semi;colon", 7100000, Mode::Lsb, true, 3, 2},
      {0, "DX; nuit", "say \"hi\"", 7100001, Mode::Cw, false, 2, 0},
      {0, "DX; nuit", "two\nlines", 7150000, Mode::Fm, false, 1, 1},
      {0, "DX; nuit", "windows\r\nline", 7160000, Mode::Usb, true, 1, 0},
      {0, "\"quoted\ncategory\"", "", 74800000, Mode::Am, false, 1, 0},
      {0, "  espaces", "  name  ", 30000, Mode::Am, false, 1, 0},
  };
  for (const auto& memory : odd)
    ASSERT_TRUE(database.insert_memory(memory).ok());
  const auto file = dir / "memories_backup.csv";
  ASSERT_TRUE(export_memories_csv(database, file).ok());
  const std::string text = read_bytes(file);
  EXPECT_TRUE(text.starts_with("category;name;frequency;mode;is_data;filter;preamp\n"));
  // The CW memory: category and name are quoted because of the semicolon and the doubled quotes,
  // frequency is in Hz, and is_data false is written as 0.
  EXPECT_THAT(text, HasSubstr("\n\"DX; nuit\";\"say \"\"hi\"\"\";7100001;CW;0;2;0\n"));

  const auto imported = import_memories_csv(restored, file);
  ASSERT_TRUE(imported.ok()) << imported.error();
  EXPECT_EQ(without_ids(restored.load_memories()), without_ids(database.load_memories()));
  // A prepared database already holds 23 memories (the concurrency test counts 24 after one
  // insert). The import replaces the table with the 23 + 6 = 29 exported rows.
  EXPECT_EQ(count_rows(restored, "memories"), 29);
}

// Missing trailing fields take defaults: is_data false, filter 1, preamp 0. Out-of-range values
// also fall back: is_data 2, filter 300, preamp -1. A plus sign is accepted, " AM" is trimmed, and
// the lowercase "usb" reads as AM. Extra fields are ignored. The kHz and MHz lines have no tunable
// Hz frequency and are left out, as is the three-field line.
TEST_F(CsvBackup, MemoryLinesFallBackFieldByFieldAndLinesWithoutATunableFrequencyAreLeftOut) {
  const auto file = dir / "memories.csv";
  write(file,
        "category;name;frequency;mode;is_data;filter;preamp\n"
        "A;four fields;7000000;CW\r\n"
        "A;kHz instead of Hz;7100;USB;1;2;1\n"
        "A;MHz instead of Hz;7.1;USB;1;2;1\n"
        "A;odd numbers;+5000000; AM;2;300;-1;extra;fields\n"
        "A;too few;7000000\n"
        "\n"
        "B;signed data;10000000;usb;-1;+3;+2\n"
        "B;data;10000001;USB;1;2;1\n");
  const auto read = read_memories_csv(file);
  ASSERT_TRUE(read.ok()) << read.error();
  // The three left out are kHz, MHz and "too few"; the empty line does not count as an ignored
  // line.
  EXPECT_EQ(read->ignored_lines, 3u);
  ASSERT_TRUE(import_memories_csv(database, file).ok());
  // The rows do not come back in file order: the 5 MHz memory comes before the 7 MHz one within
  // category A.
  EXPECT_THAT(without_ids(database.load_memories()),
              ElementsAre(MemoryEntry{0, "A", "odd numbers", 5000000, Mode::Am, false, 1, 0},
                          MemoryEntry{0, "A", "four fields", 7000000, Mode::Cw, false, 1, 0},
                          MemoryEntry{0, "B", "signed data", 10000000, Mode::Am, false, 3, 2},
                          MemoryEntry{0, "B", "data", 10000001, Mode::Usb, true, 2, 1}));
}

// For each of the three imports, a line whose field opens a quote that never closes is dropped,
// and the following valid line is still imported.
TEST_F(CsvBackup, ABadLineWithAnOpenQuoteIsSkippedAndTheNextOneImported) {
  struct Case {
    const char* what;
    const char* file;
    const char* text;
    // import is the function under test; check inspects the fixture's database afterwards through
    // the by-reference capture.
    std::function<Status(const StationDatabase&, const std::filesystem::path&)> import;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"memories", "memories.csv",
       "category;name;frequency;mode;is_data;filter;preamp\n"
       "A;bad;7000000;\"USB;0;1;0\n"
       "B;good;7100000;LSB;0;1;0\n",
       import_memories_csv,
       [&] {
         EXPECT_THAT(without_ids(database.load_memories()),
                     ElementsAre(MemoryEntry{0, "B", "good", 7100000, Mode::Lsb, false, 1, 0}));
       }},
      {"settings", "settings.csv", "key;value\nport_name;\"COM7\nbaud_rate;9600\n",
       import_settings_csv,
       [&] {
         const auto settings = database.load_settings();
         // The broken port_name line is gone entirely, while the line after it still sets
         // baud_rate.
         EXPECT_EQ(settings.count("port_name"), 0u);
         EXPECT_EQ(settings.at("baud_rate"), "9600");
       }},
      {"schedule", "eibi.csv",
       "frequency;station;time;language;target\n"
       "9410000;\"BBC;0500-0600;E;Eu\n"
       "6070000;RFI;1300-1400;F;Af\n",
       import_eibi_csv,
       [&] {
         // Only the RFI row remains; the BBC line with the open quote was dropped.
         EXPECT_EQ(count_rows(database, "eibi"), 1);
         const auto connection = database.open_connection();
         auto row = connection->prepare("SELECT frequency, station FROM eibi");
         ASSERT_EQ(row->step(), StepResult::Row);
         EXPECT_EQ(row->integer(0).value_or(0), 6070000);
         EXPECT_EQ(row->text(1).value_or(""), "RFI");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = dir / c.file;
    write(file, c.text);
    const Status imported = c.import(database, file);
    ASSERT_TRUE(imported.ok()) << imported.error();
    c.check();
  }
}

// A settings import updates the keys it holds and keeps the others: COM9 becomes COM3, and "kept",
// which is absent from the file, survives.
TEST_F(CsvBackup, SettingsRoundTripAndLinesOfOneOrThreeFields) {
  ASSERT_TRUE(database
                  .save_settings({{"port_name", "COM3"},
                                  {"odd;key", "value with \"quotes\""},
                                  {"multi", "line\nvalue"},
                                  {"empty", ""}})
                  .ok());
  const auto file = dir / "settings_backup.csv";
  ASSERT_TRUE(export_settings_csv(database, file).ok());
  EXPECT_TRUE(read_bytes(file).starts_with("key;value\n"));
  ASSERT_TRUE(restored.save_settings({{"port_name", "COM9"}, {"kept", "yes"}}).ok());
  ASSERT_TRUE(import_settings_csv(restored, file).ok());
  EXPECT_THAT(
      restored.load_settings(),
      UnorderedElementsAre(Pair("port_name", "COM3"), Pair("odd;key", "value with \"quotes\""),
                           Pair("multi", "line\nvalue"), Pair("empty", ""), Pair("kept", "yes")));

  // A one-field line is skipped, and a three-field line uses its first two fields.
  write(file, "key;value\nlonely\nbaud_rate;9600;ignored\n");
  ASSERT_TRUE(import_settings_csv(restored, file).ok());
  const auto settings = restored.load_settings();
  EXPECT_EQ(settings.count("lonely"), 0u);
  EXPECT_EQ(settings.at("baud_rate"), "9600");
}

TEST_F(CsvBackup, ScheduleRoundTripKeepsTableOrderAndReadsHertzOnly) {
  const auto file = dir / "eibi_backup.csv";
  // An empty schedule exports only the header.
  ASSERT_TRUE(export_eibi_csv(database, file).ok());
  EXPECT_EQ(read_bytes(file), "frequency;station;time;language;target;days;start;stop\n");

  {
    const auto connection = database.open_connection();
    // The rows are inserted with SQL, not by an import, and only the 6070000 row gets days and
    // dates.
    exec(*connection,
         "INSERT INTO eibi (frequency, station, time, language, target) VALUES "
         "(9410000, 'BBC; World', '0500-0600', 'E', 'Eu'),"
         "(6070000, 'Say \"hi\"', '1300-1400', 'E', 'Eu'),"
         "(15300500, 'RFI', '0000-0100', 'F', 'AF');"
         "UPDATE eibi SET days = 'Mo-Fr', start_date = '2903', stop_date = '3006' "
         "WHERE frequency = 6070000;");
  }
  ASSERT_TRUE(export_eibi_csv(database, file).ok());
  // Rows are written in table order, not by frequency. Empty days and dates become empty trailing
  // fields, and the station with quotes is escaped.
  EXPECT_EQ(read_bytes(file),
            "frequency;station;time;language;target;days;start;stop\n"
            "9410000;\"BBC; World\";0500-0600;E;Eu;;;\n"
            "6070000;\"Say \"\"hi\"\"\";1300-1400;E;Eu;Mo-Fr;2903;3006\n"
            "15300500;RFI;0000-0100;F;AF;;;\n");
  ASSERT_TRUE(import_eibi_csv(restored, file).ok());
  EXPECT_EQ(all_schedule_rows(restored), all_schedule_rows(database));
  // probable_stations depends on the days and dates, so equal answers show that these fields came
  // back too.
  EXPECT_EQ(restored.probable_stations(6070000), database.probable_stations(6070000))
      << "days and dates come back";

  // A backup is read in Hz only: 6070.5 and 6070 are refused, a four-field line is refused, and a
  // sixth field is ignored. The import replaces the whole schedule, so only "Five" remains.
  write(file,
        "frequency;station;time;language;target\n6070.5;Fraction;t;l;g\n6070;kHz;t;l;g\n"
        "6070000;Four fields;t;l\n7000000;Five;t;l;g;extra\n");
  ASSERT_TRUE(import_eibi_csv(restored, file).ok());
  EXPECT_THAT(all_schedule_rows(restored), ElementsAre(EibiEntry{7000000, "Five", "t", "l", "g"}));
}

// The three kinds of import over the same files: each takes only its own kind, says why it
// refuses another, and a refused file changes nothing.
TEST_F(CsvBackup, EachImportReadsItsWholeFileAndRefusesWhatItIsNot) {
  // The baseline every case must leave behind, or return to after a successful import.
  ASSERT_TRUE(database.save_settings({{"port_name", "COM3"}}).ok());
  // import_schedule with a kHz header loads the one row "Kept".
  ASSERT_TRUE(import_schedule(database, "kHz\n6070;1300-1400;;;Kept;E;Eu\n").ok());
  const auto memories = database.load_memories();
  const auto settings = database.load_settings();
  const auto schedule = all_schedule_rows(database);

  const std::string memories_file =
      "category;name;frequency;mode;is_data;filter;preamp\nA;one;7000000;AM;0;1;0\n"
      "A;two;7100000;LSB;0;1;0\n";
  const std::string settings_file = "key;value\naf_gain;200\n";
  const std::string schedule_file =
      "frequency;station;time;language;target\n6070000;New;1300-1400;E;Eu\n";
  // The schedule as EiBi publishes it, whose header begins with kHz:75.
  const std::string published = read_bytes(testing::eibi_fixture("sked-a26.csv"));
  using Import = Status (*)(const StationDatabase&, const std::filesystem::path&);
  struct Case {
    const char* what;
    Import import;
    std::string bytes;
    const char* error;  // empty: the table is replaced
    std::function<void()> check_replaced{};
  };
  // Each refused case must fail with the given French text; each accepted case runs
  // check_replaced.
  const Case cases[] = {
      {"memories: good file", import_memories_csv, memories_file, "",
       [&] { EXPECT_EQ(count_rows(database, "memories"), 2); }},
      {"memories: Latin-1", import_memories_csv,
       "category;name;frequency;mode\nR\xE9gion;caf\xE9;7000000;AM\n", "",
       [&] {
         EXPECT_THAT(without_ids(database.load_memories()),
                     ElementsAre(MemoryEntry{0, "Région", "café", 7000000, Mode::Am}));
       }},
      {"memories: a settings file", import_memories_csv, settings_file,
       "Ce fichier n'est pas une sauvegarde de mémoires : sa première ligne est « key;value »"},
      {"memories: EiBi's file", import_memories_csv, published,
       "n'est pas une sauvegarde de mémoires : sa première ligne est « kHz:75;"},
      {"memories: empty", import_memories_csv, "", "mémoires : il est vide."},
      {"memories: header only", import_memories_csv,
       "category;name;frequency;mode;is_data;filter;preamp\r\n",
       "mémoires : il ne contient aucune ligne après l'en-tête."},
      {"memories: no tunable frequency", import_memories_csv,
       "category;name;frequency;mode\nA;x;7.1;USB\nA;y;7100;USB\n",
       "mémoires : aucune de ses 2 lignes n'est valide"},
      {"settings: good file", import_settings_csv, settings_file, "",
       [&] { EXPECT_EQ(database.load_settings().at("af_gain"), "200"); }},
      {"settings: Latin-1", import_settings_csv, "key;value\nport_name;COM\xE9\n", "",
       [&] { EXPECT_EQ(database.load_settings().at("port_name"), "COMé"); }},
      {"settings: a memories file", import_settings_csv, memories_file,
       "Ce fichier n'est pas une sauvegarde de réglages : sa première ligne est « category;"},
      {"settings: empty", import_settings_csv, "\n\n", "réglages : il est vide."},
      {"settings: header only", import_settings_csv, "key;value\n",
       "réglages : il ne contient aucune ligne après l'en-tête."},
      {"schedule: good backup", import_eibi_csv, schedule_file, "",
       [&] {
         EXPECT_THAT(all_schedule_rows(database),
                     ElementsAre(EibiEntry{6070000, "New", "1300-1400", "E", "Eu"}));
       }},
      {"schedule: EiBi's own file", import_eibi_csv, published, "",
       [&] {
         EXPECT_EQ(count_rows(database, "eibi"), 9391);
         EXPECT_THAT(database.probable_stations(690000),
                     Contains(Field(&EibiEntry::station, "Rádio Clube do Pará")));
       }},
      {"schedule: a memories file", import_eibi_csv, memories_file,
       "Ce fichier n'est ni une sauvegarde EiBi ni le programme publié par EiBi : sa première "
       "ligne est « category;"},
      {"schedule: empty", import_eibi_csv, "", "EiBi : il est vide."},
      {"schedule: header only", import_eibi_csv, "frequency;station;time;language;target\n",
       "il ne contient aucune ligne après l'en-tête."},
      {"schedule: EiBi's header only", import_eibi_csv, "kHz:75;Time(UTC):93;Days:59\n",
       "il ne contient aucune ligne après l'en-tête."},
      {"schedule: kHz in a backup", import_eibi_csv,
       "frequency;station;time;language;target\n6070;New;1300-1400;E;Eu\n",
       "aucune de ses 1 lignes n'est valide"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case writes over the same file name, so no case can read another's bytes by mistake.
    const auto file = dir / "import.csv";
    write(file, c.bytes);
    const Status outcome = c.import(database, file);
    // On success the check runs, then all three tables are reset. af_gain is saved as 60 here, so
    // after the settings cases it exists with that value.
    if (std::string_view(c.error).empty()) {
      ASSERT_TRUE(outcome.ok()) << outcome.error();
      c.check_replaced();
      // The next case starts from the same tables.
      ASSERT_TRUE(replace_memories(database, memories).ok());
      ASSERT_TRUE(database.save_settings({{"af_gain", "60"}, {"port_name", "COM3"}}).ok());
      ASSERT_TRUE(replace_schedule_rows(database, schedule).ok());
      continue;
    }
    // On refusal the error must contain the expected text, and all three tables must be as they
    // were.
    ASSERT_FALSE(outcome.ok());
    EXPECT_THAT(outcome.error(), HasSubstr(c.error));
    EXPECT_EQ(without_ids(database.load_memories()), without_ids(memories));
    const auto now = database.load_settings();
    EXPECT_EQ(now.at("port_name"), "COM3");
    // af_gain is absent until the first successful settings case and 60 after it; either state
    // means the refused import left settings alone.
    EXPECT_EQ(now.count("af_gain") == 0 ? "60" : now.at("af_gain"), "60");
    EXPECT_EQ(all_schedule_rows(database), schedule);
  }
  // A missing file is refused with the system's ENOENT text and the file name.
  const auto missing = import_memories_csv(database, dir / "absent.csv");
  ASSERT_FALSE(missing.ok());
  EXPECT_THAT(missing.error(), HasSubstr(std::strerror(ENOENT)));
  EXPECT_THAT(missing.error(), HasSubstr("absent.csv"));
}

// BEGIN IMMEDIATE gives the writer connection the write lock, and the DELETE stays uncommitted
// while all three imports are tried. Each must fail with an error that mentions "locked".
TEST_F(CsvBackup, ImportsWhileAnotherConnectionHoldsTheWriteLockReportIt) {
  const auto memories_file = dir / "m.csv";
  const auto settings_file = dir / "s.csv";
  const auto schedule_file = dir / "e.csv";
  write(memories_file, "category;name;frequency;mode\nA;new;7000000;AM\n");
  write(settings_file, "key;value\nport_name;COM7\n");
  write(schedule_file, "frequency;station;time;language;target\n7000000;New;t;l;g\n");
  const auto memories = database.load_memories();
  {
    const auto writer = database.open_connection();
    exec(*writer, "BEGIN IMMEDIATE; DELETE FROM settings;");
    for (const auto& outcome :
         {import_memories_csv(database, memories_file),
          import_settings_csv(database, settings_file), import_eibi_csv(database, schedule_file)}) {
      ASSERT_FALSE(outcome.ok());
      EXPECT_THAT(outcome.error(), HasSubstr("locked"));
    }
    // The rollback undoes the DELETE and releases the lock.
    exec(*writer, "ROLLBACK;");
  }
  // The memories are unchanged, while the settings and the schedule stay empty as this test left
  // them, so no import wrote anything.
  EXPECT_EQ(database.load_memories(), memories);
  EXPECT_TRUE(database.load_settings().empty());
  EXPECT_TRUE(all_schedule_rows(database).empty());
}

TEST_F(CsvBackup, ExportsReportFileErrorsAndLeaveNoFileWhenTheDatabaseCannotBeRead) {
  // The parent folder does not exist, so each export fails with the system's ENOENT text.
  const auto nowhere = dir / "absent" / "x.csv";
  for (const auto& outcome :
       {export_memories_csv(database, nowhere), export_settings_csv(database, nowhere),
        export_eibi_csv(database, nowhere)}) {
    ASSERT_FALSE(outcome.ok());
    EXPECT_THAT(outcome.error(), HasSubstr(std::strerror(ENOENT)));
  }
  // A directory where the database file should be makes the database unreadable; the export must
  // then fail without creating its output file.
  std::filesystem::create_directory(dir / "directory.db");
  const auto untouched = dir / "untouched.csv";
  EXPECT_FALSE(export_eibi_csv(StationDatabase(dir / "directory.db"), untouched).ok());
  EXPECT_FALSE(std::filesystem::exists(untouched));
}

}  // namespace
}  // namespace veltrona::database
