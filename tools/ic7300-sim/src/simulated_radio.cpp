// The simulated radio's thread and its bookkeeping: it reads the pseudo-terminal, answers
// through the radio model, streams the scope at a pace the line can carry, logs what it
// received and applies the faults a test asks for. One mutex guards everything the test thread
// and the radio thread share; the descriptors are non-blocking, so no call waits while holding it.
#include "veltrona/ic7300_sim/simulated_radio.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>

#include "frame_reader.hpp"
#include "log_format.hpp"
#include "pseudo_terminal.hpp"
#include "radio_model.hpp"

namespace veltrona::sim {

namespace {

// fault_index uses the enum value directly as an array index, so this must equal the number of
// Fault enumerators.
constexpr std::size_t FAULT_COUNT = 5;
// Bounds that front-panel dial and tune actions clamp the active VFO to.
constexpr std::uint64_t LOWEST_HZ = 30'000;
constexpr std::uint64_t HIGHEST_HZ = 74'800'000;
// Both the radio thread's poll time-out and its pause after a hang-up: scope and timers are served
// at least this often.
constexpr std::chrono::milliseconds IDLE_WAIT{5};
// How long one pass of the thread, or one front-panel report, may wait for room on the line.
constexpr std::chrono::milliseconds WRITE_PATIENCE{20};
// The scope may take this share of the line, so that poll replies always find room.
constexpr double SCOPE_SHARE_OF_LINE = 0.6;

std::size_t fault_index(Fault fault) {
  return static_cast<std::size_t>(fault);
}

// Points `link` at `target`, replacing an older link but never a file that is not one.
Status place_link(const std::filesystem::path& link, const std::string& target) {
  // An empty path means no link is wanted.
  if (link.empty()) return {};
  std::error_code error;
  const auto status = std::filesystem::symlink_status(link, error);
  // A regular file or directory at that path is left alone and reported as an error.
  if (std::filesystem::exists(status) && !std::filesystem::is_symlink(status)) {
    return fail(link.string() + " existe et n'est pas un lien symbolique");
  }
  auto temporary = link;
  // The pid suffix keeps two simulators that share a link path from using the same temporary name.
  temporary += ".new" + std::to_string(::getpid());
  // Clears a temporary link left by an earlier failed run, because create_symlink will not
  // overwrite one.
  std::filesystem::remove(temporary, error);
  std::filesystem::create_symlink(target, temporary, error);
  if (error) return fail(link.string() + " : " + error.message());
  // Renaming over the old link swaps it in one step, so readers of the path see either the old
  // port or the new one, never no link.
  std::filesystem::rename(temporary, link, error);
  if (error) {
    // On failure the temporary link is removed, so nothing is left beside the real link.
    std::filesystem::remove(temporary, error);
    return fail(link.string() + " : " + error.message());
  }
  return {};
}

void remove_link_to(const std::filesystem::path& link, const std::string& target) {
  // The link is removed only while it still points at this port, so a link since moved by another
  // simulator survives.
  if (link.empty()) return;
  std::error_code error;
  if (std::filesystem::is_symlink(link, error) &&
      std::filesystem::read_symlink(link, error).string() == target) {
    std::filesystem::remove(link, error);
  }
}

// FE bytes filling `time` on a line at `baud` (ten bits a byte); 115200 bauds when unknown.
std::size_t bytes_lasting(std::chrono::microseconds time, std::uint32_t baud) {
  // Ten bits a byte means 11 520 bytes a second at 115200 bauds; 13 000 µs then gives 149.76,
  // rounded up to 150. The -1e-9 stops an exact product from rounding one byte too high through
  // float error.
  const double per_second = static_cast<double>(baud > 0 ? baud : 115'200) / 10.0;
  return static_cast<std::size_t>(
      std::ceil(per_second * static_cast<double>(time.count()) / 1e6 - 1e-9));
}

ModelSettings model_settings(const SimulatorOptions& options) {
  ModelSettings settings;
  settings.address = options.address;
  // At start the speed is unknown, so the 115200 figure is used; take_input recomputes it from the
  // terminal.
  settings.wake_preamble_bytes = bytes_lasting(options.wake_preamble_time, 0);
  settings.boot_time = options.boot_time;
  settings.tuning_time = options.tuning_time;
  settings.seed = options.seed;
  return settings;
}

}  // namespace

struct SimulatedRadio::Impl {
  explicit Impl(SimulatorOptions opts)
      : options(std::move(opts)),
        model(options.initial_state, model_settings(options)),
        garbage(options.seed ^ 0x5EEDu),
        started(Clock::now()) {}

