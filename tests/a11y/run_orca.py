"""Orca as it is, with its debug file written a line at a time, so that a
case reads what Orca said as it says it and a stopped Orca loses nothing:

    run_orca.py DEBUG_FILE ARG...   runs /usr/bin/orca ARG... --debug-file=DEBUG_FILE
"""
import builtins
import runpy
import sys

debug_file = sys.argv[1]
real_open = builtins.open


def open_line_buffered(file, mode="r", *args, **kwargs):
    if str(file) == debug_file and "w" in mode:
        kwargs.pop("buffering", None)
        return real_open(file, mode, 1, **kwargs)
    return real_open(file, mode, *args, **kwargs)


builtins.open = open_line_buffered
sys.argv = ["orca"] + sys.argv[2:] + ["--debug-file=" + debug_file]
runpy.run_path("/usr/bin/orca", run_name="__main__")
