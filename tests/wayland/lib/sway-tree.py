#!/usr/bin/env python3
"""What sway's tree says of a window or an output, as shell assignments.

  sway-tree.py window APP_ID   the window of that app_id: WIN_X WIN_Y WIN_W WIN_H
                               (its content, in layout pixels), RECT_X RECT_Y
                               RECT_W RECT_H (what sway centres), DECO_Y DECO_H
                               (sway's title bar, floating), FLOATING,
                               FOCUSED, OUTPUT, NAME; status 1 if there is none
  sway-tree.py output NAME     OUT_X OUT_Y OUT_W OUT_H OUT_SCALE of that output
  sway-tree.py layout          LAYOUT_W LAYOUT_H: the extent of all outputs
Reads swaymsg -t get_tree (or get_outputs) on standard input.
"""
import json
import shlex
import sys


def say(**values):
    for key, value in values.items():
        print(f"{key}={shlex.quote(str(value))}")


def window(tree, app_id):
    found = []

    def walk(node, output, floating):
        if node.get("type") == "output":
            output = node.get("name")
        if node.get("app_id") == app_id:
            found.append((node, output, floating))
        for child in node.get("nodes", []):
            walk(child, output, floating)
        for child in node.get("floating_nodes", []):
            walk(child, output, True)

    walk(tree, None, False)
    if len(found) != 1:
        return 1
    node, output, floating = found[0]
    rect, inner = node["rect"], node["window_rect"]
    say(WIN_X=rect["x"] + inner["x"], WIN_Y=rect["y"] + inner["y"], WIN_W=inner["width"], WIN_H=inner["height"],
        RECT_X=rect["x"], RECT_Y=rect["y"], RECT_W=rect["width"], RECT_H=rect["height"],
        DECO_Y=node["deco_rect"]["y"], DECO_H=node["deco_rect"]["height"],
        FLOATING=int(floating and node.get("type") == "floating_con"), FOCUSED=int(bool(node.get("focused"))),
        OUTPUT=output, NAME=node.get("name") or "")
    return 0


def main():
    data = json.load(sys.stdin)
    if sys.argv[1] == "window":
        return window(data, sys.argv[2])
    if sys.argv[1] == "output":
        for out in data:
            if out["name"] == sys.argv[2] and out.get("active"):
                r = out["rect"]
                say(OUT_X=r["x"], OUT_Y=r["y"], OUT_W=r["width"], OUT_H=r["height"], OUT_SCALE=out["scale"])
                return 0
        return 1
    if sys.argv[1] == "layout":
        rects = [o["rect"] for o in data if o.get("active")]
        say(LAYOUT_W=max(r["x"] + r["width"] for r in rects), LAYOUT_H=max(r["y"] + r["height"] for r in rects))
        return 0
    return 2


sys.exit(main())
