#!/usr/bin/env python3
"""Sends commands to a running Audacity through its scripting pipe
(mod-script-pipe) and prints each reply; exits 1 when a command fails or no
reply comes within the time-out.

    pipe.py [--timeout SECONDS] 'Select: Start=0 End=30' 'Tone: Frequency=440' ...
"""
import errno
import os
import stat
import sys
import time


def open_writer(path, timeout):
    """The pipe opened for writing once Audacity reads it, or None: a pipe
    left by an Audacity that is gone has no reader, and a plain open would
    wait for one for ever."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if os.path.exists(path) and stat.S_ISFIFO(os.stat(path).st_mode):
            try:
                fd = os.open(path, os.O_WRONLY | os.O_NONBLOCK)
                os.set_blocking(fd, True)
                return fd
            except OSError as error:
                if error.errno != errno.ENXIO:
                    raise
        time.sleep(0.2)
    return None


def main(argv):
    timeout = 60.0
    if len(argv) > 1 and argv[0] == '--timeout':
        timeout = float(argv[1])
        argv = argv[2:]
    uid = os.getuid()
    replies = '/tmp/audacity_script_pipe.from.%d' % uid
    # The reply pipe first, opened without waiting: Audacity may wait for its
    # reader before it reads any command.
    deadline = time.monotonic() + timeout
    while not (os.path.exists(replies) and stat.S_ISFIFO(os.stat(replies).st_mode)):
        if time.monotonic() > deadline:
            print('Audacity made no scripting pipe (is mod-script-pipe enabled?)', file=sys.stderr)
            return 1
        time.sleep(0.2)
    from_fd = os.open(replies, os.O_RDONLY | os.O_NONBLOCK)
    to_fd = open_writer('/tmp/audacity_script_pipe.to.%d' % uid, timeout)
    if to_fd is None:
        print('Audacity\'s scripting pipe has no reader', file=sys.stderr)
        return 1
    to_pipe = os.fdopen(to_fd, 'w')
    ok = True
    pending = b''
    for command in argv:
        to_pipe.write(command + '\n')
        to_pipe.flush()
        reply = []
        while True:
            deadline = time.monotonic() + timeout
            while b'\n' not in pending:
                # Until Audacity has opened its end, the pipe reads as empty.
                try:
                    chunk = os.read(from_fd, 65536)
                except BlockingIOError:
                    chunk = b''
                if not chunk:
                    if time.monotonic() > deadline:
                        print('%s: no reply from Audacity' % command, file=sys.stderr)
                        return 1
                    time.sleep(0.05)
                pending += chunk
            line, pending = pending.split(b'\n', 1)
            text = line.decode('utf-8', 'replace')
            if text.startswith('BatchCommand finished:'):
                ok = ok and text.endswith('OK')
                if not text.endswith('OK'):
                    print('%s: %s' % (command, text), file=sys.stderr)
                break
            if text:
                reply.append(text)
        if reply:
            print('\n'.join(reply))
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
