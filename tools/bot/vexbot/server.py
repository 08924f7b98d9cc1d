"""A local vexilon-server for the bot: loopback, a free port, a SQLite file in the bot's folder.
It can be killed with SIGKILL and started again on the same port and file, and asked directly
over HTTP what it holds, as the game would ask it."""

import os
import signal
import subprocess
import urllib.parse
import urllib.request


class Server:
    def __init__(self, exe, folder, env):
        self.exe = exe
        self.db = os.path.join(folder, "server.db")
        self.log = os.path.join(folder, "server.log")
        self.env = env
        self.port = 0  # 0 until the first start picks one
        self.proc = None
        self.starts = 0
        self.cpu_seconds = 0.0  # of the server processes that have ended

    def start(self):
        args = [self.exe, "--listen", f"127.0.0.1:{self.port}", "--db", f"sqlite:{self.db}",
                "--log", self.log]
        self.proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                     env=self.env, text=True)
        # It says where it listens once it is ready.
        line = self.proc.stdout.readline().strip()
        if not line.startswith("listening on "):
            self.proc.kill()
            raise RuntimeError(f"vexilon-server did not start: {line!r}")
        self.port = int(line.rsplit(":", 1)[1])
        self.starts += 1

    def kill(self):
        os.kill(self.proc.pid, signal.SIGKILL)
        self._reap()

    def stop(self):
        if self.proc:
            self.proc.terminate()
            self._reap()

    def _reap(self):
        _, _, usage = os.wait4(self.proc.pid, 0)
        self.cpu_seconds += usage.ru_utime + usage.ru_stime
        self.proc.stdout.close()
        self.proc = None

    @property
    def address(self):
        return f"http://127.0.0.1:{self.port}"

    def request_counts(self):
        """Requests the server answered, by path, from the request lines of its log."""
        counts = {}
        for log in (self.log + ".1", self.log):
            if not os.path.exists(log):
                continue
            with open(log, errors="replace") as f:
                for line in f:
                    words = line.split()
                    if len(words) == 4 and words[1].startswith("/"):
                        counts[words[1]] = counts.get(words[1], 0) + 1
        return counts

    def post(self, path, fields):
        """The answer text to a form POST, sent with the game's two headers."""
        body = urllib.parse.urlencode(fields).encode()
        request = urllib.request.Request(self.address + path, data=body, method="POST", headers={
            "Content-Type": "application/x-www-form-urlencoded", "Accept-Language": "en-US"})
        with urllib.request.urlopen(request, timeout=30) as answer:
            return answer.read().decode()
