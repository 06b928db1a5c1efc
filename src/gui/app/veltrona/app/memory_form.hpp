// The memory editor's operations on the record and the tests the memory lists share. After
// every change the list is read again from the database, never patched.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrona/app/controller_app.hpp"

namespace veltrona::app {

// Within this many Hz of the tuned frequency a memory counts as on frequency.
inline constexpr std::int64_t kOnFrequencyTolerance = 1'000;

// A frequency typed in MHz (',' accepted as the decimal point) in Hz: fraction of a Hz dropped,
// 0 for a negative or not-a-number value, saturating at the top; nothing when it does not read
// as a number. Products that miss a whole Hz only by the binary representation of the decimal
// text (2.000005 x 1e6 = 2000004.9999999998) are taken as that whole Hz.
std::optional<std::uint64_t> typed_mhz_to_hz(std::string_view text);

// Six decimals, exact: 14074000 gives "14.074000".
std::string mhz_six_decimals(std::uint64_t hz);

// The frequency parses and the category and name are not blank.
bool memory_form_valid(const ControllerApp& app);

// Inserts (adding) or updates (editing) the form's memory when the form is valid, then reads
// the list again, empties the name and frequency and leaves editing. Returns false and changes
// nothing for an invalid form.
bool store_memory_form(ControllerApp& app);
// The live frequency, mode, data flag, filter and preamp into the form.
void capture_live_state(ControllerApp& app);
void edit_memory(ControllerApp& app, const database::MemoryEntry& memory);
void cancel_memory_edit(ControllerApp& app);
void delete_memory(ControllerApp& app, std::int32_t id);
// A delete asked for, waiting for the operator's word; a second request while one waits is
// ignored, so that a double click on two rows deletes nothing.
void request_memory_delete(ControllerApp& app, const database::MemoryEntry& memory);
void confirm_memory_delete(ControllerApp& app);
void cancel_memory_delete(ControllerApp& app);
void recall_memory(ControllerApp& app, const database::MemoryEntry& memory);

// The distinct categories in byte order.
std::vector<std::string> memory_categories(const std::vector<database::MemoryEntry>& memories);

// |memory - tuned| <= tolerance, in signed 64-bit arithmetic.
bool within(std::uint64_t memory_hz, std::uint64_t tuned_hz, std::int64_t tolerance);

}  // namespace veltrona::app
