#!/usr/bin/env python3
"""Load run of the online services: many headless games against one vexilon-server.

Every game is a real `vexilon --headless` process on its own documents and config directories,
started logged in to an account of its own. It plays MINUTES simulated minutes: the online
refresh runs as the game runs it (once at 500 ms, then every minute its four reads), and once a
minute the player taps the Save card of the web window. The simulated clock runs as fast as the
machine lets it, so the games send their requests faster than players would.

The server is a Release build on SQLite with its defaults, on SERVER_CPUS; the games run on
GAME_CPUS, CONCURRENCY at a time. The accounts are registered before the games start, and their
registrations (Argon2id, slow on purpose) are left out of the figures.

Reported per run, from the server's access log: requests, requests per second, error count
(any status but 200), p50, p99 and the largest duration; and from the games: transport errors
and refusals they showed. With RUNS above 1, the median and range over the runs follow.

    bench/online/load_games.py [BUILD_DIR]
    GAMES=1000 CONCURRENCY=250 MINUTES=5 RUNS=5 SERVER_CPUS=0,1 GAME_CPUS=2-13 \\
        bench/online/load_games.py build-rel
"""

import asyncio
import concurrent.futures
import json
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-rel"))
GAMES = int(os.environ.get("GAMES", "1000"))
CONCURRENCY = int(os.environ.get("CONCURRENCY", "250"))
MINUTES = int(os.environ.get("MINUTES", "5"))
RUNS = int(os.environ.get("RUNS", "1"))
SERVER_CPUS = os.environ.get("SERVER_CPUS", "0,1")
GAME_CPUS = os.environ.get("GAME_CPUS", "2-13")

ACCESS_LINE = re.compile(r"(\S+) (\d{3}) ([0-9.]+)ms$")


def start_server(work):
    log = os.path.join(work, "access.log")
    out = open(os.path.join(work, "server.out"), "w")
    server = subprocess.Popen(
        ["taskset", "-c", SERVER_CPUS, os.path.join(BUILD, "bin", "vexilon-server"),
         "--listen", "127.0.0.1:0", "--db", "sqlite:" + os.path.join(work, "load.db"),
         "--access-log", log, "--log-max-bytes", str(1 << 32),
         # Every game connects from 127.0.0.1: the per-address cap must hold them all.
         "--max-connections-per-address", "5000"],
        stdout=out, stderr=subprocess.DEVNULL)
    for _ in range(200):
        with open(os.path.join(work, "server.out")) as f:
            m = re.search(r"listening on .*:(\d+)", f.read())
        if m:
            return server, int(m.group(1)), log
        time.sleep(0.05)
    server.kill()
    sys.exit("load_games: the server did not start")


def register(port, n):
    body = urllib.parse.urlencode({"login": f"load{n}", "pass": f"pw{n}"}).encode()
    request = urllib.request.Request(
        f"http://127.0.0.1:{port}/vexilon/try_register.php", data=body,
        headers={"Content-Type": "application/x-www-form-urlencoded"})
    with urllib.request.urlopen(request, timeout=60) as answer:
        if answer.read() != b"ok":
            raise RuntimeError(f"account load{n} was not made")


