"""The game as the bot sees it: `vexilon --headless` run as a child, one command a line in and
one JSON answer a line out, restarted on the same documents after it ends or is killed.
Commands that do not depend on each other's answers go together (the state the bot decides by,
a round's hits and slices): on a machine that other work keeps busy each round trip costs a
wait for the scheduler, and a cycle sends more than a million commands.

The simulated clock of the game starts at 0 at every start; the bot's own clock (`sim_ms`) adds
up the runs, and the game's wall clock is carried over so that a restart finds no time passed
beyond what the clock really ran."""

import collections
import json
import os
import signal
import subprocess

# What a sanitizer writes when it finds something; any of these in the game's error output
# fails the run.
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "ERROR: UndefinedBehaviorSanitizer")


class GameError(Exception):
    """The game answered an error, died, or reported a sanitizer finding."""


class Game:
    def __init__(self, exe, docs, *, seed, wall_clock, settings, log_path, env,
                 date="2025-06-15", extra=()):
        self.exe = exe
        self.docs = docs
        self.seed = seed
        self.wall_clock = wall_clock  # Unix seconds at the start of the next run
        self.settings = settings
        self.log_path = log_path
        self.env = env
        self.date = date
        self.extra = list(extra)
        self.proc = None
        self.run_start_ms = 0.0  # the bot's clock when this run started
        self.now_ms = 0.0        # the game's clock within this run
        self.starts = 0
        self.commands = 0
        self.round_trips = 0     # batches of commands sent, each waited for
        self.cpu_seconds = 0.0   # CPU of the runs that have ended
        self.before_advance = None  # called with the ms of every advance before it runs
        self.last_lines = collections.deque(maxlen=25)  # for the report of a failure
        self._log = None

    # ---- lifetime -------------------------------------------------------------------------

    def start(self):
        """Starts a run on the documents; every start gets its own seed so runs differ."""
        self._log = open(self.log_path, "a")
        self._log_start = self._log.tell()
        args = [self.exe, "--headless", "--data", self.docs, "--seed", str(self.seed + self.starts),
                "--wall-clock", str(int(self.wall_clock)), "--date", self.date,
                "--settings", self.settings] + self.extra
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=self._log, env=self.env, text=True, bufsize=1)
        self.starts += 1
        self.now_ms = 0.0

    def stop(self):
        """Ends the run the way a player closing the game does: suspend (which saves), quit."""
        self.cmd("suspend")
        self.cmd("quit")
        self._reap()

    def kill(self):
        """SIGKILL at once: whatever the game had not written is lost."""
        os.kill(self.proc.pid, signal.SIGKILL)
        self._reap(killed=True)

    def restart(self):
        self.start()

    def _reap(self, killed=False):
        self.proc.stdin.close()
        _, status, usage = os.wait4(self.proc.pid, 0)
        self.proc.returncode = os.waitstatus_to_exitcode(status)
        self.cpu_seconds += usage.ru_utime + usage.ru_stime
        self.run_start_ms += self.now_ms
        self.wall_clock += self.now_ms / 1000.0
        self.now_ms = 0.0
        self._log.flush()
        self._log.close()
        self.check_sanitizers()
        if not killed and self.proc.returncode != 0:
            raise GameError(f"the game exited with status {self.proc.returncode}")
        self.proc = None

    def check_sanitizers(self):
        with open(self.log_path, errors="replace") as f:
            f.seek(self._log_start)
            text = f.read()
        for mark in SANITIZER_MARKS:
            at = text.find(mark)
            if at >= 0:
                raise GameError("sanitizer report in the game's output:\n" + text[at:at + 4000])

    @property
    def running(self):
        return self.proc is not None

    # ---- commands ---------------------------------------------------------------------------

    @property
    def sim_ms(self):
        """Simulated milliseconds over every run so far."""
        return self.run_start_ms + self.now_ms

    def cmd(self, line):
        """Sends one command; its answer as a dict. An error answer raises GameError."""
        answer = self.ask(line)
        if "error" in answer:
            raise GameError(f"{line!r}: {answer['error']}")
        return answer

    def ask(self, line):
        """Sends one command; its answer as a dict, error answers included."""
        return self.ask_all([line])[0]

    def cmd_all(self, lines):
        """Sends the commands together; their answers in order. An error answer raises
        GameError."""
        answers = self.ask_all(lines)
        for line, answer in zip(lines, answers):
            if "error" in answer:
                raise GameError(f"{line!r}: {answer['error']}")
        return answers

    def ask_all(self, lines):
        """Sends the commands together and reads their answers in order, error answers
        included: one round trip to the game however many there are, which is what a busy
        machine makes dear. The lines are few and short, so the pipe takes them all before
        the first answer is read."""
        sent, looks = [], set()
        for line in lines:
            sent.append(line)
            if line.startswith(("tap ", "hold ")):
                # Both move the clock; one look at it keeps the bot's clock exact.
                looks.add(len(sent))
                sent.append("advance 0")
        self.last_lines.extend(sent)
        if sent:
            self.round_trips += 1
        try:
            self.proc.stdin.write("".join(line + "\n" for line in sent))
            self.proc.stdin.flush()
        except BrokenPipeError:
            pass  # the game is gone; reading says so
        answers = []
        for i, line in enumerate(sent):
            text = self.proc.stdout.readline()
            if not text:
                self._reap()
                raise GameError(f"the game ended on {line!r}")
            self.commands += 1
            answer = json.loads(text)
            if "now_ms" in answer:
                self.now_ms = answer["now_ms"]
            if i not in looks:
                answers.append(answer)
        return answers

    def get(self, path):
        return self.cmd("get " + path)["value"]

    def get_all(self, paths):
        return [a["value"] for a in self.cmd_all(["get " + p for p in paths])]

    def find(self, name):
        return self.cmd("find " + name)

    def exists(self, name):
        return self.find(name).get("exists", False)

    def advance(self, ms, before=(), after=()):
        """Moves the game's clock by ms, in steps of at most a day; `go` tells the rest."""
        ms = max(0, int(ms))
        steps = []
        while ms > 0:
            steps.append(f"advance {min(ms, 86400000)}")
            ms -= 86400000
        return self.go(steps, before, after)

    def go(self, moves, before=(), after=()):
        """Sends commands that move the clock (steps and taps) once the harness has had its
        say, with the commands `before` and `after` in the same round trip, before the moves
        and after them. Their answers (error answers included) come back as two lists; a
        refused move raises GameError."""
        if self.before_advance:
            # The harness may kill the game here.
            self.before_advance(sum(int(m.split()[1]) for m in moves if m.startswith("advance ")))
        before, after = list(before), list(after)
        answers = self.ask_all(before + list(moves) + after)
        for line, answer in zip(moves, answers[len(before):]):
            if "error" in answer:
                raise GameError(f"{line!r}: {answer['error']}")
        return answers[:len(before)], answers[len(before) + len(moves):]

    def alerts(self):
        return self.cmd("alerts")["alerts"]

    def enemies(self):
        return self.cmd("enemies")["enemies"]
