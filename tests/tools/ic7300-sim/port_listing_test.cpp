// Which Linux tty devices are offered as serial ports, checked on a made-up /sys/class/tty,
// and the natural order of their names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "serial/natural_order.hpp"
#include "serial/posix_port_listing.hpp"
#include "support/temp_dir.hpp"
#include "veltrona/comm/port_names.hpp"
#include "veltrona/comm/serial_port.hpp"
#include "veltrona/ic7300_sim/simulated_radio.hpp"

namespace veltrona::comm::serial {
namespace {

namespace fs = std::filesystem;

TEST(PortListing, OffersUsbAdaptersAndRealUartsInNaturalOrder) {
  const veltrona::testing::TempDir scratch;
  const fs::path root = scratch.path();
  const fs::path class_tty = root / "class" / "tty";
  const fs::path dev = root / "dev";
  struct Entry {
    const char* name;
    bool device;
    const char* type;  // content of the "type" file, or nullptr for none
  };
  const Entry entries[] = {
      {"ttyUSB10", true, nullptr}, {"ttyUSB2", true, nullptr},   {"ttyUSB3", false, nullptr},
      {"ttyACM0", true, nullptr},  {"ttyS0", true, "4"},         {"ttyS1", true, "0"},
      {"ttyS2", true, nullptr},  // no type and no device node to ask: not offered
      {"tty0", true, nullptr},     {"ttyprintk", true, nullptr}, {"ttyS", true, "4"},
      {"console", false, nullptr},
  };
  fs::create_directories(dev);
  for (const auto& e : entries) {
    fs::create_directories(class_tty / e.name);
    if (e.device) fs::create_directories(class_tty / e.name / "device");
    if (e.type != nullptr) std::ofstream(class_tty / e.name / "type") << e.type << "\n";
  }
  EXPECT_EQ(list_tty_ports(class_tty, dev),
            (std::vector<std::string>{(dev / "ttyACM0").string(), (dev / "ttyS0").string(),
                                      (dev / "ttyUSB2").string(), (dev / "ttyUSB10").string()}));
  EXPECT_TRUE(list_tty_ports(root / "missing", dev).empty());
}

TEST(PortListing, TheSystemListCanBeRead) {
  const auto ports = list_serial_ports();
  ASSERT_TRUE(ports) << ports.error();
  for (const auto& name : *ports)
    EXPECT_TRUE(name.starts_with("/dev/tty") || name.starts_with("/dev/serial/by-id/")) << name;
}

// Two radios and a cable on a made-up /dev: the stable names come first, in natural order, and a
// device already reached by one is not offered again under its kernel name; a stable name left
// behind by a device that has gone is not offered.
TEST(PortListing, StableNamesComeFirstAndHideTheKernelNamesTheyLeadTo) {
  const veltrona::testing::TempDir scratch;
  const fs::path dev = scratch.path() / "dev";
  const fs::path by_id = dev / "serial" / "by-id";
  fs::create_directories(by_id);
  for (const char* tty : {"ttyUSB0", "ttyUSB1", "ttyUSB2", "ttyS0"})
    std::ofstream(dev / tty) << "";
  const std::string radio_a =
      "usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_IC-7300_03001234-if00-port0";
  const std::string radio_b =
      "usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_IC-7300_02010092-if00-port0";
  fs::create_symlink("../../ttyUSB1", by_id / radio_a);
  fs::create_symlink("../../ttyUSB0", by_id / radio_b);
  fs::create_symlink("../../ttyUSB7", by_id / "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
  const std::vector<std::string> kernel = {(dev / "ttyS0").string(), (dev / "ttyUSB0").string(),
                                           (dev / "ttyUSB1").string(), (dev / "ttyUSB2").string()};
  EXPECT_EQ(with_stable_names_first(by_id, kernel),
            (std::vector<std::string>{(by_id / radio_b).string(), (by_id / radio_a).string(),
                                      (dev / "ttyS0").string(), (dev / "ttyUSB2").string()}));
  // Without a by-id folder (no USB serial device plugged in yet), the kernel's names as they are.
  EXPECT_EQ(with_stable_names_first(scratch.path() / "absent", kernel), kernel);
}

// A saved stable name goes on working when the device comes back under another kernel name.
TEST(PortListing, AStableNameStillOpensTheRadioAfterItIsRenumbered) {
  const veltrona::testing::TempDir scratch;
  auto first = sim::SimulatedRadio::start();
  auto second = sim::SimulatedRadio::start();
  ASSERT_TRUE(first.ok() && second.ok());
  const fs::path stable =
      scratch / "usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_IC-7300_03001234-if00-port0";
  fs::create_symlink((*first)->port_path(), stable);
  ASSERT_TRUE(SerialPort::open(stable.string(), 115200).ok());
  fs::remove(stable);
  fs::create_symlink((*second)->port_path(), stable);  // plugged in again, another number
  const auto reopened = SerialPort::open(stable.string(), 115200);
  EXPECT_TRUE(reopened.ok()) << reopened.error();
}

TEST(PortLabels, ShowTheRadioAndItsSerialNumberWhereTheNameCarriesThem) {
  struct Row {
    const char* name;
    const char* label;
  };
  const Row rows[] = {
      {"/dev/serial/by-id/"
       "usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_IC-7300_03001234-if00-port0",
       "IC-7300 (n° 03001234)"},
      {"/dev/serial/by-id/usb-Icom_Inc._IC-705_12001234-if00", "IC-705 (n° 12001234)"},
      {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
       "FTDI FT232R USB UART A50285BI"},
      {"/dev/ttyUSB0", "/dev/ttyUSB0"},
      {"COM3", "COM3"},
      {"/tmp/veltrona-ic7300", "/tmp/veltrona-ic7300"},
      {"/dev/serial/by-id/", "/dev/serial/by-id/"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(comm::port_label(row.name), row.label) << row.name;
}

TEST(NaturalOrder, ComparesRunsOfDigitsAsNumbers) {
  struct Row {
    const char* a;
    const char* b;
    bool less;
  };
  const Row rows[] = {
      {"COM2", "COM10", true},       {"COM10", "COM2", false},
      {"COM3", "COM3", false},       {"/dev/ttyACM9", "/dev/ttyUSB0", true},
      {"ttyUSB9", "ttyUSB10", true}, {"ttyUSB01", "ttyUSB1", false},
      {"ttyUSB1", "ttyUSB01", true}, {"COM", "COM1", true},
      {"ttyS1", "ttyS1a", true},     {"ttyUSB100", "ttyUSB99", false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(natural_less(row.a, row.b), row.less) << row.a << " < " << row.b;
  }
}

}  // namespace
}  // namespace veltrona::comm::serial
