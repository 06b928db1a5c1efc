// Which Linux tty devices are offered as serial ports, checked on a made-up /sys/class/tty,
// and the natural order of their names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "serial/natural_order.hpp"
#include "serial/posix_port_listing.hpp"
#include "support/temp_dir.hpp"
#include "veltrona/comm/serial_port.hpp"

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
    EXPECT_EQ(name.rfind("/dev/tty", 0), 0u) << name;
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
