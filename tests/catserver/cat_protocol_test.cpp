// The protocol on its own: what each client line becomes (a table, malformed lines included),
// and the answers written from a fixed state in the plain and the extended forms.
#include <gtest/gtest.h>

#include <string>

#include "veltrona/catserver/cat_protocol.hpp"

namespace veltrona::catserver {
namespace {

struct LineCase {
  std::string line;
  CatAction expected;
};

CatAction refusal(int code) {
  return CatRefusal{code};
}
CatAction change(CatSet s) {
  return s;
}
CatAction read(ReadKind kind) {
  return CatRead{kind};
}
CatAction read_level(CatLevel level) {
  return CatRead{ReadKind::Level, level};
}

TEST(CatProtocol, LinesBecomeReadsSetsOrRefusals) {
  const LineCase cases[] = {
      {"F 14074000", change(set::Frequency{14'074'000})},
      {"F 7100000.000000", change(set::Frequency{7'100'000})},  // how rigctl writes it
      {"F 7100000.5", change(set::Frequency{7'100'001})},
      {"\\set_freq 3573000", change(set::Frequency{3'573'000})},
      {"F 14074000\r", change(set::Frequency{14'074'000})},
      {"  F   14074000  ", change(set::Frequency{14'074'000})},
      {"M PKTUSB 2400", change(set::ModeAndData{Mode::Usb, true, 2})},
      {"M USB -1", change(set::ModeAndData{Mode::Usb, false, std::nullopt})},
      {"M LSB 0", change(set::ModeAndData{Mode::Lsb, false, 2})},  // the normal passband: FIL2
      {"M CW 500", change(set::ModeAndData{Mode::Cw, false, 2})},
      {"M AM 9000", change(set::ModeAndData{Mode::Am, false, 1})},
      {"M FM-D 7000", change(set::ModeAndData{Mode::Fm, true, 3})},  // rigctl's name of PKTFM
      {"\\set_mode PKTLSB 3000", change(set::ModeAndData{Mode::Lsb, true, 1})},
      {"V VFOB", change(set::Vfo{1})},
      {"V VFOA", change(set::Vfo{0})},
      {"V currVFO", change(set::Vfo{std::nullopt})},
      {"S 1 VFOB", change(set::Split{true})},
      {"S 0 VFOA", change(set::Split{false})},
      {"T 1", change(set::Ptt{true})},
      {"T 3", change(set::Ptt{true})},  // keyed for data
      {"T 0", change(set::Ptt{false})},
      {"L AF 0.5", change(set::Level{CatLevel::AfGain, 127})},  // cut, as Hamlib's IC-7300 does
      {"L AF 0.999", change(set::Level{CatLevel::AfGain, 254})},
      {"L RFPOWER 1", change(set::Level{CatLevel::RfPower, 255})},
      {"L NB 0", change(set::Level{CatLevel::NoiseBlankerLevel, 0})},
      {"L PREAMP 2", change(set::Level{CatLevel::Preamp, 2})},
      {"L ATT 20", change(set::Level{CatLevel::Attenuator, 1})},
      {"L AGC 5", change(set::Level{CatLevel::Agc, 2})},  // MEDIUM is the radio's MID
      {"L AGC 2", change(set::Level{CatLevel::Agc, 1})},
      {"U NB 1", change(set::Switch{CatSwitch::NoiseBlanker, true})},
      {"U TUNER 0", change(set::Switch{CatSwitch::Tuner, false})},
      {"\\set_func NR 1", change(set::Switch{CatSwitch::NoiseReduction, true})},
      {"U RIT 1", change(set::Switch{CatSwitch::Rit, true})},
      {"U XIT 0", change(set::Switch{CatSwitch::Xit, false})},
      // The keyer: 6..48 WPM and 300..900 Hz over the radio's 0..255.
      {"L KEYSPD 20", change(set::Level{CatLevel::KeyerSpeed, 85})},
      {"L KEYSPD 48", change(set::Level{CatLevel::KeyerSpeed, 255})},
      {"L CWPITCH 600", change(set::Level{CatLevel::CwPitch, 128})},
      {"L CWPITCH 300", change(set::Level{CatLevel::CwPitch, 0})},
      {"U FBKIN 1", change(set::Switch{CatSwitch::FullBreakIn, true})},
      {"U SBKIN 0", change(set::Switch{CatSwitch::SemiBreakIn, false})},
      // Split: the other VFO's frequency and mode.
      {"I 14076000", change(set::SplitFrequency{14'076'000})},
      {"\\set_split_freq 7100000.000000", change(set::SplitFrequency{7'100'000})},
      {"X PKTUSB -1", change(set::SplitMode{Mode::Usb, true, std::nullopt})},
      {"X CW 0", change(set::SplitMode{Mode::Cw, false, 2})},
      {"X USB 3000", change(set::SplitMode{Mode::Usb, false, 1})},
      // RIT and XIT share the radio's one offset.
      {"J 100", change(set::Offset{100})},
      {"J -9999", change(set::Offset{-9999})},
      {"Z 250", change(set::Offset{250})},
      {"N 100", change(set::TuningStep{100})},
      {"\\set_ts 1000000", change(set::TuningStep{1'000'000})},
      // The text as written: the program checks and cuts it (cw_message_test).
      {"\\send_morse cq de f4abc", change(set::Morse{"cq de f4abc"})},
      {"\\send_morse CQ ~", change(set::Morse{"CQ ~"})},
      {"b 5NN TU", change(set::Morse{"5NN TU"})},
      {"f", read(ReadKind::Frequency)},
      {"\\get_freq", read(ReadKind::Frequency)},
      {"m", read(ReadKind::Mode)},
      {"v", read(ReadKind::Vfo)},
      {"s", read(ReadKind::Split)},
      {"t", read(ReadKind::Ptt)},
      {"l STRENGTH", read_level(CatLevel::SMeter)},
      {"l SWR", read_level(CatLevel::SwrMeter)},
      {"\\dump_state", read(ReadKind::DumpState)},
      {"\\chk_vfo", read(ReadKind::CheckVfo)},
      {"\\get_powerstat", read(ReadKind::PowerStatus)},
      {"i", read(ReadKind::SplitFrequency)},
      {"x", read(ReadKind::SplitMode)},
      {"j", read(ReadKind::Rit)},
      {"z", read(ReadKind::Xit)},
      {"n", read(ReadKind::TuningStep)},
      {"\\get_rig_info", read(ReadKind::RigInfo)},
      {"q", CatQuit{}},
      {"", CatIgnore{}},
      {"# a comment", CatIgnore{}},
      // Not implemented: unknown letters and names.
      {"Y 1", refusal(kNotImplemented)},
      {"\\set_clock 2026-01-01", refusal(kNotImplemented)},
      {"\\no_such_command", refusal(kNotImplemented)},
      {"+", refusal(kNotImplemented)},
      // Bad arguments: missing, extra, malformed, out of range, huge, binary.
      {"F", refusal(kInvalidArgument)},
      {"1", refusal(kNotImplemented)},
      {"F abc", refusal(kInvalidArgument)},
      {"F -7000000", refusal(kInvalidArgument)},
      {"F 1e7", refusal(kInvalidArgument)},
      // A frequency the radio cannot tune is the radio's refusal.
      {"F 100", refusal(kRejected)},
      {"F 1", refusal(kRejected)},
      {"F 74800001", refusal(kRejected)},
      {"I 74800001", refusal(kRejected)},
      {"I x", refusal(kInvalidArgument)},
      {"X RTTY 0", refusal(kInvalidArgument)},
      {"J 10000", refusal(kInvalidArgument)},  // the radio's offset goes to 9.999 kHz
      {"Z 1.5", refusal(kInvalidArgument)},
      {"N 50", refusal(kInvalidArgument)},  // not one of the program's steps
      {"\\send_morse", refusal(kInvalidArgument)},
      {"L KEYSPD 5", refusal(kInvalidArgument)},
      {"L KEYSPD 49", refusal(kInvalidArgument)},
      {"L KEYSPD 20.5", refusal(kInvalidArgument)},
      {"L CWPITCH 901", refusal(kInvalidArgument)},
      {"L CWPITCH 1e300", refusal(kInvalidArgument)},
      {"\\get_vfo_info Main", refusal(kInvalidArgument)},
      {"F 99999999999999999999999999", refusal(kInvalidArgument)},
      {"M USB", refusal(kInvalidArgument)},
      {"M RTTY 0", refusal(kInvalidArgument)},
      {"M usb 0", refusal(kInvalidArgument)},
      {"M USB -2", refusal(kInvalidArgument)},
      {"M USB 99999999999999999999", refusal(kInvalidArgument)},
      {"V Main", refusal(kInvalidArgument)},
      {"S 2 VFOB", refusal(kInvalidArgument)},
      {"S 1", refusal(kInvalidArgument)},
      {"T 4", refusal(kInvalidArgument)},
      {"T -1", refusal(kInvalidArgument)},
      {"T", refusal(kInvalidArgument)},
      {"L AF 1.5", refusal(kInvalidArgument)},
      {"L AF -0.1", refusal(kInvalidArgument)},
      {"L AF nan", refusal(kInvalidArgument)},
      {"L AF inf", refusal(kInvalidArgument)},
      {"L AF 1e308", refusal(kInvalidArgument)},
      {"L PREAMP 10", refusal(kInvalidArgument)},
      {"L PREAMP 1.5", refusal(kInvalidArgument)},
      {"L ATT 10", refusal(kInvalidArgument)},
      {"L AGC 6", refusal(kInvalidArgument)},
      {"L STRENGTH 0", refusal(kInvalidArgument)},  // a meter is read only
      {"L VOXGAIN 0.5", refusal(kInvalidArgument)},
      {"L AF", refusal(kInvalidArgument)},
      {"l", refusal(kInvalidArgument)},
      {"l FOO", refusal(kInvalidArgument)},
      {"U VOX 1", refusal(kInvalidArgument)},
      {"U RIT", refusal(kInvalidArgument)},
      {"U NB 99999999999999999999", refusal(kInvalidArgument)},
      {"u", refusal(kInvalidArgument)},
      {std::string("F \x01\x02\x03", 5), refusal(kInvalidArgument)},
      {std::string("f\0", 2), refusal(kInvalidArgument)},
      {"\xff\xfe", refusal(kInvalidArgument)},
      {"F 14074000\x7f", refusal(kInvalidArgument)},
      {std::string(kMaxLineLength + 1, 'f'), refusal(kInvalidArgument)},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(parse_line(c.line).action, c.expected) << "line: " << c.line;
  }
}

TEST(CatProtocol, ExtendedPrefixChoosesTheSeparatorAndKeepsTheEcho) {
  const ParsedLine plus = parse_line("+\\set_freq 14074000");
  EXPECT_TRUE(plus.form.extended);
  EXPECT_EQ(plus.form.separator, '\n');
  EXPECT_EQ(plus.form.command_name, "set_freq");
  EXPECT_EQ(plus.form.arguments, "14074000");
  EXPECT_EQ(plus.action, change(set::Frequency{14'074'000}));

  const ParsedLine semicolon = parse_line(";m");
  EXPECT_TRUE(semicolon.form.extended);
  EXPECT_EQ(semicolon.form.separator, ';');
  EXPECT_EQ(semicolon.form.command_name, "get_mode");
  EXPECT_FALSE(parse_line("m").form.extended);
}

TEST(CatProtocol, SeveralCommandsOnALineRunInOrderUpToTheFirstRefusal) {
  const auto actions = [](std::string_view line) {
    std::vector<CatAction> out;
    for (const ParsedLine& parsed : parse_commands(line))
      out.push_back(parsed.action);
    return out;
  };
  using Actions = std::vector<CatAction>;
  EXPECT_EQ(actions("fmv"),
            (Actions{read(ReadKind::Frequency), read(ReadKind::Mode), read(ReadKind::Vfo)}));
  EXPECT_EQ(actions("F 7074000 f"),
            (Actions{change(set::Frequency{7'074'000}), read(ReadKind::Frequency)}));
  EXPECT_EQ(actions("\\get_freq \\get_mode"),
            (Actions{read(ReadKind::Frequency), read(ReadKind::Mode)}));
  EXPECT_EQ(actions("f Y m"), (Actions{read(ReadKind::Frequency), refusal(kNotImplemented)}));
  EXPECT_EQ(actions("M USB"), (Actions{refusal(kInvalidArgument)}));
  EXPECT_EQ(actions("F 1 f"), (Actions{refusal(kRejected)}));
  EXPECT_EQ(actions(""), (Actions{CatIgnore{}}));
  // The Morse text is the rest of the line.
  EXPECT_EQ(actions("b CQ f"), (Actions{change(set::Morse{"CQ f"})}));
  // The extended prefix is the whole line's, and each command echoes its own name.
  const std::vector<ParsedLine> both = parse_commands("+fm");
  ASSERT_EQ(both.size(), 2u);
  EXPECT_TRUE(both[1].form.extended);
  EXPECT_EQ(both[1].form.command_name, "get_mode");
}

// VFO B active, split on, USB data with FIL2, a few levels and meters.
CatSnapshot fixture_state() {
  CatSnapshot s;
  s.frequency_a = 14'074'000;
  s.frequency_b = 7'074'000;
  s.active_vfo = 1;
  s.mode = Mode::Usb;
  s.data_mode = true;
  s.filter = 2;
  s.split = true;
  s.ptt = true;
  s.levels[static_cast<std::size_t>(CatLevel::AfGain)] = 128;
  s.levels[static_cast<std::size_t>(CatLevel::Agc)] = 2;
  s.levels[static_cast<std::size_t>(CatLevel::Preamp)] = 1;
  s.levels[static_cast<std::size_t>(CatLevel::Attenuator)] = 1;
  s.switches[static_cast<std::size_t>(CatSwitch::Tuner)] = true;
  s.other_mode = Mode::Cw;
  s.other_filter = 2;
  s.rit_offset = -120;
  s.tuning_step = 100;
  s.switches[static_cast<std::size_t>(CatSwitch::Rit)] = true;
  return s;
}

std::string plain_answer(const std::string& line, const CatSnapshot& state) {
  const ParsedLine parsed = parse_line(line);
  const auto* read_action = std::get_if<CatRead>(&parsed.action);
  if (read_action == nullptr) return "not a read";
  return answer_read(*read_action, parsed.form, state);
}

TEST(CatProtocol, ReadsAnswerFromThePublishedState) {
  const CatSnapshot state = fixture_state();
  const std::pair<std::string, std::string> cases[] = {
      {"f", "7074000\n"},
      {"m", "PKTUSB\n2400\n"},
      {"v", "VFOB\n"},
      {"s", "1\nVFOA\n"},  // transmitting on the other VFO
      {"t", "1\n"},
      {"l AF", "0.501961\n"},
      {"l AGC", "5\n"},
      {"l PREAMP", "1\n"},
      {"l ATT", "20\n"},
      {"u TUNER", "1\n"},
      {"u NB", "0\n"},
      {"\\chk_vfo", "0\n"},
      {"\\get_powerstat", "1\n"},
      // The other VFO (A), the one split transmits on.
      {"i", "14074000\n"},
      {"x", "CW\n500\n"},
      {"j", "-120\n"},
      {"z", "-120\n"},  // one offset for both
      {"n", "100\n"},
      {"u RIT", "1\n"},
      {"u XIT", "0\n"},
      {"\\get_vfo_info VFOA", "14074000\nCW\n500\n1\n0\n"},
      {"\\get_vfo_info currVFO", "7074000\nPKTUSB\n2400\n1\n0\n"},
  };
  for (const auto& [line, expected] : cases)
    EXPECT_EQ(plain_answer(line, state), expected) << "line: " << line;
}

// Meter readings through the IC-7300's calibration points, as the meter card shows them:
// S-meter in dB relative to S9 (S0 at 0, S5 at 60, S9 at 120, S9 + 60 dB at 241); forward power
// as a share of 100 W (50 W at 143, 100 W at 213); SWR 1.5 at 48, 2.0 at 80, 3.0 at 120; ALC
// full at 120; compression 15 dB at 130, 30 dB at 241.
TEST(CatProtocol, MetersAreGivenInTheClientsUnits) {
  struct MeterCase {
    CatLevel meter;
    std::uint8_t raw;
    std::string line;
    std::string expected;
  };
  const MeterCase cases[] = {
      {CatLevel::SMeter, 0, "l STRENGTH", "-54\n"},
      {CatLevel::SMeter, 30, "l STRENGTH", "-36\n"},
      {CatLevel::SMeter, 60, "l STRENGTH", "-24\n"},
      {CatLevel::SMeter, 120, "l STRENGTH", "0\n"},
      {CatLevel::SMeter, 241, "l STRENGTH", "60\n"},
      {CatLevel::PowerMeter, 0, "l RFPOWER_METER", "0.000000\n"},
      {CatLevel::PowerMeter, 143, "l RFPOWER_METER", "0.500000\n"},
      {CatLevel::PowerMeter, 213, "l RFPOWER_METER", "1.000000\n"},
      {CatLevel::PowerMeter, 255, "l RFPOWER_METER", "1.000000\n"},
      {CatLevel::SwrMeter, 0, "l SWR", "1.000000\n"},
      {CatLevel::SwrMeter, 48, "l SWR", "1.500000\n"},
      {CatLevel::SwrMeter, 80, "l SWR", "2.000000\n"},
      {CatLevel::SwrMeter, 120, "l SWR", "3.000000\n"},
      {CatLevel::AlcMeter, 60, "l ALC", "0.500000\n"},
      {CatLevel::AlcMeter, 200, "l ALC", "1.000000\n"},
      {CatLevel::CompMeter, 130, "l COMP_METER", "15.000000\n"},
      {CatLevel::CompMeter, 241, "l COMP_METER", "30.000000\n"},
      // Not meters, but in the radio's own units as well.
      {CatLevel::KeyerSpeed, 85, "l KEYSPD", "20\n"},
      {CatLevel::KeyerSpeed, 170, "l KEYSPD", "34\n"},
      {CatLevel::CwPitch, 191, "l CWPITCH", "750\n"},
  };
  for (const MeterCase& c : cases) {
    CatSnapshot state;
    state.levels[static_cast<std::size_t>(c.meter)] = c.raw;
    EXPECT_EQ(plain_answer(c.line, state), c.expected) << c.line << " raw " << int(c.raw);
  }
}

TEST(CatProtocol, ExtendedAnswersEchoTheCommandAndNameEachValue) {
  const CatSnapshot state = fixture_state();
  EXPECT_EQ(plain_answer("+f", state), "get_freq:\nFrequency: 7074000\nRPRT 0\n");
  EXPECT_EQ(plain_answer(";\\get_mode", state), "get_mode:;Mode: PKTUSB;Passband: 2400;RPRT 0\n");
  // A level or a function stands alone on its line, as rigctld writes them.
  EXPECT_EQ(plain_answer("+l AF", state), "get_level: AF\n0.501961\nRPRT 0\n");
  EXPECT_EQ(plain_answer("+u TUNER", state), "get_func: TUNER\n1\nRPRT 0\n");
  EXPECT_EQ(plain_answer("+i", state), "get_split_freq:\nTX Frequency: 14074000\nRPRT 0\n");
  // rigctld's own layouts of these three.
  EXPECT_EQ(plain_answer("+\\chk_vfo", state), "ChkVFO: 0\n");
  EXPECT_EQ(plain_answer("\\get_lock_mode", state), "0\nRPRT 0\n");
  EXPECT_EQ(plain_answer("|\\get_powerstat", state), "get_powerstat:|Power Status: 1\nRPRT 0\n");
  EXPECT_EQ(answer_status(parse_line("+M USB 2400").form, kOk), "set_mode: USB 2400\nRPRT 0\n");
  EXPECT_EQ(answer_status(parse_line("|T 9").form, kInvalidArgument), "set_ptt: 9|RPRT -1\n");
  EXPECT_EQ(answer_status(parse_line("T 1").form, kOk), "RPRT 0\n");
}

TEST(CatProtocol, RigInformationNamesBothVfosAndClosesWithItsCrc) {
  // The CRC is zlib's CRC-32 of the lines before it; an empty line ends the answer.
  EXPECT_EQ(plain_answer("\\get_rig_info", fixture_state()),
            "VFO=VFOA Freq=14074000 Mode=CW Width=500 RX=0 TX=1\n"
            "VFO=VFOB Freq=7074000 Mode=PKTUSB Width=2400 RX=1 TX=0\n"
            "Split=1 SatMode=0\nRig=IC-7300\nApp=Veltrona\nVersion=1\nCRC=0x2a71ffbd\n\n");
}

// What Hamlib's network client needs to drive the radio without flipping its VFO: the
// protocol-1 lines, once the client has shown it reads them.
TEST(CatProtocol, TheCapabilityBlockTellsWhatCanBeTargetedOnlyToClientsThatAsk) {
  const std::string& plain = dump_state_text(false);
  const std::string& full = dump_state_text(true);
  EXPECT_EQ(plain.substr(0, 15), "1\n3073\n0\n30000.");
  EXPECT_EQ(full.substr(0, plain.size()), plain);
  EXPECT_EQ(plain.find("done"), std::string::npos);
  for (const char* line : {"\ntargetable_vfo=0x3\n", "\nhas_get_vfo=0\n", "\nhas_set_vfo=1\n",
                           "\nptt_type=0x1\n", "\n9999\n9999\n"})
    EXPECT_NE(full.find(line), std::string::npos) << line;
  EXPECT_EQ(full.substr(full.size() - 5), "done\n");
  // Every tuning step of the program, for every mode; the normal SSB passband (FIL2) first.
  EXPECT_NE(plain.find("\n0x1c2f 1\n0x1c2f 10\n0x1c2f 100\n"), std::string::npos);
  EXPECT_NE(plain.find("\n0x1c2f 1000000\n0 0\n0xc0c 2400\n"), std::string::npos);

  CatRead dump{ReadKind::DumpState};
  EXPECT_EQ(answer_read(dump, {}, fixture_state(), ClientFacts{true}), full);
  EXPECT_EQ(answer_read(dump, {}, fixture_state(), ClientFacts{false}), plain);
}

}  // namespace
}  // namespace veltrona::catserver
