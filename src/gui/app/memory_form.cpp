// The memory editor's operations and the list helpers.
#include "veltrona/app/memory_form.hpp"

#include "veltrona/bounded_text.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "veltrona/decimal.hpp"

namespace veltrona::app {

std::optional<std::uint64_t> typed_mhz_to_hz(std::string_view text) {
  std::string dotted(text);
  // A comma and a point are both accepted as the decimal mark.
  std::replace(dotted.begin(), dotted.end(), ',', '.');
  const auto mhz = parse_double(dotted);
  if (!mhz) return std::nullopt;
  const double hz = *mhz * 1'000'000.0;
  // A NaN or non-positive value gives 0, not nothing, so memory_form_valid still accepts that
  // text.
  if (std::isnan(hz) || hz <= 0.0) return 0;
  // At or above 2^64 Hz the result is the largest uint64_t, because converting a larger double
  // would be undefined.
  if (hz >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
  const double whole = std::round(hz);
  // A thousandth of a Hz is far above the representation error of any frequency up to 10^12
  // Hz and far below anything an operator types on purpose.
  if (std::abs(hz - whole) < 1e-3) return static_cast<std::uint64_t>(whole);
  // Otherwise the fraction is cut off: 7.0000005 MHz gives 7000000.5 Hz, which becomes 7000000.
  return static_cast<std::uint64_t>(hz);
}

std::string mhz_six_decimals(std::uint64_t hz) {
  std::string fraction = std::to_string(hz % 1'000'000);
  // The remainder is padded to six digits: 14000005 Hz gives "000005", so the result is
  // "14.000005".
  fraction.insert(0, 6 - fraction.size(), '0');
  return std::to_string(hz / 1'000'000) + "." + fraction;
}

bool memory_form_valid(const ControllerApp& app) {
  return typed_mhz_to_hz(app.memory_form_frequency).has_value() &&
         !trim(app.memory_form_category).empty() && !trim(app.memory_form_name).empty();
}

bool store_memory_form(ControllerApp& app) {
  if (!memory_form_valid(app)) return false;
  database::MemoryEntry entry;
  entry.category = bounded_text(app.memory_form_category);
  entry.name = bounded_text(app.memory_form_name);
  // The form was checked above, so the 0 fallback is never used.
  entry.frequency = typed_mhz_to_hz(app.memory_form_frequency).value_or(0);
  entry.mode = app.memory_form_mode;
  entry.is_data = app.memory_form_is_data;
  entry.filter = app.memory_form_filter;
  entry.preamp = app.memory_form_preamp;
  // What the operator sees afterwards is the list read again: a failed write shows there.
  if (app.memory_form_editing_id) {
    entry.id = *app.memory_form_editing_id;
    (void)app.database.update_memory(entry);
  } else {
    (void)app.database.insert_memory(entry);
  }
  // The category stays in the form, so the next entry starts in it. Clearing the editing id makes
  // the next store an insert.
  app.memories = app.database.prepare_database();
  app.memory_form_name.clear();
  app.memory_form_frequency.clear();
  app.memory_form_editing_id.reset();
  return true;
}

void capture_live_state(ControllerApp& app) {
  app.memory_form_frequency = mhz_six_decimals(app.vfo().frequency);
  app.memory_form_mode = app.vfo().mode;
  app.memory_form_is_data = app.vfo().data_mode;
  app.memory_form_filter = app.vfo().filter;
  // The preamp comes from the application record, not from the VFO.
  app.memory_form_preamp = app.preamp;
}

void edit_memory(ControllerApp& app, const database::MemoryEntry& memory) {
  // Setting the id makes store_memory_form update this row instead of adding one.
  app.memory_form_editing_id = memory.id;
  app.memory_form_category = memory.category;
  app.memory_form_name = memory.name;
  app.memory_form_frequency = mhz_six_decimals(memory.frequency);
  app.memory_form_mode = memory.mode;
  app.memory_form_is_data = memory.is_data;
  app.memory_form_filter = memory.filter;
  app.memory_form_preamp = memory.preamp;
}

void cancel_memory_edit(ControllerApp& app) {
  app.memory_form_editing_id.reset();
  app.memory_form_name.clear();
  app.memory_form_frequency.clear();
}

void delete_memory(ControllerApp& app, std::int32_t id) {
  (void)app.database.delete_memory(id);
  app.memories = app.database.prepare_database();
}

void request_memory_delete(ControllerApp& app, const database::MemoryEntry& memory) {
  // While a deletion is waiting, later requests are ignored and the first one stays.
  if (!app.memory_delete_pending) app.memory_delete_pending = memory;
}

void confirm_memory_delete(ControllerApp& app) {
  if (!app.memory_delete_pending) return;
  // The id is copied first, because reset destroys the pending entry.
  const std::int32_t id = app.memory_delete_pending->id;
  app.memory_delete_pending.reset();
  delete_memory(app, id);
}

void cancel_memory_delete(ControllerApp& app) {
  app.memory_delete_pending.reset();
}

void recall_memory(ControllerApp& app, const database::MemoryEntry& memory) {
  app.apply_memory(memory.frequency, memory.mode, memory.filter, memory.is_data, memory.preamp);
}

std::vector<std::string> memory_categories(const std::vector<database::MemoryEntry>& memories) {
  std::vector<std::string> categories;
  categories.reserve(memories.size());
  for (const auto& memory : memories)
    categories.push_back(memory.category);
  std::sort(categories.begin(), categories.end());
  // Sorting first lets unique drop every duplicate, so each category appears once, in order.
  categories.erase(std::unique(categories.begin(), categories.end()), categories.end());
  return categories;
}

bool within(std::uint64_t memory_hz, std::uint64_t tuned_hz, std::int64_t tolerance) {
  std::int64_t difference = 0;
  // Frequencies too far apart to subtract are certainly not within any tolerance.
  if (__builtin_sub_overflow(static_cast<std::int64_t>(memory_hz),
                             static_cast<std::int64_t>(tuned_hz), &difference))
    return false;
  // For example, memory 7074000, tuned 7074500 and tolerance 1000 give a difference of -500, which
  // is within.
  return difference >= -tolerance && difference <= tolerance;
}

}  // namespace veltrona::app
