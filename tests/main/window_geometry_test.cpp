// The window's place and size survive a round trip through the interface memory file; damaged
// lines are ignored.
#include "host/window_geometry.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace veltrona::host {
namespace {

// Feeds the text to a fresh section one getline line at a time and returns the geometry those
// lines left; lines that change nothing leave the section's defaults.
WindowGeometry read(const std::string& lines) {
  WindowGeometrySection section;
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);)
    section.read_line(line);
  return section.geometry;
}

TEST(WindowGeometry, RoundTripsThroughItsLines) {
  WindowGeometrySection out;
  // A negative x must survive the round trip, since a window may sit left of the screen's origin.
  out.geometry = WindowGeometry{-20, 35, 1400, 950, true};
  const WindowGeometry in = read(out.write_lines());
  EXPECT_EQ(in.x, -20);
  EXPECT_EQ(in.y, 35);
  EXPECT_EQ(in.width, 1400);
  EXPECT_EQ(in.height, 950);
  EXPECT_TRUE(in.maximized);
}

TEST(WindowGeometry, DamagedLinesLeaveTheDefaults) {
  // Each line is damaged one way: one number for Pos, a zero, negative or far too large width,
  // letters, a non-numeric flag, an unknown key.
  const WindowGeometry g =
      read("Pos=12\nSize=0,600\nSize=-5,5\nPos=a,b\nSize=999999999,600\nMaximized=yes\nJunk\n");
  EXPECT_FALSE(g.x.has_value());
  EXPECT_FALSE(g.y.has_value());
  EXPECT_EQ(g.width, 0);
  EXPECT_EQ(g.height, 0);
  EXPECT_FALSE(g.maximized);
}

// No x or y is set, so only Size and Maximized are written, in that order.
TEST(WindowGeometry, NoPositionWrittenWhenTheSystemPlacedTheWindow) {
  WindowGeometrySection section;
  section.geometry.width = 1300;
  section.geometry.height = 900;
  EXPECT_EQ(section.write_lines(), "Size=1300,900\nMaximized=0\n");
}

}  // namespace
}  // namespace veltrona::host
