#pragma once
// The schema and the statements both storage implementations share.
//
// Statements are written once, with $1, $2 ... placeholders and a few
// dialect words in braces; `dialectSql` turns them into the form each
// database takes. Migrations are a versioned list applied in order at start,
// each in its own transaction, and recorded in schema_migrations.

#include <string>
#include <string_view>
#include <vector>

namespace verbora::server {

enum class Dialect { sqlite, postgresql };

struct Migration {
  int version;
  std::string_view name;
  std::string_view statements;  // separated by ";\n"
};

// Every migration, oldest first.
const std::vector<Migration>& migrations();

// The statement in `dialect`'s spelling.
std::string dialectSql(Dialect dialect, std::string_view text);

// Splits a migration's text into single statements.
std::vector<std::string> splitStatements(std::string_view text);

// Account columns in the order every SELECT of an account returns them.
inline constexpr std::string_view kAccountColumns =
    "id, revision, device_id, public_id, game_id, cust_id, game_title, current_league, "
    "league_1, league_2, league_3, league_4, total_stars, league_level, sticker_ids, avatar_name, "
    "current_avatar, avatar_ids, bombs, rockets, hints, diamonds, wins, losses, created_at, "
    "updated_at";
inline constexpr int kAccountColumnCount = 26;

namespace sql {
inline constexpr std::string_view kCreateMigrations =
    "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, name TEXT NOT "
    "NULL, "
    "applied_at BIGINT NOT NULL)";
inline constexpr std::string_view kSelectVersions = "SELECT version FROM schema_migrations";
inline constexpr std::string_view kInsertVersion =
    "INSERT INTO schema_migrations (version, name, applied_at) VALUES ($1, $2, $3)";
// Parameters: the 24 stored fields from device_id to updated_at, in column order.
inline constexpr std::string_view kInsertAccount =
    "INSERT INTO accounts (revision, device_id, public_id, game_id, cust_id, game_title, "
    "current_league, "
    "league_1, league_2, league_3, league_4, total_stars, league_level, sticker_ids, avatar_name, "
    "current_avatar, avatar_ids, bombs, rockets, hints, diamonds, wins, losses, created_at, "
    "updated_at) "
    "VALUES ({REVISION}, $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, "
    "$17, $18, "
    "$19, $20, $21, $22, $23, $24) RETURNING id, revision";
// Parameters: id, then the fields that change (game_id .. updated_at), then
// the revision the change was decided on: a row that moved on since then is
// left alone and no revision is returned.
inline constexpr std::string_view kUpdateAccount =
    "UPDATE accounts SET revision = {REVISION}, game_id = $2, cust_id = $3, game_title = $4, "
    "current_league = $5, league_1 = $6, league_2 = $7, league_3 = $8, league_4 = $9, total_stars "
    "= $10, "
    "league_level = $11, sticker_ids = $12, avatar_name = $13, current_avatar = $14, avatar_ids = "
    "$15, "
    "bombs = $16, rockets = $17, hints = $18, diamonds = $19, wins = $20, losses = $21, updated_at "
    "= $22 "
    "WHERE id = $1 AND revision = $23";
inline constexpr int kUpdateAccountParameters = 23;
inline constexpr std::string_view kSelectKey =
    "SELECT fingerprint, status, body FROM idempotency_keys WHERE device_id = $1 AND "
    "idempotency_key = $2 "
    "AND created_at >= $3";
// Keeps an answer under its key in one statement: a new key is inserted and
// an expired one (created before $7) overwritten; a live key is left as it
// is and no row is returned, which tells the caller to answer from it.
inline constexpr std::string_view kKeepKey =
    "INSERT INTO idempotency_keys (device_id, idempotency_key, fingerprint, status, body, "
    "created_at) "
    "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (device_id, idempotency_key) DO UPDATE SET "
    "fingerprint = excluded.fingerprint, status = excluded.status, body = excluded.body, "
    "created_at = excluded.created_at WHERE idempotency_keys.created_at < $7 RETURNING created_at";
inline constexpr int kKeepKeyParameters = 7;
inline constexpr std::string_view kPurgeKeys = "DELETE FROM idempotency_keys WHERE created_at < $1";
}  // namespace sql

// kUpdateAccount ending in RETURNING revision.
std::string updateAccountSql(Dialect dialect);
// A coin add as one statement (PostgreSQL only), atomic without a
// transaction around it: kUpdateAccount's parameters, then the key's
// (device id, key, fingerprint, status, body, now, oldest live creation
// time) from $24 on. The account changes, and its answer is kept under the
// key, only when the key is not live and the row still has the revision
// the change was decided on; the new revision is returned only then. A row
// lock taken by a concurrent write makes this wait and then re-check the
// revision, so two copies of one request never both apply.
std::string updateAccountKeepingKeySql();
// Several writes to one account as one statement (PostgreSQL only): the
// account's final state in kUpdateAccount's parameters, then the device id
// ($24), the writes' keys, fingerprints, statuses and bodies as four arrays
// of equal length ($25 to $28; empty when none carried a key), now ($29)
// and the oldest live creation time ($30). Applies only when none of the
// keys is live and the revision is unchanged; returns the new revision then.
std::string updateAccountKeepingKeysSql();

// SELECT <columns> FROM accounts WHERE device_id = $1 (locking the row where
// the dialect can).
std::string selectAccountSql(Dialect dialect, bool forUpdate);
// SELECT <columns> FROM accounts WHERE revision > $1 ORDER BY revision LIMIT $2:
// one page of a scan that continues from the last revision it saw.
std::string selectAccountsSinceSql(Dialect dialect);

}  // namespace verbora::server
