"""Opening a remote port (tcp://) waits for the name service and the
connection without the interpreter lock, and says what went wrong."""
import socket
import threading
import time

import pytest

import vukkinvora as vk


@pytest.fixture
def stalled_server():
    """A listening socket whose queue is full: a further connect hangs."""
    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen(0)
    port = server.getsockname()[1]
    queued = []
    for _ in range(3):
        c = socket.socket()
        c.setblocking(False)
        try:
            c.connect(("127.0.0.1", port))
        except BlockingIOError:
            pass
        queued.append(c)
    time.sleep(0.2)
    yield port
    for c in queued:
        c.close()
    server.close()


def test_other_threads_run_while_a_remote_port_connects(stalled_server, monkeypatch):
    monkeypatch.setenv("KINVORA_COM1", f"tcp://127.0.0.1:{stalled_server}")
    lib = vk.Kinvora()
    lib.COMPort = 1
    ticks = []
    stop = threading.Event()

    def worker():
        while not stop.is_set():
            ticks.append(time.monotonic())
            time.sleep(0.01)

    thread = threading.Thread(target=worker)
    thread.start()
    t0 = time.monotonic()
    try:
        with pytest.raises(vk.Error) as failure:
            lib.COMPortOpen = True
    finally:
        took = time.monotonic() - t0
        stop.set()
        thread.join()
    assert failure.value.description.startswith("Not reachable: cannot reach tcp://127.0.0.1:")
    assert took > 1.0  # the connect did wait
    during = [t for t in ticks if t0 + 0.2 < t < t0 + took - 0.2]
    # Holding the interpreter lock through the wait would leave none here.
    assert len(during) > 0.3 * (took - 0.4) / 0.01, (len(during), took)
    assert lib.COMPortOpen is False


def test_a_host_that_does_not_resolve_is_named(monkeypatch):
    monkeypatch.setenv("KINVORA_COM1", "tcp://nonexistent.invalid:4001")
    lib = vk.Kinvora()
    lib.COMPort = 1
    t0 = time.monotonic()
    with pytest.raises(vk.Error) as failure:
        lib.COMPortOpen = True
    # Bounded: the lookup gives up after 5 s whatever the name service does.
    assert time.monotonic() - t0 < 8
    assert failure.value.description.startswith('Host not found: cannot resolve "nonexistent.invalid"')
