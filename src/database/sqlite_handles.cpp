// The SQLite calls behind Connection and Statement.
#include "veltrona/database/sqlite_handles.hpp"

#include <sqlite3.h>

#include <limits>

namespace veltrona::database {

// sqlite3_close_v2 defers the close while prepared statements remain, so a Connection may be
// released before its Statements.
void ConnectionCloser::operator()(sqlite3* db) const {
  sqlite3_close_v2(db);
}
void StatementFinalizer::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

std::string Connection::error_text() const {
  const char* message = sqlite3_errmsg(db_.get());
  return message ? message : "erreur SQLite";
}

Status Connection::execute(std::string_view sql) const {
  auto statement = prepare(sql);
  if (!statement) return fail(statement.error());
  return statement->run();
}

// The length is checked because sqlite3_prepare_v2 takes an int. The statement is wrapped before
// the code check so that a handle is finalized on every path. Only the first statement in `sql` is
// compiled. Text that is empty or holds only comments prepares with no handle and is refused as
// empty.
Result<Statement> Connection::prepare(std::string_view sql) const {
  if (sql.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return fail("requête trop longue");
  sqlite3_stmt* raw = nullptr;
  const int code =
      sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
  Statement statement(raw);
  if (code != SQLITE_OK) return fail(error_text());
  if (raw == nullptr) return fail("requête vide");
  return statement;
}

// Rows changed by the most recent completed INSERT, UPDATE or DELETE on this connection.
int Connection::changes() const {
  return sqlite3_changes(db_.get());
}

bool Connection::in_autocommit() const {
  return sqlite3_get_autocommit(db_.get()) != 0;
}

// SQLite leaves autocommit off only while a transaction is open. The ROLLBACK result is ignored.
void Connection::rollback_if_open() const {
  if (!in_autocommit()) (void)execute("ROLLBACK");
}

bool Statement::bind_text(int index, std::string_view text, bool transient) const {
  // A zero-length text still needs a non-null pointer, or SQLite binds NULL.
  const char* data = text.empty() ? "" : text.data();
  // SQLITE_TRANSIENT makes SQLite copy the text at once. SQLITE_STATIC requires the text to stay
  // alive until the statement is reset or rebound.
  return sqlite3_bind_text64(statement_.get(), index, data, text.size(),
                             transient ? SQLITE_TRANSIENT : SQLITE_STATIC,
                             SQLITE_UTF8) == SQLITE_OK;
}

bool Statement::bind_int64(int index, std::int64_t value) const {
  return sqlite3_bind_int64(statement_.get(), index, value) == SQLITE_OK;
}

StepResult Statement::step() const {
  switch (sqlite3_step(statement_.get())) {
    case SQLITE_ROW:
      return StepResult::Row;
    case SQLITE_DONE:
      return StepResult::Done;
    default:
      return StepResult::Failed;
  }
}

// Steps to completion and discards any rows, so it suits writes and statements such as BEGIN or
// COMMIT.
Status Statement::run() const {
  for (;;) {
    switch (step()) {
      case StepResult::Row:
        continue;
      case StepResult::Done:
        return {};
      case StepResult::Failed:
        return fail(error_text());
    }
  }
}

// Reset keeps the compiled statement for reuse; clearing the bindings sets every parameter back to
// NULL.
void Statement::reset() const {
  sqlite3_reset(statement_.get());
  sqlite3_clear_bindings(statement_.get());
}

std::optional<std::int64_t> Statement::integer(int column) const {
  // There is no conversion: REAL 3.0, text "3" or NULL all give nullopt.
  if (sqlite3_column_type(statement_.get(), column) != SQLITE_INTEGER) return std::nullopt;
  return sqlite3_column_int64(statement_.get(), column);
}

std::optional<std::string_view> Statement::text_view(int column) const {
  // The view points into SQLite's memory and is valid only until the statement is stepped, reset
  // or finalized. Call text() to keep the string.
  if (sqlite3_column_type(statement_.get(), column) != SQLITE_TEXT) return std::nullopt;
  const auto* data = sqlite3_column_text(statement_.get(), column);
  const int size = sqlite3_column_bytes(statement_.get(), column);
  // The text is fetched before its byte count, and a null pointer for a text column becomes an
  // empty view.
  if (data == nullptr) return std::string_view();
  return std::string_view(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::optional<std::string> Statement::text(int column) const {
  auto view = text_view(column);
  if (!view) return std::nullopt;
  return std::string(*view);
}

std::string Statement::error_text() const {
  const char* message = sqlite3_errmsg(sqlite3_db_handle(statement_.get()));
  return message ? message : "erreur SQLite";
}

}  // namespace veltrona::database
