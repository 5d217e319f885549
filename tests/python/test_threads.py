"""The library's waits let other Python threads run."""
import threading
import time

import vukkinvora as vk


def test_thread_runs_while_a_transaction_waits(chain):
    lib, sim = chain
    sim.control("fault delay 1.5")  # the boards answer 1.5 s late
    order = []
    stop = threading.Event()

    def worker():
        while not stop.is_set():
            # A library call from this thread while the other one waits for its answer.
            order.append(lib.Stepper.GetBinaryString(1))
            time.sleep(0.005)

    lib.DebugComm = lambda request, answer: order.append("answer")
    thread = threading.Thread(target=worker)
    thread.start()
    try:
        order.append("send")
        result = lib.Stepper.ReadPosition("A")
    finally:
        stop.set()
        thread.join()
    assert result.result == 0
    between = order[order.index("send"):order.index("answer")]
    # Holding the interpreter lock through the wait would leave at most one tick here.
    assert len(between) > 10, between


def test_stop_request_from_another_thread_ends_a_wait(chain):
    lib, _ = chain
    started = threading.Event()

    def stopper():
        started.wait()
        while lib_waiting.is_set():
            lib.StopWaitEx = True
            time.sleep(0.01)

    lib_waiting = threading.Event()
    lib_waiting.set()
    thread = threading.Thread(target=stopper)
    thread.start()
    t0 = time.monotonic()
    started.set()
    lib.WaitEx(120000)  # two minutes unless the other thread stops it
    lib_waiting.clear()
    thread.join()
    assert time.monotonic() - t0 < 60
    assert lib.StopWaitEx is False


def test_second_thread_meets_a_busy_line(chain):
    lib, sim = chain
    sim.control("fault delay 6")  # longer than the 3 s a command waits for the line
    results = {}
    in_flight = threading.Event()

    def second():
        in_flight.wait()
        results["second"] = lib.SendCMDEx("A", "Z", "").result

    thread = threading.Thread(target=second)
    thread.start()
    # Whichever thread takes the line first, the other one gives up after its
    # 3 s wait for the line while the first still waits for the late answer.
    in_flight.set()
    results["first"] = lib.SendCMDEx("A", "Z", "", sngTimeoutAnswer=10).result
    thread.join()
    assert sorted(results.values()) == [-2, 0]


def test_port_closed_by_another_thread_ends_a_transaction_wait(chain):
    lib, sim = chain
    sim.control("fault delay 30")  # far beyond the test: only the closed port can end the wait
    closer = threading.Timer(0.5, lambda: setattr(lib, "COMPortOpen", False))
    closer.start()
    t0 = time.monotonic()
    result = lib.SendCMDEx("A", "Z", "", sngTimeoutAnswer=60).result
    closer.join()
    assert result == -1
    assert time.monotonic() - t0 < 20
