#!/usr/bin/env python3
"""Generates a data root for the backup benchmark.

make_store.py <data home> documents <count>   incompressible files of 100 KB to 1.7 MB (like scanned PDFs, JPEGs)
make_store.py <data home> text <count>        compressible, text-heavy PDFs of about 200 KB
"""
import os
import random
import sqlite3
import sys

home, kind, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
root = os.path.join(home, "hozonix", "fumidex", "current")
rng = random.Random(1)
words = ["請求書", "領収書", "invoice", "total", "amount", "株式会社", "supplier", "tax", "date", "item",
         "quantity", "price", "納品", "合計", "消費税", "remarks"]

for i in range(count):
    month = f"2024{(i % 12) + 1:02d}"
    folder = os.path.join(root, "data", month)
    os.makedirs(folder, exist_ok=True)
    name = f"{month}{(i % 28) + 1:02d}0930{i:05d}"[:17]
    if kind == "documents":
        path = os.path.join(folder, name + ".pdf")
        with open(path, "wb") as f:
            f.write(os.urandom(rng.randint(100_000, 1_700_000)))
    else:
        path = os.path.join(folder, name + ".pdf")
        lines = [b"%PDF-1.4\n"]
        size = 0
        while size < 200_000:
            line = (" ".join(rng.choice(words) for _ in range(12)) + f" {rng.randint(0, 99999)}\n").encode()
            lines.append(line)
            size += len(line)
        with open(path, "wb") as f:
            f.write(b"".join(lines))

db = os.path.join(root, "db")
os.makedirs(db, exist_ok=True)
with sqlite3.connect(os.path.join(db, "hozonix_version.db")) as connection:
    connection.execute("CREATE TABLE version (id INTEGER PRIMARY KEY AUTOINCREMENT, app_version TEXT, "
                       "app_build_no TEXT, created_at TIMESTAMP, updated_at TIMESTAMP, deleted_at TIMESTAMP, "
                       "record_version INTEGER)")
    connection.execute("INSERT INTO version (app_version, app_build_no, created_at, updated_at, deleted_at, "
                       "record_version) VALUES ('1.0.0', '8', '2024-01-01 00:00:00', '2024-01-01 00:00:00', "
                       "'9999-12-31 23:59:59', 0)")
    connection.execute("PRAGMA user_version = 1")