  SimulatorOptions options;
  // Guards every member below that both the test thread and the radio thread touch.
  mutable std::mutex mutex;
  // Notified for each recorded frame; wait_for_log sleeps on it.
  mutable std::condition_variable log_grew;

  RadioModel model;
  std::optional<PseudoTerminal> terminal;
  std::string port_path;
  FrameReader reader;
  std::vector<ReceivedFrame> log;
  std::ofstream log_file;
  std::array<bool, FAULT_COUNT> faults{};
  std::mt19937 garbage;
  std::uint64_t sweeps = 0;
  std::uint64_t bytes_in = 0;
  Clock::time_point next_sweep{};
  Clock::time_point started;

  // Writes may wait for room on the line until then; renewed once per pass of the thread and
  // per front-panel action, so a line nobody reads costs one short wait, not one per frame.
  Clock::time_point patience_until{};

  // Self-pipe: a byte written to end 1 ends the radio thread's poll early.
  std::array<int, 2> wake_pipe{-1, -1};
  std::atomic<bool> stopping{false};
  std::thread thread;

  // The thread was joined in ~SimulatedRadio before this runs; the pipe stays -1 when pipe2
  // failed.
  ~Impl() {
    for (int fd : wake_pipe) {
      if (fd >= 0) ::close(fd);
    }
  }

  bool faulty(Fault fault) const { return faults[fault_index(fault)]; }

  // Resets the reader so a half-read frame from the previous port is not joined to the new one. It
  // then points the link at the new slave path.
  Status open_terminal() {
    auto opened = PseudoTerminal::open();
    if (!opened) return fail(opened.error());
    terminal.emplace(std::move(opened.value()));
    port_path = terminal->slave_path();
    reader = FrameReader{};
    return place_link(options.link_path, port_path);
  }

  void wake() {
    const char byte = 1;
    // The pipe is non-blocking; when it is full the byte is dropped, but the bytes already pending
    // still wake the poll.
    [[maybe_unused]] const auto ignored = ::write(wake_pipe[1], &byte, 1);
  }

  // Best effort, as a radio talking to a port nobody reads: what the line will not take within
  // a short while is lost.
  void write_bytes(std::span<const std::uint8_t> bytes) {
    // While ClosePort is on there is no terminal, and the bytes are lost.
    if (!terminal) return;
    const int fd = terminal->master();
    // One deadline shared by every write in this pass, so a stalled line costs at most
    // WRITE_PATIENCE per pass.
    const auto deadline = patience_until;
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (count > 0) {
        done += static_cast<std::size_t>(count);
        continue;
      }
      if (count < 0 && errno == EINTR) continue;
      // Any error other than a full line drops the rest of the bytes.
      if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return;
      // Waits for room only until the shared deadline; the loop then retries or gives up.
      pollfd watch{fd, POLLOUT, 0};
      ::poll(&watch, 1, static_cast<int>(left.count()));
    }
  }

  void send(const Frame& frame) {
    if (faulty(Fault::Garbage)) {
      // One to four stray bytes go before the frame; they never include FE, so the reader cannot
      // take them for a preamble.
      std::uniform_int_distribution<int> length(1, 4);
      std::uniform_int_distribution<int> value(0x00, 0xFD);  // never FE: no false preamble
      std::vector<std::uint8_t> noise(static_cast<std::size_t>(length(garbage)));
      for (auto& byte : noise)
        byte = static_cast<std::uint8_t>(value(garbage));
      write_bytes(noise);
    }
    write_bytes(frame);
  }

