#!/usr/bin/env python3
"""Times a game server's restart: fills a state, stops the server with SIGTERM
(timed), starts it again and times the first 200 answer to a real request and
the peak resident memory until then.

    gameserver-restart-bench.py --server PATH [--state FILE | --database CONNINFO]
                                (--profiles N [--profile-bytes B] | --older-state FILE)

--profiles fills the state through the server (N users each uploading a
profile of B bytes); --older-state starts on a state file of the older format
(the first start reads or imports it, and is timed too). Loopback only; every
wait is bounded.
"""
import argparse
import json
import os
import signal
import subprocess
import sys
import time
import urllib.request


def post(url, path, body, timeout=60):
    data = json.dumps(body).encode()
    req = urllib.request.Request(url + path, data=data, headers={"Content-Type": "application/json"})
    try:
        with urllib.request.urlopen(req, timeout=timeout) as r:
            return r.status, r.read()
    except urllib.error.HTTPError as e:
        return e.code, e.read()
    except OSError:
        return 0, b""


def serving(url, limit=600):
    t = time.monotonic()
    while time.monotonic() - t < limit:
        try:
            with urllib.request.urlopen(url + "/version", timeout=30) as r:
                if r.status == 200:
                    return
        except (urllib.error.HTTPError, OSError):
            pass
        time.sleep(0.02)
    sys.exit("the server never served")


def peak_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def start(args):
    cmd = [args.server, "--port", "0", "--quiet"]
    cmd += ["--database", args.database] if args.database else ["--state", args.state]
    spawned = time.monotonic()
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    line = proc.stdout.readline()
    if "http://" not in line:
        proc.kill()
        sys.exit(f"the server did not start: {line!r}")
    return proc, line[line.index("http://"):].strip(), spawned


def first_200(proc, url, spawned, body, path, limit=600):
    peak = 0
    while time.monotonic() - spawned < limit:
        status, _ = post(url, path, body, timeout=30)
        peak = max(peak, peak_kb(proc.pid))
        if status == 200:
            return time.monotonic() - spawned, max(peak, peak_kb(proc.pid))
        time.sleep(0.02)
    sys.exit("no 200 within the limit")


def stop(proc):
    t = time.monotonic()
    proc.send_signal(signal.SIGTERM)
    proc.wait(timeout=120)
    return time.monotonic() - t


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--server", required=True)
    p.add_argument("--state")
    p.add_argument("--database")
    p.add_argument("--profiles", type=int, default=0)
    p.add_argument("--profile-bytes", type=int, default=1 << 20)
    p.add_argument("--older-state")
    args = p.parse_args()
    if bool(args.state) == bool(args.database):
        sys.exit("give --state or --database")
    if args.older_state:
        # A request every older state answers once read: the server's time
        # for a session the state holds.
        with open(args.older_state) as f:
            head = f.read(1 << 20)
        token = json.loads(head[head.index('"sessions":[') + 11:].split("]")[0] + "]")[0]
        if args.state:
            subprocess.run(["cp", args.older_state, args.state], check=True)
        probe = ("/sysTime", {"sessionToken": token, "gameId": "0001"})
        proc, url, spawned = start(args)
        took, peak = first_200(proc, url, spawned, probe[1], probe[0])
        print(f"first start on the older state: first 200 after {took:.2f} s, peak RSS {peak / 1024:.0f} MB")
    else:
        proc, url, spawned = start(args)
        serving(url)
        token = None
        profile = "A" * args.profile_bytes
        t = time.monotonic()
        for i in range(args.profiles):
            status, body = post(url, "/newSession", {"accessToken": "", "userData": {"deviceId": f"bench{i}"}})
            session = json.loads(body)["sessionToken"]
            token = token or session
            status, body = post(url, "/profile/upload",
                                {"sessionToken": session, "gameId": "0001", "udid": "b", "profile": profile})
            if status != 200 or b"lastUlTs" not in body:
                sys.exit(f"upload {i} failed: {status} {body[:200]!r}")
        print(f"filled {args.profiles} x {args.profile_bytes} B profiles in {time.monotonic() - t:.1f} s")
        probe = ("/profile/download", {"sessionToken": token, "gameId": "0001", "device_udid": "b"})
    print(f"SIGTERM: ended in {stop(proc):.2f} s")
    if args.state:
        size = sum(os.path.getsize(args.state + s) for s in ("", "-wal", ".log")
                   if os.path.exists(args.state + s))
        print(f"state on disk {size / 1e6:.1f} MB")
    proc, url, spawned = start(args)
    took, peak = first_200(proc, url, spawned, probe[1], probe[0])
    print(f"restart: first 200 after {took:.2f} s, peak RSS {peak / 1024:.0f} MB")
    print(f"SIGTERM: ended in {stop(proc):.2f} s")


if __name__ == "__main__":
    main()
