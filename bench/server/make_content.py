"""Writes a content folder of the shape the game reads, deterministically:
<out>/verbora_json2 with `levels` levels, <out>/images/a.png, plus the
static files the nginx comparison serves."""
import json, os, random, sys

out, levels = sys.argv[1], int(sys.argv[2])
rng = random.Random(7)
os.makedirs(os.path.join(out, "images"), exist_ok=True)
words = ["APPLE", "BRAVE", "CRANE", "DELTA", "EMBER", "FROST", "GLADE", "HONEY", "IVORY", "JOLLY"]
doc = {"levels_info": [], "events": [], "dailychallenge": [], "league_rewards": []}
for n in range(1, levels + 1):
    picked = rng.sample(words, 6)
    doc["levels_info"].append({
        "level": n, "bonus_level": 1 if n % 10 == 0 else 0, "grid_type": "5X6",
        "image_url": "images/level_%d.png" % n, "image_download": "images/gallery_%d.png" % n,
        "words": [{"word": w, "word_gridposition": ",".join(str(5 * i + k + 1) for k in range(5)),
                   "hint": ["a clue for " + w.lower(), ""]} for i, w in enumerate(picked)],
    })
with open(os.path.join(out, "verbora_json2"), "w") as f:
    json.dump(doc, f, separators=(",", ":"))
with open(os.path.join(out, "images", "a.png"), "wb") as f:
    f.write(b"\x89PNG bench")
