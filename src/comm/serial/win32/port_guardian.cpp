// The port guardian on Windows: the program's own executable started again with
// "--port-guardian", without a window, inheriting exactly three handles: a copy of the port, the
// read end of the notes pipe and the write end of the pipe on which it says it is armed. However
// the program ends, the system then closes its end of the notes pipe, and the guardian's read
// fails with a broken pipe.
#include "veltrona/comm/port_guardian.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "serial/guardian_protocol.hpp"
#include "veltrona/win32_text.hpp"

// After <windows.h>, which it needs.
#include <shellapi.h>

namespace veltrona::comm {

namespace {

using guardian::NOTE_ARMED;
using guardian::NOTE_KEYED;
using guardian::NOTE_RELEASED;
using guardian::NOTE_UNKEYED;

constexpr std::string_view GUARDIAN_OPTION = "--port-guardian";
constexpr std::wstring_view GUARDIAN_OPTION_WIDE = L"--port-guardian";
// Starting a process on Windows can take long (an antivirus scanning the executable).
constexpr ULONGLONG ARM_TIMEOUT_MS = 10'000;
// A released guardian ends at once; past this it is terminated rather than waited for.
constexpr DWORD RELEASE_TIMEOUT_MS = 2'000;
// How long the guardian keeps trying to get the unkey out (each write waits at most the port's
// own write time-out).
constexpr ULONGLONG UNKEY_WRITE_TIMEOUT_MS = 1'000;

enum GuardianExit : int { EXIT_DONE = 0, EXIT_BAD_ARGUMENTS = 64 };

class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { reset(); }
  HANDLE get() const { return handle_; }
  HANDLE* out() {
    reset();
    return &handle_;
  }
  HANDLE release() { return std::exchange(handle_, nullptr); }
  void reset() {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

// Quoted so that CommandLineToArgvW gives it back unchanged: backslashes are doubled only where
// they come before a quote (or the closing one).
std::wstring command_line_quoted(std::wstring_view text) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : text) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out.push_back(c);
  }
  out.append(backslashes * 2, L'\\');
  out.push_back(L'"');
  return out;
}

// An inherited handle has the same value in the child; it travels as a decimal number.
std::wstring handle_argument(HANDLE handle) {
  return std::to_wstring(reinterpret_cast<std::uintptr_t>(handle));
}

HANDLE parse_handle(const wchar_t* text) {
  wchar_t* end = nullptr;
  const unsigned long long value = std::wcstoull(text, &end, 10);
  if (end == text || *end != L'\0' || value == 0) return nullptr;
  return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(value));
}

Result<std::wstring> own_executable() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return fail(win32::last_error_text());
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    if (path.size() >= 32'768) return fail("chemin du programme trop long");
    path.resize(path.size() * 2);
  }
}

// Only inheritable handles can be listed for a child; the originals stay uninheritable, so that
// no other program the process starts receives them.
Status make_inheritable_copy(HANDLE original, Handle& copy) {
  if (!DuplicateHandle(GetCurrentProcess(), original, GetCurrentProcess(), copy.out(), 0, TRUE,
                       DUPLICATE_SAME_ACCESS)) {
    return fail(win32::last_error_text());
  }
  return {};
}

// A pipe whose two ends are not inheritable (the one the guardian needs is made so apart).
Status make_pipe(Handle& read_end, Handle& write_end) {
  if (!CreatePipe(read_end.out(), write_end.out(), nullptr, 0)) {
    return fail(win32::last_error_text());
  }
  return {};
}

