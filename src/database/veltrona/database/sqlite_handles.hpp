// RAII owners of a SQLite connection and a prepared statement.
#pragma once

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace veltrona::database {

struct ConnectionCloser {
  void operator()(sqlite3* db) const;
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const;
};

// One open connection; closed when the owner goes away.
class Connection {
 public:
  explicit Connection(sqlite3* db) : db_(db) {}
  sqlite3* get() const { return db_.get(); }

 private:
  std::unique_ptr<sqlite3, ConnectionCloser> db_;
};

// One prepared statement; finalized when the owner goes away.
class Statement {
 public:
  explicit Statement(sqlite3_stmt* statement) : statement_(statement) {}
  sqlite3_stmt* get() const { return statement_.get(); }

 private:
  std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement_;
};

}  // namespace veltrona::database