  // What the controller hears from the radio: nothing while it is off or silent.
  bool audible() const { return model.awake() && !faulty(Fault::Silent); }

  void record(const IncomingFrame& frame, Clock::time_point now) {
    // `now` is the start of the pass, so all frames read in one pass share a time.
    ReceivedFrame entry{now, frame.bytes, frame.preamble_length};
    if (log_file.is_open()) {
      log_file << format_log_line(entry, now - started) << '\n';
      log_file.flush();
    }
    // At the limit, half the log plus one is dropped from the front: with a limit of 10, a full
    // log keeps 4, and then 5 after the push.
    if (options.memory_log_limit > 0 && log.size() >= options.memory_log_limit) {
      log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(log.size() / 2 + 1));
    }
    log.push_back(std::move(entry));
    log_grew.notify_all();
  }

  void take_input(std::span<const std::uint8_t> bytes, Clock::time_point now) {
    bytes_in += bytes.size();
    // Recomputed on each chunk because the controller may change the line speed at any time.
    model.set_wake_preamble_bytes(
        bytes_lasting(options.wake_preamble_time, terminal ? terminal->line_speed() : 0));
    for (const auto& frame : reader.feed(bytes)) {
      record(frame, now);
      if (faulty(Fault::Echo) && audible()) {
        // frame.bytes already starts with FE FE, so adding preamble_length - 2 FE bytes rebuilds
        // the preamble exactly as received.
        std::vector<std::uint8_t> echo(frame.preamble_length - 2, FE);
        echo.insert(echo.end(), frame.bytes.begin(), frame.bytes.end());
        write_bytes(echo);
      }
      // A silent radio still carries out what it hears; only its answers are lost.
      const auto replies = model.handle(frame, now);
      if (!faulty(Fault::Silent)) {
        for (const auto& reply : replies)
          send(reply);
      }
    }
  }

  std::chrono::nanoseconds sweep_pause(std::size_t sweep_bytes) const {
    // Never shorter than sweep_interval, however fast the line is.
    std::chrono::nanoseconds pause = options.sweep_interval;
    const std::uint32_t baud = terminal ? terminal->line_speed() : 0;
    if (baud > 0) {
      // Line time of the sweep divided by the 0.6 share: 1000 bytes at 115200 bauds take 86.8 ms,
      // giving a pause of 144.7 ms, which beats 80 ms.
      const double seconds =
          static_cast<double>(sweep_bytes) * 10.0 / static_cast<double>(baud) / SCOPE_SHARE_OF_LINE;
      pause = std::max(pause, std::chrono::nanoseconds(static_cast<std::int64_t>(seconds * 1e9)));
    }
    return pause;
  }

  void stream_scope(Clock::time_point now) {
    // No sweep while the port is closed, the radio is asleep or silent, output is off, or the
    // pause has not passed.
    if (!terminal || !audible() || !model.scope_streaming() || now < next_sweep) return;
    const auto frames = model.scope_sweep(!faulty(Fault::DropDivisionOne));
    std::size_t total = 0;
    for (const auto& frame : frames) {
      send(frame);
      total += frame.size();
    }
    ++sweeps;
    // Counted from this pass's time, so a late pass does not send sweeps back to back.
    next_sweep = now + sweep_pause(total);
  }