// The attribute list that restricts inheritance to exactly the given handles.
class InheritedHandles {
 public:
  InheritedHandles(HANDLE port, HANDLE notes, HANDLE armed) : handles_{port, notes, armed} {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size / sizeof(std::uintptr_t) + 1);
    list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (!InitializeProcThreadAttributeList(list_, 1, 0, &size)) {
      list_ = nullptr;
      return;
    }
    if (!UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_,
                                   sizeof handles_, nullptr, nullptr)) {
      DeleteProcThreadAttributeList(list_);
      list_ = nullptr;
    }
  }
  InheritedHandles(const InheritedHandles&) = delete;
  InheritedHandles& operator=(const InheritedHandles&) = delete;
  ~InheritedHandles() {
    if (list_ != nullptr) DeleteProcThreadAttributeList(list_);
  }
  LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

 private:
  HANDLE handles_[3];                    // must outlive the list's use by CreateProcessW
  std::vector<std::uintptr_t> storage_;  // pointer-aligned
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// Waits for the guardian's word that it is armed, or its end.
Status wait_until_armed(HANDLE armed, HANDLE process) {
  const ULONGLONG deadline = GetTickCount64() + ARM_TIMEOUT_MS;
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(armed, nullptr, 0, nullptr, &available, nullptr)) {
      return fail("le gardien du port s'est arrêté au démarrage");
    }
    if (available > 0) {
      char note = 0;
      DWORD count = 0;
      if (ReadFile(armed, &note, 1, &count, nullptr) && count == 1 && note == NOTE_ARMED) return {};
      return fail("le gardien du port s'est arrêté au démarrage");
    }
    if (WaitForSingleObject(process, 10) == WAIT_OBJECT_0) {
      return fail("le gardien du port s'est arrêté au démarrage");
    }
    if (GetTickCount64() >= deadline) return fail("le gardien du port ne répond pas");
  }
}

void end_process(HANDLE process) {
  if (WaitForSingleObject(process, RELEASE_TIMEOUT_MS) != WAIT_OBJECT_0) {
    TerminateProcess(process, 1);
    WaitForSingleObject(process, RELEASE_TIMEOUT_MS);
  }
  CloseHandle(process);
}

// --- The guardian process. ---

void write_unkey(HANDLE port) {
  const CivFrame unkey = guardian::unkey_frames();
  const ULONGLONG deadline = GetTickCount64() + UNKEY_WRITE_TIMEOUT_MS;
  std::size_t written = 0;
  while (written < unkey.size()) {
    DWORD count = 0;
    // A vanished device fails; a full line only writes part before the port's time-out.
    if (!WriteFile(port, unkey.data() + written, static_cast<DWORD>(unkey.size() - written), &count,
                   nullptr)) {
      return;
    }
    written += count;
    if (written < unkey.size() && GetTickCount64() >= deadline) return;
  }
}

int guard(HANDLE port, HANDLE notes, HANDLE armed, const std::wstring& marker) {
  const char ready = NOTE_ARMED;
  DWORD count = 0;
  WriteFile(armed, &ready, 1, &count, nullptr);
  CloseHandle(armed);

  bool keyed = false;
  char received[64];
  for (;;) {
    // A broken pipe (or any failure) without a release: the program has gone.
    if (!ReadFile(notes, received, sizeof received, &count, nullptr)) break;
    for (DWORD i = 0; i < count; ++i) {
      if (received[i] == NOTE_RELEASED) return EXIT_DONE;
      if (received[i] == NOTE_KEYED) keyed = true;
      if (received[i] == NOTE_UNKEYED) keyed = false;
    }
  }
  write_unkey(port);
  if (keyed && !marker.empty()) {
    const HANDLE file = CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
  return EXIT_DONE;
}

}  // namespace

std::filesystem::path this_program() {
  auto path = own_executable();
  return path ? std::filesystem::path(*path) : std::filesystem::path();
}

