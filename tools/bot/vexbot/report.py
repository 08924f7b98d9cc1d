"""What the bot tells: one progress line per stage, the samples of energy, EPS and conquest over
simulated time, the summary JSON of a run and its plot (gnuplot)."""

import json
import os
import subprocess
import time


def conquest_percent(state):
    """As the conquest bar shows it: past the whole universe it stays at 100 %."""
    return min(100.0, 100.0 * state["energyNumberEver"] / state["universSize"])


def clock_text(ms):
    s = int(ms / 1000)
    return f"{s // 3600}:{s // 60 % 60:02d}:{s % 60:02d}"


class Report:
    def __init__(self, out_dir, print_line=print):
        self.out_dir = out_dir
        self.print_line = print_line
        self.stages = []          # one record per stage played
        self.samples = []         # (simulated s, energy, EPS, conquest %)
        self.purchases = {}       # "ship 3" -> times bought
        self.kills = {}           # enemy kind -> destroyed by the bot's own touches
        self.crafted = {}         # item name -> crafted by the bot
        self.launched = {}        # item name -> launched by the bot
        self.events = []          # (simulated ms, what): the harness's kills and restarts, the
                                  # boss fight's turns
        self.started = time.time()

    def sample(self, sim_ms, state):
        self.samples.append((sim_ms / 1000, state["energyNumber"], state["addEnergyOnSec"],
                             conquest_percent(state)))

    def count(self, table, key, n=1):
        table[key] = table.get(key, 0) + n

    def real_s(self):
        return time.time() - self.started

    def stage_line(self, name, sim_ms, state, did, round_trips):
        self.print_line(f"[{clock_text(sim_ms)}] {name}: energy {state['energyNumber']:.4g}, "
                        f"EPS {state['addEnergyOnSec']:.4g}, conquest "
                        f"{conquest_percent(state):.6f} % - {did} "
                        f"(real {self.real_s():.0f} s, {round_trips} round trips)", flush=True)

    def stage_done(self, name, sim_ms, cpu_s, state, did, round_trips):
        self.stages.append({"stage": name, "sim_s": round(sim_ms / 1000, 3),
                            "cpu_s": round(cpu_s, 2), "real_s": round(self.real_s(), 1),
                            "round_trips": round_trips, "did": did})
        self.stage_line(name, sim_ms, state, did, round_trips)

    def event(self, sim_ms, what):
        self.events.append({"sim_s": round(sim_ms / 1000, 3), "what": what})

    def write(self, name, extra):
        """The summary `name`.json and the plot `name`.png in the output folder."""
        os.makedirs(self.out_dir, exist_ok=True)
        summary = {"stages": self.stages, "purchases": self.purchases, "kills": self.kills,
                   "crafted": self.crafted, "launched": self.launched, "events": self.events,
                   "real_s": round(self.real_s(), 1)}
        summary.update(extra)
        with open(os.path.join(self.out_dir, name + ".json"), "w") as f:
            json.dump(summary, f, indent=1, sort_keys=True)
            f.write("\n")
        if self.samples:  # a run that failed at once has nothing to draw
            self.plot(os.path.join(self.out_dir, name + ".png"))
        return summary

    def plot(self, png):
        data = png[:-4] + ".dat"
        with open(data, "w") as f:
            for t, energy, eps, conquest in self.samples:
                f.write(f"{t / 3600:.6f} {max(energy, 1e-3):.6g} {max(eps, 1e-3):.6g} "
                        f"{conquest:.8g}\n")
        script = f"""
set terminal pngcairo size 1200,700 font "DejaVu Sans,11"
set output "{png}"
set title "A game cycle played by the bot"
set xlabel "simulated time (h)"
set ylabel "energy and EPS"
set logscale y
set format y "10^{{%L}}"
set y2label "conquest (%)"
set y2range [0:100]
set y2tics
set key left top
set grid
plot "{data}" using 1:2 with lines lw 2 title "energy", \\
     "{data}" using 1:3 with lines lw 2 title "EPS", \\
     "{data}" using 1:4 axes x1y2 with lines lw 2 title "conquest (%)"
"""
        subprocess.run(["gnuplot"], input=script, text=True, check=True)
        os.remove(data)