  void run() {
    std::array<std::uint8_t, 1024> chunk{};
    while (!stopping.load()) {
      // The descriptor is read under the lock, but poll runs without it, so test-thread calls are
      // never held up by the wait.
      int fd = -1;
      {
        std::lock_guard lock(mutex);
        if (terminal) fd = terminal->master();
      }
      std::array<pollfd, 2> watch{pollfd{wake_pipe[0], POLLIN, 0}, pollfd{fd, POLLIN, 0}};
      ::poll(watch.data(), fd >= 0 ? 2 : 1, static_cast<int>(IDLE_WAIT.count()));
      if ((watch[0].revents & POLLIN) != 0) {
        char drain[64];
        // Drains the pipe fully, or the next poll would return at once.
        while (::read(wake_pipe[0], drain, sizeof drain) > 0) {
        }
      }
      // A hang-up with no data makes poll return immediately, so the sleep keeps the loop from
      // spinning.
      if ((watch[1].revents & (POLLHUP | POLLERR)) != 0 && (watch[1].revents & POLLIN) == 0) {
        std::this_thread::sleep_for(IDLE_WAIT);  // nobody on the line: do not spin
      }
      std::lock_guard lock(mutex);
      const auto now = Clock::now();
      patience_until = now + WRITE_PATIENCE;
      // Reads until the non-blocking descriptor has nothing left, so one pass takes all pending
      // input.
      while (terminal) {
        const ssize_t count = ::read(terminal->master(), chunk.data(), chunk.size());
        if (count <= 0) break;
        take_input(std::span(chunk).first(static_cast<std::size_t>(count)), now);
      }
      // Timers are finished after the input, so commands from this pass are handled first, then
      // tuner and boot deadlines, then the scope.
      model.advance(now);
      stream_scope(now);
    }
  }

  void report(const Frame& frame) {
    // Called from the test thread outside run's pass, so it sets its own write deadline.
    patience_until = Clock::now() + WRITE_PATIENCE;
    if (audible()) send(frame);
  }
};

// Order matters: wake pipe, then terminal and link, then log file, and the thread last. A failure
// at any step returns before the thread exists.
Result<std::unique_ptr<SimulatedRadio>> SimulatedRadio::start(SimulatorOptions options) {
  auto impl = std::make_unique<Impl>(std::move(options));
  if (::pipe2(impl->wake_pipe.data(), O_NONBLOCK | O_CLOEXEC) != 0) {
    return fail(std::string("pipe2 : ") + std::strerror(errno));
  }
  if (auto opened = impl->open_terminal(); !opened) return fail(opened.error());
  if (!impl->options.log_path.empty()) {
    impl->log_file.open(impl->options.log_path, std::ios::out | std::ios::trunc);
    if (!impl->log_file) {
      // The link was already placed, so a log failure removes it again.
      remove_link_to(impl->options.link_path, impl->port_path);
      return fail(impl->options.log_path.string() + " : impossible d'écrire le journal");
    }
  }
  // A raw pointer is enough: the destructor joins the thread before impl_ is freed.
  Impl* raw = impl.get();
  impl->thread = std::thread([raw] { raw->run(); });
  return std::unique_ptr<SimulatedRadio>(new SimulatedRadio(std::move(impl)));
}

SimulatedRadio::SimulatedRadio(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SimulatedRadio::~SimulatedRadio() {
  // Sets the flag, then wakes the poll so run sees it without waiting out IDLE_WAIT, and joins
  // before removing the link.
  impl_->stopping.store(true);
  impl_->wake();
  impl_->thread.join();
  remove_link_to(impl_->options.link_path, impl_->port_path);
}

std::string SimulatedRadio::port_path() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->port_path;
}

RadioState SimulatedRadio::state() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->model.state();
}

void SimulatedRadio::set_state(const RadioState& state) {
  std::lock_guard lock(impl_->mutex);
  // Replaces the state silently; no report is sent.
  impl_->model.state() = state;
}

void SimulatedRadio::turn_dial(std::int64_t delta_hz) {
  std::lock_guard lock(impl_->mutex);
  auto& vfo = impl_->model.state().active();
  // Signed arithmetic lets a large negative delta clamp instead of wrapping: 100 000 Hz - 200 000
  // Hz gives -100 000, which becomes 30 000.
  const std::int64_t target = static_cast<std::int64_t>(vfo.frequency_hz) + delta_hz;
  vfo.frequency_hz = static_cast<std::uint64_t>(std::clamp<std::int64_t>(
      target, static_cast<std::int64_t>(LOWEST_HZ), static_cast<std::int64_t>(HIGHEST_HZ)));
  impl_->report(impl_->model.frequency_report());
}