Result<PortGuardian> PortGuardian::start(const SerialPort& port, const GuardianSetup& setup) {
  if (setup.program.empty()) return fail("gardien du port : aucun programme");
  const auto port_handle = static_cast<HANDLE>(port.native_handle());
  if (port_handle == nullptr) return fail("gardien du port : port fermé");
  const std::wstring executable = setup.program.wstring();

  Handle port_copy;
  Handle notes_read;
  Handle notes_write;
  Handle armed_read;
  Handle armed_write;
  Status made = make_inheritable_copy(port_handle, port_copy);
  if (made) made = make_pipe(notes_read, notes_write);
  if (made) made = make_pipe(armed_read, armed_write);
  if (made &&
      (!SetHandleInformation(notes_read.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT) ||
       !SetHandleInformation(armed_write.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT))) {
    made = fail(win32::last_error_text());
  }
  if (!made) return fail("gardien du port : " + made.error());

  InheritedHandles inherited(port_copy.get(), notes_read.get(), armed_write.get());
  if (inherited.get() == nullptr) return fail("gardien du port : " + win32::last_error_text());
  std::wstring command_line =
      command_line_quoted(executable) + L" " + std::wstring(GUARDIAN_OPTION_WIDE) + L" " +
      handle_argument(port_copy.get()) + L" " + handle_argument(notes_read.get()) + L" " +
      handle_argument(armed_write.get()) + L" " + command_line_quoted(setup.keyed_marker.wstring());
  const std::wstring unchanged_command_line = command_line;
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  // No "starting" cursor beside the pointer: the guardian never shows a window.
  startup.StartupInfo.dwFlags = STARTF_FORCEOFFFEEDBACK;
  startup.lpAttributeList = inherited.get();
  PROCESS_INFORMATION created{};
  const DWORD flags = EXTENDED_STARTUPINFO_PRESENT | CREATE_NO_WINDOW;
  // Out of the program's job where the job allows it, so that closing the job (a launcher's)
  // does not take the guardian along with the program.
  bool started = CreateProcessW(executable.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                                flags | CREATE_BREAKAWAY_FROM_JOB, nullptr, nullptr,
                                &startup.StartupInfo, &created);
  if (!started && GetLastError() == ERROR_ACCESS_DENIED) {
    // CreateProcessW may have changed the command line it was given.
    command_line = unchanged_command_line;
    started = CreateProcessW(executable.c_str(), command_line.data(), nullptr, nullptr, TRUE, flags,
                             nullptr, nullptr, &startup.StartupInfo, &created);
  }
  if (!started) return fail("gardien du port non démarré : " + win32::last_error_text());
  CloseHandle(created.hThread);
  // The guardian has its own copies now.
  port_copy.reset();
  notes_read.reset();
  armed_write.reset();
  if (auto armed = wait_until_armed(armed_read.get(), created.hProcess); !armed) {
    TerminateProcess(created.hProcess, 1);
    end_process(created.hProcess);
    return fail(armed.error());
  }
  return PortGuardian(created.hProcess, notes_write.release(), created.dwProcessId);
}

PortGuardian::PortGuardian(PortGuardian&& other) noexcept
    : process_(std::exchange(other.process_, nullptr)),
      notes_(std::exchange(other.notes_, nullptr)),
      id_(std::exchange(other.id_, 0)) {}

PortGuardian& PortGuardian::operator=(PortGuardian&& other) noexcept {
  if (this != &other) {
    release();
    process_ = std::exchange(other.process_, nullptr);
    notes_ = std::exchange(other.notes_, nullptr);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

PortGuardian::~PortGuardian() {
  release();
}

Status PortGuardian::note_keyed(bool keyed) {
  if (!armed()) return fail("le gardien du port n'est pas armé");
  const char note = keyed ? NOTE_KEYED : NOTE_UNKEYED;
  DWORD count = 0;
  if (!WriteFile(static_cast<HANDLE>(notes_), &note, 1, &count, nullptr) || count != 1) {
    return fail("le gardien du port s'est arrêté : " + win32::last_error_text());
  }
  return {};
}

void PortGuardian::release() {
  if (!armed()) return;
  const char note = NOTE_RELEASED;
  DWORD count = 0;
  WriteFile(static_cast<HANDLE>(notes_), &note, 1, &count, nullptr);
  CloseHandle(static_cast<HANDLE>(std::exchange(notes_, nullptr)));
  end_process(static_cast<HANDLE>(std::exchange(process_, nullptr)));
  id_ = 0;
}

bool PortGuardian::armed() const {
  return process_ != nullptr && notes_ != nullptr;
}

std::int64_t PortGuardian::process_id() const {
  return armed() ? id_ : 0;
}

std::optional<int> run_port_guardian_if_asked(int argc, char** argv) {
  if (argc < 2 || argv[1] == nullptr || std::string_view(argv[1]) != GUARDIAN_OPTION) {
    return std::nullopt;
  }
  // The marker's path may hold any character: read it from the wide command line, not from the
  // narrow arguments the runtime made of it.
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return EXIT_BAD_ARGUMENTS;
  HANDLE port = nullptr;
  HANDLE notes = nullptr;
  HANDLE armed = nullptr;
  std::wstring marker;
  if (count == 6 && std::wstring_view(arguments[1]) == GUARDIAN_OPTION_WIDE) {
    port = parse_handle(arguments[2]);
    notes = parse_handle(arguments[3]);
    armed = parse_handle(arguments[4]);
    marker = arguments[5];
  }
  LocalFree(arguments);
  if (port == nullptr || notes == nullptr || armed == nullptr) return EXIT_BAD_ARGUMENTS;
  // Nothing to tell anyone: no error dialog box may ever stop the guardian.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  return guard(port, notes, armed, marker);
}

}  // namespace veltrona::comm
