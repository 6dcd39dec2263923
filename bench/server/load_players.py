"""Adds `count` players (load-<first> ..) with spread league points to a
verbora SQLite database whose schema the server has already created."""
import random, sqlite3, sys

path, count = sys.argv[1], int(sys.argv[2])
first = int(sys.argv[3]) if len(sys.argv) > 3 else 0
rng = random.Random(11 + first)
db = sqlite3.connect(path)
db.execute("PRAGMA synchronous=OFF")
start = (db.execute("SELECT COALESCE(MAX(revision), 0) FROM accounts").fetchone()[0]) + 1
rows = []
for i in range(count):
    league = rng.randint(1, 4)
    points = [rng.randint(0, 5000) if l < league else 0 for l in range(4)]
    points[league - 1] = rng.randint(0, 5000)
    rows.append((start + i, "load-%d" % (first + i), "p%016x" % rng.getrandbits(64), "ntoft_vb_1", "nimbletoft", "Verbora",
                 league, *points, 1000, league * 10, "", "Player%d" % (i % 1000), "avatar_%d" % (i % 12 + 1),
                 "avatar_1", 2, 2, 2, 1, 0, 0, 1700000000, 1700000000))
db.executemany("INSERT INTO accounts (revision, device_id, public_id, game_id, cust_id, game_title, current_league,"
               " league_1, league_2, league_3, league_4, total_stars, league_level, sticker_ids, avatar_name,"
               " current_avatar, avatar_ids, bombs, rockets, hints, diamonds, wins, losses, created_at, updated_at)"
               " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", rows)
db.commit()