void SimulatedRadio::tune(std::uint64_t hz) {
  std::lock_guard lock(impl_->mutex);
  impl_->model.state().active().frequency_hz = std::clamp(hz, LOWEST_HZ, HIGHEST_HZ);
  impl_->report(impl_->model.frequency_report());
}

void SimulatedRadio::change_mode(std::uint8_t mode_code, std::uint8_t filter) {
  std::lock_guard lock(impl_->mutex);
  auto& vfo = impl_->model.state().active();
  vfo.mode_code = mode_code;
  // A filter outside 1..3 is clamped to the nearest of them.
  vfo.filter = std::clamp<std::uint8_t>(filter, 1, 3);
  impl_->report(impl_->model.mode_report());
}

void SimulatedRadio::key_transmitter(bool on) {
  std::lock_guard lock(impl_->mutex);
  // Ignored while the radio is off.
  if (impl_->model.state().powered_on) impl_->model.state().transmitting = on;
}

void SimulatedRadio::set_fault(Fault fault, bool on) {
  std::lock_guard lock(impl_->mutex);
  const bool was = impl_->faults[fault_index(fault)];
  impl_->faults[fault_index(fault)] = on;
  // Only a real change of ClosePort opens or closes anything; the other faults just set their
  // flag.
  if (fault != Fault::ClosePort || was == on) return;
  if (on) {
    // Closing the port drops any half-read frame with it; the reader is reset on reopening.
    impl_->terminal.reset();
  } else if (auto reopened = impl_->open_terminal(); !reopened) {
    // The port stays closed, as if the fault were still on; the test sees it in fault().
    impl_->faults[fault_index(fault)] = true;
  }
  // Wakes the thread so its next pass uses the new descriptor, or none.
  impl_->wake();
}

bool SimulatedRadio::fault(Fault fault) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->faulty(fault);
}

void SimulatedRadio::pin_meter(std::uint8_t meter, std::optional<std::uint8_t> reading) {
  std::lock_guard lock(impl_->mutex);
  impl_->model.pin_meter(meter, reading);
}

std::vector<ReceivedFrame> SimulatedRadio::received_frames() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->log;
}

void SimulatedRadio::clear_log() {
  std::lock_guard lock(impl_->mutex);
  impl_->log.clear();
}

bool SimulatedRadio::wait_for_log(
    const std::function<bool(const std::vector<ReceivedFrame>&)>& ready,
    std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->mutex);
  // The predicate is checked first and after each record. It returns false only if the time-out
  // passes with the predicate still false; clear_log sends no notification.
  return impl_->log_grew.wait_for(lock, timeout, [&] { return ready(impl_->log); });
}

bool SimulatedRadio::wait_for_frame(const std::function<bool(const ReceivedFrame&)>& match,
                                    std::chrono::milliseconds timeout) const {
  return wait_for_log(
      [&](const std::vector<ReceivedFrame>& log) {
        // Each check scans the whole log, so a frame recorded before the wait began also matches.
        return std::any_of(log.begin(), log.end(), match);
      },
      timeout);
}

std::uint64_t SimulatedRadio::sweeps_sent() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->sweeps;
}

std::uint64_t SimulatedRadio::bytes_received() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->bytes_in;
}

bool frame_starts_with(const ReceivedFrame& frame, std::initializer_list<std::uint8_t> prefix) {
  constexpr std::size_t HEADER = 4;  // FE FE 94 E0
  // The four header bytes are skipped whatever their values, and at least one byte must follow the
  // prefix: FE FE 94 E0 03 FD with prefix {03} is 6 bytes, enough.
  if (frame.bytes.size() < HEADER + prefix.size() + 1) return false;
  return std::equal(prefix.begin(), prefix.end(), frame.bytes.begin() + HEADER);
}

}  // namespace veltrona::sim
