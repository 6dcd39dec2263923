/*
 * Produces the SQL text for SQLite and PostgreSQL from shared templates. Statements are written
 * with $N parameters and placeholders in braces, and dialectSql turns them into the text of one
 * dialect; splitStatements then cuts a script into single statements. The two functions that keep
 * idempotency keys are PostgreSQL only and fold the check, the update and the key's storage into
 * one statement. Nothing here talks to a database.
 */
#include "server/Schema.h"

namespace verbora::server {
namespace {

// The search goes on behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, or the loop would match at each position.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

// The SQL is a template: it needs dialectSql for {ID} and {REVISION_SEQUENCE}, and a ";\n" between
// statements for splitStatements. The list is built on the first call and the reference stays
// valid afterwards.
const std::vector<Migration>& migrations() {
  static const std::vector<Migration> kMigrations = {
      {1, "accounts and idempotency keys",
       "CREATE TABLE accounts (\n"
       "  id {ID},\n"
       "  revision BIGINT NOT NULL,\n"
       "  device_id TEXT NOT NULL UNIQUE,\n"
       "  public_id TEXT NOT NULL UNIQUE,\n"
       "  game_id TEXT NOT NULL, cust_id TEXT NOT NULL, game_title TEXT NOT NULL,\n"
       "  current_league BIGINT NOT NULL,\n"
       "  league_1 BIGINT NOT NULL, league_2 BIGINT NOT NULL, league_3 BIGINT NOT NULL,\n"
       "  league_4 BIGINT NOT NULL,\n"
       "  total_stars BIGINT NOT NULL CHECK (total_stars >= 0),\n"
       "  league_level BIGINT NOT NULL,\n"
       "  sticker_ids TEXT NOT NULL, avatar_name TEXT NOT NULL, current_avatar TEXT NOT NULL,\n"
       "  avatar_ids TEXT NOT NULL,\n"
       "  bombs BIGINT NOT NULL, rockets BIGINT NOT NULL, hints BIGINT NOT NULL,\n"
       "  diamonds BIGINT NOT NULL, wins BIGINT NOT NULL, losses BIGINT NOT NULL,\n"
       "  created_at BIGINT NOT NULL, updated_at BIGINT NOT NULL)"
       ";\n"
       "CREATE INDEX accounts_revision ON accounts (revision)"
       ";\n"
       "CREATE TABLE idempotency_keys (\n"
       "  device_id TEXT NOT NULL,\n"
       "  idempotency_key TEXT NOT NULL,\n"
       "  fingerprint TEXT NOT NULL,\n"
       "  status INTEGER NOT NULL,\n"
       "  body TEXT NOT NULL,\n"
       "  created_at BIGINT NOT NULL,\n"
       "  PRIMARY KEY (device_id, idempotency_key))"
       ";\n"
       "CREATE INDEX idempotency_keys_created ON idempotency_keys (created_at)"
       ";\n"
       "{REVISION_SEQUENCE}"},
  };
  return kMigrations;
}

// For SQLite "$1" becomes "?1". The closing brace is part of each pattern, so replacing {REVISION}
// leaves {REVISION_SEQUENCE} alone.
std::string dialectSql(Dialect dialect, std::string_view text) {
  std::string out(text);
  if (dialect == Dialect::sqlite) {
    // Registration order is the row id: AUTOINCREMENT never reuses one.
    replaceAll(out, "{ID}", "INTEGER PRIMARY KEY AUTOINCREMENT");
    // Writes are serialised, so the next revision is simply one above the
    // highest; the index on revision makes this a single look-up.
    replaceAll(out, "{REVISION}", "(SELECT COALESCE(MAX(revision), 0) + 1 FROM accounts)");
    replaceAll(out, "{REVISION_SEQUENCE}", "");
    replaceAll(out, "{FOR_UPDATE}", "");
    // SQLite's numbered parameters are ?N; no statement has a literal "$".
    replaceAll(out, "$", "?");
  } else {
    replaceAll(out, "{ID}", "BIGSERIAL PRIMARY KEY");
    replaceAll(out, "{REVISION}", "nextval('account_revision')");
    replaceAll(out, "{REVISION_SEQUENCE}", "CREATE SEQUENCE account_revision");
    replaceAll(out, "{FOR_UPDATE}", " FOR UPDATE");
  }
  return out;
}

// Cuts only at a semicolon followed by a newline, so that pair must not occur inside a statement.
// Blank pieces are dropped, such as the one left where SQLite's {REVISION_SEQUENCE} became empty.
std::vector<std::string> splitStatements(std::string_view text) {
  std::vector<std::string> statements;
  while (!text.empty()) {
    auto end = text.find(";\n");
    std::string_view statement = text.substr(0, end);
    if (statement.find_first_not_of(" \n\t") != std::string_view::npos)
      statements.emplace_back(statement);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 2);
  }
  return statements;
}

// The clause is added to the end of kUpdateAccount, so that text must not bring a RETURNING of its
// own. No row comes back when the update matches no account.
std::string updateAccountSql(Dialect dialect) {
  return dialectSql(dialect, std::string(sql::kUpdateAccount) + " RETURNING revision");
}

// The update runs only if the key is not live, and the key is stored only from an updated row, so
// neither happens without the other being due. With $30 at 1000, a key created at 1000 blocks the
// update, while one from 999 has expired and is overwritten. Counting `kept` always yields one
// row, so the join cannot lose the revision; no row at all means that nothing was updated.
std::string updateAccountKeepingKeySql() {
  // $24 device id, $25 key, $26 fingerprint, $27 status, $28 body, $29 now,
  // $30 the oldest creation time of a live key.
  return dialectSql(
      Dialect::postgresql,
      "WITH live AS (SELECT 1 FROM idempotency_keys WHERE device_id = $24 AND idempotency_key = "
      "$25 "
      "AND created_at >= $30), "
      "updated AS (" +
          std::string(sql::kUpdateAccount) +
          " AND NOT EXISTS (SELECT 1 FROM live) RETURNING revision), "
          "kept AS (INSERT INTO idempotency_keys (device_id, idempotency_key, fingerprint, status, "
          "body, created_at) "
          "SELECT $24::text, $25::text, $26::text, $27::integer, $28::text, $29::bigint FROM "
          "updated "
          "ON CONFLICT (device_id, idempotency_key) DO UPDATE SET fingerprint = "
          "excluded.fingerprint, "
          "status = excluded.status, body = excluded.body, created_at = excluded.created_at "
          "WHERE idempotency_keys.created_at < $30 RETURNING 1) "
          "SELECT revision FROM updated, (SELECT count(*) FROM kept) AS kept_count");
}

// The variant for several keys of one device: $25 to $28 are arrays of equal length, paired by
// position through unnest. One live key among them stops the whole update. The keys must differ,
// since PostgreSQL refuses to update the same conflicting row twice in one statement.
std::string updateAccountKeepingKeysSql() {
  return dialectSql(
      Dialect::postgresql,
      "WITH live AS (SELECT 1 FROM idempotency_keys WHERE device_id = $24 AND idempotency_key = "
      "ANY($25::text[]) AND created_at >= $30), "
      "updated AS (" +
          std::string(sql::kUpdateAccount) +
          " AND NOT EXISTS (SELECT 1 FROM live) RETURNING revision), "
          "kept AS (INSERT INTO idempotency_keys (device_id, idempotency_key, fingerprint, status, "
          "body, created_at) "
          "SELECT $24::text, k.key, k.fingerprint, k.status, k.body, $29::bigint FROM updated, "
          "unnest($25::text[], $26::text[], $27::integer[], $28::text[]) AS k(key, fingerprint, "
          "status, body) "
          "ON CONFLICT (device_id, idempotency_key) DO UPDATE SET fingerprint = "
          "excluded.fingerprint, "
          "status = excluded.status, body = excluded.body, created_at = excluded.created_at "
          "WHERE idempotency_keys.created_at < $30 RETURNING 1) "
          "SELECT revision FROM updated, (SELECT count(*) FROM kept) AS kept_count");
}

std::string selectAccountSql(Dialect dialect, bool forUpdate) {
  std::string text =
      "SELECT " + std::string(kAccountColumns) + " FROM accounts WHERE device_id = $1";
  // Has to stay the last clause; for SQLite the placeholder turns into nothing.
  if (forUpdate) text += "{FOR_UPDATE}";
  return dialectSql(dialect, text);
}

// Pages through changes: the caller passes the highest revision it has seen, and the order makes
// the last row the next starting point. With revisions 5, 7 and 9, a start of 5 and a limit of 1
// give 7, and then 7 gives 9.
std::string selectAccountsSinceSql(Dialect dialect) {
  return dialectSql(dialect, "SELECT " + std::string(kAccountColumns) +
                                 " FROM accounts WHERE revision > $1 ORDER BY revision LIMIT $2");
}

}  // namespace verbora::server
