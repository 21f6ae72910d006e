#pragma once
// Opening a connection from a URL: "sqlite:PATH" (PATH may be ":memory:";
// "sqlite:PATH?sync=normal" syncs commits at checkpoints only, see
// SqliteOptions::syncEveryCommit),
// "postgresql://user@host:port/dbname" (also "postgres://", and libpq's
// key=value form "host=/run/pg dbname=pla"), or a scheme registered later.
#include "db/SqlConnection.h"

#include <functional>
#include <memory>
#include <string>

namespace db {

using ConnectionFactory = std::function<std::unique_ptr<SqlConnection>(const std::string& url)>;

// Adds or replaces the opener of a scheme (the part before the first ':').
void RegisterConnectionScheme(const std::string& scheme, ConnectionFactory factory);

// The URL with its password, if any, shown as "***" (for logs and messages):
// "postgresql://ana:***@host/db", "host=h password=*** dbname=db".
std::string RedactPassword(const std::string& url);

// Throws SqlError for an unknown scheme, an empty path, or a database that
// cannot be opened.
std::unique_ptr<SqlConnection> OpenConnection(const std::string& url);

}  // namespace db
