// The simulated radio's end of the line: a pseudo-terminal whose master side it reads and
// writes, and whose slave side (a /dev/pts path) the controller opens like a serial port.
#pragma once

#include <cstdint>
#include <string>

#include "veltrona/result.hpp"

namespace veltrona::sim {

class PseudoTerminal {
 public:
  static Result<PseudoTerminal> open();

  PseudoTerminal(PseudoTerminal&& other) noexcept;
  PseudoTerminal& operator=(PseudoTerminal&& other) noexcept;
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;
  ~PseudoTerminal();

  int master() const { return master_; }
  const std::string& slave_path() const { return slave_path_; }
  // The speed the controller set on its side, in bit/s (0 when unknown).
  std::uint32_t line_speed() const;

 private:
  PseudoTerminal(int master, int slave, std::string path)
      : master_(master), slave_(slave), slave_path_(std::move(path)) {}
  void close_all();

  int master_ = -1;
  // Held open so that the line stays up between two controller sessions and the master never
  // sees a hang-up; never read.
  int slave_ = -1;
  std::string slave_path_;
};

}  // namespace veltrona::sim
