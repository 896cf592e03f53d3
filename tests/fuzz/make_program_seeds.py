#!/usr/bin/env python3
"""Writes the program fuzz target's seed inputs, one a screen, into corpus/program/.

Each seed reaches one screen from the browser in a few events and works its keys. The
byte codes follow tests/support/program_fuzz_input.cpp: a byte below 150 presses
KEYS[byte % len(KEYS)], 150-169 clicks (row, column, button), 170-179 presses a button,
180-189 releases it, 190-199 moves the pointer, 200-214 lets time pass, 215-224 ends a
timed wait, 225 and above types text (a length, then the characters).
"""
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))


def read_keys():
    """The key table of the fuzz input, read from its source so the two never differ."""
    source = open(os.path.join(HERE, "..", "support", "program_fuzz_input.cpp")).read()
    table = re.search(r"KEYS = \{(.*?)\};", source, re.S).group(1)
    return [bytes(k, "ascii").decode("unicode_escape") for k in re.findall(r'"((?:[^"\\]|\\.)*)"', table)]


KEYS = read_keys()


def keys(*names):
    return bytes(KEYS.index(n) for n in names)


def click(row, column, right=False):
    return bytes([150, row, column, 1 if right else 0])


def hold(row, column, right=False):
    return bytes([170, row, column, 1 if right else 0])


def release(row, column, right=False):
    return bytes([180, row, column, 1 if right else 0])


def typed(text):
    return bytes([225, len(text) - 1]) + bytes(ord(c) - 32 for c in text)


# The cursor starts on ".": Down steps onto the entries after it (the subdirectory, then
# the files in grid order).
TO_FILE = keys("Down", "Down", "Down", "Down")
SEEDS = {
    "view": TO_FILE + keys("v", "v", "PgDn", "Down", "End", "Up", "PgUp", "Home", "Esc"),
    "view_mouse": TO_FILE + keys("v", "v") + click(24, 50) + hold(24, 42) + release(24, 42) + click(5, 5, True),
    "scroll_speed": keys("Ctrl-S", "Up", "Down", "Enter"),
    "print_menu": keys("p", "Down", "h", "0", "3", "b", "f", "Esc"),
    "print_file": TO_FILE + keys("p", "p", "Esc"),
    "print_tagged": TO_FILE + keys("Space", "Down", "Space", "#") + typed("2") + keys("Enter", "p", "p"),
    "print_range": TO_FILE + keys("Ctrl-P") + typed("2") + keys("Enter") + typed("3") + keys("Enter"),
    "redirect": TO_FILE + keys("r") + typed("out.prn") + keys("Enter"),
    "layout": keys("F2", "Down", "Enter") + typed("10") + keys("Enter", "Esc"),
    "preview": TO_FILE + keys("Alt-P", "Esc"),
    "file_copy": TO_FILE + keys("Space", "f", "c") + typed("Sub Directory") + keys("Enter", "y"),
    "file_move": TO_FILE + keys("Space", "f", "m") + typed("Sub Directory") + keys("Enter", "n"),
    "file_delete": TO_FILE + keys("Space", "f", "d", "y"),
    "delete_cursor": TO_FILE + keys("Alt-D", "y"),
    "rename": TO_FILE + keys("Alt-R") + typed("renamed.txt") + keys("Enter"),
    "make_dir": keys("F5") + typed("NEWDIR") + keys("Enter"),
    "drives": keys("x", "Down", "Up", "Enter"),
    "dir": keys("d", "d") + typed("Sub Directory") + keys("Enter"),
    "stats": TO_FILE + keys("F8", "Esc"),
    "settings": keys("s", "s", "b", "p", "h", "o", "f", "r", "n", "Esc", "t", "Esc"),
    "printer_codes": keys("s", "s", "s", "Down", "Enter") + typed("27,64") + keys("Enter", "Esc", "Esc"),
    "printer_models": keys("F4", "Down", "Down", "Enter"),
    "colours": keys("Alt-C", "Right", "Down", "Enter", "Esc"),
    "box_chars": keys("s", "s", "e") + typed("+-|") + keys("Enter", "Esc"),
    "mouse_pointer": keys("s", "s", "u", "Right", "Enter", "Esc"),
    "start_exit": keys("Alt-U", "y", "n"),
    "toggles": keys("Ctrl-N", "Ctrl-B", "Ctrl-F", "Alt-B", "Alt-M", "Alt-I", "Alt-S", "Ctrl-X", "Tab"),
    "help_page": keys("F1", "F1", "F8", "F9", "Esc", "F10"),
    "help_menu": keys("h", "Down", "Enter", "Esc"),
    "key_screens": keys("Alt-A", "Esc", "Ctrl-A", "Esc", "F10", "Esc"),
    "info": keys("F9", "Esc"),
    "menu_bar_mouse": click(3, 20) + click(3, 28) + keys("Right", "Right", "Left") + click(10, 70, True),
    "status_line_mouse": click(24, 1) + click(24, 8) + click(24, 20) + click(24, 74) + click(24, 78),
    "quit": keys("Esc", "n", "q", "Esc"),
}

here = os.path.join(HERE, "corpus", "program")
os.makedirs(here, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
print(f"{len(SEEDS)} seeds in {here}")