def prepare_game(work, port, n):
    """A logged-in player's directories: the login document and the password in the 0600 file."""
    home = os.path.join(work, f"game{n}")
    docs, config = os.path.join(home, "docs"), os.path.join(home, "config", "vexilon")
    os.makedirs(docs)
    os.makedirs(config, mode=0o700)
    with open(os.path.join(docs, "login"), "w") as f:
        f.write(f"load{n}")
    secret = os.path.join(config, "credentials")
    with open(os.open(secret, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
        json.dump({"pass": f"pw{n}"}, f)
    settings = os.path.join(home, "settings.json")
    with open(settings, "w") as f:
        json.dump({"serverBaseAddress": f"http://127.0.0.1:{port}"}, f)
    return home, docs, settings


class Game:
    def __init__(self, process):
        self.process = process

    async def send(self, line):
        self.process.stdin.write((line + "\n").encode())
        await self.process.stdin.drain()
        return json.loads(await self.process.stdout.readline())

    async def take_alerts(self):
        titles = [a["title"] for a in (await self.send("alerts"))["alerts"]]
        for _ in titles:
            await self.send("press-alert 1")
        return titles


async def play(work, port, n, no_assets, tally):
    home, docs, settings = prepare_game(work, port, n)
    env = {k: v for k, v in os.environ.items() if k != "DBUS_SESSION_BUS_ADDRESS"}
    env["XDG_CONFIG_HOME"] = os.path.join(home, "config")
    process = await asyncio.create_subprocess_exec(
        "taskset", "-c", GAME_CPUS, os.path.join(BUILD, "bin", "vexilon"), "--headless",
        "--data", docs, "--settings", settings, "--seed", str(n), "--assets", no_assets,
        stdin=asyncio.subprocess.PIPE, stdout=asyncio.subprocess.PIPE,
        stderr=asyncio.subprocess.DEVNULL, env=env)
    game = Game(process)
    titles = []
    await game.send("advance 2000")
    await game.send("tap laboratory6")
    await game.send("advance 1000")
    for _ in range(MINUTES):
        await game.send("tap web/3/button")
        await game.send("advance 60000")
        titles += await game.take_alerts()
    await game.send("quit")
    await process.wait()
    shutil.rmtree(home, ignore_errors=True)
    tally["saved"] += titles.count("ok")
    tally["transport errors"] += titles.count("Error")
    tally["refusals"] += titles.count("error")


async def play_all(work, port, no_assets, tally):
    gate = asyncio.Semaphore(CONCURRENCY)

    async def one(n):
        async with gate:
            await play(work, port, n, no_assets, tally)

    await asyncio.gather(*(one(n) for n in range(1, GAMES + 1)))


def percentile(sorted_values, p):
    if not sorted_values:
        return 0.0
    return sorted_values[min(len(sorted_values) - 1, int(len(sorted_values) * p / 100))]


def read_access_log(log):
    durations, errors, paths = [], 0, {}
    with open(log) as f:
        for line in f:
            m = ACCESS_LINE.search(line.strip())
            if not m or m.group(1).endswith("try_register.php"):
                continue
            durations.append(float(m.group(3)))
            errors += m.group(2) != "200"
            paths[m.group(1)] = paths.get(m.group(1), 0) + 1
    durations.sort()
    return durations, errors, paths


def one_run():
    work = tempfile.mkdtemp(prefix="vx-load-games-")
    server = None
    try:
        server, port, log = start_server(work)
        with concurrent.futures.ThreadPoolExecutor(16) as pool:
            list(pool.map(lambda n: register(port, n), range(1, GAMES + 1)))
        no_assets = os.path.join(work, "no-assets")  # the load is the network's, not the pictures'
        os.makedirs(no_assets)
        tally = {"saved": 0, "transport errors": 0, "refusals": 0}
        began = time.monotonic()
        asyncio.run(play_all(work, port, no_assets, tally))
        seconds = time.monotonic() - began
        server.terminate()
        server.wait(timeout=60)
        server = None
        durations, errors, paths = read_access_log(log)
        figures = {"requests": len(durations), "per second": len(durations) / seconds,
                   "errors": errors, "p50 ms": percentile(durations, 50),
                   "p99 ms": percentile(durations, 99), "max ms": durations[-1] if durations else 0,
                   "seconds": seconds, **tally}
        print(f"{GAMES} games x {MINUTES} min: " +
              ", ".join(f"{k} {v:.3f}" if isinstance(v, float) else f"{k} {v}"
                        for k, v in figures.items()), flush=True)
        print("  by path: " + ", ".join(f"{p} {n}" for p, n in sorted(paths.items())), flush=True)
        return figures
    finally:
        if server:
            server.kill()
        shutil.rmtree(work, ignore_errors=True)


def main():
    # Three pipes a game, and the server's connections: more than the usual 1024 descriptors.
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    runs = [one_run() for _ in range(RUNS)]
    if RUNS > 1:
        for key in ("p99 ms", "p50 ms", "errors", "per second", "transport errors"):
            values = [r[key] for r in runs]
            print(f"{key}: median {statistics.median(values):.3f}, "
                  f"range {min(values):.3f} to {max(values):.3f} over {RUNS} runs")
    if any(r["errors"] or r["transport errors"] or r["refusals"] for r in runs):
        sys.exit(1)


if __name__ == "__main__":
    main()
