// RAII owners of a SQLite connection and a prepared statement, with the few typed reads and
// binds the stores need. Values always travel as bound parameters, never inside SQL text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "veltrona/result.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace veltrona::database {

struct ConnectionCloser {
  void operator()(sqlite3* db) const;
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const;
};

class Statement;

// One open connection; closed when the owner goes away.
class Connection {
 public:
  explicit Connection(sqlite3* db) : db_(db) {}
  sqlite3* get() const { return db_.get(); }

  // The connection's latest error text.
  std::string error_text() const;

  // Runs one statement without parameters to its end.
  Status execute(std::string_view sql) const;
  Result<Statement> prepare(std::string_view sql) const;

  // Rows changed by the latest insert, update or delete.
  int changes() const;

  // False while an explicit transaction is open.
  bool in_autocommit() const;

  // Ends an open transaction; the rollback's own error does not matter to any caller.
  void rollback_if_open() const;

 private:
  std::unique_ptr<sqlite3, ConnectionCloser> db_;
};

enum class StepResult { Row, Done, Failed };

// One prepared statement; finalized when the owner goes away.
class Statement {
 public:
  explicit Statement(sqlite3_stmt* statement) : statement_(statement) {}
  sqlite3_stmt* get() const { return statement_.get(); }

  // Parameters are numbered from 1. The text is copied by SQLite unless `transient` is false,
  // in which case it must outlive the next step.
  bool bind_text(int index, std::string_view text, bool transient = true) const;
  bool bind_int64(int index, std::int64_t value) const;

  StepResult step() const;
  // Runs the statement to its end; the error of its connection when a step fails.
  Status run() const;
  void reset() const;

  // Typed reads of the current row (columns from 0): nothing unless the stored value has that
  // type, so NULLs and mismatched types are told apart from real values.
  std::optional<std::int64_t> integer(int column) const;
  std::optional<std::string> text(int column) const;
  std::optional<std::string_view> text_view(int column) const;  // valid until the next step

  std::string error_text() const;

 private:
  std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement_;
};

}  // namespace veltrona::database
