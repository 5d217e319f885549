#!/usr/bin/env python3
"""Transactions per second through vukkinvora against kinvora-sim.

    PYTHONPATH=<build>/python python3 python/bench_transactions.py <build>/sim/kinvora-sim [count]

Prints the rate of raw commands (SendCMDEx), of a read-back with a named
tuple (CStepper.ReadPosition) and of a write (CIOController.SetOutput), alone
and with a second Python thread busy counting meanwhile (how much of the
waits it gets).
"""
import os
import subprocess
import sys
import threading
import time

import vukkinvora as vk


def rate(count, call):
    t0 = time.perf_counter()
    for _ in range(count):
        assert call() in (0, None)
    return count / (time.perf_counter() - t0)


def main():
    sim_exe = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
    sim = subprocess.Popen([sim_exe, "--net", "rs232", "--boards", "KRO,RUNA"],
                           stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    os.environ["KINVORA_COM1"] = sim.stdout.readline().strip()
    lib = vk.Kinvora()
    lib.COMPortOpen = True
    cases = [
        ("SendCMDEx A Z", lambda: lib.SendCMDEx("A", "Z", "").result),
        ("CStepper.ReadPosition", lambda: lib.Stepper.ReadPosition("A").result),
        ("CIOController.SetOutput", lambda: lib.IOController.SetOutput("B", 5)),
    ]
    print(f"{count} transactions each, direct pty, no baud pacing")
    for name, call in cases:
        print(f"  {name:26s} {rate(count, call):9.0f} /s")

    ticks = [0]
    stop = threading.Event()

    def counter():
        while not stop.is_set():
            ticks[0] += 1

    worker = threading.Thread(target=counter)
    worker.start()
    t0 = time.perf_counter()
    r = rate(count, cases[1][1])
    elapsed = time.perf_counter() - t0
    stop.set()
    worker.join()
    print(f"  ReadPosition with a busy thread {r:9.0f} /s; the thread counted {ticks[0] / elapsed:9.0f} /s")
    lib.COMPortOpen = False
    sim.stdin.close()
    sim.wait()


if __name__ == "__main__":
    main()
